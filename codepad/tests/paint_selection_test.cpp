// Painting in pixels: a selected line's colours, the zero-width block bar,
// the selected line end, the band to the edge and the clipping to the zone.
#include <gtest/gtest.h>

#include <memory>

#include "paint_host.h"

using namespace codepad_test;

namespace {

bool Has(const std::set<COLORREF>& colours, COLORREF c) { return colours.count(c) != 0; }

// The zone in a fixed-pitch test font: Liberation Mono or the stock SYSTEM_FIXED_FONT.
class Painting : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    font_ = GetParam() ? CreateMonoFont() : nullptr;
    host_ =
        std::make_unique<PaintHost>(font_ ? font_ : static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
  }
  void TearDown() override {
    host_.reset();
    if (font_) DeleteObject(font_);
  }
  PaintHost& host() { return *host_; }
  CTextZone& zone() { return host_->zone; }

  // A normal text cell: text colour on the background, nothing of the selection's.
  void ExpectNormal(int line, int column) {
    auto cell = host().Cell(line, column);
    EXPECT_TRUE(Has(cell, kBack)) << line << "," << column;
    EXPECT_FALSE(Has(cell, kSelBack)) << line << "," << column;
    EXPECT_FALSE(Has(cell, kSelText)) << line << "," << column;
  }
  void ExpectSelected(int line, int column) {
    auto cell = host().Cell(line, column);
    EXPECT_TRUE(Has(cell, kSelBack)) << line << "," << column;
    EXPECT_FALSE(Has(cell, kBack)) << line << "," << column;
    EXPECT_FALSE(Has(cell, kText)) << line << "," << column;
  }

 private:
  HFONT font_ = nullptr;
  std::unique_ptr<PaintHost> host_;
};

TEST_P(Painting, ASelectedRunTakesTheSelectionsColours) {
  zone().SetText("WWWWWW\r\nWWWWWW\r\n");
  zone().SetSelection(0, 0, 1, 4, 0, 0);
  host().Paint();
  ExpectNormal(0, 0);
  for (int column : {1, 2, 3}) {
    ExpectSelected(0, column);
    EXPECT_TRUE(Has(host().Cell(0, column), kSelText)) << column;
  }
  EXPECT_TRUE(Has(host().Cell(0, 4), kText));
  ExpectNormal(0, 4);
  ExpectNormal(1, 0);
  // The band right of the text, the line end and the lines past the text are background.
  EXPECT_EQ(host().Colours(host().X(0, 6), 0, 400, host().Top(2)), std::set<COLORREF>{kBack});
  EXPECT_EQ(host().Colours(0, host().Top(3), 400, 200), std::set<COLORREF>{kBack});
}

TEST_P(Painting, ASelectionOverSeveralLinesSwitchesAtBothEnds) {
  zone().SetText("abcd\r\nefgh\r\nijkl\r\n");
  zone().SetSelection(0, 2, 2, 1, 0, 0);
  host().Paint();
  ExpectNormal(0, 1);
  ExpectSelected(0, 2);
  ExpectSelected(1, 0);
  ExpectSelected(1, 3);
  ExpectSelected(2, 0);
  ExpectNormal(2, 1);
}

TEST_P(Painting, ASelectedLineEndShowsOneCellOrTheBandToTheEdge) {
  struct Case {
    DWORD style;
    int selectedUpTo;  // pixels right of the text that are selected
  };
  int w = zone().m_CharWidth, h = zone().m_LineHeight;
  zone().SetText("abcd\r\nefgh");
  int end = host().X(0, 4);
  for (Case c : {Case{0, w}, Case{0x10, 400 - end}}) {
    zone().SetStyle(c.style);
    zone().SetText("abcd\r\nefgh");
    zone().SetSelection(0, 1, 2, 1, 0, 0);
    host().Paint();
    EXPECT_EQ(host().Colours(end, 0, end + c.selectedUpTo, h), std::set<COLORREF>{kSelBack}) << c.style;
    if (end + c.selectedUpTo < 400) {
      EXPECT_EQ(host().Colours(end + c.selectedUpTo, 0, 400, h), std::set<COLORREF>{kBack}) << c.style;
    }
    // The end line's selection stops inside the text: nothing after it.
    EXPECT_EQ(host().Colours(host().X(1, 1), h, 400, 2 * h).count(kSelBack), 0u) << c.style;
  }
}

