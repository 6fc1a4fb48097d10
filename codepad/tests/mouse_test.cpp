// The mouse on a headless window: clicks with Shift and Alt, dragging with
// auto-scroll on the set tick clock, and double clicks over words.
#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/user.h>

#include <memory>
#include <string>

#include "paint_host.h"
#include "zone_fixture.h"

using namespace codepad_test;

namespace {

class Mouse : public ::testing::Test {
 protected:
  Mouse() : font_(CreateMonoFont()), host_(std::make_unique<PaintHost>(font_)) {}
  ~Mouse() override {
    host_.reset();
    DeleteObject(font_);
    win::ReleaseAllKeysForTesting();
    win::UseRealClock();
  }
  PaintHost& host() { return *host_; }
  CTextZone& zone() { return host_->zone; }
  void Click(POINT p, UINT flags = 0) {
    host().Send(WM_LBUTTONDOWN, MK_LBUTTON | flags, p);
    host().Send(WM_LBUTTONUP, flags, p);
  }
  // Dispatches the queued messages one at a time, at most `count`; how many there were.
  int Pump(int count) {
    MSG msg;
    int n = 0;
    while (n < count && PeekMessage(&msg, host().hwnd, 0, 0, PM_REMOVE)) {
      DispatchMessage(&msg);
      ++n;
    }
    return n;
  }
  int VerticalPosition() { return zone().GetVScrollOffset() / zone().m_LineHeight; }
  int HorizontalPosition() { return zone().GetHScrollOffset() / zone().m_CharWidth; }

 protected:
  HFONT font_;

