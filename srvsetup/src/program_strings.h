// The program's string table and release labels.
#pragma once

#include <string>

namespace srvsetup {

inline constexpr unsigned kRepositoryExistsString = 8;
inline constexpr unsigned kReleaseLabelString = 180;
inline constexpr unsigned kWelcomeReleaseString = 181;
// Caption of the program's message boxes.
inline constexpr const char* kBoxCaption = "Corvant Server Side Install";

// Registers the string table under the main program's module (once).
void RegisterProgramStrings();
// A string of the table ("" when it has none).
std::string ProgramString(unsigned id);

}  // namespace srvsetup
