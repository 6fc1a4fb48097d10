// The selection's forms and modes, and the conversion between character
// indexes and block columns through the zone's font.
#include <gtest/gtest.h>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

// A selection is stored as a start and an end, each a line with a character or a block column,
// while a root and a mobile end record how it was dragged. The cases set it in each mode, read it
// back in each form and drag it with StartSelection followed by DefineSelectionFromRoot. Cases
// about lines and characters use a bare zone; those that convert between characters and block
// columns use the hosted fixture, because the conversion goes through the font.
struct SetCase {
  const char* text;
  int32_t start, end;
  int startChar, endChar;
  int16_t mode;
  Selection stored;
};

TEST(SetSelection, EveryMode) {
  const char* ten = "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9";
  for (const SetCase& c : {
           SetCase{"ab\r\ncd", 1, 4, 0, 0, 1, {0, 1, 1, 1}},
           SetCase{
               "ab\r\ncd", 2, 3, 0, 0, 1, {0, 2, 1, 0}},  // a carriage return's offset, then the next line
           SetCase{"ab\r\ncd\r\n", -1, -1, 0, 0, 1, {2, 0, 2, 0}},
           SetCase{"ab\r\ncd", -1, -1, 0, 0, 1, {1, 2, 1, 2}},
           SetCase{"ab\r\ncd", -2, -5, 0, 0, 1, {2, 0, 2, 0}},
           SetCase{"ab\r\ncd", 99, 99, 0, 0, 1, {1, 2, 1, 2}},
           SetCase{ten, 5, 2, 7, 3, 0, {5, 7, 5, 7}},
           SetCase{ten, -1, 12, 0, 3, 0, {10, 0, 10, 0}},
           SetCase{"", 3, 4, 1, 2, 0, {0, 0, 0, 0}},
           SetCase{ten, 2, 4, 9, 1, 2, {2, 9, 4, 1}},
       }) {
    CTextZone zone;
    zone.SetText(c.text);
    zone.SetSelection(c.start, c.end, c.startChar, c.endChar, c.mode, 0);
    EXPECT_EQ(SelectionOf(zone), c.stored) << c.text << " " << c.start << "," << c.end << " mode " << c.mode;
    // Setting a selection also puts the root at its start, which is where a later drag is measured
    // from.
    EXPECT_EQ(zone.GetSelRootLine(), c.stored.startLine);
    EXPECT_EQ(zone.GetSelRootChar(), c.stored.startChar);
  }
}

TEST(GetSelection, EveryForm) {
  CTextZone zone;
  zone.SetText("ab\r\ncd");
  zone.SetSelection(1, 4, 0, 0, 1, 0);
  int32_t start = 0, end = 0;
  int sc = -1, ec = -1;
  // The result tells the kind of selection: 1 for this one and 2 for the block at the end of the
  // test.
  EXPECT_EQ(zone.GetSelection(&start, &end, &sc, &ec, 1), 1);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 4);
  EXPECT_EQ(sc, -1);  // form 1 leaves the characters alone
  zone.GetSelection(&start, &end, &sc, &ec, 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(sc, 1);
  EXPECT_EQ(ec, 1);
  // Form 2 describes whole lines for a selection that is not a block, so the columns run from 0 to
  // the largest int.
  zone.GetSelection(&start, &end, &sc, &ec, 2);
  EXPECT_EQ(sc, 0);
  EXPECT_EQ(ec, 0x7FFFFFFF);
  zone.GetSelection(nullptr, nullptr, nullptr, nullptr, 2);
  zone.SetSelection(0, 0, 9, 9, 0, 0);  // beyond the line's text counts as its length
  zone.GetSelection(&start, &end, nullptr, nullptr, 1);
  EXPECT_EQ(start, 2);
  zone.SetSelection(0, 1, 1, 3, 2, 0);
  EXPECT_EQ(zone.GetSelection(nullptr, nullptr, &sc, &ec, 2), 2);
  EXPECT_EQ(sc, 1);
  EXPECT_EQ(ec, 3);
}

TEST(DefineSelectionFromRoot, StreamModeSwapsWhenTheMobileEndPassesTheRoot) {
  CTextZone zone;
  zone.SetText("abcdef\r\nghijkl");
  zone.SetSelection(1, 1, 2, 2, 0, 0);
  zone.StartSelection();
  zone.DefineSelectionFromRoot(1, 5);
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 2, 1, 5}));
  EXPECT_EQ(zone.GetSelMobileChar(), 5);
  // The mobile end now lies before the root, so it becomes the stored start and the root the
  // stored end; the mobile getters still report the dragged end.
  zone.DefineSelectionFromRoot(0, 3);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 3, 1, 2}));
  EXPECT_EQ(zone.GetSelMobileLine(), 0);
  EXPECT_EQ(zone.GetSelMobileChar(), 3);
  zone.CancelSelection(0);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 3, 0, 3}));
  EXPECT_EQ(zone.TestSelection(), 0);
}

