// The parts of schemagen's string table. Each part lives in a data file of
// its own that registers it under the module's handle when the library
// loads (a constructor calling win::RegisterStrings).
#pragma once

#include <win/kernel.h>

#include <cstddef>

namespace schemagen {

extern const win::StringEntry kMessageStrings[];
extern const size_t kMessageStringCount;

}  // namespace schemagen
