// The shared session and the program's abnormal end.
#include "session.h"

#include <cstdio>
#include <cstdlib>

#include "server_connection.h"
#include "sql_calls.h"
#include "trunc_log_option.h"

namespace srvsetup {

// Keeps one process-wide session, built on first use, and ends the process after undoing server
// settings through the current connection's second handle.
Session& TheSession() {
  static Session session;
  return session;
}

int CurrentServerKind() {
  const CServerConnection* current = TheSession().current;
  return current ? current->serverKind() : -1;
}

void AbortInstall() {
  SwitchTruncLogOffForExit();
  const CServerConnection* current = TheSession().current;
  DBPROCESS* second = current ? current->secondHandle() : nullptr;
  if (second && !Sql().isDead(second))
    for (const std::string& batch : TheSession().switchBacks)
      if (Sql().callRequest(second, batch.c_str())) Sql().endRequest(second);
  // _Exit runs no destructors and flushes no streams, so buffered output must be written here or
  // it is lost.
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace srvsetup
