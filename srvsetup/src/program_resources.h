// The program's dialog templates, registered under the main module.
#pragma once

namespace srvsetup {

inline constexpr int kPrintStatusDialog = 30722;
inline constexpr int kLogFullDialog = 132;

// Registers the program's dialog templates and strings (once).
void RegisterProgramResources();

}  // namespace srvsetup
