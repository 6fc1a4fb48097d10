// Version information read from the version resource of a Windows program
// or library file (PE format), from the file's bytes: nothing is loaded or
// run. Other files, ELF libraries included, have none.
#pragma once

#include <win/error_codes.h>
#include <win/types.h>
#include <winkernel/winkernel_export.h>

extern "C" {

// The fixed part of a version resource ("\" of VerQueryValue).
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

// Bytes needed for the file's version information; 0 when it has none
// (ERROR_RESOURCE_TYPE_NOT_FOUND, ERROR_BAD_FORMAT for a file that is no
// Windows program, ERROR_FILE_NOT_FOUND). `handle` is set to 0.
WINKERNEL_EXPORT DWORD GetFileVersionInfoSize(LPCSTR fileName, LPDWORD handle);
// Copies the version information into `data`, which must hold the size
// GetFileVersionInfoSize gave (else ERROR_INSUFFICIENT_BUFFER and nothing is
// written).
WINKERNEL_EXPORT BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// A value of the block: "\" gives the VS_FIXEDFILEINFO (length in bytes),
// "\VarFileInfo\Translation" the language and code-page pairs (in bytes),
// "\StringFileInfo\<language code page>\<name>" an 8-bit text (length in
// characters with the terminator). Names compare without case. FALSE when
// the value is absent.
WINKERNEL_EXPORT BOOL VerQueryValue(LPCVOID block, LPCSTR subBlock, LPVOID* value, UINT* length);

}  // extern "C"
