// Insertion, deletion, typing and the line limit, without a window.
#include <gtest/gtest.h>

#include <string>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

TEST(InsertText, LineEndsOfEveryFormBecomeOneCarriageReturn) {
  CTextZone zone;
  zone.SetText("a\r\nb\nc\rd");
  // In these listings "|" stands for the stored carriage return and "/" separates the lines. The
  // last line has no line end of its own.
  EXPECT_EQ(LinesOf(zone), "a|/b|/c|/d");
  // Putting in a whole text does not count as a modification.
  EXPECT_EQ(zone.GetModify(), 0);
}

TEST(InsertText, TextEndingWithALineEndLeavesNoEmptyLineObject) {
  CTextZone zone;
  zone.SetText("abc");
  zone.SetSelection(0, 0, 3, 3, 0, 0);
  zone.InsertText("x\r\n", 0, 0, 0);
  EXPECT_EQ(LinesOf(zone), "abcx|");
  // The caret may stand at column 0 of the line after the last, although no line object exists
  // there.
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 0, 1, 0}));
}

TEST(InsertText, NewLineSplitsALineAndTheSecondHalfKeepsTheLineEnd) {
  CTextZone zone;
  zone.SetText("abcd\r\nz");
  zone.SetSelection(0, 0, 2, 2, 0, 0);
  zone.InsertText("\n", 0, 0, 0);
  // The first half gets the new carriage return, and "cd" keeps the one that "abcd" had.
  EXPECT_EQ(LinesOf(zone), "ab|/cd|/z");
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 0, 1, 0}));
}

TEST(InsertText, ALongLineContinuesOnTheNextLine) {
  CTextZone zone;
  zone.SetText(std::string(3000, 'x').c_str());
  ASSERT_EQ(zone.GetLineCount(), 2);
  EXPECT_EQ(std::string(zone.GetLine(0)->m_Text), std::string(2047, 'x') + "\r");
  EXPECT_EQ(std::string(zone.GetLine(1)->m_Text), std::string(953, 'x'));
}

TEST(InsertText, InsertingReplacesTheSelectionAndLeavesTheCaretAfterTheText) {
  CTextZone zone;
  zone.SetText("hello world");
  zone.SetSelection(0, 0, 6, 11, 0, 0);
  zone.InsertText("there\r\nyou", 0, 0, 0);
  EXPECT_EQ(LinesOf(zone), "hello there|/you");
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 3, 1, 3}));
  zone.SetSelection(9, 9, 0, 0, 0, 0);  // past the last line: the line after it
  EXPECT_EQ(SelectionOf(zone), (Selection{2, 0, 2, 0}));
  zone.InsertText("end", 0, 0, 0);
  // The insertion behind the last line also gives "you" the line end it lacked; otherwise "end"
  // could not stand on a line of its own.
  EXPECT_EQ(LinesOf(zone), "hello there|/you|/end");
}

class LineLimit : public ::testing::Test {
 protected:
  void SetUp() override { codepad::SetLineLimitForTesting(5); }
  // The limit outlives a test, so it is put back with 0; the tests that follow would otherwise run
  // with five lines.
  void TearDown() override { codepad::SetLineLimitForTesting(0); }
};

TEST_F(LineLimit, SetTextStopsAtTheLimitAndSaysSo) {
  CountingZone zone;
  zone.SetText("1\r\n2\r\n3\r\n4\r\n5\r\n");
  EXPECT_EQ(zone.GetLineCount(), 5);
  EXPECT_EQ(zone.tooLong, 0);
  EXPECT_EQ(zone.WasTextCut(), 0);
  zone.SetText("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7");
  EXPECT_EQ(zone.GetLineCount(), 5);
  // Two lines are lost, but the overflow is reported once for the whole text.
  EXPECT_EQ(zone.tooLong, 1);
  EXPECT_EQ(zone.WasTextCut(), 1);
  EXPECT_EQ(TextOf(zone), "1\r2\r3\r4\r5\r");
}

