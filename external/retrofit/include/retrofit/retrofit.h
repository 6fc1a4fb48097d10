// Reverse engineering of tables: the T-SQL text that recreates (and
// optionally refills) a table read through a server connection. No T-SQL
// version is supported yet, so callers write their own table texts.
#pragma once

#include <retrofit/retrofit_export.h>

#include <cstdint>

extern "C" {

// Results of RETROFIT_ReverseTable.
enum {
  RETROFIT_OK = 0,
  RETROFIT_BAD_ARGUMENT = -1,
  RETROFIT_VERSION_NOT_SUPPORTED = -2,
  RETROFIT_NO_CONNECTION = -3,
  RETROFIT_NOT_INITIALISED = -4
};

// Prepares the library; 1. Calls are counted.
RETROFIT_EXPORT int32_t RETROFIT_InitLib(void);
// Undoes one RETROFIT_InitLib; 1, or 0 when the library was not initialised.
RETROFIT_EXPORT int32_t RETROFIT_ResetLib(void);
// Non-zero when the creation text of a table can be produced for the
// T-SQL version (1 to 5); currently 0 for every version.
RETROFIT_EXPORT int32_t RETROFIT_IsVersionSupported(int32_t tsqlVersion);
// Reads the definition of `table` through `connection` (the client layer's
// connection) and sets *text to a T-SQL text owned by the library: the
// creation of the table under `newName` (or its own name), with the copy
// text appended when given. `withDrop`, `withCopy` and the timestamp column
// number shape the text. *text is null on failure; see the results above.
RETROFIT_EXPORT int32_t RETROFIT_ReverseTable(void* connection, int32_t tsqlVersion, const char* table,
                                              const char* newName, int32_t withDrop, int32_t withCopy,
                                              int32_t timestampColumn, const char* copyText, char** text);

}  // extern "C"