TEST_P(Painting, ALineWithoutLineEndShowsNoSelectedCell) {
  zone().SetStyle(0x02);  // soft wrap: the first piece has no carriage return
  zone().SetMaxWidth(zone().m_CharWidth * 4 + 2);
  zone().SetText("abcdefgh\r\n");
  ASSERT_EQ(zone().GetLineCount(), 2);
  zone().SetSelection(0, 1, 2, 2, 0, 0);
  host().Paint();
  ExpectSelected(0, 3);
  EXPECT_EQ(host().Colours(host().X(0, 4), 0, 400, zone().m_LineHeight), std::set<COLORREF>{kBack});
}

TEST_P(Painting, AZeroWidthBlockIsATwoPixelBar) {
  zone().SetText("abcd\r\nabcd\r\nabcd\r\nabcd\r\n");
  zone().SetSelection(0, 2, 2, 2, 2, 0);
  ASSERT_EQ(zone().TestSelection(), 1);
  host().Paint();
  int x = host().X(0, 2), h = zone().m_LineHeight;
  for (int line = 0; line < 4; ++line) {
    int top = host().Top(line);
    auto bar = host().Colours(x - 1, top, x + 1, top + h);
    if (line <= 2) {
      EXPECT_EQ(bar, std::set<COLORREF>{kSelBack}) << line;
      EXPECT_FALSE(Has(host().Colours(x - 2, top, x - 1, top + h), kSelBack)) << line;
      EXPECT_FALSE(Has(host().Colours(x + 1, top, x + 2, top + h), kSelBack)) << line;
    } else {
      EXPECT_FALSE(Has(bar, kSelBack)) << line;
    }
  }
}

TEST_P(Painting, ABlockIsDrawnOnTheTabExpandedLine) {
  zone().SetTabWidth(-4);
  zone().SetText("\tWW\r\nxxxxxxxx\r\n");
  zone().SetSelection(0, 1, 2, 5, 2, 0);  // columns 2 to 4: two of the tab's spaces and a "W"
  host().Paint();
  ExpectNormal(0, 1);
  ExpectSelected(0, 2);
  ExpectSelected(0, 3);
  ExpectSelected(0, 4);
  EXPECT_TRUE(Has(host().Cell(0, 4), kSelText));
  ExpectNormal(0, 5);
  EXPECT_TRUE(Has(host().Cell(0, 5), kText));
  ExpectSelected(1, 2);
  ExpectNormal(1, 5);
}

TEST_P(Painting, AFreeCaretSelectionPastTheTextIsDrawnOnPadding) {
  zone().SetStyle(0x20);
  zone().SetText("ab\r\nabcdefgh\r\n");
  zone().SetSelection(0, 0, 1, 6, 0, 0);
  host().Paint();
  ExpectNormal(0, 0);
  ExpectSelected(0, 1);
  ExpectSelected(0, 5);  // a padding space, selected
  ExpectNormal(0, 6);
}

INSTANTIATE_TEST_SUITE_P(Fonts, Painting, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "LiberationMono" : "SystemFixed"; });

TEST(PaintClipping, NothingIsDrawnOutsideTheZoneAndTheCaretComesBack) {
  HFONT font = CreateMonoFont();
  {
    PaintHost host(font, RECT{24, 10, 300, 150});
    CTextZone& zone = host.zone;
    zone.SetText(std::string(60, 'W').c_str());
    zone.HandleHScroll(SB_THUMBPOSITION, 1, nullptr);  // the text now starts left of the zone
    zone.SetSelection(0, 0, 2, 2, 0, 1);
    HDC dc = GetDC(host.hwnd);
    RECT all{0, 0, 400, 200};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(host.hwnd, dc);
    ASSERT_EQ(zone.m_CaretShown, 1);
    host.Paint();
    EXPECT_EQ(host.Colours(0, 0, 24, 200), std::set<COLORREF>{RGB(255, 0, 0)});
    EXPECT_EQ(host.Colours(300, 0, 400, 200), std::set<COLORREF>{RGB(255, 0, 0)});
    EXPECT_EQ(host.Colours(24, 0, 300, 10), std::set<COLORREF>{RGB(255, 0, 0)});
    EXPECT_EQ(host.Colours(24, 150, 300, 200), std::set<COLORREF>{RGB(255, 0, 0)});
    EXPECT_FALSE(Has(host.Colours(24, 10, 300, 150), RGB(255, 0, 0)));
    EXPECT_EQ(zone.m_CaretShown, 1);
    EXPECT_EQ(win::GetCaretStateForTesting().hideCount, 0);
  }
  DeleteObject(font);
}

}  // namespace
