// Point conversions, object origins, scroll ranges, DC resets, bitmap sizes
// and paths, and the default printer's page.
#include <gdikit/mapping.h>
#include <unistd.h>
#include <win/kernel.h>
#include <win/user.h>

#include <filesystem>

#include "gdikit_fixture.h"

namespace {

using gdikit_test::DrawingTest;
using gdikit_test::MetafileTest;
using gdikit_test::Records;
using gdikit_test::RecordsOf;

// Checks conversions between logical units, 254 to the inch, and device units, along with the
// calls that build on them. Where the conversion calls end in an int argument, 0 takes the shared
// resolution, 96 after DrawingTest::SetUp, and 1 asks the DC itself. The tests therefore override
// the DC's caps when they want other numbers. Fixtures supply what a group needs: a memory DC
// here, a window with an 800 x 600 client area for scrolling, a private profile folder for
// printers. The base SetUp runs first in the derived drawing fixtures, since their own steps build
// on it.
class MappingTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    MakeMemoryDC(64, 64);
  }
};

// Zoom 1000 is full size, and offsets are added after scaling: 254 x 96 / 254 + 10 = 106. The
// small and negative cases pin the rounding, which adds 127, divides by 254 and truncates: 1 gives
// 223 / 254 = 0, 2 gives 319 / 254 = 1, and -254 gives -24257 / 254 = -95 rather than -96.
TEST_F(MappingTest, LogicalAndDevicePointsConvertBothWays) {
  struct Case {
    POINT logical;
    unsigned zoom;
    int offsetX, offsetY;
    POINT device;
  } cases[] = {
      {{254, 508}, 1000, 0, 0, {96, 192}},    {{1, 1}, 1000, 0, 0, {0, 0}},
      {{2, 2}, 1000, 0, 0, {1, 1}},           {{254, 508}, 2000, 0, 0, {192, 384}},
      {{254, 508}, 1000, 10, -5, {106, 187}}, {{-254, -508}, 1000, 0, 0, {-95, -191}},
  };
  for (const Case& c : cases) {
    POINT p = c.logical;
    LPtoDPEx(&memory, &p, 1, c.zoom, c.offsetX, c.offsetY, 0);
    EXPECT_EQ(p.x, c.device.x) << c.logical.x << " at " << c.zoom;
    EXPECT_EQ(p.y, c.device.y) << c.logical.y << " at " << c.zoom;
  }
  // The way back takes the offset off before scaling: 187 + 5 = 192, then 192 x 254 / 96 = 508.
  POINT back[2] = {{96, 192}, {106, 187}};
  DPtoLPEx(&memory, &back[0], 1, 1000, 0, 0, 0);
  DPtoLPEx(&memory, &back[1], 1, 1000, 10, -5, 0);
  EXPECT_EQ(back[0].x, 254);
  EXPECT_EQ(back[0].y, 508);
  EXPECT_EQ(back[1].x, 254);
  EXPECT_EQ(back[1].y, 508);
}

