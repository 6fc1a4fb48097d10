// Switching the trunc-log option and remembering where it was switched on.
#include "trunc_log_option.h"

#include <win/user.h>

#include <cstring>
#include <string>

#include "program_strings.h"
#include "server_connection.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Switches the option through sp_dboption and records the connection and database where it is on,
// so that switching off reaches the same place after the current connection has changed. One
// static record holds this, and a null connection means off. SetTruncLogOption updates it after a
// successful switch, the release path clears it before the connection goes away, and the exit path
// only reads it.
struct TruncLogSwitch {
  const CServerConnection* connection = nullptr;
  std::string database;
};

TruncLogSwitch& Switched() {
  static TruncLogSwitch switched;
  return switched;
}

bool Send(DBPROCESS* handle, const std::string& batch) {
  if (!Sql().callRequest(handle, batch.c_str())) return false;
  Sql().endRequest(handle);
  return true;
}

// For "master" and "TRUE" this gives: sp_dboption master,"trunc. log on chkpt.",TRUE and a
// trailing blank.
std::string OptionBatch(const std::string& database, const char* value) {
  return "sp_dboption " + database + ",\"trunc. log on chkpt.\"," + value + " ";
}

// The switch on `handle`; false (after the box) when the option was refused.
bool Switch(DBPROCESS* handle, const std::string& database, const char* value) {
  if (!handle) return false;
  // sp_dboption has to run from master, while the checkpoint that puts the change into effect has
  // to run in the changed database.
  Send(handle, "use master");
  if (!Sql().callRequest(handle, OptionBatch(database, value).c_str())) {
    ::MessageBox(TheSession().backdrop, "Unable to modify the trunc log on checkpoint option ", kBoxCaption,
                 MB_OK);
    return false;
  }
  Sql().endRequest(handle);
  Send(handle, "use " + database);
  Send(handle, "checkpoint");
  return true;
}

}  // namespace

bool SetTruncLogOption(const char* value) {
  TruncLogSwitch& switched = Switched();
  // Any text but exactly "FALSE" counts as on.
  const bool on = std::strcmp(value, "FALSE") != 0;
  const CServerConnection* connection =
      on || !switched.connection ? TheSession().current : switched.connection;
  if (!connection) return false;
  const std::string database = !on && switched.connection
                                   ? switched.database
                                   : std::string(SystemProcedureDatabase(connection->serverKind()));
  if (!Switch(connection->mainHandle(), database, value)) return false;
  // Reached only after success, so a refused switch-off keeps the record for another attempt.
  switched = on ? TruncLogSwitch{connection, database} : TruncLogSwitch{};
  return true;
}

bool TruncLogSwitchedOn() { return Switched().connection != nullptr; }

void SwitchTruncLogOffBeforeRelease(const CServerConnection* connection) {
  TruncLogSwitch& switched = Switched();
  if (!connection || switched.connection != connection) return;
  SetTruncLogOption("FALSE");
  // Clears the record even if the switch-off failed, since its connection pointer is about to
  // become invalid.
  switched = TruncLogSwitch{};
}

// Uses Send instead of Switch, so a refusal shows no message box while the process is ending.
void SwitchTruncLogOffForExit() {
  const TruncLogSwitch& switched = Switched();
  DBPROCESS* second = switched.connection ? switched.connection->secondHandle() : nullptr;
  if (!second || Sql().isDead(second)) return;
  Send(second, "use master");
  if (Send(second, OptionBatch(switched.database, "FALSE"))) {
    Send(second, "use " + switched.database);
    Send(second, "checkpoint");
  }
}

}  // namespace srvsetup
