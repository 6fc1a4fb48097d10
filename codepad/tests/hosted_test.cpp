// Block editing, soft wrap, scrolling and the caret in a headless window.
#include <gtest/gtest.h>

#include <string>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

using Block = HostedZone;

TEST_F(Block, DeletionAcrossATabRemovesExactlyTheColumns) {
  zone.SetTabWidth(-4);
  // The block goes by column, not by character index: cutting characters 2 to 5 would leave a, the
  // tab and fgh instead. The one column of the tab that remains is kept as a space.
  zone.SetText("a\tbcdefgh\r\n0123456789");
  // SetSelection takes both lines before both characters, while Selection gives each end as line,
  // character. The fifth argument is the mode: 2 selects a block, and 0 leaves the current mode
  // standing.
  zone.SetSelection(0, 1, 2, 6, 2, 0);
  zone.DeleteSelection(1);
  // Columns 2 to 5 of "a   bcdefgh" (the tab expanded) are two of the tab's spaces, b and c.
  EXPECT_EQ(LinesOf(zone), "a defgh|/016789");
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 0, 2}));
}

TEST_F(Block, InsertionCutsEveryPieceToTheFirstPiecesWidth) {
  zone.SetText("0123456789\r\n0123456789\r\n");
  zone.SetSelectionMode(2);
  zone.SetSelection(0, 0, 2, 2, 0, 0);
  zone.InsertText("abc\r\nvwxyz", 0, 0, 0);
  EXPECT_EQ(LinesOf(zone), "01abc23456789|/01vwx23456789|");
}

TEST_F(Block, ColumnTypingOnAZeroWidthBlock) {
  zone.SetText("abcd\r\nabcd\r\nabcd\r\n");
  zone.SetSelection(0, 2, 1, 1, 2, 0);
  ASSERT_EQ(zone.TestSelection(), 1);
  zone.HandleChar('x', 0, 0);
  EXPECT_EQ(LinesOf(zone), "axbcd|/axbcd|/axbcd|");
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 2, 2}));
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "abcd|/abcd|/abcd|");
}

TEST_F(Block, UndoOfABlockDeletionRestoresAndSelectsTheBlock) {
  zone.SetText("abcdef\r\nghijkl\r\n");
  zone.SetSelection(0, 1, 1, 4, 2, 0);
  // StartRegister and EndRegister bracket the deletion, so that the single Undo below restores
  // both lines.
  zone.StartRegister(4);
  zone.DeleteSelection(1);
  zone.EndRegister();
  EXPECT_EQ(LinesOf(zone), "aef|/gkl|");
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "abcdef|/ghijkl|");
  EXPECT_EQ(zone.GetSelectionMode(), 2);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 1, 1, 4}));
}

TEST_F(Block, UndoOfAnIndentationSelectsTheWholeLines) {
  zone.SetStyle(0x01);
  zone.SetTabWidth(-4);
  zone.SetText("a\r\nb\r\nc\r\n");
  zone.SetSelection(0, 2, 0, 0, 0, 0);
  zone.HandleKeyDown(VK_TAB, 1, 0);
  EXPECT_EQ(LinesOf(zone), "    a|/    b|/c|");  // block insertion writes a tab as spaces
  EXPECT_EQ(zone.GetUndoType(), 9);
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "a|/b|/c|");
  EXPECT_EQ(zone.GetSelectionMode(), 1);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 0, 2, 0}));
}

using SoftWrap = HostedZone;

TEST_F(SoftWrap, TypingPastTheWidthMovesTheLastWordAndTheCaretFollows) {
  zone.SetStyle(0x02 | 0x04);
  zone.SetMaxWidth(zone.m_CharWidth * 10);
  zone.SetText("aaaa bbbb\r\n");
  zone.SetSelection(0, 0, 9, 9, 0, 0);
  zone.HandleChar('c', 0, 0);
  zone.HandleChar('c', 0, 0);
  EXPECT_EQ(LinesOf(zone), "aaaa /bbbbcc|");
  EXPECT_EQ(SelectionOf(zone), (Selection{1, 6, 1, 6}));
  // A line that was only wrapped has no end of its own, hence no | after aaaa. Flag 2 alone joins
  // such lines, and adding 4 writes a line end at the wrap.
  EXPECT_EQ(TextOf(zone, 2), "aaaa bbbbcc\r\n");
  EXPECT_EQ(TextOf(zone, 2 | 4), "aaaa \r\nbbbbcc\r\n");
  zone.Undo();  // the unit holds offsets: the right character goes
  EXPECT_EQ(LinesOf(zone), "aaaa bbbbc|");
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "aaaa bbbb|");
}

