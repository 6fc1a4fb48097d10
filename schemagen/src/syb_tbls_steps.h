// The table steps of a script (the SYB_TBLS source file): each writes the
// T-SQL of one step for the table of `params` through the script writer.
// A step returns 1 when it wrote, 0 when there was nothing to write and a
// negative value on failure.
#pragma once

#include <schemagen/script_params.h>

#include <cstdint>

namespace schemagen {

// Collects the table and its user datatypes; writes the repository lock.
int32_t SybTbls_MakeTSQL_LockTable(ScriptParams* params);
// Writes the repository unlock of the table.
int32_t SybTbls_MakeTSQL_UnlockTable(ScriptParams* params);
// Drops the constraints that reference the table, then the table.
int32_t SybTbls_MakeTSQL_DropTable(ScriptParams* params);
// Declares the user datatypes of the tables locked so far.
int32_t SybTbls_MakeTSQL_DeclareUDTs(ScriptParams* params);
// Imports the table's references into the repository.
int32_t SybTbls_MakeTSQL_RefImport(ScriptParams* params);
// Binds again the rules and defaults that the catalogue shows.
int32_t SybTbls_MakeTSQL_RebindRulesDefaults(ScriptParams* params);
// Creates the table and declares its primary key.
int32_t SybTbls_MakeTSQL_CreateTableAndPK(ScriptParams* params);
// Adds the table's foreign-key constraints and settles the dropped ones.
int32_t SybTbls_MakeTSQL_AlterTable(ScriptParams* params);
// Logical foreign keys from the repository's references.
int32_t SybTbls_MakeTSQL_DeclareFKsFromFKCs(ScriptParams* params);
// Logical foreign keys between the table and views, from the catalogue.
int32_t SybTbls_MakeTSQL_DeclareFKsVewsFromSST(ScriptParams* params);
// Common keys of the table, from the catalogue.
int32_t SybTbls_MakeTSQL_DeclareCKsFromSST(ScriptParams* params);
// Indexes, primary key and unique constraints.
int32_t SybTbls_MakeTSQL_CreateIndexPkUc(ScriptParams* params);
// Puts back the constraints that the drop steps removed.
int32_t SybTbls_MakeTSQL_PutConstrsBackInPlace(ScriptParams* params);

// 1 when none of `columns` (joined by ',') of repository table `tableId` is
// decimal or numeric, 0 when one is, -1 bad argument, -2 failed query or a
// column not found.
int32_t SybTbls_CheckColumnsTypeFor60(void* connection, void* sortMap, int32_t statusLevel, int32_t tableId,
                                      const char* columns);

}  // namespace schemagen
