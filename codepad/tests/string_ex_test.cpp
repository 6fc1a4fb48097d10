// The line object's operations, as one table per operation.
#include <codepad/string_ex.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// A line object holds its text in m_Text, with a trailing carriage return when the line is ended.
// The tables check how it is measured, how characters or words move between two line objects, and
// how edits treat the carriage return. Each row runs on fresh objects, so rows do not depend on
// one another.
struct LengthCase {
  const char* text;
  int visible;
  int firstWord;
  int ended;
};

TEST(StringEx, Lengths) {
  // The visible length leaves out trailing spaces and the carriage return but keeps leading
  // spaces. The first word includes the spaces before it ("  ab" is 4) but not those after it, and
  // a hyphen closes a word and belongs to it, so "-x" gives 1.
  for (const LengthCase& c :
       {LengthCase{"abc  \r", 3, 3, 1}, LengthCase{"   ", 0, 3, 0}, LengthCase{"  ab cd\r", 7, 4, 1},
        LengthCase{"-x", 2, 1, 0}, LengthCase{"abc\r", 3, 3, 1}, LengthCase{"\r", 0, 0, 1},
        LengthCase{"", 0, 0, 0}, LengthCase{"a\tb", 3, 1, 0}}) {
    CStringEx line(c.text);
    EXPECT_EQ(line.GetVisibleLength(), c.visible) << c.text;
    EXPECT_EQ(line.GetFirstWordLength(), c.firstWord) << c.text;
    EXPECT_EQ(line.IsEnded(), c.ended) << c.text;
  }
}

// A nonzero word moves a whole word and zero moves one character; left is what stays in the
// source.
struct TransferCase {
  const char* from;
  int word;
  bool start;  // TransferStart, else TransferEnd
  const char* left;
  const char* moved;
  int result;
};

TEST(StringEx, Transfers) {
  // From the start a word takes its following space along; from the end it takes the carriage
  // return. With no break to split at, taking a word from the end of "abcd" moves only "d", and
  // with spaces before the line end only the carriage return moves. The result is 0 just for an
  // empty source.
  for (const TransferCase& c : {
           TransferCase{"ab cd", 1, true, "cd", "ab ", 1},
           TransferCase{"ab cd\r", 1, false, "ab ", "cd\r", 1},
           TransferCase{"ab cd", 0, true, "b cd", "a", 1},
           TransferCase{"ab cd", 0, false, "ab c", "d", 1},
           TransferCase{"-xy z", 1, true, "y z", "-x", 1},
           TransferCase{"abcd\r", 1, true, "\r", "abcd", 1},
           TransferCase{"abcd", 1, false, "abc", "d", 1},
           TransferCase{"ab cd  \r", 1, false, "ab cd  ", "\r", 1},
           TransferCase{"", 1, true, "", "", 0},
           TransferCase{"", 1, false, "", "", 0},
       }) {
    CStringEx line(c.from), to;
    int result = c.start ? line.TransferStart(to, c.word) : line.TransferEnd(to, c.word);
    EXPECT_EQ(result, c.result) << c.from;
    EXPECT_EQ(std::string(line.m_Text), c.left) << c.from;
    EXPECT_EQ(std::string(to.m_Text), c.moved) << c.from;
  }
}

TEST(StringEx, TransferKeepsWhatTheTargetHeld) {
  CStringEx line("ab cd"), to("xy");
  // TransferStart appends to the target, while TransferEnd puts the piece in front of what the
  // target held. Text therefore keeps its reading order when it moves between neighbouring lines.
  line.TransferStart(to, 1);
  EXPECT_EQ(std::string(to.m_Text), "xyab ");
  CStringEx tail("ef gh\r"), next("ij");
  tail.TransferEnd(next, 1);
  EXPECT_EQ(std::string(next.m_Text), "gh\rij");
}

TEST(StringEx, EditsKeepTheLineEnd) {
  CStringEx a("ab\r");
  // The minimum counts only the text before the carriage return, and the padding goes in front of
  // it.
  a.EnsureMinimumLength(5);
  EXPECT_EQ(std::string(a.m_Text), "ab   \r");
  CStringEx b("ab");
  b.EnsureMinimumLength(4);
  EXPECT_EQ(std::string(b.m_Text), "ab  ");
  b.EnsureEnded();
  b.EnsureEnded();
  EXPECT_EQ(std::string(b.m_Text), "ab  \r");
  CStringEx c("abc\r");
  // An index past the end is clamped to the very end, after the carriage return.
  c.InsertChar(99, 'x');
  c.InsertChar(0, 'y');
  EXPECT_EQ(std::string(c.m_Text), "yabc\rx");
  CStringEx d("abcd\r");
  // With a last argument of 1 an overlong count stops before the carriage return; with 0, as
  // below, it removes that too.
  d.RemoveChar(2, 10, 1);
  EXPECT_EQ(std::string(d.m_Text), "ab\r");
  d.RemoveChar(1, 10, 0);
  EXPECT_EQ(std::string(d.m_Text), "a");
  // A negative index, an index at the end and a zero count each leave the text alone.
  d.RemoveChar(-1, 1, 0);
  d.RemoveChar(1, 1, 0);
  d.RemoveChar(0, 0, 0);
  EXPECT_EQ(std::string(d.m_Text), "a");
  CStringEx e(" \t x"), f("y");
  e.TransferStartingSpaces(f);
  EXPECT_EQ(std::string(f.m_Text), "y \t ");
  EXPECT_EQ(std::string(e.m_Text), "x");
  e.TransferStartingSpaces(f);
  EXPECT_EQ(std::string(e.m_Text), "x");
  EXPECT_EQ(e.GetSpecificInfo(), nullptr);
}

}  // namespace
