// bigtext's compiled-in message table (ids 0 to 193).
#pragma once

#include <win/kernel.h>

#include <cstddef>

namespace bigtext {

extern const win::StringEntry kMessages[];
extern const size_t kMessageCount;

}  // namespace bigtext
