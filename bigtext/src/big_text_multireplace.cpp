// Length deltas and multi-replacement.
#include <bigtext/multireplace.h>
#include <bigtext/replace.h>

#include <cstring>

#include "big_text_delta.h"
#include "big_text_finder.h"
#include "big_text_frame.h"
#include "big_text_multireplace_pipeline.h"
#include "big_text_replace_engine.h"

namespace bigtext {

namespace {
constexpr int64_t kInt32Max = 2147483647;

// A couple with just one null pointer does not end the list; DeltaLength rejects it as an error
// instead.
bool EndsList(const hstr_couple& couple) { return !couple.search && !couple.replacement; }
}  // namespace

int32_t DeltaLength(int line, const DeltaMessages& messages, const char* string, const char* s1,
                    const char* s2, size_t (*count)(const char* string, const char* s1, size_t s1Length)) {
  if (!s1 || !s2) {
    _hwarn(line, messages.nullText);
    return BIG_TEXT_ERR;
  }
  const size_t l1 = strlen(s1), l2 = strlen(s2);
  if (l1 > kInt32Max || l2 > kInt32Max) {
    _hwarn(line, l1 > kInt32Max ? messages.longS1 : messages.longS2);
    return BIG_TEXT_ERR;
  }
  // Both lengths are cast to signed first, since subtracting the size_t values would wrap around
  // when s2 is the shorter one.
  const int64_t d = static_cast<int64_t>(l2) - static_cast<int64_t>(l1);
  // Equal lengths give 0 whatever the count, so the text is not scanned.
  if (d == 0) return 0;
  // A null string counts as having no occurrences, but only after s1 and s2 have passed their
  // checks.
  const int64_t occurrences = string ? static_cast<int64_t>(count(string, s1, l1)) : 0;
  // Dividing the limit by the absolute difference tests the product before it is formed. With d =
  // -2, up to 1073741823 occurrences pass, so the result stays within plus or minus 2147483647 and
  // the narrowing cast below loses nothing.
  if (occurrences > kInt32Max / (d < 0 ? -d : d)) {
    _hwarn(line, messages.overflow);
    return BIG_TEXT_ERR;
  }
  return static_cast<int32_t>(occurrences * d);
}

int32_t SumDeltaLengths(int line, const DeltaMessages& messages, const char* string, const hstr_couple* list,
                        int32_t (*delta)(const char*, const char*, const char*)) {
  if (!list || !string) return 0;
  int64_t sum = 0;
  for (; !EndsList(*list); ++list) {
    // Each couple is counted in the string as given, not in the result of the couples before it.
    const int32_t r = delta(string, list->search, list->replacement);
    if (r == BIG_TEXT_ERR) {
      _hwarn(line, messages.elementError);
      return BIG_TEXT_ERR;
    }
    // The sum is tested before r is added, in 64-bit arithmetic and for each sign separately. With
    // sum = -2147483640 and r = -10, 2147483640 exceeds 2147483637, so the list is refused.
    if ((r > 0 && sum > kInt32Max - r) || (r < 0 && -sum > r + kInt32Max)) {
      _hwarn(line, messages.overflow);
      return BIG_TEXT_ERR;
    }
    sum += r;
  }
  return static_cast<int32_t>(sum);
}

}  // namespace bigtext

namespace {

// Occurrences that _hstrNreplace replaces: an empty or one-character s1
// counts its character (the terminator once), a longer one its
// non-overlapping occurrences from the left.
size_t PlainCount(const char* string, const char* s1, size_t s1Length) {
  const char* end = string + strlen(string);
  if (s1Length == 0) return 1;
  return bigtext::CountOccurrences(bigtext::Finder(s1, s1Length, false), string, end);
}

const bigtext::DeltaMessages kPlainDelta = {83, 84, 85, 86, 87};
const bigtext::DeltaMessages kPlainMultiDelta = {83, 84, 85, 88, 87};

// Applies the couples one after the other (_hstrNreplace, or _hstrNreplace1
// with delimiters), the string measured once; a large text goes through
// the pipeline, which gives the same result in one sweep.
char* ApplyCouples(char* string, const hstr_couple* list, uint32_t maxLen, const char* delimiters) {
  if (!list) return string;
  size_t length = string ? strlen(string) : 0;
  // A false return comes before any write to the text, so the loop below can start from the
  // unchanged string and length.
  if (bigtext::PipelineReplace(string, length, list, maxLen, delimiters)) return string;
  // A null result from ReplaceEvery ends the loop and becomes the return value.
  for (; string && !(!list->search && !list->replacement); ++list)
    string = bigtext::ReplaceEvery(string, length, list->search, list->replacement, maxLen, delimiters);
  return string;
}

}  // namespace

extern "C" {

int32_t _hstrdeltalen(const char* string, const char* s1, const char* s2) {
  // __LINE__ is taken here, so every warning raised in DeltaLength carries this line and not that
  // of the failed check.
  return bigtext::DeltaLength(__LINE__, kPlainDelta, string, s1, s2, PlainCount);
}

int32_t _hstrmultideltalen(const char* string, const hstr_couple* list) {
  return bigtext::SumDeltaLengths(__LINE__, kPlainMultiDelta, string, list, _hstrdeltalen);
}

char* _hstrmultireplace(char* string, const hstr_couple* list, uint32_t maxLen) {
  return ApplyCouples(string, list, maxLen, nullptr);
}

char* _hstrmultireplace1(char* string, const hstr_couple* list, uint32_t maxLen, const char* delimiters) {
  if (!delimiters || !*delimiters) return _hstrmultireplace(string, list, maxLen);
  return ApplyCouples(string, list, maxLen, delimiters);
}

}  // extern "C"
