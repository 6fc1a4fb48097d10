// Records what schemagen sends to the host's output function.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace schemagen::testing {

struct OutputRecorder {
  static std::vector<std::pair<std::string, int32_t>>& Lines() {
    static std::vector<std::pair<std::string, int32_t>> lines;
    return lines;
  }
  static void Callback(const char* text, int32_t kind) { Lines().emplace_back(text, kind); }
  static std::string All() {
    std::string all;
    for (auto& [text, kind] : Lines()) all += text;
    return all;
  }
};

// Drains faultlog's store, returning the message numbers found.
std::vector<int> DrainErrorNumbers();

}  // namespace schemagen::testing
