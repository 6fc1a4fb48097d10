// Search from the selection, and conversions between offsets and lines.
#include <gtest/gtest.h>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

// Searches start from the current selection and turn a match into the new selection, so that
// repeating the same call steps to the next match. The second argument picks the direction (1
// forward, 0 backward) and the third makes case count. The offset cases then check how a character
// offset maps to a line and back, which depends on how many characters a line end counts for.
TEST(Find, ForwardTwiceFindsTheNextOccurrence) {
  CTextZone zone;
  zone.SetText("one two\r\nTwo two");
  zone.SetSelection(0, 0, 0, 0, 0, 0);
  ASSERT_EQ(zone.FindTextFromCurrentPos("two", 1, 1), 1);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 4, 0, 7}));
  ASSERT_EQ(zone.FindTextFromCurrentPos("two", 1, 1), 1);
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 4, 1, 7}));  // "Two" differs in case
  zone.SetSelection(0, 0, 0, 0, 0, 0);
  zone.FindTextFromCurrentPos("two", 1, 0);
  zone.FindTextFromCurrentPos("two", 1, 0);
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 0, 1, 3}));
}

TEST(Find, BackwardFromAMultiLineSelectionStartsBeforeItsEnd) {
  CTextZone zone;
  zone.SetText("ab ab\r\nab ab ab");
  zone.SetSelection(0, 1, 1, 7, 0, 0);
  ASSERT_EQ(zone.FindTextFromCurrentPos("ab", 0, 1), 1);
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 3, 1, 5}));
  ASSERT_EQ(zone.FindTextFromCurrentPos("ab", 0, 1), 1);
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 0, 1, 2}));
  ASSERT_EQ(zone.FindTextFromCurrentPos("ab", 0, 1), 1);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 3, 0, 5}));
}

TEST(Find, AMissCollapsesASelectionAndOtherwiseChangesNothing) {
  CTextZone zone;
  zone.SetText("abc\r\ndef");
  zone.SetSelection(0, 0, 1, 2, 0, 0);
  // A forward miss leaves the caret at the selection's end, a backward miss (below) at its start.
  EXPECT_EQ(zone.FindTextFromCurrentPos("zz", 1, 1), 0);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 0, 2}));
  EXPECT_EQ(zone.FindTextFromCurrentPos("zz", 1, 1), 0);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 0, 2}));
  zone.SetSelection(1, 1, 1, 3, 0, 0);
  EXPECT_EQ(zone.FindTextFromCurrentPos("zz", 0, 1), 0);
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 1, 1, 1}));
  EXPECT_EQ(zone.FindTextFromCurrentPos("cd", 1, 1), 0);  // matches never span line ends
  EXPECT_EQ(zone.FindTextFromCurrentPos(nullptr, 1, 1), 0);
}

TEST(Find, SameAsSelectedComparesWithOrWithoutCase) {
  CTextZone zone;
  zone.SetText("Hello\r\nx");
  zone.SetSelection(0, 1, 0, 0, 0, 0);
  EXPECT_EQ(zone.SameAsSelected("Hello\r", 1), 1);
  EXPECT_EQ(zone.SameAsSelected("hello\r", 1), 0);
  EXPECT_EQ(zone.SameAsSelected("hello\r", 0), 1);
  EXPECT_EQ(zone.SameAsSelected("Hell", 0), 0);
  EXPECT_EQ(zone.SameAsSelected(nullptr, 0), 0);
}

TEST(Offsets, LinesAndOffsets) {
  CTextZone zone;
  zone.SetText("ab\r\ncd\r\nef");
  struct Case {
    int32_t offset;
    WORD form;
    int line;
  };
  for (Case c : {Case{0, 0, 0}, Case{2, 0, 0}, Case{3, 0, 1}, Case{5, 0, 1}, Case{6, 0, 2}, Case{8, 0, 2},
                 Case{99, 0, 3}, Case{2, 2, 0}, Case{3, 2, 1}, Case{6, 2, 1}, Case{7, 2, 2}}) {
    EXPECT_EQ(zone.LineFromChar(c.offset, c.form), c.line) << c.offset << " form " << c.form;
  }
  EXPECT_EQ(zone.LineIndex(0), 0);
  EXPECT_EQ(zone.LineIndex(2), 6);
  zone.SetSelection(1, 1, 1, 1, 0, 0);
  EXPECT_EQ(zone.LineFromChar(-1, 0), 1);
  EXPECT_EQ(zone.LineIndex(-1), 3);
}

}  // namespace
