// Mapping modes, extents and origins, and the conversions between logical
// and device coordinates.
#include "mapping.h"

#include <cstdlib>

#include "metafile.h"

namespace wingdi {

// Works on absolute values and puts the sign back last, so 5 * 1 / 2 gives (5 + 1) / 2 = 3 and -5
// gives -3. The product is 64-bit because two ints can overflow 32 bits. A zero divisor gives 0
// instead of trapping.
int MulDivRound(int a, int b, int c) {
  if (c == 0) return 0;
  long long product = static_cast<long long>(a) * b;
  long long half = std::llabs(c) / 2;
  bool negative = (product < 0) != (c < 0);
  long long magnitude = (std::llabs(product) + half) / std::llabs(c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// Subtracts the window origin, scales, then adds the viewport origin, so the first is in logical
// and the second in device units. With origins 10 and 5, window extent 254 and viewport extent 96,
// x = 264 becomes 96 + 5 = 101.
POINT ToDevice(const DcState& s, int x, int y) {
  return {MulDivRound(x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
          MulDivRound(y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y};
}

// Undoes ToDevice in reverse order. Rounding makes the round trip inexact: at 10 units per pixel,
// 14 maps to pixel 1 and comes back as 10.
POINT ToLogical(const DcState& s, int x, int y) {
  return {MulDivRound(x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
          MulDivRound(y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y};
}

// Lengths ignore the origins, and the absolute value hides the sign of a flipped axis.
int DeviceWidth(const DcState& s, int length) {
  return std::abs(MulDivRound(length, s.viewportExt.cx, s.windowExt.cx));
}
int DeviceHeight(const DcState& s, int length) {
  return std::abs(MulDivRound(length, s.viewportExt.cy, s.windowExt.cy));
}
int LogicalWidth(const DcState& s, int length) {
  return std::abs(MulDivRound(length, s.windowExt.cx, s.viewportExt.cx));
}
int LogicalHeight(const DcState& s, int length) {
  return std::abs(MulDivRound(length, s.windowExt.cy, s.viewportExt.cy));
}

RECT ToDeviceRect(const DcState& s, int left, int top, int right, int bottom) {
  POINT a = ToDevice(s, left, top), b = ToDevice(s, right, bottom);
  RECT r{a.x, a.y, b.x, b.y};
  if (r.left > r.right) std::swap(r.left, r.right);
  // A negative extent flips an axis: in MM_LOMETRIC at 96 dpi, y values 0 and 254 become 0 and
  // -96, so they need swapping.
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

namespace {

// Extents of the fixed metric modes: logical units per inch.
int UnitsPerInch(int mode) {
  switch (mode) {
    case MM_LOMETRIC:
      return 254;
    case MM_HIMETRIC:
      return 2540;
    case MM_LOENGLISH:
      return 100;
    case MM_HIENGLISH:
      return 1000;
    case MM_TWIPS:
      return 1440;
    default:
      return 0;
  }
}

// In MM_ISOTROPIC the viewport extent shrinks on the axis whose scale is
// larger so that a logical unit has the same size on both axes.
void FixIsotropic(DcState& s) {
  if (s.mapMode != MM_ISOTROPIC) return;
  long long wx = std::llabs(s.windowExt.cx), wy = std::llabs(s.windowExt.cy);
  long long vx = std::llabs(s.viewportExt.cx), vy = std::llabs(s.viewportExt.cy);
  if (!wx || !wy || !vx || !vy) return;
  // Compares vx / wx with vy / wy by cross-multiplying, which avoids rounding. Window 100 by 100
  // and viewport 200 by 100 give 20000 > 10000, so the width becomes 100 * 100 / 100 = 100. The
  // reduced extent replaces the requested one, and later calls start from it.
  if (vx * wy > vy * wx) {
    int fixed = MulDivRound(static_cast<int>(vy), static_cast<int>(wx), static_cast<int>(wy));
    s.viewportExt.cx = s.viewportExt.cx < 0 ? -fixed : fixed;
  } else if (vx * wy < vy * wx) {
    int fixed = MulDivRound(static_cast<int>(vx), static_cast<int>(wy), static_cast<int>(wx));
    s.viewportExt.cy = s.viewportExt.cy < 0 ? -fixed : fixed;
  }
}

void SetModeExtents(DeviceContext& dc, int mode) {
  DcState& s = dc.state;
  if (mode == MM_TEXT) {
    s.windowExt = {1, 1};
    s.viewportExt = {1, 1};
  } else if (int units = UnitsPerInch(mode)) {
    s.windowExt = {units, units};
    // The negative y extent makes logical y grow upwards. In MM_LOMETRIC 254 units span dpiX
    // pixels, which is one inch.
    s.viewportExt = {dc.caps.dpiX, -dc.caps.dpiY};
  } else if (mode == MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC) {
    // Entering the scalable modes from a fixed one keeps the current scale.
    FixIsotropic(s);
  }
}

}  // namespace
}  // namespace wingdi

using namespace wingdi;

extern "C" {

int SetMapMode(HDC handle, int mode) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  // The call is recorded and also applied below, so conversions and getters on the recording DC
  // follow the new mode.
  if (dc->recording)
    RecordCall(*dc, META_SETMAPMODE, Words({mode}), [mode](HDC target) { SetMapMode(target, mode); });
  int previous = dc->state.mapMode;
  SetModeExtents(*dc, mode);
  dc->state.mapMode = mode;
  // Has to come after mapMode is stored, since FixIsotropic does nothing in other modes.
  FixIsotropic(dc->state);
  return previous;
}

int GetMapMode(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc ? dc->state.mapMode : 0;
}

BOOL SetWindowExtEx(HDC handle, int x, int y, SIZE* previous) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  // The replay passes null for previous, as the caller's variable may be gone by then.
  if (dc->recording)
    RecordCall(*dc, META_SETWINDOWEXT, Words({x, y}),
               [x, y](HDC target) { SetWindowExtEx(target, x, y, nullptr); });
  if (previous) *previous = dc->state.windowExt;
  // The fixed modes keep their extents; the call still succeeds, with previous filled in.
  if (dc->state.mapMode != MM_ISOTROPIC && dc->state.mapMode != MM_ANISOTROPIC) return TRUE;
  // ToDevice divides by the window extent, so a zero would collapse coordinates onto the viewport
  // origin.
  if (x == 0 || y == 0) return FALSE;
  dc->state.windowExt = {x, y};
  FixIsotropic(dc->state);
  return TRUE;
}

BOOL SetViewportExtEx(HDC handle, int x, int y, SIZE* previous) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording)
    RecordCall(*dc, META_SETVIEWPORTEXT, Words({x, y}),
               [x, y](HDC target) { SetViewportExtEx(target, x, y, nullptr); });
  if (previous) *previous = dc->state.viewportExt;
  if (dc->state.mapMode != MM_ISOTROPIC && dc->state.mapMode != MM_ANISOTROPIC) return TRUE;
  // ToLogical divides by the viewport extent, so a zero is refused and the old extent stays.
  if (x == 0 || y == 0) return FALSE;
  dc->state.viewportExt = {x, y};
  FixIsotropic(dc->state);
  return TRUE;
}

BOOL SetWindowOrgEx(HDC handle, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording)
    RecordCall(*dc, META_SETWINDOWORG, Words({x, y}),
               [x, y](HDC target) { SetWindowOrgEx(target, x, y, nullptr); });
  if (previous) *previous = dc->state.windowOrg;
  // In logical units: this is the point that ToDevice places on the viewport origin.
  dc->state.windowOrg = {x, y};
  return TRUE;
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording)
    RecordCall(*dc, META_SETVIEWPORTORG, Words({x, y}),
               [x, y](HDC target) { SetViewportOrgEx(target, x, y, nullptr); });
  if (previous) *previous = dc->state.viewportOrg;
  dc->state.viewportOrg = {x, y};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC handle, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording)
    RecordCall(*dc, META_OFFSETVIEWPORTORG, Words({x, y}),
               [x, y](HDC target) { OffsetViewportOrgEx(target, x, y, nullptr); });
  if (previous) *previous = dc->state.viewportOrg;
  // Device units, added after scaling, so an offset of 10 moves output by 10 pixels whatever the
  // mapping mode.
  dc->state.viewportOrg.x += x;
  dc->state.viewportOrg.y += y;
  return TRUE;
}

BOOL OffsetWindowOrgEx(HDC handle, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording)
    RecordCall(*dc, META_OFFSETWINDOWORG, Words({x, y}),
               [x, y](HDC target) { OffsetWindowOrgEx(target, x, y, nullptr); });
  if (previous) *previous = dc->state.windowOrg;
  // Logical units, subtracted before scaling, so raising the origin by 10 moves output 10 units
  // the other way.
  dc->state.windowOrg.x += x;
  dc->state.windowOrg.y += y;
  return TRUE;
}

