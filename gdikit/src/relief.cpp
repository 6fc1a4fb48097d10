// Sunken relief frames: dark grey, light grey and black polylines one
// device pixel wide, in device units or in a metafile's logical units.
#include <gdikit/gdi_cache.h>
#include <gdikit/lines.h>
#include <gdikit/mapping.h>

#include <initializer_list>

#include "scale.h"

namespace {

constexpr COLORREF kDarkGrey = 0x808080;
constexpr COLORREF kLightGrey = 0xC0C0C0;
constexpr COLORREF kBlack = 0x000000;

// One MoveToEx and a LineTo per further point: the last point stays unpainted.
void Polyline(HDC dc, HPEN pen, std::initializer_list<POINT> points) {
  SelectObject(dc, pen);
  const POINT* p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
}

// The frame's six polylines between left/top x, y and right/bottom r, b
// with lines `w` units apart.
void DrawFrame(HDC dc, LONG x, LONG y, LONG r, LONG b, LONG w, int penWidth) {
  HPEN dark = GetGDIPen(kDarkGrey, penWidth, PS_SOLID);
  Polyline(dc, dark, {{x, b}, {x, y}, {r, y}});
  Polyline(dc, dark, {{x + w, b - w}, {x + w, y + w}, {r, y + w}});
  Polyline(dc, GetGDIPen(kLightGrey, penWidth, PS_SOLID), {{r, y}, {r, b}, {x + 2 * w, b}});
  Polyline(dc, GetGDIPen(kBlack, penWidth, PS_SOLID),
           {{x + 2 * w, b - w}, {x + 2 * w, y + 2 * w}, {r, y + 2 * w}});
}

}  // namespace

void ReliefRect(CDC* dc, RECT* rect, unsigned zoom, int offsetX, int offsetY, int ownResolution) {
  if (!dc || !rect || !gdikit::ScaleFor(dc, zoom, ownResolution).valid()) return;
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  LPtoDPEx(dc, corners, 2, zoom, offsetX, offsetY, ownResolution);
  const LONG right = corners[1].x - 1;
  const LONG bottom = corners[1].y - 1;
  dc->SetMapMode(MM_TEXT);
  dc->SetViewportOrg(nXBmpOffset, nYBmpOffset);
  dc->SetWindowOrg(0, 0);
  DrawFrame(dc->m_hDC, corners[0].x, corners[0].y, right - 1, bottom, 1, 1);
  InitMappingMode(dc, zoom, ownResolution);
}

void MetaReliefRect(CDC* dc, RECT* rect) {
  if (!dc || !rect) return;
  const int resolution = dc->GetDeviceCaps(LOGPIXELSX);
  if (resolution <= 0) return;
  const LONG w = (resolution / 2 + 254) / resolution;
  DrawFrame(dc->m_hDC, rect->left, rect->top, rect->right - w, rect->bottom, w, static_cast<int>(w));
}
