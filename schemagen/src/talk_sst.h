// Queries of the target server's catalogue (the TALK_SST source file), run
// in the target database for the table generators. Each list query returns
// the number of records (1 for its release call, -1 for a refused argument
// or connection, -2 for a failed switch, request or row) and hands its
// result text back through `out`; the text stays valid until the next call
// of the same function.
#pragma once

#include <bigtext/big_text_types.h>

#include <cstdint>

namespace schemagen {

// "[column:datatype];" per column of `table`, in column order. Release
// call: connection, version, database, table and out all null or 0.
int32_t TalkSST_Get_T_ColsWithSystemTypeEx(void* connection, hmap_handle sortMap, int32_t version,
                                           const char* database, const char* table, const char** out);
// "Rconstraint=database.owner.table;" per foreign-key constraint that
// another table holds on `table`. Release call: connection, table, out.
int32_t TalkSST_Get_T_FkConstrsToDrop(void* connection, hmap_handle sortMap, int32_t version,
                                      const char* database, const char* table, const char** out);
// The BR, UR, BD and UD records of the columns whose rule or default
// differs from their datatype's. Release call: connection, table, out.
int32_t TalkSST_Get_T_RulesAndDefaults(void* connection, hmap_handle sortMap, const char* database,
                                       const char* table, const char** out);
// "column:database..table(column);" per column couple of `constraint`.
// Release call: connection, table, constraint, out.
int32_t TalkSST_Get_T_OneConstraintInfo(void* connection, hmap_handle sortMap, int32_t version,
                                        const char* database, const char* table, const char* constraint,
                                        const char** out);
// "Cother:a1,b1,...;" per common key that `table` holds.
int32_t TalkSST_Get_T_CommonKeysA2X(void* connection, hmap_handle sortMap, const char* database,
                                    const char* table, const char** out);
// The same per common key that another table holds towards `table`.
int32_t TalkSST_Get_T_CommonKeysX2B(void* connection, hmap_handle sortMap, const char* database,
                                    const char* table, const char** out);
// "Ftable:c1,...;" per logical foreign key of another table towards `table`.
int32_t TalkSST_Get_T_ExternForeignKeys(void* connection, hmap_handle sortMap, const char* database,
                                        const char* table, const char** out);
// "F<type>other:fk1,.../pk1,...;" per logical foreign key that `table` holds.
int32_t TalkSST_Get_T_ForeignKeysFK2PK(void* connection, hmap_handle sortMap, const char* database,
                                       const char* table, const char** out);
// The same per logical foreign key of another object towards `table`.
int32_t TalkSST_Get_T_ForeignKeysPK2FK(void* connection, hmap_handle sortMap, const char* database,
                                       const char* table, const char** out);

// The owner of object `name` of one of the types in `typeList` (quoted type
// codes separated by commas, such as "'U'") in `database`: the empty text
// when there is none, NULL on failure. Valid until the next call.
const char* TaksSST_GetObjectOwner(void* connection, const char* database, const char* name,
                                   const char* typeList);

// The release calls of the nine list queries, in the order of the last
// detach.
void ReleaseCatalogueQueries();

}  // namespace schemagen
