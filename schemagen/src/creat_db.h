// Internal services of the CREAT_DB source file used by the other files.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace schemagen {

enum class ReaderKind { Int = 0, Text = 1, DateTime4 = 2 };

// The exported text reader takes no size: it reads at most this many
// bytes, terminator included.
constexpr size_t kExportedStringReadSize = 256;

// The single-value reader behind the three exported ones; `outSize` bounds
// a text read.
int32_t ReadSingleValue(ReaderKind kind, void* out, size_t outSize, void* connection, const char* format,
                        va_list arguments);
// Bounded text reader for schemagen's own callers.
int32_t ReadSingleString(char* out, size_t outSize, void* connection, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Load and unload duties of the module (first attach, last detach).
void RunFirstAttachDuties();
void RunLastDetachDuties();

}  // namespace schemagen
