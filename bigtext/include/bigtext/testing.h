// Test hooks of bigtext.
#pragma once

#include <bigtext/bigtext_export.h>

namespace bigtext {

// Runs the work the library does when it is unloaded (frees the purge
// buffers).
BIGTEXT_EXPORT void RunUnloadForTesting();

}  // namespace bigtext
