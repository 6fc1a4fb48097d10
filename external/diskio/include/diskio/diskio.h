// diskio: the suite's file library. A handle is a file descriptor the host
// opened for writing; 0 and -1 are never handles.
#pragma once

#include <diskio/diskio_export.h>

#include <cstdint>

extern "C" {

// Writes the whole zero-ended `text` to `handle`, retrying partial and
// interrupted writes. Non-zero only when every byte was written; 0 for a
// NULL text, a handle of 0 or -1, or a failed write.
DISKIO_EXPORT int32_t DiskIO_Write(int32_t handle, const char* text);
}