 private:
  std::unique_ptr<PaintHost> host_;
};

TEST_F(Mouse, AClickPlacesTheCaretAtTheNearestCharacterEdge) {
  zone().SetText("abcdef\r\nabcdef\r\n");
  Click(host().At(1, 3));  // a third into the cell: the left edge
  EXPECT_EQ(SelectionOf(zone()), (Selection{1, 3, 1, 3}));
  POINT late = host().At(1, 3);
  late.x += zone().m_CharWidth / 2;  // past the cell's middle: the right edge
  Click(late);
  EXPECT_EQ(SelectionOf(zone()), (Selection{1, 4, 1, 4}));
  EXPECT_EQ(zone().m_Dragging, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  win::CaretState caret = win::GetCaretStateForTesting();
  EXPECT_EQ(caret.x, host().X(1, 4));
  EXPECT_EQ(caret.y, host().Top(1));
  EXPECT_EQ(caret.hideCount, 0);
}

TEST_F(Mouse, AClickBelowTheTextPutsTheCaretOnTheLineAfterTheLast) {
  zone().SetText("ab\r\ncd\r\n");
  Click(POINT{30, 190});
  EXPECT_EQ(SelectionOf(zone()), (Selection{2, 0, 2, 0}));
  EXPECT_EQ(win::GetCaretStateForTesting().y, host().Top(2));
  // A last line without line end: the line after it all the same.
  zone().SetText("ab\r\ncd");
  Click(POINT{30, 190});
  EXPECT_EQ(SelectionOf(zone()), (Selection{2, 0, 2, 0}));
}

TEST_F(Mouse, ShiftClickExtendsFromTheCaretButOnlyWithoutASelection) {
  zone().SetText("abcdef\r\nabcdef\r\n");
  Click(host().At(0, 1));
  Click(host().At(1, 2), MK_SHIFT);
  EXPECT_EQ(SelectionOf(zone()), (Selection{0, 1, 1, 2}));
  EXPECT_EQ(zone().GetSelRootLine(), 0);
  EXPECT_EQ(zone().GetSelRootChar(), 1);
  EXPECT_EQ(zone().m_CaretShown, 0);
  // With the selection standing, Shift+click places the caret.
  Click(host().At(0, 4), MK_SHIFT);
  EXPECT_EQ(SelectionOf(zone()), (Selection{0, 4, 0, 4}));
  // Before the caret: the ends are put in order.
  Click(host().At(0, 1), MK_SHIFT);
  EXPECT_EQ(SelectionOf(zone()), (Selection{0, 1, 0, 4}));
  EXPECT_EQ(zone().GetSelMobileChar(), 1);
}

TEST_F(Mouse, DraggingMovesTheMobileEndAndRepaintsTheSelection) {
  zone().SetText("abcdef\r\nabcdef\r\nabcdef\r\n");
  host().Paint();
  host().Send(WM_LBUTTONDOWN, MK_LBUTTON, host().At(1, 3));
  EXPECT_EQ(GetCapture(), host().hwnd);
  host().Send(WM_MOUSEMOVE, MK_LBUTTON, host().At(2, 1));
  EXPECT_EQ(SelectionOf(zone()), (Selection{1, 3, 2, 1}));
  host().Send(WM_MOUSEMOVE, MK_LBUTTON, host().At(0, 2));  // back over the root
  EXPECT_EQ(SelectionOf(zone()), (Selection{0, 2, 1, 3}));
  EXPECT_TRUE(host().Cell(0, 2).count(kSelBack));
  EXPECT_FALSE(host().Cell(2, 0).count(kSelBack));
  host().Send(WM_LBUTTONUP, 0, host().At(0, 2));
  EXPECT_EQ(GetCapture(), nullptr);
  // Without the button, or without the capture, a move changes nothing and ends the drag.
  host().Send(WM_LBUTTONDOWN, MK_LBUTTON, host().At(0, 0));
  host().Send(WM_MOUSEMOVE, 0, host().At(1, 1));
  EXPECT_EQ(SelectionOf(zone()), (Selection{0, 0, 0, 0}));
  EXPECT_EQ(zone().m_Dragging, 0);
  host().Send(WM_MOUSEMOVE, MK_LBUTTON, host().At(1, 1));
  EXPECT_EQ(SelectionOf(zone()), (Selection{0, 0, 0, 0}));
}

TEST_F(Mouse, AltClickStartsBlockModeOnlyWhereBlocksAreAllowed) {
  zone().SetText("abcdef\r\nabcdef\r\nabcdef\r\n");
  win::SetKeyDownForTesting(VK_MENU, true);
  host().Send(WM_LBUTTONDOWN, MK_LBUTTON, host().At(0, 1));
  EXPECT_EQ(zone().GetSelectionMode(), 2);
  host().Send(WM_MOUSEMOVE, MK_LBUTTON, host().At(2, 4));
  host().Send(WM_LBUTTONUP, 0, host().At(2, 4));
  EXPECT_EQ(SelectionOf(zone()), (Selection{0, 1, 2, 4}));

  struct Case {
    const char* what;
    void (*refuse)(CTextZone&, HFONT);
  };
  HFONT arial = CreateProportionalFont();
  const Case cases[] = {
      {"proportional font", [](CTextZone& z, HFONT f) { z.SetFont(f); }},
      {"no-block flag", [](CTextZone& z, HFONT) { z.SetNoBlockFlag(1); }},
      {"soft wrap", [](CTextZone& z, HFONT) { z.SetStyle(0x02); }},
  };
  for (const Case& c : cases) {
    PaintHost other(font_);
    other.zone.SetText("abcdef\r\nabcdef\r\n");
    c.refuse(other.zone, arial);
    ASSERT_EQ(other.zone.GetSelectionMode(), 1) << c.what;
    other.Send(WM_LBUTTONDOWN, MK_LBUTTON, other.At(0, 1));
    other.Send(WM_LBUTTONUP, 0, other.At(0, 1));
    EXPECT_EQ(other.zone.GetSelectionMode(), 1) << c.what;
  }
  DeleteObject(arial);
}

TEST_F(Mouse, DraggingOutsideScrollsAtMostEveryFiftyMillisecondsWhileTheMouseRests) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r\n";
  zone().SetText(text.c_str());
  zone().SetSelection(0, 0, 0, 0, 0, 1);
  zone().HandleVScroll(SB_TOP, 0, nullptr);
  win::SetTickCountForTesting(10000);
  host().Send(WM_LBUTTONDOWN, MK_LBUTTON, host().At(0, 0));
  host().Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{50, 250});  // below the zone
  EXPECT_EQ(VerticalPosition(), 1);
  int visible = 200 / zone().m_LineHeight;  // whole lines in the zone
  EXPECT_EQ(zone().m_SelEndLine, visible);
  // The move is posted again and again while the mouse rests; steps wait for the clock.
  EXPECT_EQ(Pump(5), 5);
  EXPECT_EQ(VerticalPosition(), 1);
  win::AdvanceTickCountForTesting(50);
  EXPECT_EQ(Pump(3), 3);
  EXPECT_EQ(VerticalPosition(), 1);
  win::AdvanceTickCountForTesting(1);
  EXPECT_EQ(Pump(3), 3);
  EXPECT_EQ(VerticalPosition(), 2);
  EXPECT_EQ(zone().m_SelEndLine, visible + 1);
  for (int i = 0; i < 4; ++i) {
    win::AdvanceTickCountForTesting(51);
    Pump(1);
  }
  EXPECT_EQ(VerticalPosition(), 6);
  // Left of the zone: two columns a step (the range allows them), and a line up when above it too.
  zone().m_HorzRange = 20;
  zone().HandleHScroll(SB_THUMBPOSITION, 10, nullptr);
  win::AdvanceTickCountForTesting(51);
  host().Send(WM_MOUSEMOVE, MK_LBUTTON, POINT{-5, -5});
  EXPECT_EQ(HorizontalPosition(), 8);
  EXPECT_EQ(VerticalPosition(), 5);
  // The button released: the posted move finds no drag and the posting stops.
  host().Send(WM_LBUTTONUP, 0, POINT{-5, -5});
  win::AdvanceTickCountForTesting(100);
  Pump(10);
  EXPECT_EQ(Pump(10), 0);
  EXPECT_EQ(VerticalPosition(), 5);
}

