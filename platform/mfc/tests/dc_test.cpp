// CDC over memory and metafile DCs: settings reach both DCs, queries come
// from the attribute DC, drawing from the output DC; drawing objects.
#include <gtest/gtest.h>
#include <mfc/dc.h>
#include <mfc/wnd.h>

namespace {

class CMemoryDC : public CDC {
 public:
  // A colour bitmap: one compatible with the screen, not with the new
  // memory DC's one-bit bitmap.
  CMemoryDC(int width, int height) {
    CreateCompatibleDC(nullptr);
    const HDC screen = ::GetDC(nullptr);
    bitmap_.Attach(::CreateCompatibleBitmap(screen, width, height));
    ::ReleaseDC(nullptr, screen);
    old_ = SelectObject(&bitmap_);
  }
  ~CMemoryDC() override { SelectObject(old_); }

 private:
  CBitmap bitmap_;
  CBitmap* old_;
};

TEST(CDC, FillSolidRectPaintsTheColourAndKeepsItAsBackground) {
  CMemoryDC dc(20, 20);
  dc.FillSolidRect(2, 3, 5, 4, RGB(10, 200, 30));
  EXPECT_EQ(dc.GetPixel(2, 3), RGB(10, 200, 30));
  EXPECT_EQ(dc.GetPixel(6, 6), RGB(10, 200, 30));
  EXPECT_NE(dc.GetPixel(7, 6), RGB(10, 200, 30));  // right and bottom edges are outside
  EXPECT_NE(dc.GetPixel(6, 7), RGB(10, 200, 30));
  EXPECT_EQ(dc.GetBkColor(), RGB(10, 200, 30));
}

TEST(CDC, SelectObjectGivesThePreviousObjectAndStockObjectsComeBack) {
  {
    CMemoryDC dc(4, 4);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&red);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(dc.SelectObject(old), &red);  // its own object, not a temporary
    CGdiObject* stock = dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(dc.SelectStockObject(WHITE_BRUSH)->m_hObject, GetStockObject(NULL_BRUSH));
    dc.SelectObject(stock);
  }
  AfxDeleteTempMaps();  // after the DC: it holds temporaries until then
}

TEST(CDC, SettingsGoToBothDcsAndQueriesToTheAttributeDc) {
  CMemoryDC attrib(10, 10);
  CMetaFileDC meta;
  ASSERT_TRUE(meta.Create());
  EXPECT_EQ(meta.SetMapMode(MM_TEXT), 0);  // no attribute DC yet: nothing answers
  meta.SetAttribDC(attrib.m_hDC);
  meta.SetMapMode(MM_ANISOTROPIC);
  meta.SetWindowExt(100, 100);
  meta.SetViewportExt(10, 10);
  EXPECT_EQ(attrib.GetMapMode(), MM_ANISOTROPIC);
  CPoint p(50, 70);
  meta.LPtoDP(&p);
  EXPECT_EQ(p, CPoint(5, 7));
  CSize s(30, 40);
  meta.LPtoDP(&s);
  EXPECT_EQ(s, CSize(3, 4));
  const CSize text = meta.GetTextExtent("Wide", 4);
  EXPECT_GT(text.cx, 0);  // measured by the attribute DC
  const int saved = meta.SaveDC();
  meta.SetMapMode(MM_TEXT);
  EXPECT_TRUE(meta.RestoreDC(saved));
  EXPECT_EQ(attrib.GetMapMode(), MM_ANISOTROPIC);
  meta.SetAttribDC(nullptr);
  HMETAFILE recorded = meta.Close();
  ASSERT_NE(recorded, nullptr);
  DeleteMetaFile(recorded);
  attrib.SetMapMode(MM_TEXT);
}

TEST(CDC, ARecordedMetafilePlaysTheDrawingBack) {
  CMemoryDC screen(10, 10);
  CMetaFileDC meta;
  ASSERT_TRUE(meta.Create());
  meta.SetAttribDC(screen.m_hDC);
  CBrush blue(RGB(0, 0, 255));
  const CRect r(1, 1, 4, 4);
  meta.FillRect(&r, &blue);
  meta.SetAttribDC(nullptr);
  HMETAFILE recorded = meta.Close();
  EXPECT_NE(screen.GetPixel(2, 2), RGB(0, 0, 255));  // recording draws nothing
  PlayMetaFile(screen.m_hDC, recorded);
  EXPECT_EQ(screen.GetPixel(2, 2), RGB(0, 0, 255));
  EXPECT_NE(screen.GetPixel(4, 4), RGB(0, 0, 255));
  DeleteMetaFile(recorded);
}

TEST(CGdiObject, AttachDetachAndTemporaryObjects) {
  const HBRUSH raw = CreateSolidBrush(RGB(1, 2, 3));
  CGdiObject* temp = CGdiObject::FromHandle(raw);
  EXPECT_EQ(CGdiObject::FromHandle(raw), temp);
  CBrush own;
  EXPECT_TRUE(own.Attach(raw));
  EXPECT_EQ(CGdiObject::FromHandle(raw), &own);
  LOGBRUSH lb{};
  EXPECT_EQ(own.GetObject(sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  EXPECT_EQ(own.Detach(), raw);
  EXPECT_FALSE(own.DeleteObject());
  DeleteObject(raw);
  CRgn a, b;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 20, 20);
  EXPECT_EQ(a.CombineRgn(&a, &b, RGN_DIFF), COMPLEXREGION);
  EXPECT_FALSE(a.PtInRegion(6, 6));
  EXPECT_TRUE(a.PtInRegion(2, 8));
}

}  // namespace
