/*
 * Checks the life of GDI handles: creation values read back through GetObject, selection into a
 * DC, and deletion. Handles are checked at lookup, so a deleted or made-up one gives a failure
 * result. Stock objects outlive DeleteObject, while a bitmap stays locked to the DC it is selected
 * in. Tests therefore put the previous object back before they delete their own.
 */
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/gdi_surface.h>

#include <cstring>

namespace {

TEST(GdiObjects, GetObjectReturnsCreationValues) {
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

  HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(9, 8, 7));
  LOGBRUSH lb{};
  GetObject(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbColor, RGB(9, 8, 7));
  EXPECT_EQ(lb.lbHatch, static_cast<uintptr_t>(HS_CROSS));

  HFONT font = CreateFont(-35, 0, 900, 0, FW_BOLD, 1, 1, 0, ANSI_CHARSET, OUT_TT_PRECIS, 17, PROOF_QUALITY,
                          VARIABLE_PITCH, "Arial");
  LOGFONT lf{};
  GetObject(font, sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -35);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfClipPrecision, 17);
  EXPECT_STREQ(lf.lfFaceName, "Arial");

  HBITMAP mono = CreateBitmap(17, 3, 1, 1, nullptr);
  BITMAP bm{};
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 17);
  EXPECT_EQ(bm.bmHeight, 3);
  // 17 pixels at 1 bit need 3 bytes, and rows are rounded up to whole 16-bit words, which gives 4.
  EXPECT_EQ(bm.bmWidthBytes, 4);
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);

  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(font),
                    static_cast<HGDIOBJ>(mono)})
    EXPECT_TRUE(DeleteObject(o));
  EXPECT_EQ(win::LiveGdiObjects(), 0u);
}

// Deleting a stock object reports success but leaves it valid, so code may delete a handle without
// knowing where it came from. A second delete of an ordinary object fails, and GetObject then
// gives 0.
TEST(GdiObjects, StockObjectsSurviveDeletionAndDeletedHandlesAreInvalid) {
  HGDIOBJ black = GetStockObject(BLACK_PEN);
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_TRUE(win::IsGdiObject(black));
  EXPECT_EQ(GetStockObject(BLACK_PEN), black);
  EXPECT_EQ(GetStockObject(99), nullptr);

  HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(win::IsGdiObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  LOGBRUSH lb;
  EXPECT_EQ(GetObject(brush, sizeof lb, &lb), 0);
}

// A new DC starts with the black stock pen. Selecting returns the pen it replaces, and an unknown
// handle gives null.
TEST(GdiObjects, SelectObjectReturnsThePreviousObject) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ first = SelectObject(dc, red);
  EXPECT_EQ(first, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, first), red);
  EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x12345)), nullptr);
  DeleteObject(red);
  DeleteDC(dc);
}

TEST(GdiObjects, SelectedBitmapCannotBeDeletedOrSelectedTwice) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(a, bitmap);
  // A memory DC starts with a bitmap of its own, which is what makes it possible to take this one
  // out again.
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(SelectObject(b, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));
  // Putting the old bitmap back releases this one, so the same delete that just failed now
  // succeeds.
  SelectObject(a, old);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(a);
  DeleteDC(b);
}

}  // namespace
