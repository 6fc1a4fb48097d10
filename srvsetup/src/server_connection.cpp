// Connecting, recognising the server and releasing a connection.
#include "server_connection.h"

#include <win/kernel.h>

#include "messages_window.h"
#include "program_strings.h"
#include "server_events.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"
#include "trunc_log_option.h"

namespace srvsetup {
namespace {

// Logs in to a server twice, finds out what kind it is and whether the login administers it, and
// later gives the connection up. Connect has to succeed first, since it fills the handle and the
// user name that QueryServerKind works from; Accept calls that query and refuses a login without
// the rights. Release ends the object's life and keeps the session's list and current connection
// in step with it.
DBPROCESS* OpenHandle(const char* server, const char* user, const char* password) {
  const Session& session = TheSession();
  DBPROCESS* handle = Sql().connect(server, user, password, session.hostName, "QV-Installation", 0, 0, 0);
  // A handle can come back already dead; it is given up here, so callers need to test for null
  // only.
  if (handle && Sql().isDead(handle)) {
    Sql().disconnect(handle);
    handle = nullptr;
  }
  return handle;
}

void LogLine(const CString& line, bool asServerRecord) {
  CMessagesWnd* window = MessagesWindow();
  if (!window) return;
  if (asServerRecord)
    window->AddMessage(line, 0, 0, nullptr, TRUE);
  else
    window->AddLine(line);
}

}  // namespace

CServerConnection::~CServerConnection() {
  // Release sets both handles to null before deleting, so they are not disconnected twice.
  if (main_) Sql().disconnect(main_);
  if (second_) Sql().disconnect(second_);
}

long CServerConnection::SetSpares(long first, long second) {
  const long old = spare1_;
  spare1_ = first;
  spare2_ = second;
  return old;
}

bool CServerConnection::Connect(const char* server, const char* user, const char* password) {
  // Installed before the login so that errors of the login itself can reach the handlers.
  InstallServerHandlers();
  RegisterProgramStrings();
  DBPROCESS* handle = OpenHandle(server, user, password);
  if (!handle) {
    ::MessageBox(TheSession().backdrop, "Open connection to server failed.\r\n", kBoxCaption, MB_OK);
    return false;
  }
  main_ = handle;
  // The second handle may stay null: the main one alone decides success, so users of secondHandle
  // must allow for null.
  second_ = OpenHandle(server, user, password);
  server_ = server;
  user_ = user;
  password_ = password;
  loginState_ = kLoginConnected;
  CString line;
  line.Format("CORVANT Server installation %s on %s", ProgramString(kReleaseLabelString).c_str(), server);
  LogLine(line, true);
  line.Format("Successful connection on server %s\r\n", server);
  LogLine(line, true);
  return true;
}

long CServerConnection::QueryServerKind() {
  repositoryExists_ = 0;
  if (!main_) return 0;
  kind_ = QueryInteger(main_, kServerKindQuery, -1);
  repositoryExists_ = QueryInteger(main_, MAKEINTRESOURCE(kRepositoryExistsString), 0);
  // The kind has to be known first, as it picks the test: the role query for Sybase, elsewhere the
  // exact user name sa.
  if (IsSybaseKind(kind_))
    administrator_ = QuerySmallInteger(main_, kAdministratorRoleQuery, 0) != 0;
  else
    administrator_ = user_ == "sa";
  return repositoryExists_;
}

bool CServerConnection::Accept() {
  QueryServerKind();
  if (administrator_) return true;
  ::MessageBox(TheSession().backdrop,
               IsSybaseKind(kind_) ? "To use this program, you need to be\r\nconnected with a \"sa_role\" "
                                     "username.\r\n\r\n       Operation cancelled."
                                   : "To use this program, you need to\r\nbe connected with username "
                                     "\"sa\".\r\n\r\n       Operation cancelled.",
               kBoxCaption, MB_OK);
  CString line;
  line.Format("Release connection on server %s because user %s is not the system administrator\r\n\r\n",
              static_cast<LPCSTR>(server_), static_cast<LPCSTR>(user_));
  LogLine(line, false);
  return false;
}

CString CServerConnection::ListLine() const {
  CString line;
  line.Format("%s@%s\t %s\t (%ld)", static_cast<LPCSTR>(user_), static_cast<LPCSTR>(server_),
              static_cast<LPCSTR>(extra_), useCount_);
  return line;
}

void CServerConnection::Release(BOOL force) {
  if (useCount_ >= 1 && !force) return;
  // Runs while the handles are still open.
  SwitchTruncLogOffBeforeRelease(this);
  if (main_) Sql().disconnect(main_);
  if (second_) Sql().disconnect(second_);
  main_ = second_ = nullptr;
  repositoryExists_ = 0;
  Session& session = TheSession();
  if (POSITION at = session.connections.Find(this)) session.connections.RemoveAt(at);
  // The list no longer holds this object, so its head is another connection that can take over.
  if (session.current == this)
    session.current = session.connections.IsEmpty()
                          ? nullptr
                          : static_cast<CServerConnection*>(session.connections.GetHead());
  // No member may be used after this, and the object must have come from new.
  delete this;
}

}  // namespace srvsetup
