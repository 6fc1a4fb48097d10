// Text forms of the values tdsfake sends and records.
#pragma once

#include <cstdint>
#include <string>

namespace tdsfake {

struct DateTimeValue {
  int32_t days = 0;    // since 1 January 1900
  uint32_t ticks = 0;  // 1/300 seconds since midnight
};

// "YYYY-MM-DD[ hh:mm[:ss[.mmm]]]"; false when it is not one.
bool ParseDateTime(const std::string& text, DateTimeValue& value);
std::string FormatDateTime(const DateTimeValue& value);

// A decimal text scaled by 10^scale, for numeric and money values.
bool ParseScaled(const std::string& text, int scale, bool& negative, unsigned __int128& magnitude);
std::string FormatScaled(bool negative, unsigned __int128 magnitude, int scale);

// Bytes of a numeric value of this precision: a sign and the magnitude.
int NumericBytes(int precision);

}  // namespace tdsfake
