// The calls into the reverse-engineering library, reached through a table
// of functions, and the client-layer helpers of the cursor and #table code.
#pragma once

#include <sqlport/sqlport.h>

#include <cstdint>

namespace procstep {

// The reverse-engineering functions procstep calls; retrofit's by default.
struct RetrofitCalls {
  int32_t (*InitLib)();
  int32_t (*ResetLib)();
  int32_t (*IsVersionSupported)(int32_t tsqlVersion);
  int32_t (*ReverseTable)(void* connection, int32_t tsqlVersion, const char* table, const char* newName,
                          int32_t withDrop, int32_t withCopy, int32_t timestampColumn, const char* copyText,
                          char** text);
};

// The table in use.
const RetrofitCalls& Retrofit();
// Replaces the table (null: retrofit's own functions again).
void UseRetrofitCalls(const RetrofitCalls* calls);

// The message that reports a result of ReverseTable: -1 for success (0),
// else messages 0 to 3 for -1 to -4 and 4 for any other value.
int ReverseTableMessage(int32_t result);

// Copies at most 30 characters of the connection's current database name
// into `name` (31 bytes); false, leaving it empty, for a null or dead
// connection.
bool CopyCurrentDatabase(DBPROCESS* connection, char* name);

}  // namespace procstep
