/*
 * Converts dates and scaled decimals between their text and the integers that go on the wire.
 * Dates pass through a day count based on 1970, which kDays1900 shifts to the wire's 1900 base.
 * Decimals are held as a sign and a 128-bit magnitude without a point, so no floating-point
 * rounding touches them.
 */
#include "values.h"

#include <cmath>
#include <cstdio>

namespace tdsfake {
namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the year before, which puts the leap day at the end of
  // the year.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1 January 1900: y 1899, era 4, yoe 299, doy 306, doe 109513, which gives -25567.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with years that start in March until the last line moves January
// and February back.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (month <= 2));
}

const int64_t kDays1900 = DaysFromCivil(1900, 1, 1);

}  // namespace

// Needs at least the three date parts; time parts that are absent stay 0. On failure value is left
// unchanged.
bool ParseDateTime(const std::string& text, DateTimeValue& value) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milli = 0;
  int n =
      std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d", &year, &month, &day, &hour, &minute, &second, &milli);
  if (n < 3 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  value.days = static_cast<int32_t>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDays1900);
  // Rounds milliseconds to the nearest tick: 500 gives (1500 + 5) / 10 = 150.
  value.ticks = static_cast<uint32_t>((hour * 3600 + minute * 60 + second) * 300 + (milli * 3 + 5) / 10);
  return true;
}

std::string FormatDateTime(const DateTimeValue& value) {
  int year, month, day;
  CivilFromDays(value.days + kDays1900, year, month, day);
  uint32_t seconds = value.ticks / 300;
  // Rounds down; the highest tick, 299, gives 996, so the field keeps three digits.
  uint32_t milli = (value.ticks % 300) * 10 / 3;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02u:%02u:%02u.%03u", year, month, day, seconds / 3600,
                seconds / 60 % 60, seconds % 60, milli);
  return buffer;
}

// With scale 2, "12.345" gives 1234, cut and not rounded; with scale 4, "7" gives 70000. A text
// without digits returns false, as does a second point.
bool ParseScaled(const std::string& text, int scale, bool& negative, unsigned __int128& magnitude) {
  size_t i = 0;
  negative = false;
  magnitude = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool digits = false, point = false;
  int decimals = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digits = true;
    if (point) {
      if (decimals == scale) continue;  // cut what the scale cannot hold
      ++decimals;
    }
    magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
  }
  for (; decimals < scale; ++decimals) magnitude *= 10;
  return digits;
}

// Pads with zeros until a digit stands before the point: 5 with scale 2 becomes "005", then
// "0.05".
std::string FormatScaled(bool negative, unsigned __int128 magnitude, int scale) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude);
  while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), '0');
  if (scale > 0) digits.insert(digits.size() - static_cast<size_t>(scale), ".");
  return negative ? "-" + digits : digits;
}

// One sign byte plus the bytes that 10^precision needs: 18 digits take 7.47, so 8, and the result
// is 9. The small subtraction keeps floating-point noise above a whole number from adding a byte.
int NumericBytes(int precision) {
  return 1 + static_cast<int>(std::ceil(precision * std::log(10.0) / std::log(256.0) - 1e-9));
}

}  // namespace tdsfake
