// Sending a command, waiting for its answer, and walking its results.
#include <poll.h>
#include <win/kernel.h>

#include "connection.h"

namespace sqlport {
namespace {

// Timeout of one poll, and so roughly the pause between two idle calls.
constexpr int kIdlePeriodMs = 25;

// Calls the idle function until the server's first answer arrives.
void WaitForAnswer(DBPROCESS* dbproc) {
  // Without a callback or a known socket there is nothing to do here; ct_results then does the
  // waiting.
  if (!dbproc->idle || dbproc->socket < 0) return;
  for (;;) {
    pollfd item{dbproc->socket, POLLIN, 0};
    // Only a timeout gives 0. Data, a closed peer or a poll error ends the wait and leaves the
    // outcome to ct_results. The callback is tested on each pass because it may remove itself.
    if (poll(&item, 1, kIdlePeriodMs) != 0 || !dbproc->idle) return;
    CallIdle(dbproc);
  }
}

// Reads the one row of a parameter or status result into `values`.
bool FetchSingleRow(DBPROCESS* dbproc, std::vector<BoundColumn>& values) {
  // A binding of its own keeps the columns in dbproc->rows as they are. It has to outlive the
  // fetch loop, which writes into its buffers.
  ResultBinding binding;
  if (!binding.Bind(dbproc->command)) return false;
  CS_INT rows = 0;
  CS_RETCODE fetched;
  bool got = false;
  while ((fetched = ct_fetch(dbproc->command, CS_UNUSED, CS_UNUSED, CS_UNUSED, &rows)) == CS_SUCCEED ||
         fetched == CS_ROW_FAIL) {
    // Further rows are fetched and dropped, since ct_results cannot move on before the result is
    // read to its end.
    if (got) continue;
    got = true;
    values.clear();
    for (size_t i = 0; i < binding.size(); ++i) {
      BoundColumn value = binding[i];
      // The buffer has a fixed size and the value may be shorter, so the copy is trimmed to the
      // fetched length.
      if (value.kind == ValueClass::Text && value.length >= 0)
        value.text.resize(static_cast<size_t>(value.length));
      values.push_back(std::move(value));
    }
  }
  // A result without a row also gives true and leaves `values` as it was, so callers must check
  // for an empty vector.
  return fetched == CS_END_DATA;
}

}  // namespace

void CallIdle(DBPROCESS* dbproc) {
  // The first call gets number 1. The unsigned difference survives a wrap of the tick count: sent
  // at 0xFFFFFFF0 and now at 0x10 gives 32 ms.
  if (DBIDLECALLBACK idle = dbproc->idle)
    idle(dbproc, ++dbproc->idleCalls, static_cast<DBINT>(GetTickCount() - dbproc->sentAt));
}

bool CancelAll(DBPROCESS* dbproc) {
  bool ok = ct_cancel(dbproc->connection, nullptr, CS_CANCEL_ALL) == CS_SUCCEED;
  // A command that saw a cancel refuses its next send: start a fresh one.
  CS_COMMAND* fresh = nullptr;
  // The old command is dropped only once a new one exists, so dbproc->command stays usable as a
  // pointer when the allocation fails.
  if (ct_cmd_alloc(dbproc->connection, &fresh) == CS_SUCCEED) {
    ct_cmd_drop(dbproc->command);
    dbproc->command = fresh;
  }
  return ok;
}

bool AdvanceToRows(DBPROCESS* dbproc) {
  bool failed = false;
  for (;;) {
    CS_INT type = 0;
    CS_RETCODE result = ct_results(dbproc->command, &type);
    dbproc->waitStarted = std::chrono::steady_clock::now();
    if (result == CS_END_RESULTS) {
      dbproc->stage = dbprocess::Stage::Ended;
      // A request is over with its last result. A procedure call stays pending so that dbendproc
      // can still hand out the OUTPUT values and the status.
      if (dbproc->pending == dbprocess::Pending::Request) dbproc->pending = dbprocess::Pending::None;
      return !failed;
    }
    if (result != CS_SUCCEED) {
      CheckDead(dbproc);
      // Results that broke off cannot be resumed. Cancelling gives a live connection a fresh
      // command for the next call.
      if (!dbproc->dead) CancelAll(dbproc);
      dbproc->stage = dbprocess::Stage::Ended;
      if (dbproc->pending == dbprocess::Pending::Request || dbproc->dead)
        dbproc->pending = dbprocess::Pending::None;
      return false;
    }
    switch (type) {
      case CS_ROW_RESULT:
      case CS_COMPUTE_RESULT:
        // A set that cannot be bound is skipped, but the failure is remembered and makes the final
        // return false.
        if (!dbproc->rows.Bind(dbproc->command)) {
          ct_cancel(nullptr, dbproc->command, CS_CANCEL_CURRENT);
          failed = true;
          break;
        }
        dbproc->stage = dbprocess::Stage::Rows;
        return !failed;
      case CS_PARAM_RESULT:
        FetchSingleRow(dbproc, dbproc->outputs);
        break;
      case CS_STATUS_RESULT: {
        std::vector<BoundColumn> status;
        // A status result is a single row with one column; an empty one leaves returnStatus at its
        // reset value of 0.
        if (FetchSingleRow(dbproc, status) && !status.empty()) {
          dbproc->hasReturnStatus = true;
          dbproc->returnStatus = static_cast<DBINT>(ToInteger(status[0]));
        }
        break;
      }
      // Only noted, because the results after a failed command must still be read.
      case CS_CMD_FAIL:
        failed = true;
        break;
      case CS_CMD_DONE:
      case CS_CMD_SUCCEED:
        break;
      // Other kinds of result are cancelled one by one, or ct_results could not go on to the next.
      default:
        ct_cancel(nullptr, dbproc->command, CS_CANCEL_CURRENT);
        break;
    }
  }
}

// Everything left from the previous command is reset before the send, so that outputs and status
// can only come from this one.
bool SendAndAdvance(DBPROCESS* dbproc, dbprocess::Pending kind) {
  dbproc->pending = kind;
  dbproc->stage = dbprocess::Stage::Sent;
  dbproc->rows.Clear();
  dbproc->outputs.clear();
  dbproc->hasReturnStatus = false;
  dbproc->returnStatus = 0;
  dbproc->idleCalls = 0;
  dbproc->sentAt = GetTickCount();
  dbproc->waitStarted = std::chrono::steady_clock::now();
  if (ct_send(dbproc->command) != CS_SUCCEED) {
    if (!CheckDead(dbproc)) CancelAll(dbproc);
    dbproc->pending = dbprocess::Pending::None;
    dbproc->stage = dbprocess::Stage::Ended;
    return false;
  }
  // ct_results blocks without calling the idle function, so the waiting has to happen before it.
  WaitForAnswer(dbproc);
  return AdvanceToRows(dbproc);
}

bool DiscardPending(DBPROCESS* dbproc) {
  if (dbproc->pending == dbprocess::Pending::None) return true;
  bool ok = true;
  // At the Ended stage the server has nothing more to send, so only the record needs clearing.
  if (dbproc->stage != dbprocess::Stage::Ended && !dbproc->dead) ok = CancelAll(dbproc);
  dbproc->pending = dbprocess::Pending::None;
  dbproc->stage = dbprocess::Stage::Ended;
  dbproc->rows.Clear();
  // The cancel itself may have found the connection lost, which turns the result to false.
  CheckDead(dbproc);
  return ok && !dbproc->dead;
}

}  // namespace sqlport
