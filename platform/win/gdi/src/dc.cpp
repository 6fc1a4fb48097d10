// Device-context table, creation and deletion, object selection, the
// state setters, capabilities and SaveDC/RestoreDC.
#include "dc.h"

#include <strings.h>

#include <unordered_map>

#include "mapping.h"
#include "metafile.h"
#include "pixels.h"
#include "print_job.h"

namespace wingdi {
namespace {

// Keeps the device contexts in one table that owns them and hands out numeric handles, which
// FindDC turns back into objects. A creating call builds a context, sets its capabilities and,
// where it can draw, its surface, then passes it to AddDC, which resets the state and stores it.
// Selection and the setters change the DcState inside the context, and SaveDC and RestoreDC stack
// copies of that state. While a metafile is being recorded, many of these calls also append a
// record that repeats the call on the DC it is played to. DestroyDC frees the selected bitmap for
// other DCs before the context goes.
struct DcTable {
  std::unordered_map<uintptr_t, std::unique_ptr<DeviceContext>> dcs;
  uintptr_t next = 0x102;
};

// The table is allocated once and not destroyed at exit, so static destructors that run late can
// still look up handles.
DcTable& DCs() {
  static auto* table = new DcTable();
  return *table;
}

// The 1 by 1 monochrome bitmap that every memory DC starts with.
HBITMAP DefaultBitmap() {
  static HBITMAP bitmap = [] {
    auto made = MakeBitmap(1, 1, 1, 1);
    // The stock mark keeps SelectObject from tying the bitmap to one DC, so that many memory DCs
    // can hold it at once.
    made->stock = true;
    return static_cast<HBITMAP>(AddObject(std::move(made)));
  }();
  return bitmap;
}

// The bitmap keeps ownership of its surface; the DC only points at it. The depth must follow the
// bitmap, because colours are reduced to targetBits.
void SelectBitmapSurface(DeviceContext& dc, Bitmap* bitmap) {
  dc.SetSurface(bitmap->surface, false, 0, 0, bitmap->width, bitmap->height);
  dc.targetBits = bitmap->bitsPerPixel;
}

cairo_region_t* CopyRegion(const cairo_region_t* region) {
  return region ? cairo_region_copy(region) : nullptr;
}

// The device name counts only when no driver is given: (NULL, "DISPLAY") is the screen, but
// another driver with the device "DISPLAY" is not.
bool IsDisplay(LPCSTR driver, LPCSTR device) {
  return (driver && strcasecmp(driver, "DISPLAY") == 0) ||
         (!driver && device && strcasecmp(device, "DISPLAY") == 0);
}

// The screen's pixels, shared by every display DC like the one real screen;
// made again when the screen's size changes.
cairo_surface_t* ScreenSurface() {
  static cairo_surface_t* screen = nullptr;
  const Caps& caps = ScreenCaps();
  if (screen && (cairo_image_surface_get_width(screen) != caps.width ||
                 cairo_image_surface_get_height(screen) != caps.height)) {
    // This drops only the reference held here. A display DC made earlier holds its own, so it goes
    // on drawing on the old surface.
    cairo_surface_destroy(screen);
    screen = nullptr;
  }
  if (!screen) {
    screen = cairo_image_surface_create(CAIRO_FORMAT_RGB24, caps.width, caps.height);
    ClearSurface(screen, 0xFFFFFFFF);
  }
  return screen;
}

// The clip is the one thing a DcState owns; pens, brushes, fonts and bitmaps are mere handles.
// Clearing the pointer makes a second call harmless.
void FreeState(DcState& state) {
  if (state.clip) cairo_region_destroy(state.clip);
  state.clip = nullptr;
}

}  // namespace

// Returns the shared, changeable record. The creating calls copy it, so a later change reaches new
// DCs but not the caps of existing ones.
Caps& ScreenCaps() {
  static Caps caps;
  return caps;
}

DeviceContext::DeviceContext() = default;

DeviceContext::~DeviceContext() {
  EndCairo();
  if (cairo) cairo_destroy(cairo);
  if (ownsSurface && surface) cairo_surface_destroy(surface);
  if (systemClip) cairo_region_destroy(systemClip);
  FreeState(state);
  // Every saved level owns its own copy of a clip, so each must be freed as well as the current
  // one.
  for (auto& s : saved) FreeState(s);
}

void DeviceContext::SetSurface(cairo_surface_t* s, bool owns, int x, int y, int width, int height) {
  // The Cairo context is bound to the old surface, so it is dropped here and BeginCairo makes a
  // new one on demand.
  if (cairo) {
    cairo_destroy(cairo);
    cairo = nullptr;
  }
  if (ownsSurface && surface) cairo_surface_destroy(surface);
  surface = s;
  ownsSurface = owns;
  areaX = x;
  areaY = y;
  areaWidth = width;
  areaHeight = height;
}

// Builds a new region that the caller must destroy. The result can be empty, which means that
// nothing is visible.
cairo_region_t* DeviceContext::VisibleRegion() const {
  cairo_rectangle_int_t area{areaX, areaY, areaWidth, areaHeight};
  cairo_region_t* region = cairo_region_create_rectangle(&area);
  if (systemClip) cairo_region_intersect(region, systemClip);
  if (state.clip) {
    // The DC's clip counts from the area's origin, so a copy is moved into surface pixels: with
    // areaX 100, a clip from x 10 to 20 becomes 110 to 120. Moving the original would shift it
    // again on each call.
    cairo_region_t* clip = cairo_region_copy(state.clip);
    cairo_region_translate(clip, areaX, areaY);
    cairo_region_intersect(region, clip);
    cairo_region_destroy(clip);
  }
  return region;
}

// Returns NULL without a surface. Otherwise the state is saved first, so that EndCairo can take
// back the clip, transform and antialias setting made here.
cairo_t* DeviceContext::BeginCairo() {
  if (!surface) return nullptr;
  if (!cairo) cairo = cairo_create(surface);
  cairo_save(cairo);
  cairo_identity_matrix(cairo);
  cairo_scale(cairo, vectorScale, vectorScale);
  cairo_region_t* visible = VisibleRegion();
  int n = cairo_region_num_rectangles(visible);
  // The path is not part of what cairo_save keeps, so leftovers of earlier drawing must be
  // cleared. If the visible region is empty, the path stays empty and the clip hides everything.
  cairo_new_path(cairo);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(visible, i, &r);
    cairo_rectangle(cairo, r.x, r.y, r.width, r.height);
  }
  cairo_region_destroy(visible);
  cairo_clip(cairo);
  // The shift to the area's origin comes after the clip, whose rectangles are already in surface
  // pixels. From here on callers draw in the DC's own device coordinates.
  cairo_translate(cairo, areaX, areaY);
  if (raster()) cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
  return cairo;
}

