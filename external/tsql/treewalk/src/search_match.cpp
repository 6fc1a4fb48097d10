// The element test of one pattern-search run: a bitmap of the searched
// labels below 65,536, the others in a list, and a byte map of leaf kinds.
#include "search_match.h"

#include <parsecore/packed_text.h>

#include <algorithm>

namespace treewalk {
namespace {

// Turns a search description into lookup tables and answers from them whether an element matches.
// The constructor fills either the leaf map or the label tables, and Matches reads the one that
// was filled. A separate fixed table tells which kind letters may occur in a tree.
constexpr uint32_t kSmallLabelLimit = 65536;

constexpr std::array<bool, 256> MakeKnownKinds() {
  std::array<bool, 256> known{};
  for (unsigned char kind : {TSQL_NODE, TSQL_LIST, TSQL_IDENT, TSQL_EXTERNAL, TSQL_KEYWORD, TSQL_CONSTANT,
                             TSQL_CHAR, TSQL_END, TSQL_DISCARDED})
    known[kind] = true;
  return known;
}

constexpr std::array<bool, 256> kKnownKinds = MakeKnownKinds();

}  // namespace

bool KnownKind(char kind) { return kKnownKinds[static_cast<unsigned char>(kind)]; }

SearchMatch::SearchMatch(const TREEWALK_PatternParms& search) {
  if ((search.kind & 0xff) == TREEWALK_SEARCH_LEAVES) {
    leaves_ = true;
    for (char kind : search.leafKinds) leafKinds_[static_cast<unsigned char>(kind)] = true;
    // The loop runs over the whole array, including its zero fill, so the entry for 0 has to be
    // cleared again.
    leafKinds_[0] = false;
    return;
  }
  const uint32_t single[] = {search.label, TSQL_LABEL_END};
  const uint32_t* labels = search.labels != nullptr ? search.labels : single;
  // The end label closes a set, so as a single label it would look like an empty set; it goes
  // straight into the list.
  if (search.labels == nullptr && search.label == TSQL_LABEL_END) {
    largeLabels_.push_back(TSQL_LABEL_END);  // a one-label search of the end label
    return;
  }
  uint32_t highest = 0;
  for (const uint32_t* label = labels; *label != TSQL_LABEL_END; ++label) {
    const uint32_t value = *label;
    if (value < kSmallLabelLimit) highest = std::max(highest, value);
  }
  // Sized by the highest small label: 130 needs 130 / 64 + 1 = 3 words and sits in word 2 as bit
  // 2. An empty set still gets one zero word.
  smallLabels_.assign(highest / 64 + 1, 0);
  for (const uint32_t* label = labels; *label != TSQL_LABEL_END; ++label) {
    const uint32_t value = *label;
    if (value < kSmallLabelLimit)
      smallLabels_[value / 64] |= uint64_t{1} << (value % 64);
    else
      largeLabels_.push_back(value);
  }
}

bool SearchMatch::LabelMatches(uint32_t label) const {
  // A label past the bitmap falls through to the list, which holds no small label from a set, so
  // it is correctly refused.
  if (label / 64 < smallLabels_.size()) return (smallLabels_[label / 64] >> (label % 64)) & 1;
  for (uint32_t large : largeLabels_) {
    if (large == label) return true;
  }
  return false;
}

bool SearchMatch::Matches(const TSQL_ELT* element) const {
  if (leaves_) return parsecore::IsLeaf(element) && leafKinds_[static_cast<unsigned char>(element->kind)];
  if (parsecore::IsLeaf(element)) return false;
  return LabelMatches(element->value.label);
}

}  // namespace treewalk
