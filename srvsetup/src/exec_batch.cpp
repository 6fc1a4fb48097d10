// ExecBatch and the idle callback of the runs.
#include "exec_batch.h"

#include "install_state.h"
#include "log_full_dialog.h"
#include "progress_dialog.h"
#include "server_connection.h"
#include "server_events.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Sends the runs' requests and decides which failures still count as success. The decision rests
// on the shared Events() record, read after the call, so no other request may come between the
// two.
bool AcceptedFailure(const ServerEvents& events) {
  const int error = events.lastError;
  return (error == 20018 || error == 10007 || error == 0 || error == 5703) && events.lastMessage == 2007;
}

}  // namespace

bool ExecBatch(DBPROCESS* connection, const char* text, bool end) {
  Sql().setIdleCallback(connection, &InstallIdleCallback, 0, 0);
  bool succeeded = Sql().callRequest(connection, text) == 1;
  if (end) Sql().endRequest(connection);
  if (!succeeded && AcceptedFailure(Events())) succeeded = true;
  // Reset after each request, so that an old 2007 cannot excuse a later failure.
  Events().lastMessage = 0;
  // Only ever set here, so one failed request stays on record through later successes.
  if (!succeeded) TheInstallState().requestFailed = true;
  return succeeded;
}

void RemoveIdleCallback(DBPROCESS* connection) {
  Sql().endRequest(connection);
  Sql().setIdleCallback(connection, nullptr, 1, 0);
}

int InstallIdleCallback(DBPROCESS*, int, DBINT) {
  if (TheDumpDecision() == kDumpUndecided) AnimateProgress();
  return 1;
}

DBPROCESS* CurrentHandle() {
  const CServerConnection* current = TheSession().current;
  return current ? current->mainHandle() : nullptr;
}

}  // namespace srvsetup
