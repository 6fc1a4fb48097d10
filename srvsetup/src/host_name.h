// The workstation host name that every connect sends.
#pragma once

namespace srvsetup {

// Fills the session's host name from QV.ini, else asks for it (and writes
// it back); true when it is now non-empty.
bool EnsureHostName();

}  // namespace srvsetup
