// Inventories of a parsed object for the host: the tables and procedures it
// refers to (the links, with a trigger's table and kinds) and the database
// objects it creates, drops or changes (the actions). Both are tables of
// fixed-size entries in moveable global memory; they hold no pointers, so
// the host reads them by layout.
#pragma once

#include <codeaudit/codeaudit_export.h>
#include <parsecore/tree_element.h>
#include <win/types.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// Access flags of a referenced table, by the construct that names it.
enum {
  CODEAUDIT_ACCESS_INSERTED = 1,  // table inserted into
  CODEAUDIT_ACCESS_READ = 2,      // table read in a FROM clause
  CODEAUDIT_ACCESS_UPDATED = 4,   // table updated
  CODEAUDIT_ACCESS_DELETED = 8    // table deleted from
};

// Trigger flags: the kinds of a trigger.
enum { CODEAUDIT_TRIGGER_UPDATE = 1, CODEAUDIT_TRIGGER_DELETE = 2, CODEAUDIT_TRIGGER_INSERT = 4 };

// Object types and action modes of the action entries.
enum {
  CODEAUDIT_OBJECT_PROCEDURE = 1,
  CODEAUDIT_OBJECT_TRIGGER = 2,
  CODEAUDIT_OBJECT_TABLE = 3,
  CODEAUDIT_OBJECT_USER_TYPE = 6,  // user datatypes and their rule bindings
  CODEAUDIT_OBJECT_INDEX = 7,
  CODEAUDIT_OBJECT_VIEW = 10
};
enum {
  CODEAUDIT_MODE_CREATED = 1,  // created or changed
  CODEAUDIT_MODE_DROPPED = 2,
  // A user-datatype entry carries the code of the system procedure executed.
  CODEAUDIT_MODE_ADDTYPE = 1,
  CODEAUDIT_MODE_DROPTYPE = 2,
  CODEAUDIT_MODE_BINDRULE = 11,
  CODEAUDIT_MODE_UNBINDRULE = 16
};

// One referenced table: 132 bytes.
typedef struct CODEAUDIT_TableLink {
  char name[128];  // zero-ended
  int32_t access;  // OR of CODEAUDIT_ACCESS_*
} CODEAUDIT_TableLink;

// One executed procedure: 128 bytes.
typedef struct CODEAUDIT_ProcedureLink {
  char name[128];  // zero-ended
} CODEAUDIT_ProcedureLink;

// One action: 268 bytes, every byte not named here zero.
typedef struct CODEAUDIT_Action {
  char name[160];  // zero-ended, at most 128 characters
  int32_t type;    // CODEAUDIT_OBJECT_*
  int32_t mode;    // CODEAUDIT_MODE_*
  uint8_t unused1[12];
  char secondName[32];   // table of an index or of a trigger, zero-ended
  int32_t triggerFlags;  // created trigger: OR of CODEAUDIT_TRIGGER_*
  uint8_t unused2[52];
} CODEAUDIT_Action;

static_assert(sizeof(CODEAUDIT_TableLink) == 132 && offsetof(CODEAUDIT_TableLink, access) == 128);
static_assert(sizeof(CODEAUDIT_ProcedureLink) == 128);
static_assert(sizeof(CODEAUDIT_Action) == 268 && offsetof(CODEAUDIT_Action, type) == 160 &&
              offsetof(CODEAUDIT_Action, mode) == 164 && offsetof(CODEAUDIT_Action, secondName) == 180 &&
              offsetof(CODEAUDIT_Action, triggerFlags) == 212);

// Collects the links of the tree below `element` into new tables; names
// compare through the sort map and case flag. 1 when the search ran.
CODEAUDIT_EXPORT int32_t UpdateLinks(void* sortMap, int32_t caseFlag, TSQL_ELT* element, int32_t unused);
// Hands out the link tables (CODEAUDIT_TableLink and CODEAUDIT_ProcedureLink
// entries, unlocked) and their counts; returns the error flag.
CODEAUDIT_EXPORT int32_t GetLinks(int32_t* tableCount, int32_t* procedureCount, HGLOBAL* tables,
                                  HGLOBAL* procedures);
// The trigger's table name (into at least 31 characters) and flags.
CODEAUDIT_EXPORT void GetTriggerInformation(char* tableName, int32_t* flags);
// Frees both link tables.
CODEAUDIT_EXPORT void ReleaseTableAndProc(void);

// Collects the actions of the tree below `element`: into a new table when
// `append` is 0, else onto the current one. `updated` receives whether an
// object-update statement was seen. 1 when the search ran.
CODEAUDIT_EXPORT int32_t LookIfAnyObjectIsUpdated(void* sortMap, int32_t caseFlag, TSQL_ELT* element,
                                                  int32_t* updated, int32_t append, const char* serverName,
                                                  int32_t versionCode);
// Hands the action table (CODEAUDIT_Action entries) to the host, who frees
// it; returns the error flag.
CODEAUDIT_EXPORT int32_t GetObjectAndAction(int32_t* count, HGLOBAL* actions);
// Forgets the action table without freeing it.
CODEAUDIT_EXPORT void ReleaseAction(void);

// Search callbacks, bound by name by the tree library.
CODEAUDIT_EXPORT int32_t Links_Callback(TSQL_ELT* element, signed char signal);
CODEAUDIT_EXPORT int32_t Actions_Callback(TSQL_ELT* element, signed char signal);

}  // extern "C"
