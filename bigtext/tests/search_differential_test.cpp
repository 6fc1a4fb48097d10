// Every substring search, count and replacement against a naive reference,
// on random texts and on the periodic texts that defeat filtered searches:
// empty needles, needles longer than the text, bytes above 0x7F.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "recorded_warnings.h"

namespace {

using bigtext_test::TakeWarningIds;
// The value each byte is compared by.
using Fold = std::array<unsigned char, 256>;

constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

Fold MakeFold(const std::function<unsigned char(unsigned char)>& value) {
  Fold fold;
  for (int c = 0; c < 256; ++c) fold[c] = value(static_cast<unsigned char>(c));
  return fold;
}

unsigned char UpperOf(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
const Fold kSame = MakeFold([](unsigned char c) { return c; });
const Fold kUpper = MakeFold(UpperOf);

std::string Folded(const std::string& s, const Fold& fold) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
  return out;
}

// The reference: the folded texts compared at every place in turn.
struct Reference {
  Reference(const std::string& text, const std::string& pattern, const Fold& fold)
      : text(Folded(text, fold)), pattern(Folded(pattern, fold)) {}
  // Offset of the first (or last) occurrence; an empty pattern is found at 0.
  long Find(bool last) const {
    if (pattern.empty()) return 0;
    if (pattern.size() > text.size()) return -1;
    for (size_t k = 0; k + pattern.size() <= text.size(); ++k) {
      const size_t at = last ? text.size() - pattern.size() - k : k;
      if (text.compare(at, pattern.size(), pattern) == 0) return static_cast<long>(at);
    }
    return -1;
  }
  // Starts of the non-overlapping occurrences from the left.
  std::vector<size_t> Occurrences() const {
    std::vector<size_t> places;
    for (size_t at = 0; !pattern.empty() && at + pattern.size() <= text.size();) {
      if (text.compare(at, pattern.size(), pattern) == 0) {
        places.push_back(at);
        at += pattern.size();
      } else {
        ++at;
      }
    }
    return places;
  }
  // 1 for an empty pattern.
  int32_t Count() const { return pattern.empty() ? 1 : static_cast<int32_t>(Occurrences().size()); }
  std::string text, pattern;
};

std::string NaiveReplace(const std::string& text, const std::string& s1, const std::string& s2,
                         const Fold& fold) {
  std::string out;
  size_t from = 0;
  for (size_t at : Reference(text, s1, fold).Occurrences()) {
    out.append(text, from, at - from);
    out += s2;
    from = at + s1.size();
  }
  return out.append(text, from, std::string::npos);
}

long Offset(const char* found, const std::string& text) { return found ? found - text.data() : -1; }

// Runs `replace` in a buffer with room for the result; the text it leaves.
std::string Replaced(const std::string& text, size_t room, const std::function<char*(char*)>& replace) {
  std::vector<char> buffer(text.size() + room + 1, '\x7f');
  memcpy(buffer.data(), text.c_str(), text.size() + 1);
  const char* result = replace(buffer.data());
  return result ? std::string(result) : "<null>";
}

// The value of each byte under a map, read through the library.
Fold ThroughMap(hmap_handle map, bool upper) {
  return MakeFold([map, upper](unsigned char c) {
    const unsigned char v = static_cast<unsigned char>(_hmapchrapply(map, static_cast<char>(c)));
    return upper ? UpperOf(v) : v;
  });
}

class SearchDifferential : public ::testing::Test {
 protected:
  void SetUp() override {
    // Letters in both cases; three high bytes that one value stands for;
    // and six letters sharing a value, more than the block filter tests.
    maps_ = {_hmapdefine("a-z=A-Z"), _hmapdefine("e=\xe9=\xe8=\xff"), _hmapdefine("p=q=r=s=t=u")};
    for (hmap_handle map : maps_) ASSERT_NE(map, nullptr);
  }
  void TearDown() override {
    for (hmap_handle map : maps_) _hmapfree(map);
    EXPECT_TRUE(TakeWarningIds().empty());
  }