TEST_F(SoftWrap, AWordWiderThanTheWidthBreaksBetweenCharacters) {
  zone.SetStyle(0x02 | 0x04);
  zone.SetMaxWidth(zone.m_CharWidth * 4);
  zone.SetText("abcdefghij\r\n");
  EXPECT_EQ(LinesOf(zone), "abcd/efgh/ij|");
}

TEST_F(SoftWrap, DeletingPullsTheNextWordUp) {
  zone.SetStyle(0x02 | 0x04);
  zone.SetMaxWidth(zone.m_CharWidth * 10);
  zone.SetText("aaaa bbbb cc dd\r\n");
  EXPECT_EQ(LinesOf(zone), "aaaa bbbb /cc dd|");
  zone.SetSelection(0, 0, 0, 0, 0, 0);
  zone.HandleKeyDown(VK_DELETE, 1, 0);
  zone.HandleKeyDown(VK_DELETE, 1, 0);
  zone.HandleKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(LinesOf(zone), "a bbbb cc /dd|");
}

TEST_F(SoftWrap, ANarrowWidthLeavesEachLineItsFirstCharacter) {
  zone.SetStyle(0x02);
  // One pixel is narrower than a character. Each line still takes one, otherwise wrapping would
  // never get through the text.
  zone.SetMaxWidth(1);
  zone.SetText("abc\r\n");
  EXPECT_EQ(LinesOf(zone), "a/b/c|");
}

using Scrolling = HostedZone;

int VerticalPosition(CTextZone& zone) { return zone.GetVScrollOffset() / zone.m_LineHeight; }

TEST_F(Scrolling, EveryCodeOnASingleLineGoesToTheMinimum) {
  zone.SetText("only");
  for (UINT code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_THUMBTRACK, SB_THUMBPOSITION}) {
    zone.HandleVScroll(code, 5, nullptr);
    EXPECT_EQ(VerticalPosition(zone), 0) << code;
  }
}

TEST_F(Scrolling, CodesMoveWithinTheRange) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\r\n";
  zone.SetText(text.c_str());  // the caret ends after the text, scrolled into view
  zone.SetSelection(0, 0, 0, 0, 0, 0);
  zone.HandleVScroll(SB_TOP, 0, nullptr);
  // A page is one line less than the 200 pixels hold, so a line stays in view across the step:
  // with a line height of 16, 12 - 1 = 11.
  int page = 200 / zone.m_LineHeight - 1;
  zone.HandleVScroll(SB_LINEDOWN, 0, nullptr);
  EXPECT_EQ(VerticalPosition(zone), 1);
  zone.HandleVScroll(SB_PAGEDOWN, 0, nullptr);
  EXPECT_EQ(VerticalPosition(zone), 1 + page);
  zone.HandleVScroll(SB_PAGEUP, 0, nullptr);
  zone.HandleVScroll(SB_LINEUP, 0, nullptr);
  zone.HandleVScroll(SB_LINEUP, 0, nullptr);
  EXPECT_EQ(VerticalPosition(zone), 0);
  zone.HandleVScroll(SB_BOTTOM, 0, nullptr);
  EXPECT_EQ(VerticalPosition(zone), 49);  // the last line index is the maximum
  zone.HandleVScroll(SB_THUMBTRACK, 7, nullptr);
  EXPECT_EQ(VerticalPosition(zone), 7);
  zone.HandleVScroll(SB_TOP, 0, nullptr);
  EXPECT_EQ(VerticalPosition(zone), 0);
}

TEST_F(Scrolling, ReservedTopLinesOpenTheRangeBelowZero) {
  zone.SetReservedTopLines(2);
  zone.SetText("a\r\nb\r\nc\r\n");
  zone.HandleVScroll(SB_TOP, 0, nullptr);
  EXPECT_EQ(VerticalPosition(zone), -2);
}

