// CTime: a point in time to the second, read from the Windows layer's
// wall clock, which tests can set.
#pragma once

#include <mfc/string.h>

#include <ctime>

class WINMFC_EXPORT CTime {
 public:
  CTime() = default;
  CTime(time_t t) : time_(t) {}  // NOLINT
  // Local time; `dst` as mktime's tm_isdst.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

  // Now, on the layer's wall clock.
  static CTime GetCurrentTime();
  time_t GetTime() const { return time_; }
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  // 1 for Sunday to 7 for Saturday.
  int GetDayOfWeek() const { return Local().tm_wday + 1; }
  // The local or universal time written with strftime's codes.
  CString Format(LPCSTR format) const;
  CString FormatGmt(LPCSTR format) const;

  bool operator==(CTime o) const { return time_ == o.time_; }
  bool operator!=(CTime o) const { return time_ != o.time_; }
  bool operator<(CTime o) const { return time_ < o.time_; }
  bool operator>(CTime o) const { return time_ > o.time_; }
  bool operator<=(CTime o) const { return time_ <= o.time_; }
  bool operator>=(CTime o) const { return time_ >= o.time_; }

 private:
  struct tm Local() const;

  time_t time_ = 0;
};
