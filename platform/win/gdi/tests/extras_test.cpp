// Tabbed text extents and output, ScrollDC regions and pixels, module and
// system icons, and the capability hook for tests.
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/icons.h>

#include <cstring>
#include <string>
#include <vector>

#include "canvas.h"

namespace {

// A negative height asks for the character height rather than the cell height. The widths and the
// line height of 112 expected by the tab tests depend on this size and face. The caller must
// delete the font.
HFONT TestFont() {
  return CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 17, PROOF_QUALITY,
                    VARIABLE_PITCH, "Liberation Sans");
}

// Keeps a canvas with the test font selected. The font is created with the members, before SetUp
// selects it, and TearDown puts the old font back before deleting it, while the canvas is still
// alive.
class Tabbed : public ::testing::Test {
 protected:
  void SetUp() override { old_ = SelectObject(canvas_.dc(), font_); }
  void TearDown() override {
    SelectObject(canvas_.dc(), old_);
    DeleteObject(font_);
  }
  Canvas canvas_{600, 120};
  HFONT font_ = TestFont();
  HGDIOBJ old_ = nullptr;
};

// A tab moves to the next stop strictly beyond the text so far. With no stops given that is 8 * 50
// = 400, plus 50 for the last 'x', giving 450. With {50}, the first 'x' ends exactly on the stop,
// so the tab goes on to 100. With {60, 100}, the second 'x' ends at 110, past the last stop, so
// the tab adds a space: 110 + 28 + 50 = 188.
TEST_F(Tabbed, ExtentsFollowTheStops) {
  // In this font 'x' is 50 wide, a space 28, the average character 50 and a line 112 high.
  struct Case {
    const char* text;
    std::vector<INT> stops;
    WORD width;
  };
  const Case cases[] = {
      {"", {}, 0},
      {"x\tx", {}, 450},     // a stop every 8 average characters
      {"x\tx", {120}, 170},  // one stop: one every 120
      {"x\t\tx", {120}, 290},
      {"x\t", {50}, 100},           // a stop the text reaches is passed
      {"x\tx\tx", {60, 200}, 250},  // the stops themselves
      {"x\tx\tx", {60, 100}, 188},  // past the last stop a tab is a space
      {"\t", {120}, 120},
  };
  for (const Case& c : cases) {
    const DWORD extent =
        GetTabbedTextExtent(canvas_.dc(), c.text, static_cast<int>(strlen(c.text)),
                            static_cast<int>(c.stops.size()), c.stops.empty() ? nullptr : c.stops.data());
    EXPECT_EQ(LOWORD(extent), c.width) << c.text << " " << c.stops.size();
    // The height comes from the font, so even the empty string reports a full line.
    EXPECT_EQ(HIWORD(extent), 112) << c.text;
  }
  // Without a DC or without text the result is 0, even if the count says 3 characters.
  EXPECT_EQ(GetTabbedTextExtent(nullptr, "x", 1, 0, nullptr), 0u);
  EXPECT_EQ(GetTabbedTextExtent(canvas_.dc(), nullptr, 3, 0, nullptr), 0u);
}

// Stops count from the origin argument, not from where the text starts. With x = 30 and origin 0
// the second letter starts at 120 and ends at 170, so the width is 170 - 30 = 140. With origin 30
// the stop moves to 150 and the width is 200 - 30 = 170.
TEST_F(Tabbed, OutputPutsTheTextAfterATabAtTheStopFromTheOrigin) {
  const INT stop = 120;
  struct Case {
    int x;
    int origin;
    WORD width;
    int secondX;  // where the text after the tab starts
  };
  const Case cases[] = {{30, 0, 140, 120}, {30, 30, 170, 150}, {0, 0, 170, 120}};
  for (const Case& c : cases) {
    // The second canvas gets the two letters by separate TextOut calls at the expected places, so
    // the comparison doesn't depend on the shape of the glyph.
    Canvas tabbed(600, 120), expected(600, 120);
    HGDIOBJ a = SelectObject(tabbed.dc(), font_);
    HGDIOBJ b = SelectObject(expected.dc(), font_);
    SetBkMode(tabbed.dc(), TRANSPARENT);
    SetBkMode(expected.dc(), TRANSPARENT);
    const LONG result = TabbedTextOut(tabbed.dc(), c.x, 0, "x\tx", 3, 1, &stop, c.origin);
    EXPECT_EQ(LOWORD(result), c.width);
    EXPECT_EQ(HIWORD(result), 112);
    TextOut(expected.dc(), c.x, 0, "x", 1);
    TextOut(expected.dc(), c.secondX, 0, "x", 1);
    // The furthest text ends at x = 200, so 300 columns take in both letters and the space after
    // them.
    EXPECT_EQ(tabbed.rows(0, 40, 300, 100), expected.rows(0, 40, 300, 100)) << c.x << "," << c.origin;
    SelectObject(tabbed.dc(), a);
    SelectObject(expected.dc(), b);
  }
}

