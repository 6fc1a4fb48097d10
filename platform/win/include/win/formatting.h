// Windows arithmetic and text services: MulDiv, the lstr comparisons with
// the Windows word sort, wsprintf and FormatMessage with the system's
// message texts.
#pragma once

#include <win/types.h>
#include <winkernel/winkernel_export.h>

#include <cstdarg>

using HLOCAL = void*;

extern "C" {

// a * b / c with a 64-bit intermediate, rounded half away from zero; -1 when
// c is 0 or the result's magnitude exceeds 2^31 - 1.
WINKERNEL_EXPORT int MulDiv(int a, int b, int c);

// Compare with the Windows word sort: hyphens and apostrophes weigh only
// when all else is equal, punctuation comes before digits and digits before
// letters; lstrcmp then puts a lower-case letter before its capital. Return
// a negative, zero or positive value; a NULL text sorts first.
WINKERNEL_EXPORT int lstrcmp(LPCSTR a, LPCSTR b);
// The same without regard to case.
WINKERNEL_EXPORT int lstrcmpi(LPCSTR a, LPCSTR b);
// Length of the text, 0 for NULL.
WINKERNEL_EXPORT int lstrlen(LPCSTR text);

// Formats with the Windows wsprintf rules: flags "-", "0", "#", a width and
// a precision (no "*"), the sizes "h" and "l" ("l" is 32 bits), the types
// c, d, i, u, x, X and s; no floating point. At most 1024 characters are
// written including the terminator; returns the characters written
// without it.
WINKERNEL_EXPORT int wsprintf(LPSTR buffer, LPCSTR format, ...);
WINKERNEL_EXPORT int wvsprintf(LPSTR buffer, LPCSTR format, va_list arguments);

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr WORD MAKELANGID(WORD primary, WORD sub) { return static_cast<WORD>((sub << 10) | primary); }

// Formats a message: the system's text for an error code (FROM_SYSTEM) or
// the given text (FROM_STRING), its inserts %1..%99 taken from the
// arguments (strings unless a "!printf-type!" follows; an array of
// pointer-sized values with ARGUMENT_ARRAY), "%n" a line break, "%%" a
// percent sign. Writes at most `size` characters including the terminator,
// or, with ALLOCATE_BUFFER, stores at `buffer` a block of at least `size`
// bytes that LocalFree releases. Returns the characters written without the
// terminator; 0 on failure (ERROR_MR_MID_NOT_FOUND for an unknown code,
// ERROR_INSUFFICIENT_BUFFER when it does not fit).
WINKERNEL_EXPORT DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                                     LPSTR buffer, DWORD size, va_list* arguments);

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
// A fixed block (the handle is its address); NULL on failure.
WINKERNEL_EXPORT HLOCAL LocalAlloc(UINT flags, size_t bytes);
// Frees the block: NULL on success, the handle when it is unknown.
WINKERNEL_EXPORT HLOCAL LocalFree(HLOCAL block);

}  // extern "C"
