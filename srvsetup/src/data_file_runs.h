// Running the data files: scripts batch by batch, procedure sets as a whole,
// and the counts that make the progress ranges.
#pragma once

#include <cstdint>

namespace srvsetup {

// Sends each batch of the script longer than 5 characters, stepping the
// progress bar before each piece; false when the file could not be run.
bool RunScriptFile(const char* file);
// The number of pieces of the script (short ones included), stepping the
// cube once per piece; 0 when it cannot be read.
int32_t CountScriptBatches(const char* file);
// Installs the procedure set; false (with the install error state) when
// the file is missing, damaged or a procedure fails.
bool RunProcSetFile(const char* file);
// The count at the start of the procedure set (0 when it cannot be read).
int32_t ReadProcSetCount(const char* file);

}  // namespace srvsetup