RECT Box(HRGN region) {
  RECT r{};
  GetRgnBox(region, &r);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Scrolls a canvas holding one black square and checks both the moved pixels and the area left
// uncovered. In the second case the area 10 to 50 moves right by 15, which uncovers x 10 to 25 and
// takes the square from 20-30 to 35-45. ScrollDC only reports the uncovered area; it doesn't erase
// it.
TEST(ScrollDC, MovesPixelsAndGivesTheUncoveredRegion) {
  struct Case {
    int dx, dy;
    // The two flags tell a missing rectangle, passed as null, from an empty one.
    bool hasScroll;
    RECT scroll;
    bool hasClip;
    RECT clip;
    RECT update;
    POINT black;  // a pixel of the moved square
    POINT white;  // a pixel the square left
  };
  const Case cases[] = {
      {0, -10, false, {}, false, {}, {0, 50, 100, 60}, {25, 15}, {25, 25}},
      {15, 0, true, {10, 10, 50, 50}, true, {10, 10, 50, 50}, {10, 10, 25, 50}, {40, 25}, {32, 25}},
      {10, 0, true, {0, 0, 100, 60}, true, {0, 0, 50, 60}, {0, 0, 10, 60}, {35, 25}, {22, 25}},
      {0, 20, true, {20, 20, 30, 30}, false, {}, {20, 20, 30, 30}, {25, 45}, {25, 35}},
      {200, 0, false, {}, false, {}, {0, 0, 100, 60}, {25, 25}, {5, 5}},
  };
  for (const Case& c : cases) {
    Canvas canvas(100, 60);
    const RECT square{20, 20, 30, 30};
    FillRect(canvas.dc(), &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The region must exist before the call, which replaces its contents.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT updateRect{};
    ASSERT_TRUE(ScrollDC(canvas.dc(), c.dx, c.dy, c.hasScroll ? &c.scroll : nullptr,
                         c.hasClip ? &c.clip : nullptr, update, &updateRect));
    EXPECT_TRUE(Same(updateRect, c.update))
        << c.dx << "," << c.dy << ": " << updateRect.left << "," << updateRect.top << "," << updateRect.right
        << "," << updateRect.bottom;
    EXPECT_TRUE(Same(Box(update), c.update));
    HRGN expected = CreateRectRgnIndirect(&c.update);
    // Equal boxes would also fit a region with holes, so the shape itself is compared too.
    EXPECT_TRUE(EqualRgn(update, expected));
    DeleteObject(expected);
    DeleteObject(update);
    // A shift of 200 on a canvas 100 wide brings no pixels in. The whole area is reported, but the
    // old square is still there, so the white check doesn't apply.
    if (c.dx < 100) {
      EXPECT_EQ(canvas.at(c.black.x, c.black.y), RGB(0, 0, 0)) << c.dx << "," << c.dy;
      EXPECT_EQ(canvas.at(c.white.x, c.white.y), RGB(255, 255, 255)) << c.dx << "," << c.dy;
    } else {
      EXPECT_EQ(canvas.at(c.black.x, c.black.y), RGB(0, 0, 0));  // nothing moved in, nothing painted
    }
  }
  EXPECT_FALSE(ScrollDC(nullptr, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

// The rectangles passed in are logical, but the update rectangle comes back in device units: the 5
// uncovered columns are 0 to 5, not 10 to 15.
TEST(ScrollDC, HonoursTheLogicalOrigin) {
  Canvas canvas(100, 60);
  SetWindowOrgEx(canvas.dc(), 10, 0, nullptr);
  const RECT scroll{10, 0, 60, 60};  // device 0..50
  RECT updateRect{};
  ASSERT_TRUE(ScrollDC(canvas.dc(), 5, 0, &scroll, &scroll, nullptr, &updateRect));
  EXPECT_TRUE(Same(updateRect, RECT{0, 0, 5, 60}));
}

constexpr COLORREF R = RGB(255, 0, 0);
constexpr COLORREF B = RGB(0, 0, 255);
// Two rows of two pixels: red and blue on top, blue and red below. A 1 in the mask makes a pixel
// transparent, here the whole right column.
const COLORREF kPixels[4] = {R, B, B, R};
const BYTE kMask[4] = {0, 1, 0, 1};

// Registers one icon under a number with a mask and one under a name without, then follows them
// through lookup, drawing, destruction and replacement. Repeated lookups must give the same
// handle, and icons are found only under the module they were registered for.
TEST(Icons, ModuleIconsAreFoundByNumberAndNameAndDrawnWithTheirMask) {
  auto module = reinterpret_cast<HINSTANCE>(0x5150);
  const IconResource icons[] = {{137, nullptr, 2, 2, kPixels, kMask}, {0, "Logo", 2, 2, kPixels, nullptr}};
  win::RegisterIcons(module, icons, 2);
  // A resource number travels as the pointer value itself; "#137" is the same number written as
  // text.
  HICON byNumber = win::FindIcon(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(137)));
  ASSERT_NE(byNumber, nullptr);
  EXPECT_EQ(win::FindIcon(module, "#137"), byNumber);
  EXPECT_EQ(win::FindIcon(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(137))), byNumber);
  // Names match without regard to case: the icon was registered as "Logo".
  HICON byName = win::FindIcon(module, "LOGO");
  ASSERT_NE(byName, nullptr);
  EXPECT_NE(byName, byNumber);
  EXPECT_EQ(win::FindIcon(module, "other"), nullptr);
  EXPECT_EQ(win::FindIcon(module, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(138))), nullptr);
  EXPECT_EQ(win::FindIcon(reinterpret_cast<HINSTANCE>(0x5151), "Logo"), nullptr);
  int width = 0, height = 0;
  EXPECT_TRUE(win::GetIconSize(byNumber, &width, &height));
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);

  Canvas canvas(8, 8);
  EXPECT_TRUE(DrawIcon(canvas.dc(), 3, 4, byNumber));
  EXPECT_EQ(canvas.at(3, 4), R);
  EXPECT_EQ(canvas.at(4, 4), RGB(255, 255, 255));  // transparent
  EXPECT_EQ(canvas.at(3, 5), B);
  EXPECT_EQ(canvas.at(4, 5), RGB(255, 255, 255));
  // Without a mask the right column is painted too, so (1,0) is blue.
  EXPECT_TRUE(DrawIcon(canvas.dc(), 0, 0, byName));
  EXPECT_EQ(canvas.at(1, 0), B);
  // A value that is no icon handle is refused by both drawing and destroying, as is drawing to a
  // null DC.
  EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, reinterpret_cast<HICON>(0x77)));
  EXPECT_FALSE(DrawIcon(nullptr, 0, 0, byName));
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(0x77)));
  EXPECT_TRUE(DestroyIcon(byName));

  // A registration under the same number replaces the picture.
  const IconResource replacement{137, nullptr, 1, 1, kPixels + 1, nullptr};
  win::RegisterIcons(module, &replacement, 1);
  // The icon is looked up again instead of using the earlier handle. The first picture was 2 wide,
  // so a width of 1 shows that the new one is found.
  HICON replaced = win::FindIcon(module, "#137");
  ASSERT_TRUE(win::GetIconSize(replaced, &width, &height));
  EXPECT_EQ(width, 1);
}

