// The one way the install and uninstall runs send a request, with its own
// success rule, and the idle callback that turns the progress cube while a
// request runs.
#pragma once

#include <sqlport/sqlport.h>

namespace srvsetup {

// Sends `text` on `connection` with the idle callback installed; with `end`
// the results are discarded afterwards (whatever the outcome), without it
// the caller reads them and then calls RemoveIdleCallback. True when the
// request succeeded, or failed with last error 20018, 10007, 0 or 5703 and
// last message 2007; the last message number is then reset.
bool ExecBatch(DBPROCESS* connection, const char* text, bool end);
// Ends the results of a request sent without `end` and removes the idle
// callback.
void RemoveIdleCallback(DBPROCESS* connection);
// Steps the progress dialog's cube unless the log-space dialog was
// answered; returns 1.
int InstallIdleCallback(DBPROCESS* connection, int calls, DBINT waited);
// The main handle of the current connection (null without one).
DBPROCESS* CurrentHandle();

}  // namespace srvsetup