// Keeps the context itself for the next drawing. Without the restore, clips would pile up, since
// cairo_clip can only shrink the current one.
void DeviceContext::EndCairo() {
  if (cairo) cairo_restore(cairo);
}

DeviceContext* FindDC(HDC handle) {
  DcTable& table = DCs();
  auto it = table.dcs.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.dcs.end() ? nullptr : it->second.get();
}

HDC AddDC(std::unique_ptr<DeviceContext> dc) {
  DcTable& table = DCs();
  uintptr_t id = table.next;
  // Handles run 0x102, 0x106, 0x10A and so on. A deleted DC's number is not given out again, so a
  // stale handle finds nothing instead of a newer DC.
  table.next += 4;
  ResetState(*dc);
  table.dcs.emplace(id, std::move(dc));
  return reinterpret_cast<HDC>(id);
}

// Leaves the saved levels alone; only the current state returns to its defaults.
void ResetState(DeviceContext& dc) {
  FreeState(dc.state);
  // The bitmap is carried over because the surface still belongs to it. CreateCompatibleDC relies
  // on this: it selects the bitmap before AddDC calls this reset.
  HBITMAP bitmap = dc.state.bitmap;
  dc.state = DcState();
  dc.state.bitmap = bitmap;
  dc.state.pen = static_cast<HPEN>(Stock(BLACK_PEN));
  dc.state.brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
  dc.state.font = static_cast<HFONT>(Stock(SYSTEM_FONT));
}

void DestroyDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return;
  // Must happen before the erase, or the bitmap would keep pointing at a dead DC and SelectObject
  // would refuse it elsewhere.
  if (Bitmap* bitmap = FindBitmap(dc->state.bitmap)) bitmap->selectedInto = nullptr;
  DCs().dcs.erase(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace wingdi

using namespace wingdi;

extern "C" {

HDC CreateCompatibleDC(HDC reference) {
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Memory;
  if (reference) {
    DeviceContext* ref = FindDC(reference);
    // An unknown handle fails, whereas a NULL reference means the screen.
    if (!ref) return nullptr;
    dc->caps = ref->caps;
    if (ref->kind == DcKind::Metafile) dc->caps = ScreenCaps();
  } else {
    dc->caps = ScreenCaps();
  }
  // Anything that is not a raster printer is reported as a raster display, whatever the
  // reference's technology was.
  dc->caps.technology = dc->caps.technology == DT_RASPRINTER ? DT_RASPRINTER : DT_RASDISPLAY;
  HBITMAP bitmap = DefaultBitmap();
  dc->state.bitmap = bitmap;
  SelectBitmapSurface(*dc, FindBitmap(bitmap));
  return AddDC(std::move(dc));
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode) {
  if (!IsDisplay(driver, device)) return CreatePrinterDC(driver, device, port, devMode);
  auto dc = std::make_unique<DeviceContext>();
  // An information context gets no surface, so BeginCairo returns NULL for it and canDraw is
  // false, while capabilities and state work as usual.
  dc->kind = DcKind::Info;
  dc->caps = ScreenCaps();
  dc->targetBits = dc->caps.bitsPerPixel;
  return AddDC(std::move(dc));
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode) {
  if (!IsDisplay(driver, device)) return CreatePrinterDC(driver, device, port, devMode);
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Display;
  dc->caps = ScreenCaps();
  // The extra reference is what this DC owns and later destroys; the screen surface itself lives
  // on for the other display DCs.
  dc->SetSurface(cairo_surface_reference(ScreenSurface()), true, 0, 0, dc->caps.width, dc->caps.height);
  dc->targetBits = dc->caps.bitsPerPixel;
  return AddDC(std::move(dc));
}

BOOL DeleteDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  // The job is aborted while the DC still exists, because the abort works on it.
  if (dc->job) AbortPrintJob(*dc);
  DestroyDC(handle);
  return TRUE;
}

// Returns the object replaced, so that the caller can select it back later, or NULL on failure.
// Regions differ: they return the result code of SelectClipRgn, cast to a handle.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  DeviceContext* dc = FindDC(handle);
  Object* found = FindObject(object);
  if (!dc || !found) return nullptr;
  if (dc->recording) RecordSelect(*dc, object);
  DcState& s = dc->state;
  HGDIOBJ previous = nullptr;
  switch (found->kind) {
    case Kind::Pen:
      previous = s.pen;
      s.pen = static_cast<HPEN>(object);
      break;
    case Kind::Brush:
      previous = s.brush;
      s.brush = static_cast<HBRUSH>(object);
      break;
    case Kind::Font:
      previous = s.font;
      s.font = static_cast<HFONT>(object);
      break;
    case Kind::Bitmap: {
      if (dc->kind != DcKind::Memory) return nullptr;
      auto* bitmap = static_cast<Bitmap*>(found);
      // A bitmap can be in one DC at a time; selecting it again into the same DC is allowed.
      if (bitmap->selectedInto && bitmap->selectedInto != dc) return nullptr;
      previous = s.bitmap;
      // The old bitmap is released before the new one is claimed. When both are the same bitmap,
      // the reverse order would leave it marked as free although it is still selected.
      if (Bitmap* old = FindBitmap(previous)) old->selectedInto = nullptr;
      if (!bitmap->stock) bitmap->selectedInto = dc;
      s.bitmap = static_cast<HBITMAP>(object);
      SelectBitmapSurface(*dc, bitmap);
      break;
    }
    case Kind::Region:
      return reinterpret_cast<HGDIOBJ>(
          static_cast<intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(object))));
    default:
      return nullptr;
  }
  return previous;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->state.pen;
    case OBJ_BRUSH:
      return dc->state.brush;
    case OBJ_FONT:
      return dc->state.font;
    case OBJ_BITMAP:
      return dc->state.bitmap;
    default:
      return nullptr;
  }
}

