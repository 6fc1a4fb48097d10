// The table generators of the script (the SYB_TBLS source file): the
// script-wide lists of tables, datatypes and constraints, the PRINT writer
// and the writers of single key declarations.
#pragma once

#include <bigtext/big_text_types.h>
#include <schemagen/script_params.h>

#include <cstdint>

namespace schemagen {

// Longest table, datatype or constraint part name that a list entry holds.
constexpr uint32_t kListNameLimit = 30;
// Longest message that SybTbls_ApndPrintMsg writes.
constexpr uint32_t kPrintMessageLimit = 245;

// The table list: 'R' empties it; '+' or '-' records the table with that
// sign. 1 added, sign turned or emptied; 0 already there with that sign;
// -1 bad argument; -2 the list cannot grow.
int32_t SybTbls_AddOrDropTableInList(char operation, const char* table, hmap_handle sortMap);
// The datatype list, as the table list.
int32_t SybTbls_AddOrDropUdtInList(char operation, const char* datatype, hmap_handle sortMap);
// The constraint list, as the table list; the six database, owner and
// table parts may be empty (written "@").
int32_t SybTbls_AddOrDropConstraintInList(char operation, const char* constraint, const char* fkDatabase,
                                          const char* fkOwner, const char* fkTable, const char* pkDatabase,
                                          const char* pkOwner, const char* pkTable, hmap_handle sortMap);

// The texts of the three lists (the empty text when a list has no buffer).
const char* TableListText();
const char* UdtListText();
const char* ConstraintListText();
// Gives back the storage of the three lists.
void DiscardScriptLists();

// 1 when `table` is in the script's table list (compared under the sort
// map), 0 when not or the list is empty, -1 for a bad or qualified name.
int32_t SybTbls_IsTableInTablesSet(const char* table, hmap_handle sortMap);

// Writes "PRINT '", the message and the line "'"; a message longer than
// 245 characters is first shortened in place, inside its quoted column
// list when it has one.
void SybTbls_ApndPrintMsg(int32_t file, char* message);

// One foreign-key constraint by ALTER TABLE: 1 written, -1 refused.
int32_t SybTbls_MakeTSQL_Add_1_FK_Constr(ScriptParams* params, int32_t indent, const char* fkDatabase,
                                         const char* fkTable, int32_t generatedName, const char* constraint,
                                         const char* fkColumns, const char* pkDatabase, const char* pkTable,
                                         const char* pkColumns, int32_t testFkTable, int32_t testPkTable,
                                         int32_t putBack);
// One logical foreign key by sp_foreignkey; kinds 'A' table, 'V' view.
int32_t SybTbls_MakeTSQL_Dcl_1_ForeignKey(ScriptParams* params, int32_t indent, char fkKind, char pkKind,
                                          const char* fkObject, const char* pkObject, const char* fkColumns,
                                          const char* pkColumns, int32_t testFkObject, int32_t testPkObject,
                                          int32_t mayFail);
// One common key by sp_commonkey; `columns` alternates A's and B's.
int32_t SybTbls_MakeTSQL_Dcl_1_CommonKey(ScriptParams* params, int32_t indent, const char* objectA,
                                         const char* objectB, const char* columns, int32_t testA,
                                         int32_t testB, int32_t mayFail);
// The commented-out foreign key for the servers that refuse its datatypes.
int32_t SybTbls_MakeTSQL_Dcl60_No_ForeignKey(ScriptParams* params, int32_t indent, const char* fkTable,
                                             const char* pkTable, const char* columns, const char* pkColumns);
// The commented-out common key for the same servers.
int32_t SybTbls_MakeTSQL_Dcl60_No_CommonKey(ScriptParams* params, int32_t indent, const char* objectA,
                                            const char* objectB, const char* columns);

}  // namespace schemagen
