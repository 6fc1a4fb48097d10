// The message boxes through which codeaudit reports its own limits and
// internal failures.
#pragma once

#include <win/kernel.h>

namespace codeaudit {

inline constexpr char kLowMemoryText[] = "Low Memory";

// Shows `text` in an error box captioned "Querion" with an OK button.
inline void ShowErrorBox(const char* text) { MessageBox(nullptr, text, "Querion", MB_OK | MB_ICONERROR); }

}  // namespace codeaudit