TEST_F(MappingTest, OwnResolutionAsksTheDC) {
  // Different values per axis show that x and y are scaled by their own resolutions; swapped or
  // shared caps would fail.
  win::SetDeviceCapsForTesting(memory.m_hDC, LOGPIXELSX, 600);
  win::SetDeviceCapsForTesting(memory.m_hDC, LOGPIXELSY, 300);
  POINT p{254, 254};
  LPtoDPEx(&memory, &p, 1, 1000, 0, 0, 1);
  EXPECT_EQ(p.x, 600);
  EXPECT_EQ(p.y, 300);
  // Here the DC gets the same scale as a ratio of extents, 254 logical units to 600 x 300 device
  // units.
  InitMappingMode(&memory, 1000, 1);
  EXPECT_EQ(memory.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_EQ(memory.GetWindowExt(), CSize(254, 254));
  EXPECT_EQ(memory.GetViewportExt(), CSize(600, 300));
  EXPECT_EQ(memory.GetViewportOrg(), CPoint(0, 0));
}

TEST_F(MappingTest, ZoomZeroChangesNothing) {
  POINT p{254, 508};
  LPtoDPEx(&memory, &p, 1, 0, 5, 5, 0);
  DPtoLPEx(&memory, &p, 1, 0, 5, 5, 0);
  EXPECT_EQ(p.x, 254);
  EXPECT_EQ(p.y, 508);
  InitMappingMode(&memory, 0, 0);
  EXPECT_EQ(memory.GetMapMode(), MM_TEXT);
  EXPECT_EQ(SetObjectOrg(&memory, 10, 10, 0, 0, 0, 0), 0);
  // Starting at -1 proves that the sizes are written as 0 and not just left alone.
  int width = -1, height = -1;
  HBITMAP small = CreateBitmap(96, 96, 1, 32, nullptr);
  GetBitmapDimensions(small, &width, &height, 0);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  DeleteObject(small);
}

// A plain TEST, so DrawingTest::SetUp does not run and the DC is made and deleted here. With a
// last argument of 0 the resolution is not taken from the DC, and while it is zero the calls back
// out: points stay, SetObjectOrg gives 0, the mode stays MM_TEXT and bitmap sizes become 0.
TEST(MappingBeforeInitGraphics, ZeroResolutionChangesNothing) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  POINT p{96, 192};
  DPtoLPEx(&dc, &p, 1, 1000, 0, 0, 0);
  LPtoDPEx(&dc, &p, 1, 1000, 0, 0, 0);
  EXPECT_EQ(p.x, 96);
  EXPECT_EQ(p.y, 192);
  EXPECT_EQ(SetObjectOrg(&dc, 1, 1, 1000, 0, 0, 0), 0);
  InitMappingMode(&dc, 1000, 0);
  EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
  HBITMAP bitmap = CreateBitmap(96, 96, 1, 32, nullptr);
  int width = -1, height = -1;
  GetBitmapDimensions(bitmap, &width, &height, 1000);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
  DeleteObject(bitmap);
  dc.DeleteDC();
}

TEST_F(MappingTest, ObjectOriginsStopAt30000DeviceUnits) {
  // At 254 dots per inch and zoom 1000 one logical unit is one device unit, so the arguments below
  // read directly against the limit.
  win::SetDeviceCapsForTesting(memory.m_hDC, LOGPIXELSX, 254);
  win::SetDeviceCapsForTesting(memory.m_hDC, LOGPIXELSY, 254);
  InitMappingMode(&memory, 1000, 1);
  EXPECT_EQ(SetObjectOrg(&memory, 30000, 0, 1000, 0, 0, 1), 1);
  EXPECT_EQ(memory.GetViewportOrg(), CPoint(30000, 0));
  // A refused origin must leave the DC as it was, so the viewport origin is read again after the
  // failure.
  EXPECT_EQ(SetObjectOrg(&memory, 30001, 0, 1000, 0, 0, 1), 0);
  EXPECT_EQ(memory.GetViewportOrg(), CPoint(30000, 0));
  // (254 x -30001 + 127) / 254 rounds toward zero to -30000: accepted.
  EXPECT_EQ(SetObjectOrg(&memory, 0, -30001, 1000, 0, 0, 1), 1);
  EXPECT_EQ(memory.GetViewportOrg(), CPoint(0, -30000));
  // (254 x -30002 + 127) / 254 truncates to -30001, one past the limit.
  EXPECT_EQ(SetObjectOrg(&memory, 0, -30002, 1000, 0, 0, 1), 0);
  EXPECT_EQ(memory.GetViewportOrg(), CPoint(0, -30000));
  // This global is added to x before the limit is tested: 29990 + 11 = 30001 is refused, while 100
  // - 20 + 11 = 91 passes. It has no part in y: 50 + 7 = 57.
  nXBmpOffset = 11;
  EXPECT_EQ(SetObjectOrg(&memory, 29990, 0, 1000, 0, 0, 1), 0);
  EXPECT_EQ(SetObjectOrg(&memory, 100, 50, 1000, -20, 7, 1), 1);
  EXPECT_EQ(memory.GetViewportOrg(), CPoint(91, 57));
  // The value outlives the test, so leaving 11 here would shift the x origins of later ones.
  nXBmpOffset = 0;
}

