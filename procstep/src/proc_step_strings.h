// procstep's string table. The messages register themselves under the
// module's handle when the library loads; the SQL templates join them later.
#pragma once

#include <win/kernel.h>

#include <cstddef>

namespace procstep {

extern const win::StringEntry kMessageStrings[];
extern const size_t kMessageStringCount;

}  // namespace procstep
