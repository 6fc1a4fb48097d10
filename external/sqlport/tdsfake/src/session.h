// One client connection: its login, its requests and the replies.
#pragma once

#include <tdsfake/tdsfake.h>

#include <string>

#include "wire.h"

namespace tdsfake {

// What a session asks of the server it belongs to.
class SessionHost {
 public:
  virtual ~SessionHost() = default;
  virtual bool CheckLogin(const std::string& user, const std::string& password) = 0;
  virtual bool HasDatabase(const std::string& name) = 0;
  virtual void Record(const Request& request) = 0;
  // The reply of the first rule matching a language request's text or an
  // RPC's name.
  virtual bool Find(const Request& request, Reply& reply) = 0;
};

// Serves the connection until it ends.
void RunSession(int socket, int connection, SessionHost& host);

}  // namespace tdsfake
