// The two server handlers given to the client layer, and the values they
// keep for the request logic.
#pragma once

#include <sqlport/sqlport.h>

namespace srvsetup {

struct ServerEvents {
  int lastError = 0;
  int lastMessage = 0;
  bool muteNextError = false;  // set by a message about sysdepends
  bool muted = false;          // drops errors and hides messages
  bool spaceWarning = false;   // messages 1105 and 5018
  bool capture = false;        // server texts go to the open print zone
};

ServerEvents& Events();

// Longest line a handler writes (its text buffer holds 2048 bytes).
inline constexpr size_t kHandlerLineLimit = 2047;

// Client and server errors; returns 2.
int OnServerError(DBPROCESS* connection, int severity, int errorNumber, const char* text);
// Server messages; returns 0.
int OnServerMessage(DBPROCESS* connection, DBINT messageNumber, int state, int severity, const char* text,
                    int line);
// Installs both handlers (once per process).
void InstallServerHandlers();

}  // namespace srvsetup
