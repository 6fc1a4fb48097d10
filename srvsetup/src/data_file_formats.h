// The two formats of the descrambled data files. A script is T-SQL text
// whose batches are separated by "go" lines. A procedure set holds a count,
// that many procedure names, then per name a decimal length, one separator
// character and the procedure's create text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace srvsetup {

// A data file holds at most this many bytes.
inline constexpr size_t kDataFileLimit = 65535;
// Batches of at most this many characters are not sent.
inline constexpr size_t kShortBatchLimit = 5;
// Longest procedure name and procedure text of a set.
inline constexpr size_t kProcedureNameLimit = 32;
inline constexpr size_t kProcedureTextLimit = 65499;

// One procedure of a set: its name, zero-padded with room for the
// terminator, and a flag that is always 0.
struct ProcSetEntry {
  char name[kProcedureNameLimit + 1] = {};
  int32_t flag = 0;
};

// The pieces of a script: the text before each separator and the text after
// the last one. A separator is a lower-case "go" right after a CR or LF and
// not followed by a letter, a digit or '_'.
std::vector<std::string_view> SplitScript(std::string_view text);

// The leading decimal number of `text` (0 without digits; at most
// INT32_MAX).
int32_t LeadingNumber(std::string_view text);

// Reads the count and the names of a procedure set; false on a format
// error (no count, a name without its blank or CR, a name longer than 32
// characters or not a plain name, a separator past the end). `*textsStart`
// receives where the first entry's length begins.
bool ParseProcSetNames(std::string_view text, std::vector<ProcSetEntry>* names, size_t* textsStart);
// Reads `count` entries from `start`; false on a format error (no digits,
// a length of 0, above 65,499 or past the end, no separator).
bool ParseProcSetTexts(std::string_view text, size_t start, size_t count,
                       std::vector<std::string_view>* texts);

}  // namespace srvsetup
