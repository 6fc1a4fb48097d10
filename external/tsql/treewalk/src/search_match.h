// The element test of one pattern-search run, prepared once before the walk
// so that each element is answered in constant time.
#pragma once

#include <treewalk/treewalk.h>

#include <array>
#include <cstdint>
#include <vector>

namespace treewalk {

class SearchMatch {
 public:
  // Prepares the test of `search` as it stands.
  explicit SearchMatch(const TREEWALK_PatternParms& search);
  // True when `element` is one the search reports.
  bool Matches(const TSQL_ELT* element) const;

 private:
  bool LabelMatches(uint32_t label) const;

  bool leaves_ = false;
  std::array<bool, 256> leafKinds_{};
  std::vector<uint64_t> smallLabels_;  // one bit per set label below 65,536
  std::vector<uint32_t> largeLabels_;  // set labels from 65,536 on, in set order
};

// True for the kind letters of a sound tree's elements.
bool KnownKind(char kind);

}  // namespace treewalk
