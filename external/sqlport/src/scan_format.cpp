/*
 * Walks a dbscanf format once from left to right and appends one ScanField per '%', so the result
 * keeps the order of the conversions.
 */
#include "scan_format.h"

#include <sqlport/sqlport.h>

#include <cctype>

namespace sqlport {

std::vector<ScanField> ParseScanFormat(const char* format) {
  std::vector<ScanField> fields;
  for (const char* p = format; *p;) {
    if (*p++ != '%') continue;
    switch (*p) {
      case 'd':
        ++p;
        fields.push_back({ScanKind::Int32, 0});
        break;
      case 'l':
        ++p;
        if (*p == 'd') ++p;
        fields.push_back({ScanKind::Int32, 0});
        break;
      case 'h':
        ++p;
        if (*p == 'd') ++p;
        fields.push_back({ScanKind::Int16, 0});
        break;
      case 'c':
        ++p;
        fields.push_back({ScanKind::Byte, 0});
        break;
      case 's':
        ++p;
        // Tested before the digits, and p[1] is read only after a matching 'd', so the terminator
        // is not passed.
        if (p[0] == 'd' && p[1] == 't') {
          p += 2;
          fields.push_back({ScanKind::SmallDateTime, 0});
        } else if (std::isdigit(static_cast<unsigned char>(*p))) {
          size_t bound = 0;
          while (std::isdigit(static_cast<unsigned char>(*p))) {
            // Growth stops once the bound reaches 2^30, but the remaining digits are still
            // consumed. "%s12" gives 12.
            if (bound < (size_t{1} << 30)) bound = bound * 10 + (*p - '0');
            ++p;
          }
          fields.push_back({ScanKind::Text, bound == 0 ? 1 : bound});
        } else {
          fields.push_back({ScanKind::Text, static_cast<size_t>(DBTEXT_SIZE)});
        }
        break;
      default:
        // The character stays unconsumed, so a trailing '%' leaves the terminator for the loop
        // test.
        fields.push_back({ScanKind::Skip, 0});
        break;
    }
  }
  return fields;
}

}  // namespace sqlport