int GetDeviceCaps(HDC handle, int index) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return 0;
  const Caps& c = dc->caps;
  // Overrides win over everything below, even for an index that the switch does not know.
  if (auto it = c.overrides.find(index); it != c.overrides.end()) return it->second;
  switch (index) {
    case DRIVERVERSION:
      return 0x400;
    case TECHNOLOGY:
      return c.technology;
    case HORZSIZE:
      // Millimetres from pixels at 25.4 mm per inch, with both factors scaled by ten to stay in
      // integers: 1024 pixels at 96 dpi give 1024 * 254 / 960, about 271.
      return MulDivRound(c.width, 254, c.dpiX * 10);
    case VERTSIZE:
      return MulDivRound(c.height, 254, c.dpiY * 10);
    case HORZRES:
    case PHYSICALWIDTH:
      return c.width;
    case VERTRES:
    case PHYSICALHEIGHT:
      return c.height;
    case BITSPIXEL:
      return c.bitsPerPixel;
    case PLANES:
      return c.planes;
    case NUMCOLORS:
      // A depth of 8 gives 256 colours; above 8 bits the answer is -1.
      return c.bitsPerPixel <= 8 ? (1 << c.bitsPerPixel) : -1;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT;
    case LOGPIXELSX:
      return c.dpiX;
    case LOGPIXELSY:
      return c.dpiY;
    case SIZEPALETTE:
      return c.bitsPerPixel <= 8 ? (1 << c.bitsPerPixel) : 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
      return 0;
    default:
      return 0;
  }
}

int SaveDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return 0;
  if (dc->recording) RecordCall(*dc, META_SAVEDC, {}, [](HDC target) { SaveDC(target); });
  DcState copy = dc->state;
  // Copying a DcState copies just the clip pointer. Without a region of its own, the saved level
  // and the current state would both destroy the same one.
  copy.clip = CopyRegion(dc->state.clip);
  dc->saved.push_back(copy);
  // The new depth serves as the level for RestoreDC, so the first save returns 1.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int level) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording)
    RecordCall(*dc, META_RESTOREDC, Words({level}), [level](HDC target) { RestoreDC(target, level); });
  int count = static_cast<int>(dc->saved.size());
  // Positive levels count from 1 and negative ones back from the newest. With three saved, -1
  // gives index 2 and drops one level, while 1 gives index 0 and drops all three.
  int index = level < 0 ? count + level : level - 1;
  if (index < 0 || index >= count) return FALSE;
  // The surface and targetBits are not part of DcState, so bringing back an older bitmap handle
  // would no longer match what the DC draws on.
  HBITMAP bitmap = dc->state.bitmap;
  FreeState(dc->state);
  dc->state = dc->saved[index];
  dc->state.bitmap = bitmap;  // the selected bitmap stays
  // The assignment above shared the saved clip's pointer, and the loop below frees that region, so
  // the current state needs a copy first.
  dc->state.clip = CopyRegion(dc->saved[index].clip);
  for (int i = index; i < count; ++i) FreeState(dc->saved[i]);
  dc->saved.resize(index);
  return TRUE;
}

