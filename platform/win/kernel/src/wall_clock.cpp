// The wall clock (real or set by tests) and the calendar conversions of
// system times and file times.
#include <time.h>
#include <win/kernel.h>
#include <win/wall_clock.h>

#include <atomic>

namespace {

// Readers test the flag before the value, so a stored value has no effect until the flag is set.
std::atomic<bool> wallClockSet{false};
std::atomic<int64_t> wallClockMs{0};

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
constexpr int64_t kTicksPerMs = 10000LL;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, with January and February belonging to the year before, so that
  // a leap day falls at the end of its year.
  year -= month <= 2;
  // Division rounds toward zero, so 399 is taken off first to get the floor: year -1 gives era -1
  // and yearOfEra 399.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // March becomes month 0 and February month 11; (153 * m + 2) / 5 is then the number of days
  // before month m, for April (153 + 2) / 5 = 31.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. 1970-01-01 gives era 4 and dayOfEra 135080, so 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

// The inverse of DaysFromCivil, using the same years that begin in March and the same floored
// eras.
void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  // The leap days passed so far are taken out before dividing by 365. On the era's last day,
  // 146096 - 100 + 4 - 1 = 145999, which still gives year 399 and not 400.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula: day 30 gives 152 / 153 = 0, March, and day 31 gives 157 / 153 = 1,
  // April.
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  *day = dayOfYear - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2);
}

bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; SystemTimeToFileTime tests that before it
// calls this.
unsigned DaysInMonth(unsigned year, unsigned month) {
  static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// The halves are joined unsigned. A set top bit makes the result negative, which
// FileTimeToSystemTime rejects.
int64_t Ticks(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME FromTicks(int64_t ticks) {
  const auto value = static_cast<uint64_t>(ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

// Both divisions round down, so times before 1970 keep positive parts: -1 ms becomes second -1
// with 999 ms, then day -1 with second 86399, which is 1969-12-31 23:59:59.999.
void SystemTimeFromUnixMs(int64_t ms, SYSTEMTIME* time) {
  int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  const auto millis = static_cast<WORD>(ms - seconds * 1000);
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const int64_t secondOfDay = seconds - days * 86400;
  int64_t year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days, &year, &month, &day);
  time->wYear = static_cast<WORD>(year);
  time->wMonth = static_cast<WORD>(month);
  time->wDay = static_cast<WORD>(day);
  // 1970-01-01 was a Thursday.
  time->wDayOfWeek = static_cast<WORD>(((days % 7) + 7 + 4) % 7);
  time->wHour = static_cast<WORD>(secondOfDay / 3600);
  time->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
  time->wSecond = static_cast<WORD>(secondOfDay % 60);
  time->wMilliseconds = millis;
}

// Seconds east of UTC of the local zone at Unix time `seconds`.
long LocalOffsetAt(int64_t seconds) {
  const time_t at = static_cast<time_t>(seconds);
  tm local{};
  // A time that cannot be converted is treated as UTC.
  if (!localtime_r(&at, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace

namespace win {

void SetWallClockForTesting(int64_t unixMilliseconds) {
  // The value goes in before the flag, so a thread that sees the flag set does not read a value
  // from before this call.
  wallClockMs = unixMilliseconds;
  wallClockSet = true;
}

void UseRealWallClock() { wallClockSet = false; }

bool IsWallClockSetForTesting() { return wallClockSet; }

int64_t WallClockMilliseconds() {
  if (wallClockSet) return wallClockMs;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Parts of a tick are dropped: 199 nanoseconds add one tick.
FILETIME FileTimeFromUnix(int64_t seconds, long nanoseconds) {
  return FromTicks(kUnixEpochInFileTime + seconds * kTicksPerSecond + nanoseconds / 100);
}

// Times before 1970 come out negative, one tick before it as -100.
int64_t UnixNanosecondsFromFileTime(const FILETIME& time) {
  return (Ticks(time) - kUnixEpochInFileTime) * 100;
}

}  // namespace win

extern "C" void GetSystemTime(LPSYSTEMTIME time) {
  if (time) SystemTimeFromUnixMs(win::WallClockMilliseconds(), time);
}

extern "C" void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  const int64_t ms = win::WallClockMilliseconds();
  // Rounded down as in SystemTimeFromUnixMs, so that -1 ms looks up the offset of second -1. The
  // offset is then added to the time itself, and the UTC splitter yields local fields.
  const int64_t seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  SystemTimeFromUnixMs(ms + static_cast<int64_t>(LocalOffsetAt(seconds)) * 1000, time);
}

extern "C" void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time) *time = FromTicks(kUnixEpochInFileTime + win::WallClockMilliseconds() * kTicksPerMs);
}

extern "C" BOOL SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file) {
  // The order matters: the month is checked before DaysInMonth uses it. The year 30827 is the last
  // whole one whose ticks fit a signed 64-bit count. wDayOfWeek is not looked at, and a failure
  // leaves *file as it was.
  if (!system || !file || system->wYear < 1601 || system->wYear > 30827 || system->wMonth < 1 ||
      system->wMonth > 12 || system->wDay < 1 || system->wDay > DaysInMonth(system->wYear, system->wMonth) ||
      system->wHour > 23 || system->wMinute > 59 || system->wSecond > 59 || system->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t days = DaysFromCivil(system->wYear, system->wMonth, system->wDay);
  const int64_t seconds = days * 86400 + system->wHour * 3600 + system->wMinute * 60 + system->wSecond;
  *file = FromTicks(kUnixEpochInFileTime + seconds * kTicksPerSecond + system->wMilliseconds * kTicksPerMs);
  return TRUE;
}

extern "C" BOOL FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system) {
  if (!file || !system || Ticks(*file) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The remainder test turns truncation into rounding down: one tick before 1970 gives 0 - 1 = -1
  // ms, not 0.
  const int64_t ms = (Ticks(*file) - kUnixEpochInFileTime) / kTicksPerMs -
                     ((Ticks(*file) - kUnixEpochInFileTime) % kTicksPerMs < 0 ? 1 : 0);
  SystemTimeFromUnixMs(ms, system);
  return TRUE;
}

extern "C" BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
  if (!utc || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The offset is the one in force now, not at the converted time, so a winter time converted
  // during summer time is shifted by the summer offset.
  const long offset = LocalOffsetAt(win::WallClockMilliseconds() / 1000);
  *local = FromTicks(Ticks(*utc) + static_cast<int64_t>(offset) * kTicksPerSecond);
  return TRUE;
}

extern "C" LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  if (!a || !b) return 0;
  // Compared unsigned, so values with the top bit set sort after the others instead of before
  // them.
  const uint64_t x = static_cast<uint64_t>(Ticks(*a)), y = static_cast<uint64_t>(Ticks(*b));
  return x < y ? -1 : (x > y ? 1 : 0);
}