TEST_F(Scrolling, PageDownMovesAPageAndTheCaretFollows) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "x\r\n";
  zone.SetText(text.c_str());
  zone.SetSelection(0, 0, 0, 0, 0, 0);
  zone.HandleVScroll(SB_TOP, 0, nullptr);
  int page = 200 / zone.m_LineHeight - 1;
  zone.HandleKeyDown(VK_NEXT, 1, 0);
  EXPECT_EQ(zone.m_SelStartLine, page);
  EXPECT_EQ(VerticalPosition(zone), page);
}

TEST_F(Scrolling, TypingPastTheRightEdgeScrollsElevenColumns) {
  int columns = 400 / zone.m_CharWidth;  // the last whole column is columns - 1
  zone.SetText(std::string(columns - 1, 'x').c_str());
  zone.SetSelection(0, 0, columns - 1, columns - 1, 0, 0);
  // The caret moves out of view, to the column after the last whole one. At 8 pixels a character
  // 50 columns fit, the caret goes from 49 to 50, and the scroll puts it at visible column 39.
  zone.HandleChar('y', 0, 0);
  EXPECT_EQ(zone.GetHScrollOffset() / zone.m_CharWidth, 11);
}

using Caret = HostedZone;

TEST_F(Caret, ShownAtTheCaretWithTheFocusAndHiddenWithASelection) {
  zone.SetText("abc\r\ndef");
  zone.SetSelection(1, 1, 2, 2, 0, 0);
  zone.HandleSetFocus(nullptr);
  win::CaretState caret = win::GetCaretStateForTesting();
  EXPECT_EQ(caret.window, hwnd_);
  EXPECT_EQ(caret.x, 2 * zone.m_CharWidth);
  EXPECT_EQ(caret.y, zone.m_LineHeight);
  EXPECT_EQ(caret.height, zone.m_LineHeight);
  EXPECT_EQ(caret.hideCount, 0);
  EXPECT_EQ(zone.m_CaretShown, 1);
  zone.SetSelection(0, 0, 1, 2, 0, 1);
  EXPECT_EQ(zone.m_CaretShown, 0);
  zone.SetSelection(0, 0, 1, 1, 0, 1);
  EXPECT_EQ(zone.m_CaretShown, 1);
  zone.HandleKillFocus(nullptr);
  EXPECT_EQ(zone.m_CaretShown, 0);
  EXPECT_EQ(win::GetCaretStateForTesting().window, nullptr);
}

TEST_F(Caret, RepaintRequestsCoverTheChangedLines) {
  zone.SetText("a\r\nb\r\nc\r\nd\r\n");
  ValidateRect(hwnd_, nullptr);
  zone.SetSelection(1, 2, 0, 1, 0, 0);
  zone.DeleteSelection(0);  // spans lines: from line 1 to the zone's end, not updated yet
  RECT r{};
  ASSERT_TRUE(GetUpdateRect(hwnd_, &r, FALSE));
  EXPECT_EQ(r.top, zone.m_LineHeight);
  EXPECT_EQ(r.bottom, 200);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 400);
}

}  // namespace

namespace {

using Output = HostedZone;

TEST_F(Output, LeadingBlanksBecomeTabsByWidth) {
  zone.SetTabWidth(-4);
  zone.SetText("        a\r\n      b\r\nc");
  // At width 4, eight blanks become two tabs, and six become one tab and two spaces, the rest
  // being too short for a tab.
  EXPECT_EQ(TextOf(zone, 0x10 | 1), "\t\ta\n\t  b\nc\n");
  for (WORD flags = 0; flags < 0x40; ++flags) {
    int32_t length = zone.GetTextLength(flags);
    // The filler is not zero, so a missing terminator or an extra character makes strlen differ
    // from the promised length. The 16 spare bytes leave room for such an excess to show.
    std::string buffer(length + 16, '\x7f');
    zone.GetText(buffer.data(), length + 16, flags);
    EXPECT_EQ(static_cast<int32_t>(std::strlen(buffer.c_str())), length) << "flags " << flags;
  }
}

}  // namespace
