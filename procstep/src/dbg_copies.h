// Table copies: the T-SQL that moves a #table aside into an alias table
// and brings it back, reproducing its columns from the catalogue.
#pragma once

#include <sqlport/sqlport.h>

#include <cstddef>
#include <cstdint>

namespace procstep {

// What a table copy does and where its texts go. The texts are written
// from their start within their sizes (terminator included); the create
// text may be null when only the INSERT is needed.
struct TableCopy {
  int32_t identity;          // 1: identity columns kept, with identity_insert
  int32_t backup;            // 1: from the table to its alias
  int32_t restore;           // 1: from the alias back to the table
  int32_t* timestampColumn;  // written by a backup (-1: none), read by a restore
  char* createText;
  size_t createSize;
  char* insertText;
  size_t insertSize;
};

// Writes the CREATE TABLE and the INSERT ... SELECT that copy the source
// table (database null or empty: none) into the target: 1, or 0 after a
// message or an error remark, the texts empty. Names written as identifiers
// must be plain (message 32); a text that does not fit records 23.
int32_t QVdbg_BuildTableCopyInstrs(DBPROCESS* connection, int32_t tsqlVersion, const TableCopy& copy,
                                   const char* sourceDatabase, const char* sourceTable,
                                   const char* targetDatabase, const char* targetTable);

// True for a name of letters, digits, "_", "#", "@", "$" and the characters
// 0x80 to 0xFE that does not begin with a digit.
bool IsPlainIdentifier(const char* name);

}  // namespace procstep
