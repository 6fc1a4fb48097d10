// Internal services of the CREAT_DB source file used by the other files.
#pragma once

#include <schemagen/script_params.h>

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

struct ScriptParamsCheck {
  int32_t result;   // 0 accepted, -1 refused
  int32_t message;  // message to record when refused
};
// The checks of a script-generation record, in their order (after the busy
// test): NULL record, script file, database, status level, an absent
// database to be dropped from, blanks in the database name.
ScriptParamsCheck CheckScriptParams(const ScriptParams* params);

// One pass of the object-text reader. Pass 1 sets *text to the object's
// text (NULL on failure) and returns 1 or -1; pass 0 returns the number of
// the object's comment rows, or -1.
int32_t CreateDB_LoadOneObjTextEx(int32_t pass, void* connection, int32_t version, char kind, const char* name,
                                  int32_t checkRows, const char** text);

// Forgets the previous mode, bits and step of the script driver (a fresh
// script, as at load).
void ResetScriptDriver();

// Load and unload duties of the module (first attach, last detach).
void RunFirstAttachDuties();
void RunLastDetachDuties();

}  // namespace schemagen
