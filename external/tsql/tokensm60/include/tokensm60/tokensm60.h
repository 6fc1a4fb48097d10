// The T-SQL grammar switches of the Microsoft 6.0 and 6.5 dialect.
#pragma once

#include <tokensm60/tokensm60_export.h>

#include <cstdint>

extern "C" {

// Turns the meta-SQL extensions of the grammar on (non-zero) or off;
// returns the previous setting. They are off unless turned on.
TOKENSM60_EXPORT int32_t Tokens_m60_DLL_EnableMetaSQL(int32_t enable);
}  // extern "C"
