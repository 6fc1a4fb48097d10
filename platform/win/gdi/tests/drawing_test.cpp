/*
 * Draws lines, shapes, hatches and clipped fills on a fresh white Canvas and reads the pixels
 * back, comparing them with exact colours or with a picture of '#' and '.'. The LineDDA and region
 * tests need no canvas and check coordinates and return codes instead. A pen or brush that a test
 * creates and selects is swapped for the previous object before it is deleted. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>
#include <win/gdi.h>

#include <vector>

#include "canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A line includes its start but not its end, which lets joined segments meet without painting a
// pixel twice. The current position still moves to the unpainted end. The cases go right, left,
// down, diagonally, and leftwards on a shallow slope, since an end rule can hold in one direction
// and fail in another.
TEST(Lines, LastPixelIsNotPainted) {
  struct Case {
    POINT from, to;
  } cases[] = {{{1, 1}, {6, 1}}, {{6, 2}, {1, 2}}, {{2, 0}, {2, 5}}, {{0, 0}, {5, 5}}, {{7, 0}, {1, 3}}};
  for (const Case& c : cases) {
    Canvas canvas(10, 8);
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    LineTo(canvas.dc(), c.to.x, c.to.y);
    EXPECT_EQ(canvas.at(c.from.x, c.from.y), kBlack);
    EXPECT_EQ(canvas.at(c.to.x, c.to.y), kWhite) << c.to.x << "," << c.to.y;
    POINT current;
    GetCurrentPositionEx(canvas.dc(), &current);
    EXPECT_EQ(current.x, c.to.x);
  }
}

// From x = 1 to x = 6 the painted pixels are 1 to 5, five in a row, and the rows above and below
// stay white.
TEST(Lines, HorizontalLineCoversExactlyItsPixels) {
  Canvas canvas(8, 3);
  MoveToEx(canvas.dc(), 1, 1, nullptr);
  LineTo(canvas.dc(), 6, 1);
  EXPECT_EQ(canvas.rows(0, 0, 8, 3), "........\n.#####..\n........\n");
}

// The LPARAM carries the address of the caller's vector, which must stay alive until LineDDA
// returns.
void CollectPoint(int x, int y, LPARAM data) {
  reinterpret_cast<std::vector<POINT>*>(data)->push_back({x, y});
}

// From (0,0) to (4,2) x is the longer axis, so there is one point for each x from 0 to 3. A line
// whose ends coincide has only its excluded last point, so the callback is not called.
TEST(Lines, LineDDAVisitsEveryPointButTheLast) {
  std::vector<POINT> points;
  LineDDA(0, 0, 4, 2, CollectPoint, reinterpret_cast<LPARAM>(&points));
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points.front().x, 0);
  EXPECT_EQ(points.back().x, 3);
  for (size_t i = 1; i < points.size(); ++i) EXPECT_EQ(points[i].x, points[i - 1].x + 1);
  points.clear();
  LineDDA(3, 3, 3, 3, CollectPoint, reinterpret_cast<LPARAM>(&points));
  EXPECT_TRUE(points.empty());
}

// The pattern is 18 pixels on and 6 off. The second dash starts at 24 and is cut at 40 after 16
// pixels.
TEST(Lines, DashedPenLeavesGaps) {
  Canvas canvas(40, 1);
  HPEN dash = CreatePen(PS_DASH, 1, kBlack);
  HGDIOBJ old = SelectObject(canvas.dc(), dash);
  // In opaque mode the gaps would be painted with the background colour; here they show the
  // untouched canvas.
  SetBkMode(canvas.dc(), TRANSPARENT);
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 40, 0);
  EXPECT_EQ(canvas.rows(0, 0, 40, 1), "##################......################\n");
  SelectObject(canvas.dc(), old);
  DeleteObject(dash);
}

// Mixes pen and destination bits with three raster operations. The steps build on each other: the
// XOR check expects the pixel at (2,2) to be back at its first colour.
TEST(Rop2, NotTwiceRestoresAndXorAndMergePenNotCombine) {
  Canvas canvas(6, 6);
  SetPixel(canvas.dc(), 2, 2, RGB(10, 200, 30));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x0F, 0xF0, 0x55));
  HGDIOBJ old = SelectObject(canvas.dc(), pen);
  // SetROP2 returns the mode it replaces, which on a new DC is R2_COPYPEN.
  EXPECT_EQ(SetROP2(canvas.dc(), R2_NOT), R2_COPYPEN);
  // R2_NOT ignores the pen colour and inverts what is there: (10, 200, 30) becomes (245, 55, 225)
  // and white becomes black. The second pass inverts again and restores both.
  for (int pass = 0; pass < 2; ++pass) {
    MoveToEx(canvas.dc(), 0, 2, nullptr);
    LineTo(canvas.dc(), 6, 2);
    if (pass == 0) {
      EXPECT_EQ(canvas.at(2, 2), RGB(245, 55, 225));
      EXPECT_EQ(canvas.at(0, 2), kBlack);
    }
  }
  EXPECT_EQ(canvas.at(2, 2), RGB(10, 200, 30));
  EXPECT_EQ(canvas.at(0, 2), kWhite);

  SetROP2(canvas.dc(), R2_XORPEN);
  MoveToEx(canvas.dc(), 0, 2, nullptr);
  LineTo(canvas.dc(), 6, 2);
  EXPECT_EQ(canvas.at(2, 2), RGB(10 ^ 0x0F, 200 ^ 0xF0, 30 ^ 0x55));

  // Pen OR (NOT destination).
  SetROP2(canvas.dc(), R2_MERGEPENNOT);
  // Row 4 is still white, so NOT destination is 0 and the result is the plain pen colour.
  MoveToEx(canvas.dc(), 0, 4, nullptr);
  LineTo(canvas.dc(), 6, 4);
  EXPECT_EQ(canvas.at(1, 4), RGB(0x0F, 0xF0, 0x55));
  SelectObject(canvas.dc(), old);
  DeleteObject(pen);
}

// The right and bottom edges are exclusive: a rectangle to (6,5) has its last outline pixel at
// (5,4).
TEST(Shapes, RectangleOutlineAndFillFollowTheWindowsRules) {
  Canvas canvas(8, 6);
  HBRUSH gray = CreateSolidBrush(RGB(128, 128, 128));
  HGDIOBJ oldBrush = SelectObject(canvas.dc(), gray);
  Rectangle(canvas.dc(), 1, 1, 6, 5);
  EXPECT_EQ(canvas.at(1, 1), kBlack);
  EXPECT_EQ(canvas.at(5, 4), kBlack);
  EXPECT_EQ(canvas.at(6, 4), kWhite);
  EXPECT_EQ(canvas.at(2, 2), RGB(128, 128, 128));
  EXPECT_EQ(canvas.at(4, 3), RGB(128, 128, 128));
  // Without a pen the fill stops one pixel short on the right and bottom.
  HGDIOBJ oldPen = SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  // Paints over the first rectangle, whose outline would otherwise show up in the rows. The fill
  // without a pen then covers x 1 to 4 and y 1 to 3.
  RECT all{0, 0, 8, 6};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  Rectangle(canvas.dc(), 1, 1, 6, 5);
  EXPECT_EQ(canvas.rows(0, 0, 8, 6), "........\n.####...\n.####...\n.####...\n........\n........\n");
  SelectObject(canvas.dc(), oldPen);
  SelectObject(canvas.dc(), oldBrush);
  DeleteObject(gray);
}

TEST(Shapes, HollowBrushLeavesTheInside) {
  Canvas canvas(8, 8);
  SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
  Ellipse(canvas.dc(), 0, 0, 8, 8);
  EXPECT_EQ(canvas.at(4, 4), kWhite);
  EXPECT_EQ(canvas.at(0, 4), kBlack);
  RoundRect(canvas.dc(), 0, 0, 8, 8, 4, 4);
  EXPECT_EQ(canvas.at(4, 0), kBlack);
  EXPECT_EQ(canvas.at(4, 4), kWhite);
}

// The outline closes from the last point back to the first. The slanted edge is x + y = 11, so
// (3,3) lies inside with 6 and (9,9) outside with 18.
TEST(Shapes, PolygonIsFilledAndOutlined) {
  Canvas canvas(12, 12);
  SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(canvas.dc(), red);
  POINT triangle[] = {{1, 1}, {10, 1}, {1, 10}};
  Polygon(canvas.dc(), triangle, 3);
  EXPECT_EQ(canvas.at(3, 3), kBlack);
  EXPECT_EQ(canvas.at(5, 1), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(1, 10), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(9, 9), kWhite);
  SelectObject(canvas.dc(), old);
  DeleteObject(red);
}

// The hatch line falls on row 4 of the 8-pixel pattern. Row 3 is a gap, which takes the background
// colour in opaque mode and keeps the destination in transparent mode.
TEST(Shapes, HatchedBrushPaintsItsPatternAndTheBackgroundWhenOpaque) {
  Canvas canvas(8, 8);
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, kBlack);
  RECT all{0, 0, 8, 8};
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  FillRect(canvas.dc(), &all, hatch);
  EXPECT_EQ(canvas.at(3, 4), kBlack);
  EXPECT_EQ(canvas.at(3, 3), RGB(0, 0, 255));
  SetBkMode(canvas.dc(), TRANSPARENT);
  // Removes the blue of the first fill, so that a white gap afterwards shows the hatch left it
  // alone.
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(canvas.dc(), &all, hatch);
  EXPECT_EQ(canvas.at(3, 3), kWhite);
  DeleteObject(hatch);
}

TEST(Clipping, DrawingStaysInsideTheClipRectangle) {
  Canvas canvas(10, 10);
  IntersectClipRect(canvas.dc(), 2, 2, 5, 5);
  RECT all{0, 0, 10, 10};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(canvas.at(2, 2), kBlack);
  // GetPixel reports CLR_INVALID outside the clip region, whatever the bitmap holds there. The
  // real colour can be read only after the clip is taken off.
  EXPECT_EQ(canvas.at(5, 5), CLR_INVALID);
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 5);
  // A null region removes the clipping.
  SelectClipRgn(canvas.dc(), nullptr);
  EXPECT_EQ(canvas.at(5, 5), kWhite);
  EXPECT_EQ(canvas.at(1, 1), kWhite);
}

// Taking b from a leaves an L shape, which no single rectangle can describe, hence COMPLEXREGION.
// The common part is the plain rectangle (5,5)-(10,10), which the offset of (1,2) moves to start
// at (6,7). A region XORed with itself is empty.
TEST(Regions, CombineOffsetAndTest) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into an existing region, so the destination is created first; its old
  // contents are replaced.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(r, 2, 2));
  EXPECT_FALSE(PtInRegion(r, 7, 7));
  EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  OffsetRgn(r, 1, 2);
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 6);
  EXPECT_EQ(box.top, 7);
  HRGN empty = CreateRectRgn(0, 0, 10, 10);
  EXPECT_EQ(CombineRgn(empty, a, a, RGN_XOR), NULLREGION);
  for (HRGN h : {a, b, r, empty}) DeleteObject(h);
}

}  // namespace
