// Rectangle regions, their combinations, and clipping of device contexts.
#include "mapping.h"
#include "metafile.h"
#include "raster.h"

namespace wingdi {
namespace {

// The kind follows from the number of rectangles Cairo needs: an L shape takes two and is
// COMPLEXREGION.
int KindOf(const cairo_region_t* region) {
  int n = cairo_region_num_rectangles(region);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Corners may come in any order: (10, 5, 2, 9) becomes left 2, top 5, width 8, height 4. Equal
// edges give a zero size, which callers treat as empty.
cairo_rectangle_int_t Box(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return {left, top, right - left, bottom - top};
}

// The DC's clip, made from the whole area when it has none.
cairo_region_t* EnsureClip(DeviceContext& dc) {
  // A null clip means unclipped, but intersecting and subtracting need a real region to start
  // from. It is in device units, so it begins at 0, 0 and not at areaX, areaY. The DC state owns
  // it.
  if (!dc.state.clip) {
    cairo_rectangle_int_t all{0, 0, dc.areaWidth, dc.areaHeight};
    dc.state.clip = cairo_region_create_rectangle(&all);
  }
  return dc.state.clip;
}

}  // namespace
}  // namespace wingdi

using namespace wingdi;

extern "C" {

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_unique<Region>();
  cairo_rectangle_int_t box = Box(left, top, right, bottom);
  // A box without area adds nothing, yet the caller still gets a valid handle that it can pass to
  // CombineRgn or SetRectRgn.
  if (box.width > 0 && box.height > 0) cairo_region_union_rectangle(region->region, &box);
  return static_cast<HRGN>(AddObject(std::move(region)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
  Region* region = FindRegion(handle);
  if (!region) return FALSE;
  // Only the Cairo region behind the handle is replaced, so the handle itself stays valid.
  cairo_region_destroy(region->region);
  cairo_rectangle_int_t box = Box(left, top, right, bottom);
  region->region =
      box.width > 0 && box.height > 0 ? cairo_region_create_rectangle(&box) : cairo_region_create();
  return TRUE;
}

int CombineRgn(HRGN destHandle, HRGN aHandle, HRGN bHandle, int mode) {
  Region* dest = FindRegion(destHandle);
  Region* a = FindRegion(aHandle);
  Region* b = FindRegion(bHandle);
  // RGN_COPY ignores the second source, so its handle may be null, as in ScrollDC.
  if (!dest || !a || (mode != RGN_COPY && !b)) return ERROR;
  // The result is built in a copy, and the old destination is freed only after both sources were
  // read. The destination may therefore also be a source, as when ScrollDC subtracts from
  // `uncovered` in place.
  cairo_region_t* result = cairo_region_copy(a->region);
  switch (mode) {
    case RGN_AND:
      cairo_region_intersect(result, b->region);
      break;
    case RGN_OR:
      cairo_region_union(result, b->region);
      break;
    case RGN_XOR:
      cairo_region_xor(result, b->region);
      break;
    case RGN_DIFF:
      // The order matters here: this keeps the part of the first source that lies outside the
      // second.
      cairo_region_subtract(result, b->region);
      break;
    case RGN_COPY:
      break;
    default:
      // An unknown mode leaves the destination as it was.
      cairo_region_destroy(result);
      return ERROR;
  }
  cairo_region_destroy(dest->region);
  dest->region = result;
  return KindOf(result);
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  Region* region = FindRegion(handle);
  if (!region) return ERROR;
  cairo_region_translate(region->region, dx, dy);
  return KindOf(region->region);
}

int GetRgnBox(HRGN handle, RECT* box) {
  Region* region = FindRegion(handle);
  if (!region || !box) return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(region->region, &e);
  *box = {e.x, e.y, e.x + e.width, e.y + e.height};
  return KindOf(region->region);
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  // Right and bottom edges are exclusive: a region from 0, 0 to 10, 10 holds (9, 9) but not (10,
  // 10).
  Region* region = FindRegion(handle);
  return region && cairo_region_contains_point(region->region, x, y);
}

BOOL RectInRegion(HRGN handle, const RECT* rect) {
  Region* region = FindRegion(handle);
  if (!region || !rect) return FALSE;
  cairo_rectangle_int_t box = Box(rect->left, rect->top, rect->right, rect->bottom);
  // Partial overlap counts as inside, so only a rectangle fully outside gives FALSE.
  return cairo_region_contains_rectangle(region->region, &box) != CAIRO_REGION_OVERLAP_OUT;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = FindRegion(a);
  Region* rb = FindRegion(b);
  // Two invalid handles compare as unequal, even when they are the same value.
  return ra && rb && cairo_region_equal(ra->region, rb->region);
}

int SelectClipRgn(HDC handle, HRGN regionHandle) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return ERROR;
  Region* region = FindRegion(regionHandle);
  // A null handle is a request to remove the clip, whereas an unknown one is an error that leaves
  // the current clip alone.
  if (regionHandle && !region) return ERROR;
  if (dc->recording) {
    // The recorded call carries the region's bounding box by value, so replay does not depend on
    // the handle still existing. The first word tells a removed clip (0) from a box (1).
    cairo_rectangle_int_t e{};
    if (region) cairo_region_get_extents(region->region, &e);
    bool none = region == nullptr;
    RecordCall(*dc, META_SELECTCLIPREGION, Words({none ? 0 : 1, e.x, e.y, e.x + e.width, e.y + e.height}),
               [=](HDC target) {
                 if (none) {
                   SelectClipRgn(target, nullptr);
                 } else {
                   HRGN copy = CreateRectRgn(e.x, e.y, e.x + e.width, e.y + e.height);
                   SelectClipRgn(target, copy);
                   // Selecting stores a copy, so the temporary region can go at once.
                   DeleteObject(copy);
                 }
               });
  }
  if (dc->state.clip) cairo_region_destroy(dc->state.clip);
  // The DC keeps its own copy; the caller may change or delete the region afterwards without
  // moving the clip. A recording DC updates its clip too.
  dc->state.clip = region ? cairo_region_copy(region->region) : nullptr;
  return region ? KindOf(region->region) : SIMPLEREGION;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return ERROR;
  if (dc->recording)
    RecordCall(*dc, META_INTERSECTCLIPRECT, Words({left, top, right, bottom}),
               [=](HDC target) { IntersectClipRect(target, left, top, right, bottom); });
  // The clip is held in device units, so a later change of mapping does not move it.
  RECT d = ToDeviceRect(dc->state, left, top, right, bottom);
  cairo_rectangle_int_t box{d.left, d.top, d.right - d.left, d.bottom - d.top};
  cairo_region_intersect_rectangle(EnsureClip(*dc), &box);
  return KindOf(dc->state.clip);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return ERROR;
  if (dc->recording)
    RecordCall(*dc, META_EXCLUDECLIPRECT, Words({left, top, right, bottom}),
               [=](HDC target) { ExcludeClipRect(target, left, top, right, bottom); });
  RECT d = ToDeviceRect(dc->state, left, top, right, bottom);
  cairo_rectangle_int_t box{d.left, d.top, d.right - d.left, d.bottom - d.top};
  // Cutting a hole splits the clip: a square of 100 without its middle 40 to 60 becomes four
  // rectangles, reported as COMPLEXREGION.
  cairo_region_t* cut = cairo_region_create_rectangle(&box);
  cairo_region_subtract(EnsureClip(*dc), cut);
  cairo_region_destroy(cut);
  return KindOf(dc->state.clip);
}

int GetClipBox(HDC handle, RECT* rect) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !rect) return ERROR;
  cairo_region_t* visible = dc->VisibleRegion();
  cairo_rectangle_int_t e;
  cairo_region_get_extents(visible, &e);
  int kind = KindOf(visible);
  cairo_region_destroy(visible);
  if (kind == NULLREGION) {
    *rect = {0, 0, 0, 0};
    return NULLREGION;
  }
  // The visible region is in surface pixels, so the area offset comes off before the mapping to
  // logical units is undone.
  POINT a = ToLogical(dc->state, e.x - dc->areaX, e.y - dc->areaY);
  POINT b = ToLogical(dc->state, e.x - dc->areaX + e.width, e.y - dc->areaY + e.height);
  *rect = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return kind;
}