TEST_F(LineLimit, TypingAndEnterAtTheLimitChangeNothingButADeletedSelection) {
  CountingZone zone;
  zone.SetText("1\r\n2\r\n3\r\n4\r\n5\r\n");
  zone.SetSelection(9, 9, 0, 0, 0, 0);  // the line after the last
  zone.HandleChar('x', 0, 0);           // the last line index reaches the limit
  EXPECT_EQ(zone.tooLong, 0);
  // The limit is compared with the index of the last line, so a sixth line with index 5 is still
  // accepted. The next step up is refused.
  ASSERT_EQ(zone.GetLastLineIndex(), 5);
  zone.SetSelection(5, 5, 0, 1, 0, 0);
  zone.HandleChar('y', 0, 0);
  EXPECT_EQ(zone.tooLong, 1);
  EXPECT_EQ(LinesOf(zone), "1|/2|/3|/4|/5|/");
  zone.HandleKeyDown(VK_RETURN, 0, 0);
  EXPECT_EQ(zone.tooLong, 2);
  EXPECT_EQ(zone.GetLineCount(), 6);
  zone.Undo();  // the refused Enter recorded an empty operation
  zone.Undo();  // the deleted selection stays undoable
  EXPECT_EQ(LinesOf(zone), "1|/2|/3|/4|/5|/x");
}

TEST(DeleteSelection, ASelectionEndingAfterTheLineEndJoinsTheNextLine) {
  CTextZone zone;
  zone.SetText("ab\r\ncd\r\nef");
  zone.SetSelection(0, 0, 1, 3, 0, 0);  // end character = full length of "ab\r"
  zone.DeleteSelection(0);
  // Columns 1 to 3 of "ab\r" take the "b" and the line end, and the "a" that is left has to be
  // joined with "cd".
  EXPECT_EQ(LinesOf(zone), "acd|/ef");
}

TEST(DeleteSelection, AcrossLinesKeepsTheHeadOfTheFirstAndTheTailOfTheLast) {
  CTextZone zone;
  zone.SetText("l0\r\nl1\r\nabcd\r\nl3\r\nl4\r\nwxyz\r\nl6");
  zone.SetSelection(2, 5, 2, 2, 0, 0);
  zone.DeleteSelection(0);
  EXPECT_EQ(LinesOf(zone), "l0|/l1|/abyz|/l6");
  EXPECT_EQ(SelectionOf(zone), (Selection{2, 2, 2, 2}));
}

TEST(TypeChar, TypingInsertsAndMovesTheCaret) {
  CTextZone zone;
  for (char c : std::string("abc")) zone.HandleChar(c, 0, 0);
  EXPECT_EQ(LinesOf(zone), "abc");
  EXPECT_EQ(zone.GetModify(), 1);
  zone.HandleChar(13, 0, 0);  // control characters are ignored
  zone.SetReadOnly(1);
  zone.HandleChar('d', 0, 0);
  EXPECT_EQ(LinesOf(zone), "abc");
  zone.SetReadOnly(0);
  // Column 6 lies three columns behind the end of "abc". Typing there fills the gap with blanks,
  // so "z" really lands at column 6.
  zone.SetSelection(0, 0, 6, 6, 0, 0);
  zone.HandleChar('z', 0, 0);
  EXPECT_EQ(LinesOf(zone), "abc   z");
}

TEST(TypeChar, AFullLineTakesNothingSilently) {
  CountingZone zone;
  zone.SetText(std::string(2047, 'x').c_str());
  zone.SetSelection(0, 0, 2047, 2047, 0, 0);
  zone.HandleChar('y', 0, 0);
  // Without a line end in the line the last place is free for a character, so "y" still fits. The
  // "z" is dropped without a report, unlike text that breaks the line limit or the maximum length.
  EXPECT_EQ(zone.GetLine(0)->m_Text.GetLength(), 2048);
  zone.HandleChar('z', 0, 0);
  EXPECT_EQ(zone.GetLine(0)->m_Text.GetLength(), 2048);
  EXPECT_EQ(zone.tooLong, 0);
}

TEST(TypeChar, TheMaximumLengthIsReportedAndKept) {
  CountingZone zone;
  zone.SetText("abcd");
  zone.SetMaxLength(5);  // "abcd" and the final line end
  zone.SetSelection(0, 0, 4, 4, 0, 0);
  zone.HandleChar('e', 0, 0);
  // Four characters and the line end already make 5, so the next character is refused and reported
  // once.
  EXPECT_EQ(zone.tooLong, 1);
  EXPECT_EQ(LinesOf(zone), "abcd");
}

