// The repository queries: questions about the repository database VUDI,
// each answered as one flat result text.
//
// A list query returns the number of records (0 or more), -1 for a refused
// argument or connection, -2 for a failed request or a corrupt repository
// value, and 1 for its release call (connection, ids and output all null or
// 0), which gives back the storage of its result text. On success *out
// points to the function's own text, valid until the function's next call;
// on failure *out is null. Table queries end each record with ";"; model
// queries end each record with the byte 0x02 and separate its last fields
// with the byte 0x01. Failures are recorded in faultlog's error store.
#pragma once

#include <schemagen/schemagen_export.h>

#include <cstdint>

extern "C" {

// ---- table queries ----------------------------------------------------------
// Columns of a table: "&" key column or "!", "N" nullable or "M", "I"
// identity or a blank, then "name:datatype;".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_ColumnsInfo(void* connection, int32_t statusLevel, int32_t tableId,
                                                  char** out);
// Columns with their system types: "name:type;".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_ColsWithSystemType(void* connection, int32_t statusLevel,
                                                         int32_t tableId, char** out);
// Columns with their system types and sizes: "[name:type(size)];".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_ColsWithSystemTypeEx(void* connection, int32_t statusLevel,
                                                           int32_t tableId, char** out);
// Column couples of the references going out of a table:
// "Rreference=column:database..table(column);".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_GoingFkConstraints(void* connection, int32_t tsqlVersion,
                                                         int32_t statusLevel, int32_t tableId, char** out);
// Column couples of the references coming into a table, in the same form.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_ComingFkConstraints(void* connection, int32_t tsqlVersion,
                                                          int32_t statusLevel, int32_t tableId, char** out);
// Indexes of a table: "U" unique or "!", "C" clustered or "!", ":id,name;".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_IndexesList(void* connection, int32_t statusLevel, int32_t tableId,
                                                  char** out);
// Columns of an index in index order: "name;".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_IndexColumns(void* connection, int32_t statusLevel, int32_t indexId,
                                                   char** out);
// Columns of an index with their system types: "name:type;".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_IndexColumnsWithSystemType(void* connection, int32_t statusLevel,
                                                                 int32_t indexId, char** out);
// Primary-key columns in key order: "name;".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_PKColumns(void* connection, int32_t statusLevel, int32_t tableId,
                                                char** out);
// Primary-key columns with their nullability: "N=name;" or "M=name;".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_PKorUC_Columns(void* connection, int32_t statusLevel, int32_t tableId,
                                                     char** out);
// Base type and attributes of a user datatype of a database: 1 found, 0 not
// found (outputs untouched), -1 refused argument, -2 failed request or more
// than one row. `baseType` must hold at least 31 bytes.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_UDT_Attributes(void* connection, const char* datatypeName,
                                                   const char* database, char* baseType, uint8_t* length,
                                                   uint8_t* precision, uint8_t* scale, int32_t* nullable,
                                                   int32_t* identity);
// Repository id of a table named in a database: the id, 0 not found, -1
// refused argument, -2 failed request or more than one row, -3 a negative id.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_VUDIId(void* connection, const char* database, const char* table);

// ---- model queries ----------------------------------------------------------
// Columns of a table with their labels: flags, "id/name:label", 0x01,
// datatype, 0x02.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_T_ColumnsInfoWithLib(int32_t statusLevel, void* connection,
                                                         int32_t tableId, char** out);
// Columns of a view with their labels, in the same form.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_V_ColumnsInfoWithLib(int32_t statusLevel, void* connection,
                                                         int32_t viewId, char** out);
// Attributes of an entity (kind 'Y') or a relationship (kind 'X').
SCHEMAGEN_EXPORT int32_t TalkMM_Get_EorR_AttrbsInfoWithLib(uint8_t kind, void* connection, int32_t objectId,
                                                           char** out);
// Legs from an entity to the relationships of a model.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_E_Legs2RelsWithLabel(void* connection, int32_t modelId, int32_t entityId,
                                                         char** out);
// Legs from a relationship to the entities of a model.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_R_Legs2EntsWithLabel(void* connection, int32_t modelId,
                                                         int32_t relationshipId, char** out);
// Sub-type entities of a parent entity in a model.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_E_SubTypes(void* connection, int32_t modelId, int32_t parentId,
                                               char** out);
// Super-type entities of a child entity in a model.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_E_SuperTypes(void* connection, int32_t modelId, int32_t childId,
                                                 char** out);
// Members, in a model, of the dependencies that hold an entity or a
// relationship.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_EorR_Dependencies(void* connection, int32_t modelId, int32_t objectId,
                                                      char** out);

// ---- texts of objects -------------------------------------------------------
// Message `messageNo` of database `databaseId`: its text without trailing
// blanks, "No message." when it has no text, NULL when there is no such
// row or the read failed. Valid until the next call.
SCHEMAGEN_EXPORT const char* TalkMM_sp_getmessage(void* connection, int32_t databaseId, int32_t messageNo);
// Text blocks of an object by nature ("COM", "HDR", "BF", "FP", "PC", "RS",
// "COD", "REI"; two-character natures may end with a blank): 1 (the text
// may be empty), -1 refused argument, -2 failed request. Texts of
// different natures stay valid side by side.
SCHEMAGEN_EXPORT int32_t TalkMM_ReadDescription(int32_t operationType, void* connection, int32_t objectId,
                                                const char* nature, int32_t blockNo, char** out);
// Text of one version of an object: 1 not empty, 0 empty, -1, -2.
SCHEMAGEN_EXPORT int32_t TalkMM_ReadVersion(void* connection, int32_t objectId, int32_t version, char** out);
// Parameters of a stored procedure: "I" or "O", "id/name:label", 0x01,
// datatype, ";".
SCHEMAGEN_EXPORT int32_t TalkMM_Get_ParametersList(int32_t statusLevel, void* connection, int32_t procedureId,
                                                   char** out);

// ---- cross-references -------------------------------------------------------
// Objects of kind `otherKind` that the root uses (direction non-zero) or
// that use it (direction zero): "database", 0x01, "name", 0x01, access
// type, ";". Kinds: A table, B batch, P procedure, T trigger, V view, W
// window; a root that lives in no database has the database "-" and an
// id of 0 or less.
SCHEMAGEN_EXPORT int32_t TalkMM_Get_X_References(int32_t statusLevel, void* connection, int32_t direction,
                                                 int32_t rootDatabaseId, const char* rootDatabase,
                                                 int32_t rootId, const char* rootName, uint8_t rootKind,
                                                 uint8_t otherKind, char** out);

}  // extern "C"