BOOL GetWindowExtEx(HDC handle, SIZE* size) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !size) return FALSE;
  *size = dc->state.windowExt;
  return TRUE;
}

// In MM_ISOTROPIC this reports the extent as FixIsotropic left it, which can be smaller than the
// one passed in.
BOOL GetViewportExtEx(HDC handle, SIZE* size) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !size) return FALSE;
  *size = dc->state.viewportExt;
  return TRUE;
}

BOOL GetWindowOrgEx(HDC handle, POINT* point) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !point) return FALSE;
  *point = dc->state.windowOrg;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, POINT* point) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !point) return FALSE;
  *point = dc->state.viewportOrg;
  return TRUE;
}

BOOL LPtoDP(HDC handle, POINT* points, int count) {
  DeviceContext* dc = FindDC(handle);
  // A null array is accepted when count is zero or negative, since nothing is read then.
  if (!dc || (count > 0 && !points)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = ToDevice(dc->state, points[i].x, points[i].y);
  return TRUE;
}

BOOL DPtoLP(HDC handle, POINT* points, int count) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || (count > 0 && !points)) return FALSE;
  // Converts in place; ToLogical returns a new point, so both old coordinates are read before
  // either is overwritten.
  for (int i = 0; i < count; ++i) points[i] = ToLogical(dc->state, points[i].x, points[i].y);
  return TRUE;
}

}  // extern "C"
