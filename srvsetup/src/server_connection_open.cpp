// Choosing the connection to use: a listed one, or a new login.
#include <mfc/wnd.h>

#include "host_name.h"
#include "login_dialogs.h"
#include "server_connection.h"
#include "server_events.h"
#include "session.h"

namespace srvsetup {

// Picks the connection the session works with and copies its server, user and password into the
// session. With no listed connection, or when forced, this object itself logs in through the
// dialog and joins the list only once Accept has passed it. Otherwise the user picks from the
// list, and the chosen object is returned instead of this one.
CServerConnection* CServerConnection::Open(BOOL force) {
  if (!EnsureHostName()) return nullptr;
  Session& session = TheSession();
  CWnd* parent = CWnd::FromHandle(session.backdrop);
  if (session.connections.IsEmpty() || force) {
    CLoginDlg login(this, parent);
    if (login.DoModal() == IDOK && main_) {
      loginState_ = kLoginConnected;
      if (!Accept()) return nullptr;
      session.current = this;
      session.server = server_;
      session.user = user_;
      session.password = password_;
      session.connections.AddHead(this);
      return this;
    }
    // A zero lastError means that no server error was recorded, so the attempt counts as
    // cancelled.
    if (Events().lastError == 0) loginState_ = kLoginCancelled;
    return nullptr;
  }
  CConnectionListDlg list(parent);
  const int result = list.DoModal();
  if (result == IDOK && list.chosen()) {
    CServerConnection* chosen = list.chosen();
    session.current = chosen;
    session.server = chosen->server();
    session.user = chosen->user();
    session.password = chosen->password();
    return chosen;
  }
  // Forced, the call goes straight to the login, so it nests only once.
  if (result == kNewConnectionButton) return Open(TRUE);
  return nullptr;
}

}  // namespace srvsetup
