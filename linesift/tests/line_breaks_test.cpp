// Line-break conversion and line count.
#include <gtest/gtest.h>
#include <linesift/line_breaks.h>

#include <string>

namespace {

// The ends of the text are special. A CR as the last character stays alone, and so does an LF as
// the first one, while a leading CR does gain its LF. Existing CR LF pairs pass through unchanged.
TEST(ChangeWithCRLF, TurnsBareBreaksIntoCrLf) {
  struct Case {
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {"a\nb\r\nc\rd", "a\r\nb\r\nc\r\nd"},
      {"a\r", "a\r"},
      {"\nab", "\nab"},
      {"\rab", "\r\nab"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"a\r\rb", "a\r\n\r\nb"},
      {"a\n\r", "a\r\n\r"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string destination(64, '#');
    EXPECT_EQ(ChangeWithCRLF(nullptr, c.source, destination.data()), 1) << c.source;
    EXPECT_EQ(std::string(destination.c_str()), c.expected) << c.source;
  }
}

TEST(ChangeWithCRLF, FailsBeyond65533CharactersAndStaysTerminated) {
  std::string fits = std::string(65532, 'x') + "\n";  // 65,533 characters out
  std::string destination(65534 + 16, '#');
  EXPECT_EQ(ChangeWithCRLF(nullptr, fits.c_str(), destination.data()), 0);
  // 65,531 letters and a break that grows to two characters make 65,533, the longest output that
  // succeeds.
  std::string exact = std::string(65531, 'x') + "\n";
  destination.assign(65534 + 16, '#');
  EXPECT_EQ(ChangeWithCRLF(nullptr, exact.c_str(), destination.data()), 1);
  EXPECT_EQ(std::string(destination.c_str()).size(), 65533u);
  std::string tooLong(70000, 'y');
  destination.assign(65534 + 16, '#');
  EXPECT_EQ(ChangeWithCRLF(nullptr, tooLong.c_str(), destination.data()), 0);
  EXPECT_EQ(std::string(destination.c_str()).size(), 65533u);
  // The terminator at index 65,533 is the last write, even when the source is longer.
  EXPECT_EQ(destination[65534], '#');
}

// The limit includes the terminator. "ab\ncd" grows to 6 characters and so needs a limit of 7;
// with 6 it returns 0 and leaves five characters and a zero. A cut may split a pair, as in "ab\r"
// for limit 4.
TEST(hChangeWithCRLF, FailsWhenTheOutputReachesTheLimit) {
  struct Case {
    const char* source;
    // Counts source characters, so 3 takes "ab\n" out of the longer text.
    uint32_t length;
    uint32_t limit;
    int result;
    const char* expected;
  };
  const Case cases[] = {
      {"ab\ncd", 5, 7, 1, "ab\r\ncd"}, {"ab\ncd", 5, 6, 0, "ab\r\nc"}, {"ab\ncd", 3, 5, 1, "ab\r\n"},
      {"ab\ncd", 3, 4, 0, "ab\r"},     {"abc", 3, 3, 0, "ab"},
  };
  for (const Case& c : cases) {
    std::string destination(16, '#');
    EXPECT_EQ(hChangeWithCRLF(nullptr, c.source, destination.data(), c.length, c.limit), c.result)
        << c.source << " " << c.length << " " << c.limit;
    EXPECT_EQ(std::string(destination.c_str()), c.expected) << c.source << " " << c.limit;
    EXPECT_EQ(destination[c.limit], '#');
  }
}

// A non-empty text starts at one line, and each bare CR or LF past the first character adds one.
// CR LF pairs add nothing: "a\nb\r\nc\rd" has two bare breaks and gives 3. A length of 0 gives 0,
// whatever the text holds.
TEST(GetNbLine, CountsBareBreaksAfterTheFirstCharacter) {
  struct Case {
    const char* text;
    uint32_t length;
    uint32_t lines;
  };
  const Case cases[] = {
      {"a\nb\r\nc\rd", 8, 3}, {"abc", 3, 1}, {"", 0, 0},      {"abc", 0, 0},  {"a\r", 2, 2},
      {"a\n\n", 3, 3},        {"\nb", 2, 1}, {"a\r\n", 3, 1}, {"a\nb", 2, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(GetNbLine(c.text, c.length), c.lines) << c.text << " " << c.length;
  EXPECT_EQ(GetNbLine(nullptr, 4), 0u);
}

}  // namespace