TEST(IsEmpty, DependsOnTheSoftWrapStyle) {
  CTextZone zone;
  EXPECT_EQ(zone.IsEmpty(), 1);
  zone.SetText("\r\n");
  EXPECT_EQ(zone.IsEmpty(), 0);
  // The text stays the same; just the style decides whether a single blank line counts as empty.
  zone.SetStyle(0x02);
  EXPECT_EQ(zone.IsEmpty(), 1);
  zone.SetText("a");
  EXPECT_EQ(zone.IsEmpty(), 0);
}

struct OutputCase {
  const char* text;
  WORD flags;
  const char* written;
};

TEST(GetText, FormsOfTheOutput) {
  // Flag 2 ends lines with "\r\n" and flag 1 with "\n"; without either it is "\r". The last line
  // gets a line end too, unless 0x20 is set and it had none. Flag 8 drops trailing blanks, but "b
  // " keeps its own because that line has no line end.
  for (const OutputCase& c : {OutputCase{"a\r\nb\r\n", 2, "a\r\nb\r\n"}, OutputCase{"a\r\nb", 0x22, "a\r\nb"},
                              OutputCase{"a\r\nb", 2, "a\r\nb\r\n"}, OutputCase{"a\r\nb", 1, "a\nb\n"},
                              OutputCase{"a  \r\nb  ", 0x08, "a\rb  \r"}, OutputCase{"", 0, ""}}) {
    CTextZone zone;
    zone.SetText(c.text);
    EXPECT_EQ(TextOf(zone, c.flags), c.written) << c.text << " flags " << c.flags;
  }
  CTextZone zone;
  zone.SetText("a\r\nb\r\n");
  EXPECT_EQ(zone.GetTextLength(2), 6);
}

TEST(GetText, LengthEqualsWhatIsWrittenForEveryFlagCombination) {
  for (const char* text : {"", "a", "a\r\n", "  x  \r\n\r\n  \r\ny", "\t\tab\r\ncd  "}) {
    CTextZone zone;
    zone.SetText(text);
    zone.GetLine(0);
    for (WORD flags = 0; flags < 0x40; ++flags) {
      int32_t length = zone.GetTextLength(flags);
      // The buffer is filled with bytes other than zero, so the measured length ends where the
      // zero was written. The length reported by the zone does not include that zero.
      std::string buffer(length + 16, '\x7f');  // room for a last line end
      zone.GetText(buffer.data(), length + 16, flags);
      EXPECT_EQ(static_cast<int32_t>(std::strlen(buffer.c_str())), length) << text << " flags " << flags;
    }
  }
}

TEST(GetText, ASmallBufferGetsWholeCharactersAndAlwaysAZero) {
  CTextZone zone;
  zone.SetText("abc\r\ndef");
  char buffer[5];
  zone.GetText(buffer, sizeof buffer, 2);
  EXPECT_STREQ(buffer, "abcd");  // no room for the line end below size - 2, one more character fits
  zone.GetText(buffer, 1, 0);
  EXPECT_STREQ(buffer, "");
  // A null buffer and a size of 0 have nothing to be compared; the calls just have to return.
  zone.GetText(nullptr, 10, 0);
  zone.GetText(buffer, 0, 0);
}

TEST(SelectedText, StreamSelectionOverThreeLines) {
  CTextZone zone;
  zone.SetText("abcd\r\nefgh\r\nijkl");
  zone.SetSelection(0, 2, 2, 2, 0, 0);
  // "cd" and "efgh" with two characters of line end each give 4 and 6, and "ij" adds 2.
  EXPECT_EQ(zone.GetSelectedTextLength(2), 12);
  char buffer[32];
  zone.GetSelectedText(buffer, sizeof buffer, 2);
  EXPECT_STREQ(buffer, "cd\r\nefgh\r\nij");
  zone.SetSelection(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(zone.GetSelectedTextLength(2), 0);
  zone.GetSelectedText(buffer, sizeof buffer, 2);
  // The buffer still holds the earlier text, so an empty result shows that the zero is written
  // even without a selection.
  EXPECT_STREQ(buffer, "");
}

}  // namespace
