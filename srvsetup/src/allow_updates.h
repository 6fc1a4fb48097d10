// The server option 'allow updates', switched on for the install run when
// it was off and back off at the run's end (or at an abnormal exit).
#pragma once

namespace srvsetup {

// Reads the option's value and, when it is 0, switches it on and notes that
// the program did.
void EnableAllowUpdates();
// Sets the option and reconfigures; switching off clears the note.
void SetAllowUpdates(bool on);

}  // namespace srvsetup
