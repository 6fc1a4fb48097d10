/*
 * Checks how logical coordinates become device pixels and back, first on bare points and then
 * through a fill whose pixels are read. Each mapping test sets the map mode before the extents,
 * because MM_TEXT ignores them, except where that very rule is tested. The last test covers the
 * capabilities that screen and memory DCs report.
 */
#include <gtest/gtest.h>
#include <win/gdi.h>

namespace {

// Device = round((logical - windowOrg) * viewportExt / windowExt) + viewportOrg,
// halves away from zero; the inverse for DPtoLP.
TEST(Mapping, AnisotropicRoundsLikeWindows) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  SetWindowExtEx(dc, 254, 254, nullptr);
  SetViewportExtEx(dc, 600, 600, nullptr);
  struct Case {
    int logical, device;
  } cases[] = {{0, 0}, {1, 2}, {2, 5}, {10, 24}, {35, 83}, {254, 600}, {-1, -2}, {-35, -83}, {2970, 7016}};
  for (const Case& c : cases) {
    POINT p{c.logical, c.logical};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, c.device) << c.logical;
    EXPECT_EQ(p.y, c.device) << c.logical;
  }
  // 127 * 600 / 254 = 300 exactly; 0.5 cases round away from zero.
  SetWindowExtEx(dc, 2, 2, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
  // These become 0.5, -0.5, 1.5 and -1.5. Rounding to even would turn 0.5 into 0, and adding a
  // half before rounding down would turn -0.5 into 0.
  POINT halves[] = {{1, -1}, {3, -3}};
  LPtoDP(dc, halves, 2);
  EXPECT_EQ(halves[0].x, 1);
  EXPECT_EQ(halves[0].y, -1);
  EXPECT_EQ(halves[1].x, 2);
  EXPECT_EQ(halves[1].y, -2);
  DeleteDC(dc);
}

TEST(Mapping, OriginsAndTheInverse) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 100, 50, nullptr);
  // A negative window extent with a positive viewport extent turns the y axis over.
  SetWindowExtEx(dc, 10, -20, nullptr);
  SetViewportOrgEx(dc, 7, 9, nullptr);
  SetViewportExtEx(dc, 3, 30, nullptr);
  POINT p{113, 60};
  LPtoDP(dc, &p, 1);
  // (13 * 3 / 10) = 3.9 -> 4, + 7; (10 * 30 / -20) = -15, + 9.
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, -6);
  POINT back{11, -6};
  DPtoLP(dc, &back, 1);
  // (4 * 10 / 3) = 13.33 -> 13, + 100; (-15 * -20 / 30) = 10, + 50.
  EXPECT_EQ(back.x, 113);
  EXPECT_EQ(back.y, 60);
  DeleteDC(dc);
}

TEST(Mapping, TextModeIgnoresExtentsAndIsotropicKeepsUnitsSquare) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetWindowExtEx(dc, 10, 10, nullptr);
  SIZE ext;
  GetWindowExtEx(dc, &ext);
  // The extents just set were ignored, so the default of 1 is still there.
  EXPECT_EQ(ext.cx, 1);
  SetMapMode(dc, MM_ISOTROPIC);
  // The window extent comes first because the viewport is shrunk to fit it. 400 x 200 would give
  // scales of 4 and 2; the smaller one wins, leaving 200 x 200. For 300 x -600 the height shrinks
  // to 300 and keeps its sign.
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 400, 200, nullptr);
  GetViewportExtEx(dc, &ext);
  EXPECT_EQ(ext.cx, 200);
  EXPECT_EQ(ext.cy, 200);
  SetViewportExtEx(dc, 300, -600, nullptr);
  GetViewportExtEx(dc, &ext);
  EXPECT_EQ(ext.cx, 300);
  EXPECT_EQ(ext.cy, -300);
  EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_ISOTROPIC);
  POINT p{5, 5};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 5);
  DeleteDC(dc);
}

// One logical unit is 4 pixels, so the square from 1 to 2 covers device pixels 4 to 7.
TEST(Mapping, LogicalUnitsScaleTheDrawing) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(20, 20, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  SetViewportExtEx(dc, 4, 4, nullptr);
  RECT r{1, 1, 2, 2};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
  // Back in text mode GetPixel takes device pixels, which lets the checks hit both sides of the
  // edges.
  SetMapMode(dc, MM_TEXT);
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 7, 7), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 8, 8), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(DeviceCaps, ScreenAndMemoryDCsReportTheScreen) {
  HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_STRETCHBLT);
  // No bitmap is selected here; the memory DC takes its figures from the screen.
  HDC memory = CreateCompatibleDC(screen);
  EXPECT_EQ(GetDeviceCaps(memory, HORZRES), GetDeviceCaps(screen, HORZRES));
  DeleteDC(memory);
  DeleteDC(screen);
}

}  // namespace