  // Random bytes of a small alphabet, so that needles occur.
  std::string RandomText(size_t length) {
    static const char kAlphabet[] = "aAbBeE \x80\xe8\xe9\xffpqt";
    std::string s;
    for (size_t i = 0; i < length; ++i) s += kAlphabet[random_() % (sizeof kAlphabet - 1)];
    return s;
  }
  // A short random unit repeated: one letter, "abcabc...", and the like.
  std::string PeriodicText(size_t length) {
    const std::string unit = RandomText(1 + random_() % 7);
    std::string s;
    while (s.size() < length) s += unit;
    s.resize(length);
    return s;
  }
  // A piece of the text, as it is or with one byte changed at its end, in
  // its middle or anywhere; or a random needle, possibly longer than the text.
  std::string Needle(const std::string& text) {
    static const size_t kLengths[] = {0, 1, 2, 3, 4, 5, 16, 33, 64, 256, 300};
    size_t length = kLengths[random_() % (sizeof kLengths / sizeof kLengths[0])];
    if (length > text.size() || random_() % 8 == 0) return RandomText(length % (text.size() + 3));
    std::string needle = text.substr(random_() % (text.size() - length + 1), length);
    if (needle.empty()) return needle;
    const char other = static_cast<char>(needle.back() == 'a' ? 'b' : 'a');
    switch (random_() % 4) {
      case 0:
        needle.back() = other;
        break;
      case 1:
        needle[needle.size() / 2] = other;
        break;
      case 2:
        needle[random_() % needle.size()] = '\xe9';
        break;
    }
    return needle;
  }

  void ExpectEveryFormAgrees(const std::string& text, const std::string& needle) {
    const char* t = text.c_str();
    const char* p = needle.c_str();
    const Reference same(text, needle, kSame), upper(text, needle, kUpper);
    ASSERT_EQ(Offset(_hstrstr(t, p), text), same.Find(false));
    ASSERT_EQ(Offset(_hstristr(t, p), text), upper.Find(false));
    ASSERT_EQ(Offset(_hstrrstr(t, p), text), same.Find(true));
    ASSERT_EQ(Offset(_hstrristr(t, p), text), upper.Find(true));
    const char anchor = needle.empty() ? 'a' : needle[random_() % needle.size()];
    ASSERT_EQ(Offset(_hlfcstrstr(anchor, t, p), text), same.Find(false));
    const int32_t l1 = static_cast<int32_t>(text.size()), l2 = static_cast<int32_t>(needle.size());
    ASSERT_EQ(Offset(_hstrfind(t, l1, p, l2, 0), text), same.Find(false));
    ASSERT_EQ(Offset(_hstrrfind(t, l1, p, l2, 0), text), same.Find(true));
    ASSERT_EQ(_hstrstrcnt(t, p), same.Count());
    for (hmap_handle map : maps_) {
      SCOPED_TRACE("map " + std::to_string(&map - maps_.data()));
      const Reference mapped(text, needle, ThroughMap(map, false));
      ASSERT_EQ(Offset(_hmapstrstr(map, t, p), text), mapped.Find(false));
      ASSERT_EQ(Offset(_hmapstristr(map, t, p), text),
                Reference(text, needle, ThroughMap(map, true)).Find(false));
      ASSERT_EQ(Offset(_hmapstrrstr(map, t, p), text), mapped.Find(true));
      ASSERT_EQ(_hmapstrstrcnt(map, t, p), mapped.Count());
    }
    if (needle.empty()) return;
    // The replacements: one that shrinks the text, one that grows it.
    for (const std::string& replacement : {std::string("#"), std::string("<\xe9-grown-\xe9>")}) {
      if (replacement == needle) continue;
      const std::string grown = NaiveReplace(text, needle, replacement, kSame);
      const size_t room = grown.size() > text.size() ? grown.size() - text.size() : 0;
      ASSERT_EQ(
          Replaced(text, room, [&](char* s) { return _hstrNreplace(s, p, replacement.c_str(), kNoLimit); }),
          grown);
      ASSERT_EQ(_hstrdeltalen(t, p, replacement.c_str()),
                static_cast<int32_t>(grown.size()) - static_cast<int32_t>(text.size()));
      if (_hstricmp(p, replacement.c_str()) == 0) continue;
      const std::string folded = NaiveReplace(text, needle, replacement, kUpper);
      const size_t foldedRoom = folded.size() > text.size() ? folded.size() - text.size() : 0;
      ASSERT_EQ(Replaced(text, foldedRoom,
                         [&](char* s) { return _hstriNreplace(s, p, replacement.c_str(), kNoLimit); }),
                folded);
    }
  }

