// The library's life cycle: process attachment and detachment, the counted
// openings and closings, and the working state they clear.
#pragma once

#include <cstdint>

namespace procstep {

// Fills LoadDirectory-sized `out` (260 bytes) from the current directory
// `current` as GetCurrentDirectory gave it with `result` (0 failure, else
// its length or the size it needs): the directory with one trailing "/",
// or a fixed text naming the failure.
void FormLoadDirectory(char* out, const char* current, uint32_t result);

// The work of a process attachment and of a detachment (the load
// constructor and unload destructor run them).
void AttachProcess();
void DetachProcess();

// Forgets the working state that an opening and a closing clear.
void ClearWorkingState();

}  // namespace procstep
