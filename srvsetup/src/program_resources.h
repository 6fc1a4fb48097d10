// The program's dialog templates, registered under the main module.
#pragma once

namespace srvsetup {

inline constexpr int kPrintStatusDialog = 30722;
inline constexpr int kLogFullDialog = 132;
inline constexpr int kBackdropTemplate = 107;
inline constexpr int kBackdropPicture = 114;
inline constexpr int kBackdropPictureSize = 96;
inline constexpr int kApplicationIcon = 2;
inline constexpr int kWarningIcon = 137;

// Registers the program's dialog templates and strings (once).
void RegisterProgramResources();
// Registers the bitmaps and icons.
void RegisterProgramPictures();

}  // namespace srvsetup
