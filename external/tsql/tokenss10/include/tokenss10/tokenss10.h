// The T-SQL grammar switches of the System 10 and 11 dialect.
#pragma once

#include <tokenss10/tokenss10_export.h>

#include <cstdint>

extern "C" {

// Turns the meta-SQL extensions of the grammar on (non-zero) or off;
// returns the previous setting. They are off unless turned on.
TOKENSS10_EXPORT int32_t Tokens_s10_DLL_EnableMetaSQL(int32_t enable);
}  // extern "C"
