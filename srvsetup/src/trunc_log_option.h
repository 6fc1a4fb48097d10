// The database option "trunc. log on chkpt." on the database of the system
// procedures, switched on for an install and off again afterwards, on the
// connection it was switched on.
#pragma once

namespace srvsetup {

class CServerConnection;

// "TRUE" switches the option on, on the current connection (which is then
// remembered); "FALSE" switches it off on the remembered connection (the
// current one when none is). False when nothing was switched.
bool SetTruncLogOption(const char* value);
// Whether the program switched the option on and has not switched it off.
bool TruncLogSwitchedOn();
// Switches the option off first when it was switched on on `connection`,
// which is about to be released.
void SwitchTruncLogOffBeforeRelease(const CServerConnection* connection);
// Switches the option off on the second handle of its connection (best
// effort), for the program's abnormal end.
void SwitchTruncLogOffForExit();

}  // namespace srvsetup
