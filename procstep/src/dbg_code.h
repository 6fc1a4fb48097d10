// The code a record hands the host around its step batches: the before,
// after and finish texts, each a growable locked global block.
#pragma once

#include <procstep/procstep.h>

#include <cstddef>
#include <cstdint>

namespace procstep {

// Growth step and size limit of one code block.
constexpr size_t kCodeGrowthStep = 16384;
constexpr size_t kCodeSizeLimit = 1048576;

// Appends each piece that is neither null nor empty to the record's
// before, after and finish code, in that order; the first failure ends the
// call (message 21 or 22, the text keeping what it held): 1, or 0.
int32_t QVdbg_AddEncapsulatingCode(sQVDBG* record, const char* before, const char* after, const char* finish);

}  // namespace procstep
