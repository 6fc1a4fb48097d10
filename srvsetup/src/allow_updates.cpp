// 'allow updates' through sp_configure, remembered as a switch-back for the
// program's abnormal exits while it is on.
#include "allow_updates.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "exec_batch.h"
#include "install_state.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Turns a server option on or off with two batches and keeps the session's list of switch-back
// batches in step. EnableAllowUpdates acts only when the option is found and reads 0; it sets the
// note first, because SetAllowUpdates queues the switch-back only if the note is there. Switching
// off removes both the queued batches and the note.
constexpr const char* kSwitchOff = "sp_configure 'allow updates', 0";
constexpr const char* kReconfigureOff = "reconfigure ";

// The first column of each row, the last row winning; `fallback` without.
int ReadInteger(DBPROCESS* connection, const char* query, int fallback) {
  int value = fallback;
  DBINT row = 0;
  if (ExecBatch(connection, query, false))
    while (Sql().scanf(connection, nullptr, "%d", &row)) value = row;
  RemoveIdleCallback(connection);
  return value;
}

// Erases by text, at most one copy of each batch, so the entries must be pushed from these same
// two constants.
void ForgetSwitchBack() {
  auto& batches = TheSession().switchBacks;
  for (const char* batch : {kSwitchOff, kReconfigureOff})
    if (auto it = std::find(batches.begin(), batches.end(), batch); it != batches.end()) batches.erase(it);
}

}  // namespace

void EnableAllowUpdates() {
  DBPROCESS* connection = CurrentHandle();
  const int number = ReadInteger(
      connection,
      "select number from master..spt_values where type='C' and name='allow updates' and number >=0", -1);
  if (number < 0) return;
  char query[128];
  std::snprintf(query, sizeof query, "select value from master..syscurconfigs where config=%ld",
                static_cast<long>(number));
  // A value of 1 means the option is already on and -1 that it was not read; either way no note is
  // set and the option is left alone.
  if (ReadInteger(connection, query, -1) != 0) return;
  TheInstallState().allowUpdatesSwitchedOn = true;
  SetAllowUpdates(true);
}

void SetAllowUpdates(bool on) {
  DBPROCESS* connection = CurrentHandle();
  char batch[64];
  std::snprintf(batch, sizeof batch, "sp_configure 'allow updates', %d", on ? 1 : 0);
  ExecBatch(connection, batch, true);
  ExecBatch(connection, on ? "reconfigure with override" : kReconfigureOff, true);
  // Old entries go first, so switching on twice leaves one pair of batches, not two.
  ForgetSwitchBack();
  if (on && TheInstallState().allowUpdatesSwitchedOn) {
    TheSession().switchBacks.push_back(kSwitchOff);
    TheSession().switchBacks.push_back(kReconfigureOff);
  } else if (!on) {
    TheInstallState().allowUpdatesSwitchedOn = false;
  }
}

}  // namespace srvsetup
