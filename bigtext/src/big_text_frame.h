// The module frame shared by every function of bigtext: the module handle,
// the source path its records carry, and the argument-warning recorder.
#pragma once

#include <win/types.h>

#include <cstdint>

namespace bigtext {

// Source path of the module; its records and registration carry it.
extern const char* const kSourcePath;

// Handle of the loaded bigtext module (its string table lives there).
HINSTANCE ModuleHandle();

// Records message `id` of the string table as a warning of severity 1 made
// at source line `line`; an id without text records "<Bad resource ID=%d>".
void _hwarn(int line, int32_t id);

// Records a ready-made text with its own error number (the map conflicts).
void RecordWarningText(int line, int32_t errorNo, const char* text);

// Frees the working buffers that outlive a call; run at unload.
void ReleaseModuleBuffers();

// Upper and lower case of the ASCII letters; every other byte is unchanged.
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Difference of two characters taken as signed 8-bit values.
inline int SignedDiff(char a, char b) { return static_cast<signed char>(a) - static_cast<signed char>(b); }

}  // namespace bigtext

// Records message `id` as a warning at the current line.
#define BIGTEXT_WARN(id) ::bigtext::_hwarn(__LINE__, (id))
