// Bookmarks: toggling, visiting forwards and backwards with wrapping, the
// beep, and the bookmark following its line through edits and undo.
#include <codepad/text_zone_color.h>
#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/user.h>

#include <string>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

// Drives a colouring zone of ten short lines through its key handler and checks which lines carry
// the bookmark flag. Each test places the caret, sends keys through Key and then reads the flags,
// the selection or the count of beeps. Key sets the modifier state before the key and clears it
// afterwards, so no Ctrl or Shift leaks into the next one. Mark toggles, so calling it twice on a
// line removes the mark.
class Bookmarks : public ::testing::Test {
 protected:
  Bookmarks() { zone.SetText("l0\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\nl9"); }
  ~Bookmarks() override { win::ReleaseAllKeysForTesting(); }
  void Caret(int line, int column = 0) { zone.SetSelection(line, line, column, column, 0, 0); }
  bool Marked(int line) {
    auto* l = static_cast<CStringExColor*>(zone.GetLine(line));
    return l && (l->m_LineFlags & codepad::kLineBookmark);
  }
  void Key(UINT key, bool ctrl = false, bool shift = false) {
    win::SetKeyDownForTesting(VK_CONTROL, ctrl);
    win::SetKeyDownForTesting(VK_SHIFT, shift);
    zone.HandleKeyDown(key, 1, 0);
    win::ReleaseAllKeysForTesting();
  }
  void Mark(int line) {
    Caret(line);
    Key(VK_F2, true);
  }
  CTextZoneColor zone;
};

TEST_F(Bookmarks, CtrlF2TogglesTheCaretsLine) {
  Mark(5);
  EXPECT_TRUE(Marked(5));
  EXPECT_FALSE(Marked(4));
  Key(VK_F2, true);
  EXPECT_FALSE(Marked(5));
}

TEST_F(Bookmarks, F2VisitsForwardsAndShiftF2BackwardsWrapping) {
  Mark(2);
  Mark(8);
  Caret(5, 1);
  Key(VK_F2);
  EXPECT_EQ(SelectionOf(zone), (Selection{8, 1, 8, 1}));
  Key(VK_F2);
  EXPECT_EQ(SelectionOf(zone), (Selection{2, 1, 2, 1}));
  Caret(5);
  Key(VK_F2, false, true);
  EXPECT_EQ(zone.m_SelStartLine, 2);
  Key(VK_F2, false, true);
  EXPECT_EQ(zone.m_SelStartLine, 8);
  EXPECT_FALSE(Marked(5));  // visiting toggles nothing
}

TEST_F(Bookmarks, TheOnlyBookmarkOnTheCaretsLineIsFoundLast) {
  Mark(4);
  // The counter lives outside the zone, so only its growth is compared.
  const int beeps = win::MessageBeepsForTesting();
  Key(VK_F2);
  EXPECT_EQ(zone.m_SelStartLine, 4);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps);
}

TEST_F(Bookmarks, WithoutBookmarksOrLinesTheKeysBeep) {
  int beeps = win::MessageBeepsForTesting();
  Caret(3);
  Key(VK_F2);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 1);
  EXPECT_EQ(zone.m_SelStartLine, 3);
  Key(VK_F2, false, true);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 2);
  zone.SetText("");
  Key(VK_F2);
  Key(VK_F2, true);  // no line to mark
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 4);
}

TEST_F(Bookmarks, EnterAtColumnZeroMovesTheBookmarkOneDown) {
  Mark(3);
  Caret(3, 0);
  // The split leaves an empty line at 3 and pushes the whole text to 4, and the mark goes with the
  // text.
  Key(VK_RETURN);
  EXPECT_FALSE(Marked(3));
  EXPECT_TRUE(Marked(4));
  EXPECT_EQ(std::string(zone.GetLine(4)->m_Text), "l3\r");
}

TEST_F(Bookmarks, UndoBringsBackADeletedBookmarkedLine) {
  Mark(3);
  zone.SetSelection(3, 4, 0, 0, 0, 0);
  Key(VK_DELETE);
  EXPECT_EQ(std::string(zone.GetLine(3)->m_Text), "l4\r");
  EXPECT_FALSE(Marked(3));
  zone.Undo();
  EXPECT_EQ(std::string(zone.GetLine(3)->m_Text), "l3\r");
  EXPECT_TRUE(Marked(3));
  EXPECT_FALSE(Marked(4));
}

TEST_F(Bookmarks, LinesInsertedAboveCarryTheBookmarkDown) {
  Mark(6);
  Caret(1, 0);
  zone.InsertText("a\r\nb\r\n", 0, 0, 0);
  // Two line ends inserted above move the mark from 6 to 8.
  EXPECT_TRUE(Marked(8));
  // New text replaces the marked lines, so no mark survives.
  zone.SetText("x\r\ny");
  EXPECT_FALSE(Marked(0));
  EXPECT_FALSE(Marked(1));
}

}  // namespace
