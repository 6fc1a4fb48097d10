// Records the command trace of sqlshim.
#pragma once

#include <sqlshim/sqlshim.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace testing_trace {

// One traced command as Record appends it to the global lines. The text is copied, so it outlives
// the traced call; tests compare whole vectors with == and clear lines first, and PrintTo makes
// failed comparisons readable.
struct Line {
  uint32_t kind;
  void* conn;
  std::optional<std::string> text;  // nullopt for a null text
  bool operator==(const Line&) const = default;
};

inline void PrintTo(const Line& line, std::ostream* os) {
  *os << "{" << line.kind << ", " << line.conn << ", " << (line.text ? "\"" + *line.text + "\"" : "null")
      << "}";
}

inline std::vector<Line> lines;

inline void Record(uint32_t kind, void* conn, const char* text) {
  lines.push_back({kind, conn, text != nullptr ? std::optional<std::string>(text) : std::nullopt});
}

}  // namespace testing_trace
