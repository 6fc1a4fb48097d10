// The wall clock of the Windows layer: system (UTC) and local time, file
// times in 100-nanosecond units since 1601, and the conversions between
// them. Tests may set the clock; files written through this layer then get
// their times from it.
#pragma once

#include <win/types.h>
#include <winkernel/winkernel_export.h>

extern "C" {

// A calendar time to the millisecond; wDayOfWeek counts from Sunday = 0.
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;

// 100-nanosecond intervals since 1 January 1601 (UTC unless said local).
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;

// The current time in UTC.
WINKERNEL_EXPORT void GetSystemTime(LPSYSTEMTIME time);
// The current time in the local time zone.
WINKERNEL_EXPORT void GetLocalTime(LPSYSTEMTIME time);
// The current time in UTC as a file time.
WINKERNEL_EXPORT void GetSystemTimeAsFileTime(LPFILETIME time);
// FALSE (ERROR_INVALID_PARAMETER) for a time outside 1601..30827 or a bad field.
WINKERNEL_EXPORT BOOL SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file);
WINKERNEL_EXPORT BOOL FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system);
// UTC file time to local file time with the zone offset in force now (as
// Windows does, whatever the offset was at that time).
WINKERNEL_EXPORT BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
// -1, 0 or 1 as `a` is earlier than, equal to or later than `b`.
WINKERNEL_EXPORT LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

}  // extern "C"

namespace win {

// The wall clock reads `unixMilliseconds` (since 1970, UTC) until changed.
WINKERNEL_EXPORT void SetWallClockForTesting(int64_t unixMilliseconds);
// Back to the system's clock.
WINKERNEL_EXPORT void UseRealWallClock();
// True while a test has set the wall clock.
WINKERNEL_EXPORT bool IsWallClockSetForTesting();
// The wall clock in milliseconds since 1970, UTC.
WINKERNEL_EXPORT int64_t WallClockMilliseconds();

// Conversions between Unix time (seconds and nanoseconds) and file times.
WINKERNEL_EXPORT FILETIME FileTimeFromUnix(int64_t seconds, long nanoseconds);
WINKERNEL_EXPORT int64_t UnixNanosecondsFromFileTime(const FILETIME& time);

}  // namespace win