  // Rounds of random or periodic texts, every eighth up to `longest` bytes long.
  void ExpectAgreementOn(bool periodic, size_t longest) {
    for (int round = 0; round < 1500; ++round) {
      const size_t length = random_() % (round % 8 == 0 ? longest : 300);
      const std::string text = periodic ? PeriodicText(length) : RandomText(length);
      const std::string needle = Needle(text);
      SCOPED_TRACE("round " + std::to_string(round) + " text of " + std::to_string(text.size()) +
                   " needle '" + needle + "'");
      ExpectEveryFormAgrees(text, needle);
      if (HasFatalFailure()) return;
    }
  }

  std::vector<hmap_handle> maps_;
  std::mt19937 random_{20261227};
};

TEST_F(SearchDifferential, RandomTexts) { ExpectAgreementOn(false, 3000); }

TEST_F(SearchDifferential, PeriodicTexts) { ExpectAgreementOn(true, 6000); }

// Long enough for the filter to give way to the linear search, stretch
// after stretch, with the only occurrence near either end or in the middle.
TEST_F(SearchDifferential, LongPeriodicTextsWithOneOccurrence) {
  const std::string unit = "aababbabaa";
  for (const size_t place : {size_t{5}, size_t{150000}, size_t{299000}}) {
    std::string text;
    while (text.size() < 300000) text += unit;
    std::string needle = text.substr(0, 200);
    needle[100] = needle[100] == 'a' ? 'b' : 'a';
    text.replace(place, needle.size(), needle);
    SCOPED_TRACE("occurrence at " + std::to_string(place));
    ExpectEveryFormAgrees(text, needle);
    ASSERT_EQ(Offset(_hstrstr(text.c_str(), needle.c_str()), text), static_cast<long>(place));
  }
}

// The replacement keeps the places of the occurrences per call: two
// threads replacing at once each get their own result.
TEST(ReplaceThreads, TwoThreadsReplacingAtOnceEachGetTheirResult) {
  const auto work = [](char mark, std::string* failure) {
    std::string text;
    // Runs of different lengths in each thread put the occurrences at
    // different places.
    const int period = mark == 'x' ? 7 : 5;
    for (int i = 0; i < 4000; ++i) text += std::string(1 + i % period, mark) + "@" + std::to_string(i);
    const std::string pattern = "@";
    const std::string replacement = std::string("<") + mark + mark + ">";
    const std::string expected = NaiveReplace(text, pattern, replacement, kSame);
    for (int round = 0; round < 200 && failure->empty(); ++round) {
      const std::string got = Replaced(text, expected.size() - text.size(), [&](char* s) {
        return _hstrNreplace(s, pattern.c_str(), replacement.c_str(), kNoLimit);
      });
      if (got != expected) *failure = "round " + std::to_string(round) + " of '" + mark + "'";
    }
  };
  std::string first, second;
  std::thread a(work, 'x', &first), b(work, 'y', &second);
  a.join();
  b.join();
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "");
}

}  // namespace