TEST(SelectionMode, BlockIsRefusedWithSoftWrap) {
  CTextZone zone;
  zone.SetStyle(0x02);
  // The refused block mode leaves mode 1, the initial one, in place. The unknown mode 7 below also
  // ends up as 1.
  zone.SetSelectionMode(2);
  EXPECT_EQ(zone.GetSelectionMode(), 1);
  zone.SetStyle(0);
  zone.SetSelectionMode(7);
  EXPECT_EQ(zone.GetSelectionMode(), 1);
  zone.SetSelectionMode(0);
  EXPECT_EQ(zone.GetSelectionMode(), 0);
}

using Columns = HostedZone;

TEST_F(Columns, FontMetricsAreRead) {
  EXPECT_EQ(zone.IsFontProportionnal(), 0);
  EXPECT_EQ(zone.m_CharWidth, 12);
  EXPECT_GT(zone.m_LineHeight, 10);
}

TEST_F(Columns, ATabMapsToTheNearerEdgeTiesGoingRight) {
  zone.SetTabWidth(-4);
  zone.SetText("\tab\r\nxyz");
  EXPECT_EQ(zone.ComputeBlockUnit(0, 1), 4);
  // The tab covers columns 0 to 4. Column 1 is nearer its left edge and gives index 0, column 3
  // gives index 1, and column 2, exactly halfway, goes right to index 1.
  EXPECT_EQ(zone.ComputeCharIndex(0, 1), 0);
  EXPECT_EQ(zone.ComputeCharIndex(0, 3), 1);
  EXPECT_EQ(zone.ComputeCharIndex(0, 2), 1);
  EXPECT_EQ(zone.ComputeBlockUnit(0, 2), 5);
  EXPECT_EQ(zone.ComputeBlockUnit(7, 3), 3);  // no line object: unchanged
  EXPECT_EQ(zone.ComputeCharIndex(7, 3), 0);
  CStringEx expanded;
  zone.GetSpaceEquivalentLine(&expanded, zone.GetLine(0));
  EXPECT_EQ(std::string(expanded.m_Text), "    ab\r");
}

TEST_F(Columns, ModeChangesConvertTheSelection) {
  zone.SetTabWidth(-4);
  zone.SetText("\tab\r\n\tcd");
  zone.SetSelection(0, 1, 1, 2, 0, 0);
  // The tab takes four columns, so characters 1 and 2 become columns 4 and 5. The root has to be
  // converted as well, or a drag continued after the change would start from the wrong column.
  zone.SetSelectionMode(2);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 4, 1, 5}));
  EXPECT_EQ(zone.GetSelRootChar(), 4);
  zone.SetSelectionMode(1);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 1, 1, 2}));
}

TEST_F(Columns, BlockDraggedBackToTheRootColumnStaysAZeroWidthSelection) {
  zone.SetText("abcdef\r\nabcdef\r\nabcdef");
  zone.SetSelectionMode(2);
  zone.SetSelection(0, 0, 2, 2, 0, 0);
  zone.StartSelection();
  zone.DefineSelectionFromRoot(2, 4);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 2, 4}));
  // The columns are equal but the lines differ, so this still counts as a selection. Only when the
  // mobile end reaches the root's line too, as below, is it empty.
  zone.DefineSelectionFromRoot(2, 2);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 2, 2}));
  EXPECT_EQ(zone.TestSelection(), 1);
  zone.DefineSelectionFromRoot(0, 2);
  EXPECT_EQ(zone.TestSelection(), 0);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 0, 2}));
}

TEST_F(Columns, BlockSelectedTextPadsShortLines) {
  zone.SetText("abc\r\nabcdefg");
  // The block covers columns 2 to 5 of both lines. "abc" has only "c" there and is padded with two
  // spaces, so each row gives 3 characters plus a carriage return and a line feed: 10 in all,
  // without the terminating zero.
  zone.SetSelection(0, 1, 2, 5, 2, 0);
  char buffer[32];
  EXPECT_EQ(zone.GetSelectedTextLength(2), 10);
  zone.GetSelectedText(buffer, sizeof buffer, 2);
  EXPECT_STREQ(buffer, "c  \r\ncde\r\n");
}

}  // namespace
