// Comment blanking keeps every position: the output is as long as the
// input, comments blanked.
#include <gtest/gtest.h>
#include <linesift/comment_blanking.h>

#include <string>

namespace {

// One row of the table: the input, the whole output wanted and the return value. In these rows 0
// marks a block comment still open at the end of the text. A "--" comment that runs to the end
// still gives 1.
struct Case {
  const char* source;
  const char* expected;
  int result;
};

// The buffer starts as '#' and has 8 characters to spare, and the text is read back up to its
// first zero. A missing terminator would therefore show as trailing '#' in the comparison.
std::string Blanked(const std::string& source, int* result) {
  std::string destination(source.size() + 8, '#');
  *result = ChangeWithoutComment(nullptr, source.c_str(), destination.data());
  return std::string(destination.c_str());
}

TEST(ChangeWithoutComment, BlanksCommentsAndKeepsPositions) {
  const Case cases[] = {
      {"select 1 -- note\r\nselect 2", "select 1        \r\nselect 2", 1},
      {"select 1 -- note\nselect 2", "select 1        \nselect 2", 1},
      {"select 1 -- last line", "select 1             ", 1},
      {"a /* x */ b", "a         b", 1},
      {"a /**/ b", "a      b", 1},
      {"a /* x /* y */ z */ b", "a                   b", 1},
      {"a /* x /* y */ z", "a               ", 0},
      {"a /*/ b", "a      ", 0},
      {"a /*/ b */ c", "a          c", 1},
      {"a /*", "a   ", 0},
      {"'/* no */' x", "'/* no */' x", 1},
      {"\"-- no\" x", "\"-- no\" x", 1},
      {"'it''s' -- c", "'it''s'     ", 1},
      {"\"a'b\" /* c */ 'd\"e'", "\"a'b\"         'd\"e'", 1},
      {"a - b / c * d", "a - b / c * d", 1},
      {"a /* x\r\n y */ b", "a             b", 1},
      {"", "", 1},
  };
  for (const Case& c : cases) {
    int result = -1;
    std::string out = Blanked(c.source, &result);
    EXPECT_EQ(out, c.expected) << c.source;
    EXPECT_EQ(result, c.result) << c.source;
  }
}

TEST(ChangeWithoutComment, NullArgumentsGiveZero) {
  char destination[4];
  EXPECT_EQ(ChangeWithoutComment(nullptr, nullptr, destination), 0);
  EXPECT_EQ(ChangeWithoutComment(nullptr, "a", nullptr), 0);
}

// Switches in the order of the last three arguments: blank "--" comments, blank quoted strings
// with their quotes, and blank the block comment marks. Text between the marks is blanked whatever
// the switches say.
struct Options {
  int dashes;
  int strings;
  int delimiters;
};

struct LengthCase {
  const char* source;
  Options options;
  const char* expected;
  int result;
};

TEST(hChangeWithoutComment, OptionsChooseWhatIsBlanked) {
  const LengthCase cases[] = {
      {"a -- b\nc", {0, 0, 0}, "a -- b\nc", 1},
      {"a -- b\nc", {1, 0, 0}, "a     \nc", 1},
      {"a 'x' \"y\" b", {0, 0, 0}, "a 'x' \"y\" b", 1},
      {"a 'x' \"y\" b", {0, 1, 0}, "a         b", 1},
      {"a /* x */ b", {0, 0, 1}, "a         b", 1},
      {"a /* x */ b", {0, 0, 0}, "a /*   */ b", 1},
      {"a /* x /* y */ z */ b", {0, 0, 0}, "a /*             */ b", 1},
      {"a /* x", {0, 0, 1}, "a     ", 1},
      {"a /* x", {0, 0, 0}, "a /*  ", 1},
      {"a /*", {0, 0, 0}, "a /*", 0},
      {"a /*", {0, 0, 1}, "a   ", 0},
      {"'a /* b' /* 'c' */", {0, 1, 1}, "                  ", 1},
  };
  for (const LengthCase& c : cases) {
    std::string source = c.source;
    // No terminator is expected from this form, so the output is compared by length.
    std::string destination(source.size() + 4, '#');
    int result = hChangeWithoutComment(nullptr, source.data(), destination.data(),
                                       static_cast<uint32_t>(source.size()), c.options.dashes,
                                       c.options.strings, c.options.delimiters);
    EXPECT_EQ(destination.substr(0, source.size()), c.expected) << c.source;
    EXPECT_EQ(result, c.result) << c.source;
    // The output fills the length exactly, so nothing is written after it.
    EXPECT_EQ(destination[source.size()], '#') << c.source;
  }
}

TEST(hChangeWithoutComment, WorksOverTheLengthOnly) {
  std::string source = "ab -- cd";
  std::string destination(source.size(), '#');
  // Length 5 covers "ab --": the dashes turn into spaces and the last three '#' stay.
  EXPECT_EQ(hChangeWithoutComment(nullptr, source.data(), destination.data(), 5, 1, 0, 0), 1);
  EXPECT_EQ(destination, "ab   ###");
}

}  // namespace