TEST_F(Mouse, ADoubleClickSelectsTheWordOrOneCharacter) {
  struct Case {
    const char* text;
    int column;  // the cell clicked
    int start, end;
  };
  const Case cases[] = {
      {"x = @@word + 1", 7, 4, 10},  // at-signs belong to the word
      {"select #tmp_1", 9, 7, 13},   // so do '#', '_' and digits
      {"a    b", 2, 2, 3},           // a run of spaces: one space
      {"a + b", 2, 2, 3},            // a lone operator: itself
      {"caf\xe9 ok", 1, 0, 4},       // bytes of 128 and more are word characters
      {"ab   ", 9, 5, 5},            // past the line's end: nothing
  };
  for (const Case& c : cases) {
    zone().SetText((std::string(c.text) + "\r\n").c_str());
    zone().SetSelectionMode(2);
    host().Send(WM_LBUTTONDBLCLK, MK_LBUTTON, host().At(0, c.column));
    EXPECT_EQ(SelectionOf(zone()), (Selection{0, c.start, 0, c.end})) << c.text;
    EXPECT_EQ(zone().GetSelectionMode(), 1) << c.text;
    EXPECT_EQ(zone().GetSelRootChar(), c.start) << c.text;
  }
}

TEST_F(Mouse, ADoubleClickBelowTheTextOnlyRemovesTheSelection) {
  zone().SetText("abc\r\n");
  zone().SetSelection(0, 0, 1, 2, 0, 0);
  host().Send(WM_LBUTTONDBLCLK, MK_LBUTTON, POINT{30, 190});
  EXPECT_EQ(SelectionOf(zone()), (Selection{0, 1, 0, 1}));
}

}  // namespace
