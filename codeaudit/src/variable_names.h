// Name comparisons of the variable analysis.
#pragma once

#include <cstdint>

namespace codeaudit {

// True when the names are equal under the run's sort map and case flag.
bool SameVariableName(const char* first, const char* second);
// True when " name " occurs in the host's parameter text (run's sort map
// and case flag); false for a null text.
bool InParameterText(const char* parameterText, const char* name);
// True when " name " occurs in the host's global text, case-blind without
// the sort map; false for a null text.
bool InGlobalText(const char* globalText, const char* name);

}  // namespace codeaudit
