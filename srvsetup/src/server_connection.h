// A connection of the administrator to a server: its two handles, the
// server kind and whether the login may administer the server.
#pragma once

#include <mfc/object.h>
#include <mfc/string.h>
#include <sqlport/sqlport.h>

namespace srvsetup {

enum LoginState { kLoginNone = 0, kLoginConnected = 1, kLoginCancelled = 2 };

class CServerConnection : public CObject {
 public:
  CServerConnection() = default;
  ~CServerConnection() override;

  // The connection to use (this, a listed one, or a new login), or null.
  virtual CServerConnection* Open(BOOL force);
  // Disconnects, leaves the application's list and deletes this object,
  // unless it is in use and not forced.
  virtual void Release(BOOL force);
  virtual long GetSpare1() const { return spare1_; }
  virtual long SetSpares(long first, long second);
  virtual long GetSpare2() const { return spare2_; }
  // Sets the kind code, the repository flag and the administrator flag;
  // returns the repository flag.
  virtual long QueryServerKind();

  // Opens both handles for a login; false (with the box shown) when the
  // main handle cannot be opened.
  bool Connect(const char* server, const char* user, const char* password);
  // Takes the login of a successful connect and checks it: true when it
  // may administer the server, else the refusal is shown and logged.
  bool Accept();
  // The line of the existing connections list.
  CString ListLine() const;

  int serverKind() const { return kind_; }
  bool administrator() const { return administrator_ != 0; }
  bool repositoryExists() const { return repositoryExists_ != 0; }
  void setRepositoryExists(bool exists) { repositoryExists_ = exists ? 1 : 0; }
  int loginState() const { return loginState_; }
  void setLoginState(int state) { loginState_ = state; }
  int useCount() const { return useCount_; }
  void setUseCount(long count) { useCount_ = count; }
  DBPROCESS* mainHandle() const { return main_; }
  DBPROCESS* secondHandle() const { return second_; }
  const CString& server() const { return server_; }
  const CString& user() const { return user_; }
  const CString& password() const { return password_; }

 private:
  CString user_, password_, server_, extra_;
  long useCount_ = 0;
  long kind_ = -1;
  long administrator_ = 0;
  DBPROCESS* main_ = nullptr;
  DBPROCESS* second_ = nullptr;
  long repositoryExists_ = 0;
  long loginState_ = kLoginNone;
  long spare1_ = 1, spare2_ = 0;
};

}  // namespace srvsetup
