// CPoint, CSize and CRect: the Windows point, size and rectangle with
// their arithmetic. Left and top are inside a rectangle, right and bottom
// outside.
#pragma once

#include <win/geometry.h>

#include <algorithm>
#include <utility>

// Adds arithmetic to the plain Windows structures by deriving from them without new fields or
// virtual functions, so that objects and structures can be used in each other's place. Named
// functions and compound operators change the object itself, while the binary operators return a
// new value. In the rectangle class the operators rest on OffsetRect, IntersectRect, UnionRect and
// EqualRect, so a change to one of those changes its operators too. Coordinates are not checked
// for overflow, and sides may end up reversed, which counts as empty until NormalizeRect is
// called.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx, int cy) : SIZE{cx, cy} {}
  CSize(SIZE s) : SIZE(s) {}          // NOLINT
  // Takes x as the width and y as the height, so a point can serve as its distance from the
  // origin.
  CSize(POINT p) : SIZE{p.x, p.y} {}  // NOLINT

  bool operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  bool operator!=(SIZE s) const { return !(*this == s); }
  void operator+=(SIZE s) { cx += s.cx, cy += s.cy; }
  void operator-=(SIZE s) { cx -= s.cx, cy -= s.cy; }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
  CPoint(POINT p) : POINT(p) {}          // NOLINT
  CPoint(SIZE s) : POINT{s.cx, s.cy} {}  // NOLINT
  // From a DWORD packed as a mouse message's lParam (x low, y high, signed).
  explicit CPoint(DWORD packed)
      : POINT{static_cast<SHORT>(packed & 0xFFFF), static_cast<SHORT>((packed >> 16) & 0xFFFF)} {}

  void Offset(int dx, int dy) { x += dx, y += dy; }
  void Offset(POINT p) { Offset(p.x, p.y); }
  void Offset(SIZE s) { Offset(s.cx, s.cy); }
  bool operator==(POINT p) const { return x == p.x && y == p.y; }
  bool operator!=(POINT p) const { return !(*this == p); }
  void operator+=(SIZE s) { Offset(s); }
  void operator-=(SIZE s) { Offset(-s.cx, -s.cy); }
  void operator+=(POINT p) { Offset(p); }
  void operator-=(POINT p) { Offset(-p.x, -p.y); }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  // Point minus size stays a point, while point minus point gives a size: (10,20) less the point
  // (4,5) is the size 6 by 15.
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // The difference of two points is a size.
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

// Holds just the four sides; width, height and corners are worked out from them on each call.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  // Reads through the pointer at once, so it must not be null.
  CRect(LPCRECT r) : RECT(*r) {}     // NOLINT
  // The far corner is the near one plus the size: (10,20) with 30 by 40 gives 10,20,40,60.
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // Returns a view of left and top, not a copy: writing to it moves that corner alone and so
  // changes the size. It relies on the two fields lying side by side like the x and y of a point,
  // as right and bottom do for BottomRight. The reference must not outlive the rectangle.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division drops the fraction toward zero: sides 0 and 5 give 2, sides -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // Empty: no area (width or height at or below zero).
  BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  // Null: every coordinate zero.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // With sides 0 and 10, x = 9 is inside and x = 10 is not, so rectangles that share an edge never
  // share a point. An empty or reversed rectangle holds no point.
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }
  BOOL EqualRect(LPCRECT r) const {
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }
  // Moves all four sides outward, so the width grows by twice dx: 10,10,20,20 inflated by 2 and 3
  // becomes 8,7,22,23.
  void InflateRect(int dx, int dy) { left -= dx, top -= dy, right += dx, bottom += dy; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  // The fields of `r` are four separate margins here, not a position.
  void InflateRect(LPCRECT r) { left -= r->left, top -= r->top, right += r->right, bottom += r->bottom; }
  void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
  // Deflating too far is not stopped: 0,0,4,4 deflated by 3 becomes 3,3,1,1, with width -2, which
  // IsRectEmpty reports as empty.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(LPCRECT r) { left += r->left, top += r->top, right -= r->right, bottom -= r->bottom; }
  void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }
  void OffsetRect(int dx, int dy) { left += dx, top += dy, right += dx, bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // Swaps the sides so that left <= right and top <= bottom.
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // The common part of both; an empty result is the null rectangle and FALSE.
  BOOL IntersectRect(LPCRECT a, LPCRECT b) {
    // Built in a local because `a` or `b` may be this very rectangle, as in operator&=. 0,0,10,10
    // and 5,5,20,20 give 5,5,10,10.
    CRect r(std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom));
    // Rectangles that only touch end here: right side 10 against left side 10 leaves no width.
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    *this = r;
    return TRUE;
  }
  // The smallest rectangle holding both; an empty one takes no part.
  BOOL UnionRect(LPCRECT a, LPCRECT b) {
    // Copied before anything is stored, since `a` or `b` may be this rectangle.
    const CRect ra(a), rb(b);
    if (ra.IsRectEmpty() && rb.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    // The comma operator assigns the other rectangle first and then returns TRUE.
    if (ra.IsRectEmpty()) return *this = rb, TRUE;
    if (rb.IsRectEmpty()) return *this = ra, TRUE;
    // The arguments are all worked out before SetRect stores a side, so this rectangle may be a
    // source. The gap between the two is included: 0,0,10,10 and 20,5,30,15 give 0,0,30,15.
    SetRect(std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom));
    return TRUE;
  }

  // Compares coordinates, so two empty rectangles at different places are not equal.
  bool operator==(const RECT& r) const { return EqualRect(&r); }
  bool operator!=(const RECT& r) const { return !EqualRect(&r); }
  void operator+=(POINT p) { OffsetRect(p); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
  void operator&=(const RECT& r) { IntersectRect(this, &r); }
  // Can gather bounds in a loop: a default rectangle is empty and takes no part, so the first one
  // added is taken over whole.
  void operator|=(const RECT& r) { UnionRect(this, &r); }
  CRect operator+(POINT p) const {
    CRect r(*this);
    r.OffsetRect(p);
    return r;
  }
  CRect operator-(POINT p) const {
    CRect r(*this);
    r.OffsetRect(-p.x, -p.y);
    return r;
  }
  // Gives the null rectangle when the two have nothing in common.
  CRect operator&(const RECT& o) const {
    CRect r;
    r.IntersectRect(this, &o);
    return r;
  }
  CRect operator|(const RECT& o) const {
    CRect r;
    r.UnionRect(this, &o);
    return r;
  }
};