// A null module stands for the system, which has icons at the five numbers 32512 to 32516 only.
// The handle is stable between lookups, and the size can be asked for without a height pointer. A
// name in text form finds nothing.
TEST(Icons, SystemIconsExistForTheStandardNumbersOnly) {
  for (uintptr_t id = 32512; id <= 32516; ++id) {
    HICON icon = win::FindIcon(nullptr, reinterpret_cast<LPCSTR>(id));
    ASSERT_NE(icon, nullptr) << id;
    EXPECT_EQ(win::FindIcon(nullptr, reinterpret_cast<LPCSTR>(id)), icon);
    int width = 0;
    EXPECT_TRUE(win::GetIconSize(icon, &width, nullptr));
    EXPECT_EQ(width, 32);
  }
  EXPECT_EQ(win::FindIcon(nullptr, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(32517))), nullptr);
  EXPECT_EQ(win::FindIcon(nullptr, "IDI_HAND"), nullptr);
}

// An override belongs to one DC: the second keeps its original resolution. The value 0 counts as a
// real override, which lets a test switch off the raster capabilities.
TEST(DeviceCaps, TestsSetTheValuesOfOneDeviceContext) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  const int original = GetDeviceCaps(a, LOGPIXELSX);
  EXPECT_TRUE(win::SetDeviceCapsForTesting(a, LOGPIXELSX, 600));
  EXPECT_TRUE(win::SetDeviceCapsForTesting(a, RASTERCAPS, 0));
  EXPECT_EQ(GetDeviceCaps(a, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(a, RASTERCAPS), 0);
  EXPECT_EQ(GetDeviceCaps(b, LOGPIXELSX), original);
  EXPECT_FALSE(win::SetDeviceCapsForTesting(nullptr, LOGPIXELSX, 1));
  DeleteDC(a);
  DeleteDC(b);
}

}  // namespace
