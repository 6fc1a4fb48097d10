// Where the scroll state lives: a scroll-bar control, the window's own bar, or the internal counters.
#include <gtest/gtest.h>
#include <mfc/controls.h>

#include <string>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line\r\n";
  return text;
}

using ScrollBars = HostedZone;

TEST_F(ScrollBars, AControlGivenByTheHostTakesTheVerticalState) {
  HWND barWindow = CreateWindow("SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 380, 0, 20, 200,
                                hwnd_, nullptr, nullptr, nullptr);
  ASSERT_NE(barWindow, nullptr);
  CScrollBar bar;
  bar.Attach(barWindow);
  zone.SetScrollbars(&bar, nullptr);
  zone.SetReservedTopLines(1);
  zone.SetText(Lines(30).c_str());
  int lo = 0, hi = 0;
  bar.GetScrollRange(&lo, &hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(hi, 29);  // the last line index
  zone.HandleVScroll(SB_TOP, 0, &bar);
  EXPECT_EQ(bar.GetScrollPos(), -1);
  zone.HandleVScroll(SB_LINEDOWN, 0, &bar);
  zone.HandleVScroll(SB_LINEDOWN, 0, &bar);
  EXPECT_EQ(bar.GetScrollPos(), 1);
  EXPECT_EQ(zone.GetVScrollOffset(), zone.m_LineHeight);
  EXPECT_EQ(zone.m_VertPos, 0);  // the internal counter stays unused
  zone.SetScrollbars(nullptr, nullptr);
  bar.Detach();
  DestroyWindow(barWindow);
}

TEST_F(ScrollBars, TheWindowsOwnBarWhenItHasOne) {
  SetWindowLong(hwnd_, GWL_STYLE, GetWindowLong(hwnd_, GWL_STYLE) | WS_VSCROLL);
  zone.SetText(Lines(40).c_str());
  int lo = 0, hi = 0;
  GetScrollRange(hwnd_, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 39);
  zone.HandleVScroll(SB_TOP, 0, nullptr);
  zone.HandleVScroll(SB_THUMBPOSITION, 12, nullptr);
  EXPECT_EQ(GetScrollPos(hwnd_, SB_VERT), 12);
  EXPECT_EQ(zone.GetVScrollOffset(), 12 * zone.m_LineHeight);
  zone.SetText("");  // the position is clamped into the new range
  EXPECT_EQ(GetScrollPos(hwnd_, SB_VERT), 0);
}

TEST_F(ScrollBars, TheHorizontalRangeGrowsWithTheLongestLine) {
  zone.SetText((std::string(100, 'x') + "\r\nshort").c_str());
  zone.UpdateHScrollBar(0, 0x7FFFFFFF);
  EXPECT_EQ(zone.m_HorzRange, 100);
  zone.SetSelection(1, 1, 0, 0, 0, 0);
  zone.RemoveLines(0, 1);
  zone.UpdateHScrollBar(0, 0);  // a part of the text never lowers the range
  EXPECT_EQ(zone.m_HorzRange, 100);
  zone.UpdateHScrollBar(0, 0x7FFFFFFF);
  EXPECT_EQ(zone.m_HorzRange, 5);
}

}  // namespace
