// The process's table of client-layer calls and the one-value queries.
#include "sql_calls.h"

namespace srvsetup {

// Shares one table of client calls and runs one-value queries through it. The query functions read
// to the end of the rows, so the last row wins, and then end the request.
SqlCalls& Sql() {
  static SqlCalls calls;
  return calls;
}

int QueryInteger(DBPROCESS* connection, const char* batch, int fallback) {
  int value = fallback;
  if (!connection || !Sql().callRequest(connection, batch)) return fallback;
  DBINT row = 0;
  while (Sql().scanf(connection, nullptr, "%d", &row)) value = row;
  Sql().endRequest(connection);
  return value;
}

int QuerySmallInteger(DBPROCESS* connection, const char* batch, int fallback) {
  int value = fallback;
  if (!connection || !Sql().callRequest(connection, batch)) return fallback;
  // "%h" stores 16 bits, so the target must be a DBSMALLINT and is widened on assignment.
  DBSMALLINT row = 0;
  while (Sql().scanf(connection, nullptr, "%h", &row)) value = row;
  Sql().endRequest(connection);
  return value;
}

}  // namespace srvsetup
