// The repository and catalogue queries and the script parts that the table
// steps use, reached through one table so that a test can answer them.
#pragma once

#include <bigtext/big_text_types.h>
#include <schemagen/script_params.h>

#include <cstdint>

namespace schemagen {

// The default table in Queries() is filled by position, so a member added, removed or moved here
// needs the same change there. Queries that hand back text do so through out and return a count,
// with negative values for failure.
struct TableQueries {
  // Repository table queries.
  int32_t (*columnsInfo)(void* connection, int32_t statusLevel, int32_t tableId, char** out);
  int32_t (*colsWithSystemType)(void* connection, int32_t statusLevel, int32_t tableId, char** out);
  int32_t (*colsWithSystemTypeEx)(void* connection, int32_t statusLevel, int32_t tableId, char** out);
  int32_t (*goingFkConstraints)(void* connection, int32_t version, int32_t statusLevel, int32_t tableId,
                                char** out);
  int32_t (*comingFkConstraints)(void* connection, int32_t version, int32_t statusLevel, int32_t tableId,
                                 char** out);
  int32_t (*indexesList)(void* connection, int32_t statusLevel, int32_t tableId, char** out);
  // Takes an index id where its neighbours take a table id; both are int32_t, so the compiler does
  // not notice a mix-up.
  int32_t (*indexColumns)(void* connection, int32_t statusLevel, int32_t indexId, char** out);
  int32_t (*pkColumns)(void* connection, int32_t statusLevel, int32_t tableId, char** out);
  int32_t (*pkOrUcColumns)(void* connection, int32_t statusLevel, int32_t tableId, char** out);
  // No size is passed for baseType, so the caller must bring a buffer that is large enough; the
  // declaration step gives 256 bytes. It takes a result below 1 as a failure.
  int32_t (*udtAttributes)(void* connection, const char* datatype, const char* database, char* baseType,
                           uint8_t* length, uint8_t* precision, uint8_t* scale, int32_t* nullable,
                           int32_t* identity);
  int32_t (*vudiId)(void* connection, const char* database, const char* table);
  // Target-catalogue queries.
  int32_t (*sstColsWithSystemTypeEx)(void* connection, hmap_handle sortMap, int32_t version,
                                     const char* database, const char* table, const char** out);
  int32_t (*sstFkConstrsToDrop)(void* connection, hmap_handle sortMap, int32_t version, const char* database,
                                const char* table, const char** out);
  int32_t (*sstRulesAndDefaults)(void* connection, hmap_handle sortMap, const char* database,
                                 const char* table, const char** out);
  // The text has one record for each column couple, such as "city_id:geo..city(id)", with
  // semicolons between them. Steps call it through ReadConstraintOnServer, which turns a count of
  // 0 into a failure.
  int32_t (*sstOneConstraintInfo)(void* connection, hmap_handle sortMap, int32_t version,
                                  const char* database, const char* table, const char* constraint,
                                  const char** out);
  int32_t (*sstCommonKeysA2X)(void* connection, hmap_handle sortMap, const char* database, const char* table,
                              const char** out);
  int32_t (*sstCommonKeysX2B)(void* connection, hmap_handle sortMap, const char* database, const char* table,
                              const char** out);
  int32_t (*sstForeignKeysFK2PK)(void* connection, hmap_handle sortMap, const char* database,
                                 const char* table, const char** out);
  int32_t (*sstForeignKeysPK2FK)(void* connection, hmap_handle sortMap, const char* database,
                                 const char* table, const char** out);
  // Returns its text directly, so there is no count or error number to test.
  const char* (*sstObjectOwner)(void* connection, const char* database, const char* name,
                                const char* typeList);
  // Object texts and script parts.
  int32_t (*isDtpeAnUDT)(const char* datatype);
  // The part is a block's begin or end value, and a negative result is a failure. The pointer may
  // be null in a test table, so it is tested before a continuation calls it.
  int32_t (*addScriptPart)(ScriptParams* params, uint32_t part);
  // True when the connection is missing or dead.
  bool (*isDead)(void* connection);
};

// The queries the table steps call (the module's own by default).
TableQueries& Queries();

}  // namespace schemagen