BOOL PtVisible(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  POINT p = ToDevice(dc->state, x, y);
  cairo_region_t* visible = dc->VisibleRegion();
  // The device point is shifted into surface pixels: with areaX = 100, device column 5 is tested
  // as 105.
  bool inside = cairo_region_contains_point(visible, p.x + dc->areaX, p.y + dc->areaY);
  cairo_region_destroy(visible);
  return inside;
}

BOOL RectVisible(HDC handle, const RECT* rect) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !rect) return FALSE;
  RECT d = ToDeviceRect(dc->state, rect->left, rect->top, rect->right, rect->bottom);
  cairo_rectangle_int_t box{d.left + dc->areaX, d.top + dc->areaY, d.right - d.left, d.bottom - d.top};
  cairo_region_t* visible = dc->VisibleRegion();
  bool any = cairo_region_contains_rectangle(visible, &box) != CAIRO_REGION_OVERLAP_OUT;
  cairo_region_destroy(visible);
  return any;
}

// The region is taken in device units, without logical mapping. A null or unknown brush paints
// nothing, but the call still returns TRUE.
BOOL FillRgn(HDC handle, HRGN regionHandle, HBRUSH brush) {
  DeviceContext* dc = FindDC(handle);
  Region* region = FindRegion(regionHandle);
  if (!dc || !region) return FALSE;
  int n = cairo_region_num_rectangles(region->region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region->region, i, &r);
    // Region rectangles do not overlap, so no pixel is painted twice, and the shared brush origin
    // lets a hatch run on from one to the next.
    FillRectPixels(*dc, {r.x, r.y, r.x + r.width, r.y + r.height}, BrushFill(*dc, brush), R2_COPYPEN);
  }
  return TRUE;
}

}  // extern "C"