// Defines a setter and its getter for one DcState field. The setter changes the state even while
// recording, so the getter answers correctly then too. Values are stored unchecked.
#define DC_SETTER(Name, Getter, field, Type, invalid, record)                                    \
  Type Name(HDC handle, Type value) {                                                            \
    DeviceContext* dc = FindDC(handle);                                                          \
    if (!dc) return invalid;                                                                     \
    if (dc->recording)                                                                           \
      RecordCall(*dc, record, Words({}, {value}), [value](HDC target) { Name(target, value); }); \
    Type previous = dc->state.field;                                                             \
    dc->state.field = value;                                                                     \
    return previous;                                                                             \
  }                                                                                              \
  Type Getter(HDC handle) {                                                                      \
    DeviceContext* dc = FindDC(handle);                                                          \
    return dc ? dc->state.field : invalid;                                                       \
  }

DC_SETTER(SetTextColor, GetTextColor, textColor, COLORREF, CLR_INVALID, META_SETTEXTCOLOR)
DC_SETTER(SetBkColor, GetBkColor, bkColor, COLORREF, CLR_INVALID, META_SETBKCOLOR)
DC_SETTER(SetTextAlign, GetTextAlign, textAlign, UINT, static_cast<UINT>(GDI_ERROR), META_SETTEXTALIGN)

}  // extern "C"

namespace {

// Sets an integer mode of the DC when `valid`; returns the previous one, 0 on failure.
int SetMode(HDC handle, int DcState::*field, int mode, bool valid, int (*setter)(HDC, int), WORD record) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !valid) return 0;
  // Only valid modes are recorded. Without a setter the state changes but nothing is written to
  // the metafile, as for SetStretchBltMode.
  if (dc->recording && setter)
    RecordCall(*dc, record, Words({mode}), [setter, mode](HDC target) { setter(target, mode); });
  int previous = dc->state.*field;
  dc->state.*field = mode;
  return previous;
}

int GetMode(HDC handle, int DcState::*field) {
  DeviceContext* dc = FindDC(handle);
  return dc ? dc->state.*field : 0;
}

}  // namespace

extern "C" {

int SetBkMode(HDC handle, int mode) {
  // The function passes itself as the setter, so playback goes through the same check on the
  // target DC.
  return SetMode(handle, &DcState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE, SetBkMode,
                 META_SETBKMODE);
}
int GetBkMode(HDC handle) { return GetMode(handle, &DcState::bkMode); }
int SetROP2(HDC handle, int mode) {
  return SetMode(handle, &DcState::rop2, mode, mode >= R2_BLACK && mode <= R2_WHITE, SetROP2, META_SETROP2);
}
int GetROP2(HDC handle) { return GetMode(handle, &DcState::rop2); }
int SetPolyFillMode(HDC handle, int mode) {
  return SetMode(handle, &DcState::polyFillMode, mode, mode == ALTERNATE || mode == WINDING, SetPolyFillMode,
                 META_SETPOLYFILLMODE);
}
int SetStretchBltMode(HDC handle, int mode) {
  return SetMode(handle, &DcState::stretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE, nullptr,
                 META_SETSTRETCHBLTMODE);
}

BOOL SetBrushOrgEx(HDC handle, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.brushOrg;
  dc->state.brushOrg = {x, y};
  return TRUE;
}

// A memory DC answers by the depth of its selected bitmap, so a monochrome bitmap limits the
// colours even if the DC's capabilities say 32 bits.
COLORREF GetNearestColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  return Quantize(color, dc->kind == DcKind::Memory ? dc->targetBits : dc->caps.bitsPerPixel);
}

}  // extern "C"
