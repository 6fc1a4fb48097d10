// _hstrprintf's rotating area and the pointer picks.
#include <bigtext/rotating_printf.h>
#include <gtest/gtest.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstring>
#include <string>

namespace {
// Checks where _hstrprintf puts its results, and how _hstrmin and _hstrmax treat null. Results
// follow one another in one area kept between calls, and writing goes back to its start when the
// next start lies beyond kWrap or a result does not fit in the rest of kArea. Where a test expects
// a return to the start, its first call must have landed there.
constexpr size_t kWrap = 256 * 1024;
constexpr size_t kArea = 320 * 1024;
}  // namespace

TEST(RotatingPrintf, ConsecutiveResultsFollowEachOther) {
  char* first = _hstrprintf("%d-%s", 12, "ab");
  char* second = _hstrprintf("%s", "copy");
  EXPECT_STREQ(first, "12-ab");
  EXPECT_EQ(second, first + strlen(first) + 1);
  EXPECT_STREQ(second, "copy");
  const std::string noFormat;
  char* empty = _hstrprintf(noFormat.c_str());
  EXPECT_EQ(empty, second + 5);
  EXPECT_STREQ(empty, "");
  char* null = _hstrprintf(nullptr);
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(null, empty + 1);
  EXPECT_STREQ(first, "12-ab");
}

TEST(RotatingPrintf, StartBeyondTheWrapMarkGoesBackToTheStart) {
  char* start = _hstrprintf("%s", "x");
  const std::string filler(kWrap - 3, 'f');  // the next start lies exactly at the mark
  char* second = _hstrprintf("%s", filler.c_str());
  EXPECT_EQ(second, start + 2);
  // A start equal to the mark is still used. The two bytes of "m" then put the next start at kWrap
  // + 2, beyond it.
  char* atMark = _hstrprintf("%c", 'm');
  EXPECT_EQ(atMark, start + kWrap);
  char* wrapped = _hstrprintf("%s", "w");
  EXPECT_EQ(wrapped, start);
}

TEST(RotatingPrintf, ResultThatDoesNotFitStartsOverWithoutABox) {
  win::testing::ScriptedMessageBoxes boxes;
  char* start = _hstrprintf("%s", std::string(250 * 1024 - 1, 'a').c_str());
  const std::string large(100 * 1024, 'b');
  // The first result ends at 250 KB, before the mark, but only 70 KB of the area remain for over
  // 100 KB.
  char* result = _hstrprintf("%s-%d", large.c_str(), 7);
  EXPECT_EQ(result, start);
  EXPECT_EQ(strlen(result), large.size() + 2);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(RotatingPrintf, OverlongResultIsCutWithAWarningBox) {
  win::testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  _hstrprintf("%s", "somewhere later");
  const std::string huge(kArea, 'h');
  for (const char* fmt : {"%s", "<%s>"}) {
    char* result = _hstrprintf(fmt, huge.c_str());
    // The cut length is the same for a bare "%s" and for a format with text around it, so the '<'
    // counts towards it.
    EXPECT_EQ(strlen(result), kArea - 3) << fmt;
    EXPECT_EQ(result[0], fmt[0] == '<' ? '<' : 'h');
    boxes.Answer(IDOK);
  }
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].caption, "WARNING: _hstrprintf()");
  EXPECT_EQ(boxes.boxes()[0].text, "Result string truncated to 319Ko.");
  EXPECT_EQ(boxes.boxes()[0].flags, MB_SYSTEMMODAL | MB_ICONWARNING);
  char* next = _hstrprintf("%s", "after");
  EXPECT_STREQ(next, "after");
}

// Null is not ranked as the lowest address, or _hstrmin would pick it over a real pointer. Both
// pointers point into one array, since C++ defines their order only there.
TEST(RotatingPrintf, PointerPicksTreatNullAsAbsent) {
  char text[] = "abc";
  char* p = text + 2;
  char* q = text;
  EXPECT_EQ(_hstrmin(p, nullptr), p);
  EXPECT_EQ(_hstrmin(nullptr, q), q);
  EXPECT_EQ(_hstrmin(nullptr, nullptr), nullptr);
  EXPECT_EQ(_hstrmin(p, q), q);
  EXPECT_EQ(_hstrmax(p, q), p);
  EXPECT_EQ(_hstrmax(q, p), p);
  EXPECT_EQ(_hstrmax(nullptr, p), p);
  EXPECT_EQ(_hstrmax(q, nullptr), q);
  EXPECT_EQ(_hstrmax(nullptr, nullptr), nullptr);
}
