// Reading the header of the private clipboard block and splitting its
// record text into the groups of single object records.
#include "clipboard_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace diagkit {
namespace {

// Parses a clipboard block in two steps: ReadClipboardBlock checks the header lines and separates
// the record text, which SplitClipboardRecords then cuts into groups. The output block is filled
// only after the checks have passed, so a refused block leaves it unchanged.
constexpr long kCoordinateLimit = 30000;

// The number at the start of the text, as atoi reads it, kept inside the diagram.
LONG Coordinate(const char* text) {
  // Text without a number gives 0, and an overlong number saturates before the clamp: 99999
  // becomes 30000.
  const long value = std::strtol(text, nullptr, 10);
  return static_cast<LONG>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

}  // namespace

bool ReadClipboardBlock(const char* data, size_t size, ClipboardBlock* block) {
  if (!data || !block) return false;
  const char* end = static_cast<const char*>(std::memchr(data, '\0', size));
  const std::string text(data, end ? static_cast<size_t>(end - data) : size);
  const size_t firstEnd = text.find("\r\n");
  if (firstEnd == std::string::npos) return false;
  const size_t secondEnd = text.find("\r\n", firstEnd + 2);
  if (secondEnd == std::string::npos) return false;
  const std::string line = text.substr(0, firstEnd);
  size_t commas[3];
  size_t from = 0;
  for (size_t& comma : commas) {
    comma = line.find(',', from);
    if (comma == std::string::npos) return false;
    from = comma + 1;
  }
  const size_t identLength = secondEnd - (firstEnd + 2);
  if (identLength >= kClipboardIdentSize) return false;
  // Each number ends at its comma because strtol stops there, so the fields need no cutting.
  block->copied = RECT{Coordinate(line.c_str()), Coordinate(line.c_str() + commas[0] + 1),
                       Coordinate(line.c_str() + commas[1] + 1), Coordinate(line.c_str() + commas[2] + 1)};
  block->ident = text.substr(firstEnd + 2, identLength);
  block->records = text.substr(secondEnd + 2);
  return true;
}

std::vector<std::string> SplitClipboardRecords(const std::string& records) {
  std::vector<std::string> groups;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i] == '{') {
      // Only the outermost brace sets the start, so nested groups stay inside: "{a{b}c}{END}"
      // gives the single group "a{b}c". A closing brace at depth 0 is ignored.
      if (depth++ == 0) start = i + 1;
    } else if (records[i] == '}' && depth > 0) {
      if (--depth > 0) continue;
      std::string group = records.substr(start, i - start);
      if (group == "END") break;
      groups.push_back(std::move(group));
    }
  }
  return groups;
}

}  // namespace diagkit