TEST_F(MappingTest, ResetLeavesDeviceUnitsAndStockObjects) {
  // The mode, both origins and the three selected objects are moved off their defaults first, so
  // that a reset which missed one of them would show.
  InitMappingMode(&memory, 1000, 0);
  memory.SetWindowOrg(5, 5);
  SetObjectOrg(&memory, 254, 254, 1000, 0, 0, 0);
  ::SelectObject(memory.m_hDC, GetGDIPen(0xFF, 3, PS_SOLID));
  ::SelectObject(memory.m_hDC, GetGDIBrush(0xFF, BS_SOLID, 0));
  ::SelectObject(memory.m_hDC, *GetGDIFont(std::string("Arial").data(), 10, 0, 0, 0, 0));
  ResetDCA(&memory);
  EXPECT_EQ(memory.GetMapMode(), MM_TEXT);
  EXPECT_EQ(memory.GetViewportOrg(), CPoint(0, 0));
  EXPECT_EQ(memory.GetWindowOrg(), CPoint(0, 0));
  EXPECT_EQ(GetCurrentObject(memory.m_hDC, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(memory.m_hDC, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(memory.m_hDC, OBJ_FONT), GetStockObject(SYSTEM_FONT));
}

// The expected sizes are the truncated quotient plus one: 96 x 254 / 96 = 254 gives 255, and 1 x
// 254 / 96 = 2 gives 3. Zoom divides, so 2000 halves 254 to 127 and gives 128. The large widths
// guard against overflow: 20000 x 254 x 1000 does not fit in 32 bits.
TEST_F(MappingTest, BitmapSizesInLogicalUnits) {
  struct Case {
    int pixels;
    unsigned zoom;
    int logical;
  } cases[] = {{96, 1000, 255}, {10000, 1000, 26459}, {96, 2000, 128}, {1, 1000, 3}, {20000, 500, 105834}};
  for (const Case& c : cases) {
    HBITMAP wide = CreateBitmap(c.pixels, 2, 1, 32, nullptr);
    ASSERT_NE(wide, nullptr);
    int width = 0, height = 0;
    GetBitmapDimensions(wide, &width, &height, c.zoom);
    EXPECT_EQ(width, c.logical) << c.pixels << " at " << c.zoom;
    DeleteObject(wide);
  }
}

// The raster caps count only when printing: the first case has none and still draws. A printing DC
// with RC_STRETCHBLT stretches the 96-pixel picture directly. With RC_BITBLT alone the source is
// already 255 wide, the size of the target, so the scaling took place beforehand. With neither, no
// blit is recorded.
TEST_F(MetafileTest, BitmapPathFollowsRasterCaps) {
  HBITMAP picture = CreateBitmap(96, 48, 1, 32, nullptr);
  struct Case {
    int printing;
    int caps;
    int sourceWidth;  // 0: nothing drawn
  } cases[] = {
      {0, 0, 96},
      {1, RC_STRETCHBLT | RC_BITBLT, 96},
      {1, RC_BITBLT, 255},
      {1, 0, 0},
  };
  for (const Case& c : cases) {
    HDC dc = CreateMetaFile(nullptr);
    win::SetDeviceCapsForTesting(dc, RASTERCAPS, c.caps);
    win::SetDeviceCapsForTesting(dc, PLANES, 1);
    win::SetDeviceCapsForTesting(dc, BITSPIXEL, 32);
    // Counted after the metafile DC exists and before it is closed, so the difference covers
    // DrawBitmap alone.
    const size_t live = win::LiveGdiObjects();
    DrawBitmap(dc, 40, 50, picture, 1000, c.printing);
    EXPECT_EQ(win::LiveGdiObjects(), live) << "temporary objects are deleted";
    HMETAFILE metafile = CloseMetaFile(dc);
    const auto blits = RecordsOf(Records(metafile), META_STRETCHBLT);
    DeleteMetaFile(metafile);
    if (c.sourceWidth == 0) {
      EXPECT_TRUE(blits.empty()) << c.caps;
      continue;
    }
    ASSERT_EQ(blits.size(), 1u) << c.caps;
    const auto& w = blits[0].words;
    ASSERT_GE(w.size(), 6u);
    EXPECT_EQ(w[0], 40);
    EXPECT_EQ(w[1], 50);
    // The target has the logical size of the picture: 96 x 254 / 96 + 1 = 255 wide and 48 x 254 /
    // 96 + 1 = 128 high.
    EXPECT_EQ(w[2], 255);
    EXPECT_EQ(w[3], 128);
    EXPECT_EQ(w[4], c.sourceWidth) << "printing " << c.printing << " caps " << c.caps;
  }
  DeleteObject(picture);
}

class ScrollingTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "GDIKIT_VIEW";
    RegisterClass(&wc);
    window = CreateWindowEx(0, "GDIKIT_VIEW", "", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, 800,
                            600, nullptr, nullptr, nullptr, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    // The scroll bars take part of the 800 x 600 window, so it grows by just what the client area
    // lacks. The expected ranges depend on the exact client size, hence the fatal checks after it.
    MoveWindow(window, 0, 0, 800 + (800 - client.right), 600 + (600 - client.bottom), FALSE);
    GetClientRect(window, &client);
    ASSERT_EQ(client.right, 800);
    ASSERT_EQ(client.bottom, 600);
  }
  void TearDown() override {
    DestroyWindow(window);
    DrawingTest::TearDown();
  }
  void SetBar(int bar, int minimum, int maximum, int position) {
    // The range goes first because SetScrollPos clamps to the current one; the other way round, a
    // position such as -30 could be lost.
    SetScrollRange(window, bar, minimum, maximum, FALSE);
    SetScrollPos(window, bar, position, FALSE);
  }
  void ExpectBar(int bar, int minimum, int maximum, int position) {
    int low = 0, high = 0;
    GetScrollRange(window, bar, &low, &high);
    EXPECT_EQ(low, minimum);
    EXPECT_EQ(high, maximum);
    EXPECT_EQ(GetScrollPos(window, bar), position);
  }
  bool Invalidated() {
    RECT update{};
    // FALSE asks for no background erase, and reading the update region does not validate it.
    return GetUpdateRect(window, &update, FALSE) != FALSE;
  }

  HWND window = nullptr;
};

TEST_F(ScrollingTest, OffsetsAreMinusEightTimesThePositions) {
  SetBar(SB_HORZ, -10, 10, 3);
  SetBar(SB_VERT, -10, 10, -2);
  int x = 0, y = 0;
  GetViewportOffsets(window, &x, &y);
  EXPECT_EQ(x, -24);
  EXPECT_EQ(y, 16);
}

// The limits fit steps of 8 pixels with 4 spare steps at each end: 11338 / 8 + 4 = 1421. The
// maximum is lower by one client size, 800 / 8 = 100 or 600 / 8 = 75, giving 1321 and 1346.
TEST_F(ScrollingTest, RangesCoverTheDiagramAndPositionsRescale) {
  // x: 96 x 30000 / 254 = 11338 pixels each side; y alike with 600 pixels.
  SetBar(SB_HORZ, -1421, 1321, 100);
  SetBar(SB_VERT, -1421, 1346, -30);
  ComputeScrollingRanges(window, 1000, 0);
  ExpectBar(SB_HORZ, -1421, 1321, 100);
  ExpectBar(SB_VERT, -1421, 1346, -30);
  ComputeScrollingRanges(window, 2000, 0);
  // The position is rescaled by the ratio of range widths, 5576 to 2742, with 4 added before and
  // taken off after: 104 x 5576 / 2742 = 211, so 207.
  ExpectBar(SB_HORZ, -2838, 2738, 104 * 5576 / 2742 - 4);
}

// A range of width 0 offers nothing to scale by, so the middle is used: (-1421 + 1321) / 2 = -50.
TEST_F(ScrollingTest, AnEmptyOldRangePutsThePositionInTheMiddle) {
  SetBar(SB_HORZ, 0, 0, 0);
  ComputeScrollingRanges(window, 1000, 0);
  int low = 0, high = 0;
  GetScrollRange(window, SB_HORZ, &low, &high);
  EXPECT_EQ(low, -1421);
  EXPECT_EQ(GetScrollPos(window, SB_HORZ), (low + high) / 2);
}

TEST_F(ScrollingTest, KeptPositionsOutsideTheRangeAreClampedAndRepainted) {
  SetBar(SB_HORZ, -5000, 5000, 200);
  SetBar(SB_VERT, -5000, 5000, 10);
  // Clears what creating and moving the window left to paint, so that Invalidated reports only the
  // calls below.
  ValidateRect(window, nullptr);
  ComputeScrollingRanges(window, 1000, 1);
  ExpectBar(SB_HORZ, -1421, 1321, 200);
  EXPECT_FALSE(Invalidated());
  SetBar(SB_HORZ, -5000, 5000, 3000);
  ComputeScrollingRanges(window, 1000, 1);
  ExpectBar(SB_HORZ, -1421, 1321, 1321);
  ExpectBar(SB_VERT, -1421, 1346, 10);
  EXPECT_TRUE(Invalidated());
}

TEST_F(ScrollingTest, ZoomZeroLeavesTheBars) {
  SetBar(SB_HORZ, -7, 7, 3);
  ComputeScrollingRanges(window, 0, 0);
  ExpectBar(SB_HORZ, -7, 7, 3);
}

// Each case keeps its profile in its own folder.
class DefaultPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and neighbouring cases out of each other's
    // profile.
    home = std::filesystem::temp_directory_path() /
           ("gdikit-printer-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home);
    setenv("CORVANT_HOME", home.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(home); }
  std::filesystem::path home;
};

// Sizes are in tenths of a millimetre, so 2100 x 2970 is A4. A missing device entry and an empty
// one lead to the same default.
TEST_F(DefaultPrinterTest, NoPrinterGivesA4) {
  int width = 0, height = 0;
  GetDefaultPrinterFormat(&width, &height);
  EXPECT_EQ(width, 2100);
  EXPECT_EQ(height, 2970);
  WriteProfileString("windows", "device", "");
  GetDefaultPrinterFormat(&width, &height);
  EXPECT_EQ(width, 2100);
  EXPECT_EQ(height, 2970);
}

TEST_F(DefaultPrinterTest, PdfPrinterGivesItsPrintableArea) {
  const std::string folder = (home / "out").string();
  WriteProfileString("Office PDF", "Resolution", "600");
  WriteProfileString("Office PDF", "Paper", "A4");
  // The entry holds printer name, driver and output folder, parted by commas; the name must match
  // the section written above.
  WriteProfileString("windows", "device", ("Office PDF,pdf," + folder).c_str());
  int width = 0, height = 0;
  GetDefaultPrinterFormat(&width, &height);
  // A4 at 600 dpi: 4960 x 7015 dots.
  EXPECT_EQ(width, 4960 * 254 / 600);
  EXPECT_EQ(height, 7015 * 254 / 600);
}

}  // namespace
