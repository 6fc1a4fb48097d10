// CTime on the Windows layer's wall clock.
#include <mfc/time.h>
#include <win/wall_clock.h>

// Keeps a moment as a time_t, made from local calendar fields or the clock, and formats it as
// local time or GMT through FormatTm. The fields are shifted to what struct tm expects: year 2024
// and month 3 become 124 and 2. mktime carries fields that are out of range into the next larger
// one, and a negative dst lets it determine daylight saving.
CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  struct tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = dst;
  time_ = mktime(&t);
}

CTime CTime::GetCurrentTime() { return CTime(static_cast<time_t>(win::WallClockMilliseconds() / 1000)); }

struct tm CTime::Local() const {
  struct tm t = {};
  localtime_r(&time_, &t);
  return t;
}

namespace {

CString FormatTm(LPCSTR format, const struct tm& t) {
  if (!format || !*format) return CString();
  // Grows until the text fits; a format that writes nothing gives "".
  for (size_t size = 128; size <= 65536; size *= 2) {
    CString out;
    const size_t n = strftime(out.GetBuffer(static_cast<int>(size)), size, format, &t);
    // After strftime returns 0 the buffer's contents are unspecified, so the length of 0 discards
    // them.
    out.ReleaseBuffer(static_cast<int>(n));
    if (n > 0 || size >= 65536) return out;
  }
  return CString();
}

}  // namespace

CString CTime::Format(LPCSTR format) const { return FormatTm(format, Local()); }

CString CTime::FormatGmt(LPCSTR format) const {
  struct tm t = {};
  gmtime_r(&time_, &t);
  return FormatTm(format, t);
}
