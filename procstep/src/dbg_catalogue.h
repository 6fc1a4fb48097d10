// The catalogue queries read on the host's connection: the columns of a
// table, the system datatypes behind user datatypes and the triggers of a
// table, each answered as one text of bracketed records.
#pragma once

#include <sqlport/sqlport.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace procstep {

// First string ids of the templates, by dialect.
enum CatalogueTemplate : int32_t {
  kColumnsSybase42 = 300,
  kColumnsSybase49 = 360,
  kColumnsSybase10 = 420,
  kColumnsMicrosoft = 500,
  kDatatypesSybase42 = 570,
  kDatatypesSybase49 = 630,
  kDatatypesSybase10 = 690,
  kDatatypesMicrosoft = 770,
};

// Size of a trigger list, its terminator included.
constexpr size_t kTriggerListSize = 472;

// The columns of the table as "[%c%c:%s:%s];" records (identity, nulls,
// name, type) in *out, valid until the next call: the number of columns,
// -1 for a bad argument, -2 for a failure, -3 when the connection cannot
// enter the table's database. A #table is read in tempdb. All arguments
// null or 0: releases the result buffer, 1 (-2 when that fails).
int32_t QVdbg_Get_TA_ColumnsAndTypes(DBPROCESS* connection, int32_t tsqlVersion, const char* database,
                                     const char* table, char** out);
// The system datatypes of the comma-separated user datatypes as "[%s=%s];"
// records in *out: the number found, else as above.
int32_t QVdbg_Get_UDTs_SystemDatatypes(DBPROCESS* connection, int32_t tsqlVersion, const char* database,
                                       const char* udtList, char** out);
// The table's object id in *tableId and its triggers as "[%s..%s/(%s)]"
// records in `out` (kTriggerListSize bytes): 0, or -1 when the connection
// cannot enter the database, -2 when the table is not found, -3 for any
// other failure (out emptied, *tableId -1).
int32_t QVdbg_Get_TA_x_TRs_Refs(DBPROCESS* connection, const char* database, const char* owner,
                                const char* table, char* out, int32_t* tableId);

// The text with each apostrophe doubled, for a quoted literal.
std::string DoubledQuotes(const char* text);

}  // namespace procstep
