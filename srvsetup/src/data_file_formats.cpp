// Parsing of scripts and procedure sets; every position is checked against
// the end of the text.
#include "data_file_formats.h"

#include <cctype>
#include <cstring>
#include <limits>

namespace srvsetup {
namespace {

// Cuts scripts into batches and reads procedure sets, handing out views into the caller's text,
// which must therefore outlive them. A set is read in two steps: ParseProcSetNames takes the count
// and copies the names, then gives the offset at which ParseProcSetTexts goes on with the lengths
// and bodies. Both steps and LeadingNumber use ReadNumber, which moves the position only when it
// finds a digit.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Characters of a plain procedure name, safe to paste into a request.
bool IsNameCharacter(char c) { return IsWordCharacter(c) || c == '#' || c == '@' || c == '$' || c == '.'; }

// Reads the digits at `*position`; false when there are none.
bool ReadNumber(std::string_view text, size_t* position, int64_t* value) {
  size_t at = *position;
  int64_t number = 0;
  while (at < text.size() && IsDigit(text[at])) {
    // Past INT32_MAX further digits are skipped but not added, so the value stays below 2^31 * 10
    // and cannot overflow, while still being too large for the callers' limits.
    if (number <= std::numeric_limits<int32_t>::max()) number = number * 10 + (text[at] - '0');
    ++at;
  }
  if (at == *position) return false;
  *value = number;
  *position = at;
  return true;
}

}  // namespace

std::vector<std::string_view> SplitScript(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t begin = 0;
  // Starts at 1 because a separator needs a line break before it, so a "go" at the very start is
  // plain text. "a\ngo\nb" gives "a\n" and "\nb"; an empty text gives one empty piece.
  for (size_t at = 1; at + 1 < text.size(); ++at) {
    if (text[at] != 'g' || text[at + 1] != 'o') continue;
    if (text[at - 1] != '\r' && text[at - 1] != '\n') continue;
    if (at + 2 < text.size() && IsWordCharacter(text[at + 2])) continue;
    pieces.push_back(text.substr(begin, at - begin));
    begin = at + 2;
    ++at;
  }
  pieces.push_back(text.substr(begin));
  return pieces;
}

int32_t LeadingNumber(std::string_view text) {
  size_t position = 0;
  int64_t value = 0;
  if (!ReadNumber(text, &position, &value)) return 0;
  return value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(value);
}

bool ParseProcSetNames(std::string_view text, std::vector<ProcSetEntry>* names, size_t* textsStart) {
  size_t at = 0;
  int64_t count = 0;
  if (!ReadNumber(text, &at, &count)) return false;
  // Each name takes at least three characters: one of its own and two
  // after it.
  if (count > static_cast<int64_t>(text.size() / 3)) return false;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
  // The count was held against the text size above, so a damaged file cannot ask for a huge table.
  names->assign(static_cast<size_t>(count), ProcSetEntry());
  for (ProcSetEntry& entry : *names) {
    size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\r') {
      if (!IsNameCharacter(text[end])) return false;
      ++end;
    }
    if (end == text.size() || end == at || end - at > kProcedureNameLimit) return false;
    std::memcpy(entry.name, text.data() + at, end - at);
    // Skips the blank or CR and one more character, whatever it is. In "2 ab\r\ncd\r\n" the names
    // start at 2 and 6, and the texts at 10.
    at = end + 2;
    if (at > text.size()) return false;
  }
  *textsStart = at;
  return true;
}

bool ParseProcSetTexts(std::string_view text, size_t start, size_t count,
                       std::vector<std::string_view>* texts) {
  texts->clear();
  size_t at = start;
  for (size_t i = 0; i < count; ++i) {
    int64_t length = 0;
    if (!ReadNumber(text, &at, &length)) return false;
    if (at == text.size() || (text[at] != ' ' && text[at] != '\r' && text[at] != '\n')) return false;
    ++at;
    // The length is compared with what remains, not added to the position, so it cannot wrap. The
    // next length follows the body directly, as in "3 abc4 defg".
    if (length == 0 || length > static_cast<int64_t>(kProcedureTextLimit) ||
        static_cast<size_t>(length) > text.size() - at)
      return false;
    texts->push_back(text.substr(at, static_cast<size_t>(length)));
    at += static_cast<size_t>(length);
  }
  return true;
}

}  // namespace srvsetup
