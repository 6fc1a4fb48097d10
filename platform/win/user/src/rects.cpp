// Rectangle arithmetic.
#include <win/user.h>

#include <algorithm>

// These helpers treat right and bottom as exclusive edges: a rectangle is empty when right <= left
// or bottom <= top, and a point on its right or bottom edge lies outside. A null pointer gives
// FALSE, except that IsRectEmpty counts a null rectangle as empty. The combining functions finish
// reading their inputs before they write, so the output may be one of the inputs; when nothing
// remains they zero it and return FALSE.
extern "C" BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = RECT{left, top, right, bottom};
  return TRUE;
}

extern "C" BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

extern "C" BOOL CopyRect(LPRECT to, LPCRECT from) {
  if (!to || !from) return FALSE;
  *to = *from;
  return TRUE;
}

extern "C" BOOL IsRectEmpty(LPCRECT rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

extern "C" BOOL EqualRect(LPCRECT a, LPCRECT b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

extern "C" BOOL PtInRect(LPCRECT rect, POINT point) {
  return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
         point.y < rect->bottom;
}

extern "C" BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

extern "C" BOOL InflateRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left -= dx;
  rect->right += dx;
  rect->top -= dy;
  rect->bottom += dy;
  return TRUE;
}

extern "C" BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b) {
  if (!out || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r) || IsRectEmpty(a) || IsRectEmpty(b)) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

extern "C" BOOL UnionRect(LPRECT out, LPCRECT a, LPCRECT b) {
  if (!out || !a || !b) return FALSE;
  const bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
  if (emptyA && emptyB) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // An empty operand is left out, since its corners would stretch the result: {0,0,0,0} with
  // {50,50,60,60} gives the second, not {0,0,60,60}.
  if (emptyA)
    *out = *b;
  else if (emptyB)
    *out = *a;
  else
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  return TRUE;
}

extern "C" BOOL SubtractRect(LPRECT out, LPCRECT a, LPCRECT b) {
  if (!out || !a || !b) return FALSE;
  RECT r = *a;
  RECT common;
  if (IntersectRect(&common, a, b)) {
    // Only a cut that leaves a rectangle changes it.
    if (common.top == r.top && common.bottom == r.bottom) {
      // For {0,0,100,50} less {60,0,200,50} the common part touches the right side, so right
      // becomes 60. A cut from 20 to 40 touches neither side and changes nothing.
      if (common.left == r.left)
        r.left = common.right;
      else if (common.right == r.right)
        r.right = common.left;
    } else if (common.left == r.left && common.right == r.right) {
      if (common.top == r.top)
        r.top = common.bottom;
      else if (common.bottom == r.bottom)
        r.bottom = common.top;
    }
  }
  *out = r;
  if (IsRectEmpty(&r)) {
    *out = RECT{0, 0, 0, 0};
    return FALSE;
  }
  return TRUE;
}
