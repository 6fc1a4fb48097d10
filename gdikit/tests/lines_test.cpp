// Lines, arrows and relief frames: pieces and records on metafile DCs,
// pixels on memory DCs whose display resolution makes one logical unit
// one pixel at zoom 1000, and a dashed line printed to PDF.
#include <gdikit/lines.h>
#include <gdikit/mapping.h>
#include <unistd.h>
#include <win/kernel.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gdikit_fixture.h"

namespace {

using gdikit_test::DrawingTest;
using gdikit_test::MetafileTest;
using gdikit_test::Record;
using gdikit_test::RecordsOf;

// Checks the drawing functions by what they leave behind: records in a metafile, pixels in a
// bitmap, or a page rendered from a PDF. A last argument of 1 draws dashes with the dashed pen
// itself; 0, used on the memory DCs, plots them pixel by pixel. Record tests must Close the
// metafile before looking at it and Open another before drawing again. Pixel tests set the display
// resolution before InitGraphics, which reads it.
constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0, kRed = 0x0000FF;

class LineRecordsTest : public MetafileTest {
 protected:
  // The x of every MoveToEx and LineTo recorded, in order.
  static std::vector<int> Xs(const std::vector<Record>& records, WORD function) {
    std::vector<int> xs;
    for (const Record& r : RecordsOf(records, function)) xs.push_back(r.words.at(0));
    return xs;
  }
};

TEST_F(LineRecordsTest, PenLinesAreCutIntoPiecesInsideTheBand) {
  // A line is cut into equal pieces of at most 3000: 9000 gives three of 3000, 4000 gives two of
  // 2000. What counts is where a piece starts: 20000 to 23000 is drawn, 21000 to 23000 is not.
  struct Case {
    int fromX, toX;
    std::vector<int> moves, lines;
  } cases[] = {
      {0, 9000, {0, 3000, 6000}, {3000, 6000, 9000}},
      {0, 4000, {0, 2000}, {2000, 4000}},
      {17000, 29000, {17000, 20000}, {20000, 23000}},
      {25000, 29000, {}, {}},
      {19000, 23000, {19000}, {21000}},
  };
  for (const Case& c : cases) {
    DrawLine(&meta, POINT{c.fromX, 0}, POINT{c.toX, 0}, GetGDIPen(kBlack, 0, PS_SOLID), 1000, 0, 0, 1);
    const auto records = Close();
    EXPECT_EQ(Xs(records, META_MOVETO), c.moves) << c.fromX << ".." << c.toX;
    EXPECT_EQ(Xs(records, META_LINETO), c.lines) << c.fromX << ".." << c.toX;
    Open();
  }
}

TEST_F(LineRecordsTest, PrintedDashesUseTheDashedPenItself) {
  DrawLine(&meta, POINT{0, 0}, POINT{100, 0}, GetGDIPen(kRed, 0, PS_DASH), 1000, 0, 0, 1);
  DrawLineEx(&meta, POINT{0, 10}, POINT{100, 10}, GetGDIPen(kRed, 0, PS_DOT), 1000, 0, 0, 1);
  const auto records = Close();
  // Plotted dashes would show up as SetPixel records; with the print flag each of these lines is
  // one LineTo with the pen's own style.
  EXPECT_TRUE(RecordsOf(records, META_SETPIXEL).empty());
  EXPECT_EQ(RecordsOf(records, META_LINETO).size(), 2u);
  std::vector<int> styles;
  for (const Record& r : RecordsOf(records, META_CREATEPENINDIRECT)) styles.push_back(r.words.at(0));
  EXPECT_EQ(styles, (std::vector<int>{int(PS_DASH), int(PS_DOT)}));
}

TEST_F(LineRecordsTest, DeviceWidthOfThePen) {
  // 254 dpi at zoom 500: one logical unit is half a device unit.
  DrawLine(&meta, POINT{0, 0}, POINT{10, 0}, GetGDIPen(kRed, 7, PS_SOLID), 500, 0, 0, 1);
  DrawLine(&meta, POINT{0, 0}, POINT{10, 0}, GetGDIPen(kRed, 1, PS_SOLID), 500, 0, 0, 1);
  UndrawLine(&meta, POINT{0, 0}, POINT{10, 0}, GetGDIPen(kRed, 7, PS_SOLID), 500, 0, 0, 1);
  const auto records = Close();
  std::vector<int> widths;
  for (const Record& r : RecordsOf(records, META_CREATEPENINDIRECT)) widths.push_back(r.words.at(1));
  // Drawing 7 x 0.5 = 3.5 gives 4, and 1 x 0.5 gives 1. Erasing takes 3.5 cut to 3 plus 5, so the
  // eraser of 8 is wider than the line of 4 it covers.
  EXPECT_EQ(widths, (std::vector<int>{4, 1, 3 + 5}));
}

TEST_F(LineRecordsTest, ZoomZeroDrawsNothing) {
  RECT frame{0, 0, 100, 100};
  DrawLine(&meta, POINT{0, 0}, POINT{100, 0}, GetGDIPen(kRed, 1, PS_SOLID), 0, 0, 0, 1);
  UndrawLineEx(&meta, POINT{0, 0}, POINT{100, 0}, GetGDIPen(kRed, 1, PS_DASH), 0, 0, 0, 0);
  MoveLine(&meta, POINT{0, 0}, POINT{100, 0}, 0, 0, 0, 1);
  ReliefRect(&meta, &frame, 0, 0, 0, 1);
  const POINT base = DrawArrow(&meta, POINT{0, 0}, POINT{1000, 0}, kRed, 0, 0, 0, 1);
  // The base is in logical units and is worked out even at zoom 0, so a caller can still end its
  // line there.
  EXPECT_EQ(base.x, 29);
  EXPECT_TRUE(Close().empty());
}

TEST_F(LineRecordsTest, ArrowHeadPolygonAtTheTip) {
  const POINT base = DrawArrow(&meta, POINT{100, 100}, POINT{1100, 100}, kRed, 1000, 0, 0, 1);
  EXPECT_EQ(base.x, 129);
  EXPECT_EQ(base.y, 100);
  // Beyond the origin limit nothing is drawn, but the base still comes back.
  const POINT far = DrawArrow(&meta, POINT{30001, 0}, POINT{0, 0}, kRed, 1000, 0, 0, 1);
  EXPECT_EQ(far.x, 30001 - 29);
  const auto records = Close();
  const auto polygons = RecordsOf(records, META_POLYGON);
  ASSERT_EQ(polygons.size(), 1u);
  // The count 3, then the tip at (0,0) and the two base corners, 29 along and 5 to each side. They
  // are relative to the tip, which is why the viewport origin must have been moved to (100,100).
  EXPECT_EQ(polygons[0].words, (std::vector<short>{3, 0, 0, 29, 5, 29, -5}));
  int atTip = 0;
  for (const Record& r : RecordsOf(records, META_SETVIEWPORTORG))
    atTip += r.words == std::vector<short>{100, 100};
  EXPECT_EQ(atTip, 1);
}

TEST(ArrowGeometryTest, LengthsDirectionsAndBases) {
  // The head is half the distance long, up to 30, and along an axis its base lies one unit short
  // of that: 40 apart gives 20 and base 19, 1000 apart gives 30 and base 29. Along (300,400) a
  // step of 29 splits into 17.4 and 23.2, expected as 17 and 23. Coincident ends have no
  // direction, so the tip itself comes back.
  struct Case {
    POINT tip, toward, base;
  } cases[] = {
      {{0, 0}, {40, 0}, {19, 0}},            // length 20
      {{0, 0}, {1000, 0}, {29, 0}},          // length 30
      {{500, 500}, {500, 500}, {500, 500}},  // coincident
      {{0, 0}, {0, 100}, {0, 29}},
      {{0, 0}, {0, -100}, {0, -29}},
      {{0, 0}, {-1000, 0}, {-29, 0}},
      {{0, 0}, {300, 400}, {17, 23}},
      {{-30000, -30000}, {30000, 30000}, {-30000 + 20, -30000 + 20}},
  };
  for (const Case& c : cases) {
    const POINT base = MetaDrawArrow(nullptr, c.tip, c.toward, kRed, 0, 0);
    EXPECT_EQ(base.x, c.base.x) << c.toward.x << "," << c.toward.y;
    EXPECT_EQ(base.y, c.base.y) << c.toward.x << "," << c.toward.y;
  }
}

// A display of 254 dpi: one logical unit is one pixel at zoom 1000.
class PixelTest : public DrawingTest {
 protected:
  // Replaces the 96 dpi set-up of the base class; the inherited TearDown still frees the bitmap
  // made here.
  void SetUp() override {
    win::SetScreenFormat(0, 0, 0, 254);
    InitGraphics();
    MakeMemoryDC(200, 100);
  }
  // The row of pixels y from x0 to x1 as '#' (colour) and '.' (white).
  std::string Row(int y, int x0, int x1, COLORREF color) {
    std::string row;
    for (int x = x0; x < x1; ++x) row += Pixel(x, y) == color ? '#' : Pixel(x, y) == kWhite ? '.' : '?';
    return row;
  }
};

TEST_F(PixelTest, ScreenDashesAndDotsArePlottedPixelByPixel) {
  DrawLine(&memory, POINT{0, 10}, POINT{100, 10}, GetGDIPen(kRed, 0, PS_DASH), 1000, 0, 0, 0);
  DrawLine(&memory, POINT{0, 20}, POINT{20, 20}, GetGDIPen(kRed, 0, PS_DOT), 1000, 0, 0, 0);
  DrawLineEx(&memory, POINT{0, 30}, POINT{10, 30}, GetGDIPen(kRed, 0, PS_SOLID), 1000, 0, 0, 0);
  const std::string on(16, '#'), off(16, '.');
  // Dashes are 16 on and 16 off: 100 pixels hold three periods of 32 and 4 more. Dots are 4 on and
  // 4 off. The last '.' is the end point, which is left out.
  EXPECT_EQ(Row(10, 0, 101, kRed), on + off + on + off + on + off + std::string(4, '#') + '.');
  EXPECT_EQ(Row(20, 0, 21, kRed), "####....####....####.");
  EXPECT_EQ(Row(30, 0, 11, kRed), "##########.");
  EXPECT_EQ(memory.GetMapMode(), MM_ANISOTROPIC);
  UndrawLine(&memory, POINT{0, 10}, POINT{100, 10}, GetGDIPen(kRed, 0, PS_DASH), 1000, 0, 0, 0);
  EXPECT_EQ(Row(10, 0, 101, kRed), std::string(101, '.'));
}

TEST(PlottedPiecesTest, EveryPieceStartsItsPatternAfresh) {
  win::SetScreenFormat(0, 0, 0, 254);
  InitGraphics();
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(1600, 4, 1, 32, nullptr);
  HGDIOBJ previous = ::SelectObject(dc.m_hDC, bitmap);
  RECT all{0, 0, 1600, 4};
  FillRect(dc.m_hDC, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // 1500 device units: two pieces of 750; 750 is 14 into a dash period.
  DrawLineEx(&dc, POINT{0, 1}, POINT{1500, 1}, GetGDIPen(kRed, 0, PS_DASH), 1000, 0, 0, 0);
  // In one pattern 765 (29 into a period) would be off; the second piece
  // starts afresh at 750, so it is on.
  EXPECT_EQ(GetPixel(dc.m_hDC, 749, 1) & 0xFFFFFF, kRed);
  EXPECT_EQ(GetPixel(dc.m_hDC, 765, 1) & 0xFFFFFF, kRed);
  EXPECT_EQ(GetPixel(dc.m_hDC, 766, 1) & 0xFFFFFF, kWhite);
  ::SelectObject(dc.m_hDC, previous);
  // The old bitmap is selected back first, as a bitmap still selected into a DC can't be deleted.
  dc.DeleteDC();
  DeleteObject(bitmap);
  FreeAllGDIObjects();
}

TEST_F(PixelTest, MoveLineTwiceRestoresThePixels) {
  RECT block{40, 0, 80, 100};
  FillRect(memory.m_hDC, &block, GetGDIBrush(0x3366CC, BS_SOLID, 0));
  const std::string before = Row(50, 0, 200, 0x3366CC);
  // The line inverts what is under it, white to black and 0x3366CC to 0xCC9933, so drawing the
  // same line again puts the old pixels back. Both calls need the same points and scale.
  MoveLine(&memory, POINT{10, 50}, POINT{150, 50}, 1000, 0, 0, 0);
  EXPECT_EQ(Pixel(20, 50), kBlack);
  EXPECT_EQ(Pixel(60, 50), 0x3366CC ^ 0xFFFFFF);
  // The inverting mode must not stay on the DC, or later pen drawing would invert too.
  EXPECT_EQ(memory.GetROP2(), R2_COPYPEN);
  MoveLine(&memory, POINT{10, 50}, POINT{150, 50}, 1000, 0, 0, 0);
  EXPECT_EQ(Row(50, 0, 200, 0x3366CC), before);
}

TEST_F(PixelTest, ReliefFrameLines) {
  RECT frame{10, 10, 20, 20};
  ReliefRect(&memory, &frame, 1000, 0, 0, 0);
  const COLORREF dark = 0x808080, light = 0xC0C0C0;
  // Dark lines on the left and top, light ones on the right and bottom, and a black line inside
  // the dark ones at 12. LineTo leaves out its end point, so the corner pixels pin down how far
  // each line reaches.
  struct Case {
    int x, y;
    COLORREF color;
  } cases[] = {
      {10, 19, dark},   {10, 10, dark},   {17, 10, dark},   {11, 18, dark},   {11, 12, dark},
      {17, 11, dark},   {18, 10, light},  {18, 18, light},  {13, 19, light},  {18, 12, light},
      {12, 18, kBlack}, {12, 12, kBlack}, {17, 12, kBlack}, {12, 19, kWhite}, {11, 19, kWhite},
      {18, 19, light},  {15, 15, kWhite}, {19, 10, kWhite},
  };
  for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.color) << c.x << "," << c.y;
  EXPECT_EQ(memory.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_EQ(memory.GetViewportOrg(), CPoint(0, 0));
}

TEST_F(PixelTest, MetaVariantsRecordAndPlayBack) {
  CMetaFileDC meta;
  ASSERT_TRUE(meta.Create());
  // A metafile DC can't answer queries about the device, so these go to the memory DC.
  meta.SetAttribDC(memory.m_hDC);
  RECT frame{100, 10, 110, 20};
  MetaReliefRect(&meta, &frame);
  MetaDrawLineArrow(&meta, POINT{10, 40}, 0, POINT{60, 40}, 1, GetGDIPen(kRed, 1, PS_SOLID), 5, 10);
  HMETAFILE metafile = meta.Close();
  ASSERT_NE(metafile, nullptr);
  PlayMetaFile(memory.m_hDC, metafile);
  DeleteMetaFile(metafile);
  EXPECT_EQ(Pixel(100, 15), 0x808080u);
  // Here the light line is on the last column, 109 of 100 to 110; ReliefRect above has it one
  // column further in, at 18 of 10 to 20.
  EXPECT_EQ(Pixel(109, 15), 0xC0C0C0u);
  EXPECT_EQ(Pixel(108, 15), kWhite);
  EXPECT_EQ(Pixel(102, 15), kBlack);
  // The line ends at the head's base (60 - 24) and the head fills toward
  // the tip, all shifted by (5, 10).
  EXPECT_EQ(Pixel(20, 50), kRed);
  EXPECT_EQ(Pixel(62, 50), kRed);
  EXPECT_EQ(Pixel(66, 50), kWhite);
  EXPECT_EQ(Pixel(20, 40), kWhite);
}

TEST_F(PixelTest, ArrowedLinesAndTheirErasing) {
  HPEN pen = GetGDIPen(kRed, 0, PS_SOLID);
  DrawLineArrow(&memory, POINT{10, 50}, 1, POINT{150, 50}, 1, pen, 1000, 0, 0, 0);
  EXPECT_EQ(Pixel(80, 50), kRed);
  EXPECT_EQ(Pixel(14, 50), kRed);   // inside the first head
  EXPECT_EQ(Pixel(146, 50), kRed);  // inside the second head
  UndrawLineArrow(&memory, POINT{10, 50}, 1, POINT{150, 50}, 1, pen, 1000, 0, 0, 0);
  EXPECT_EQ(Row(50, 0, 200, kRed), std::string(200, '.'));
  // No head at the start, so the dashes begin at 10: 10 to 25 are on and 26 to 41 off, which puts
  // 30 in a gap.
  DrawLineArrowEx(&memory, POINT{10, 70}, 0, POINT{150, 70}, 1, GetGDIPen(kRed, 0, PS_DASH), 1000, 0, 0, 0);
  EXPECT_EQ(Pixel(10, 70), kRed);
  EXPECT_EQ(Pixel(30, 70), kWhite);
  UndrawLineArrowEx(&memory, POINT{10, 70}, 0, POINT{150, 70}, 1, GetGDIPen(kRed, 0, PS_DASH), 1000, 0, 0, 0);
  EXPECT_EQ(Row(70, 0, 200, kRed), std::string(200, '.'));
}

// The dashed pen drawn on a printed page, rendered back to pixels.
TEST(PrintedDashTest, DashedPenOnAPdfPage) {
  const auto folder = std::filesystem::temp_directory_path() / ("gdikit-dash-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string pdf = (folder / "dash.pdf").string();
  // The positions below count on 300 dpi, here and in pdftoppm's -r 300, so that a printer pixel
  // is an image pixel.
  WriteProfileString("Dash PDF", "Resolution", "300");
  InitGraphics();
  CDC printer;
  ASSERT_TRUE(printer.CreateDC("pdf", "Dash PDF", pdf.c_str(), nullptr));
  ASSERT_GT(printer.StartDoc("dash"), 0);
  printer.StartPage();
  InitMappingMode(&printer, 1000, 1);
  HPEN dashed = GetGDIPen(kBlack, 0, PS_DASH);
  DrawLine(&printer, POINT{100, 200}, POINT{1900, 200}, dashed, 1000, 0, 0, 1);
  printer.EndPage();
  printer.EndDoc();
  printer.DeleteDC();
  const std::string prefix = (folder / "page").string();
  ASSERT_EQ(std::system(("pdftoppm -r 300 -gray -f 1 -l 1 '" + pdf + "' '" + prefix + "'").c_str()), 0);
  std::string pgm;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".pgm") pgm = entry.path().string();
  ASSERT_FALSE(pgm.empty());
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  // Skips the single whitespace byte after the header; without this the pixels would be read one
  // byte off.
  in.get();
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height);
  in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  // Row 200 x 300 / 254 = 236; the line runs from x 118 to 2244.
  int dark = 0, runs = 0;
  bool inRun = false;
  // Stays at least 12 pixels inside both ends, so all 2100 columns lie on the line.
  for (int x = 130; x < 2230; ++x) {
    int darkest = 255;
    for (int y = 232; y <= 240; ++y) darkest = std::min<int>(darkest, pixels[size_t(y) * width + x]);
    const bool isDark = darkest < 200;
    dark += isDark;
    if (isDark && !inRun) ++runs;
    inRun = isDark;
  }
  EXPECT_GT(runs, 10) << "dashes, not one solid line";
  // Between 525 and 1890 dark columns are accepted, so a line that is mostly missing or solid
  // fails.
  EXPECT_GT(dark, 2100 / 4);
  EXPECT_LT(dark, 2100 * 9 / 10);
  std::filesystem::remove_all(folder);
  FreeAllGDIObjects();
}

}  // namespace
