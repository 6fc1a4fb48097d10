// Multi-replacement of large texts against the couple-after-couple walk of
// _hstrNreplace / _hstrNreplace1: the same buffer (the bytes past the
// terminator too), the same result pointer and the same warnings.
#include <bigtext/multireplace.h>
#include <bigtext/replace.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "recorded_warnings.h"

using bigtext_test::TakeWarningIds;

namespace {

constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
constexpr size_t kLargeText = 256 * 1024;  // large enough for the streaming path

// The two flags make a field null instead of empty, a difference the replacement functions react
// to: a null field is an error, an empty search text changes nothing.
struct Couple {
  std::string search, replacement;
  bool nullSearch = false, nullReplacement = false;
};

// The entries point into the strings of the couples, so those must outlive the list and stay
// unchanged while it is in use.
std::vector<hstr_couple> ListOf(const std::vector<Couple>& couples) {
  std::vector<hstr_couple> list;
  for (const Couple& c : couples)
    list.push_back(
        {c.nullSearch ? nullptr : c.search.c_str(), c.nullReplacement ? nullptr : c.replacement.c_str()});
  list.push_back({nullptr, nullptr});
  return list;
}

// The walk the multi-replacement is defined by.
char* Reference(char* string, const hstr_couple* list, uint32_t maxLen, const char* delimiters) {
  if (!list) return string;
  // The walk ends at the entry with both fields null, or once a step has returned null. An entry
  // with one null field does not end the list: it is handed on, so that the replacement function
  // can refuse it with its own warning. Edits of earlier couples then remain in the buffer.
  for (; string && (list->search || list->replacement); ++list)
    string = delimiters && *delimiters
                 ? _hstrNreplace1(string, list->search, list->replacement, maxLen, delimiters)
                 : _hstrNreplace(string, list->search, list->replacement, maxLen);
  return string;
}

// The longest the text can get through the couples.
size_t Bound(size_t length, const std::vector<Couple>& couples) {
  // Assumes that occurrences fill the whole text each time: 100 characters through "ab" to
  // "abababab" gain 50 times 6 and become 400. Couples that shrink the text are ignored, since
  // they may find nothing. Working in double keeps long chains of growth from overflowing, and the
  // 1 added at the end makes up for the cut fraction.
  double bound = static_cast<double>(length);
  for (const Couple& c : couples)
    if (!c.search.empty() && c.replacement.size() > c.search.size())
      bound += bound / static_cast<double>(c.search.size()) *
               static_cast<double>(c.replacement.size() - c.search.size());
  return static_cast<size_t>(bound) + 1;
}

// Runs both on copies of `text` in buffers of `room` bytes prefilled with
// a marker, and compares everything.
void ExpectSameAsReference(const std::string& text, const std::vector<Couple>& couples, uint32_t maxLen,
                           const char* delimiters, size_t room) {
  const std::vector<hstr_couple> list = ListOf(couples);
  std::vector<char> expected(room, '\x5a'), actual(room, '\x5a');
  memcpy(expected.data(), text.c_str(), text.size() + 1);
  memcpy(actual.data(), text.c_str(), text.size() + 1);
  char* expectedResult = Reference(expected.data(), list.data(), maxLen, delimiters);
  // Taken between the two runs, so that the warnings of one are not counted for the other.
  const std::vector<int> expectedWarnings = TakeWarningIds();
  // Null delimiters select the variant without them. An empty string still goes to
  // _hstrmultireplace1, which has to act the same way.
  char* actualResult = delimiters ? _hstrmultireplace1(actual.data(), list.data(), maxLen, delimiters)
                                  : _hstrmultireplace(actual.data(), list.data(), maxLen);
  // The two results point into different buffers, so they can be compared for null alone. A result
  // that is not null must be the start of its own buffer.
  EXPECT_EQ(actualResult == nullptr, expectedResult == nullptr);
  if (actualResult) {
    EXPECT_EQ(actualResult, actual.data());
  }
  EXPECT_EQ(TakeWarningIds(), expectedWarnings);
  // Fatal and checked before the bytes, since buffers with texts of different length would differ
  // in any case.
  ASSERT_EQ(strlen(actual.data()), strlen(expected.data()));
  EXPECT_TRUE(actual == expected) << "buffers differ first at "
                                  << (std::mismatch(actual.begin(), actual.end(), expected.begin()).first -
                                      actual.begin());
}

std::string RandomText(std::mt19937& random, const std::string& alphabet, size_t length) {
  std::string text(length, ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

std::vector<Couple> RandomCouples(std::mt19937& random, const std::string& alphabet) {
  // Gives 2 to 8 couples with search texts of 1 to 4 characters and replacements of 0 to 5, so
  // growing, shrinking and deleting are mixed.
  std::vector<Couple> couples(2 + random() % 7);
  for (Couple& c : couples) {
    c.search = RandomText(random, alphabet, 1 + random() % 4);
    c.replacement = RandomText(random, alphabet, random() % 6);
    switch (random() % 16) {
      case 0:
        c.replacement = c.search;
        break;  // changes nothing
      case 1:
        c.search.clear();
        break;  // changes nothing
      case 2:
        // The replacement contains its own search text, so a step that read its own output again
        // would keep finding matches.
        c.replacement = c.search + c.search;
        break;
      default:
        break;
    }
  }
  return couples;
}

}  // namespace

TEST(MultiReplaceLarge, RandomListsMatchTheCoupleAfterCoupleWalk) {
  std::mt19937 random(20261221);
  const char* const alphabets[] = {"ab", "abc", "ab ,", "xyz,"};
  for (int round = 0; round < 120; ++round) {
    const std::string alphabet = alphabets[round % 4];
    const std::string text = RandomText(random, alphabet, kLargeText + random() % 50000);
    const std::vector<Couple> couples = RandomCouples(random, alphabet);
    // Delimiters and limits both follow the round modulo 3 and so go together: real delimiters
    // with no limit, null with the limit that cannot be reached, an empty string with the one that
    // may be passed. The alphabet follows modulo 4, so 12 rounds cover every pairing.
    const char* delimiters = round % 3 == 0 ? " ," : round % 3 == 1 ? nullptr : "";
    const size_t bound = Bound(text.size(), couples);
    // No limit, a limit that the text can never reach, one it may pass.
    const uint32_t limits[] = {kNoLimit, static_cast<uint32_t>(bound),
                               static_cast<uint32_t>(text.size() + random() % (bound - text.size() + 1))};
    const uint32_t maxLen = limits[round % 3];
    SCOPED_TRACE("round " + std::to_string(round));
    // The buffer covers the bound and the limit, whichever is larger. The value for no limit is
    // left out, as it would ask for 4 GB.
    ExpectSameAsReference(text, couples, maxLen, delimiters,
                          std::max<size_t>(bound, maxLen == kNoLimit ? 0 : maxLen) + 64);
  }
}

TEST(MultiReplaceLarge, StraddlingAndCreatedOccurrences) {
  const std::string abab = [] {
    std::string t;
    while (t.size() < kLargeText + 7) t += "ab";
    return t;
  }();
  // Every fifth piece is "pid x,", in which "id" is part of a longer word and must survive a
  // replacement of whole words.
  const std::string words = [] {
    std::string t;
    for (int i = 0; t.size() < kLargeText + 3; ++i) t += i % 5 ? "id," : "pid x,";
    return t;
  }();
  // The texts are held by reference to save copying them for each row, so they must be declared
  // before the table. Couples build on each other: "ab" repeated loses its inner 'a's to the first
  // couple of the first row, and the "bb" that the second one looks for exists just because of
  // that.
  const struct {
    const char* name;
    const std::string& text;
    std::vector<Couple> couples;
    const char* delimiters;
  } cases[] = {
      // Every block boundary cuts an occurrence; later couples see what earlier ones make.
      {"create across blocks", abab, {{"ba", "b"}, {"bb", "cab"}, {"ca", ""}, {"bab", "xyzxyz"}}, nullptr},
      {"shrink to nothing", abab, {{"a", ""}, {"b", ""}}, nullptr},
      {"grow then shrink", abab, {{"ab", "abababab"}, {"ba", ""}, {"aab", "q"}}, nullptr},
      {"long pattern", abab, {{"abababababa", "Z"}, {"bZ", "ZZZZ"}, {"ZZ", "a"}}, nullptr},
      {"whole words", words, {{"id", "key"}, {"key", "k"}, {"k,pid", "pid"}, {"x", ""}}, " ,"},
      {"words made by an empty replacement", words, {{"id,", ""}, {"p", ""}, {"x", "id"}}, " ,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameAsReference(c.text, c.couples, kNoLimit, c.delimiters, Bound(c.text.size(), c.couples) + 64);
    // A limit below the result: the partial result of the walk.
    ExpectSameAsReference(c.text, c.couples, static_cast<uint32_t>(c.text.size() + 10), c.delimiters,
                          Bound(c.text.size(), c.couples) + 64);
  }
}

TEST(MultiReplaceLarge, NullFieldsAndNoOpCouples) {
  const std::string text(kLargeText, 'a');
  // The first couple doubles the text, which sets the buffer size. The second has a null
  // replacement and stops the walk, so the third must not be applied although the text is full of
  // 'b'.
  const std::vector<Couple> broken = {{"a", "bb"}, {"b", "", false, true}, {"b", "c"}};
  ExpectSameAsReference(text, broken, kNoLimit, nullptr, 2 * kLargeText + 64);
  const std::vector<Couple> nullSearch = {{"", "x", true, false}, {"a", "b"}};
  ExpectSameAsReference(text, nullSearch, kNoLimit, " ", kLargeText + 64);
  // One of these couples has an effect: "aa" to "b" halves the text. The others have an empty
  // search text or equal fields and must not disturb it.
  const std::vector<Couple> noOps = {{"", "x"}, {"a", "a"}, {"aa", "b"}, {"", "y"}};
  ExpectSameAsReference(text, noOps, kNoLimit, nullptr, kLargeText + 64);
}
