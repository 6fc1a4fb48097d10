// The T-SQL grammar switches of the 4.2 to 4.9x dialect.
#pragma once

#include <tokens49/tokens49_export.h>

#include <cstdint>

extern "C" {

// Turns the meta-SQL extensions of the grammar on (non-zero) or off;
// returns the previous setting. They are off unless turned on.
TOKENS49_EXPORT int32_t Tokens_49x_DLL_EnableMetaSQL(int32_t enable);
}  // extern "C"
