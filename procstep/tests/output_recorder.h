// Records what procstep sends to the host's output function, and the
// helpers every procstep test shares.
#pragma once

#include <faultlog/fault_log.h>
#include <procstep/procstep.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace procstep::testing {

struct OutputRecorder {
  using Line = std::pair<std::string, int32_t>;
  static std::vector<Line>& Lines() {
    static std::vector<Line> lines;
    return lines;
  }
  static void Callback(const char* text, int32_t kind) { Lines().emplace_back(text, kind); }
  // Every text sent, joined.
  static std::string All() {
    std::string all;
    for (auto& [text, kind] : Lines()) all += text;
    return all;
  }
  // The host's variable holding the callback.
  static OutputCallback* Variable() {
    static OutputCallback variable = &Callback;
    return &variable;
  }
};

// Takes every pending error record out of faultlog's store; their message
// numbers.
inline std::vector<int> DrainErrorNumbers() {
  std::vector<int> numbers;
  while (CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15))
    numbers.push_back(record->GetErrorNo());
  return numbers;
}

}  // namespace procstep::testing
