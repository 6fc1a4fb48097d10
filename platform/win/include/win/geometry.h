// Points, sizes and rectangles shared by the drawing and the windows parts
// of the Windows layer. 32-bit coordinates, as on Windows.
#pragma once

#include <win/types.h>

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
// Left and top inside, right and bottom outside.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
// A point packed in 16-bit halves, as mouse messages carry it.
struct POINTS {
  SHORT x;
  SHORT y;
};

using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
