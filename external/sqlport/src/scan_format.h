// The conversions of a dbscanf format.
#pragma once

#include <cstddef>
#include <vector>

namespace sqlport {

enum class ScanKind { Int32, Int16, Byte, Text, SmallDateTime, Skip };

struct ScanField {
  ScanKind kind;
  size_t bound;  // bytes of the destination, for Text
};

// Splits a format into its conversions; characters outside conversions are
// ignored and a '%' without a known letter reads a column and stores nothing.
std::vector<ScanField> ParseScanFormat(const char* format);

}  // namespace sqlport
