// Rewrites a format written for the Windows printf rules into one for this
// C library: "l" on an integer or character conversion means 32 bits (as
// "int" here), "I64" means 64 bits, "I32" 32 bits, "L" on a floating
// conversion means double.
#pragma once

#include <string>

namespace mfc_detail {

std::string TranslateWindowsFormat(const char* format);

}  // namespace mfc_detail
