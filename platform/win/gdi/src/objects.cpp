// Pens, brushes, fonts, bitmaps and regions: creation, stock objects,
// deletion and GetObject.
#include "objects.h"

#include <win/gdi_surface.h>

#include <cstring>
#include <unordered_map>

#include "dc.h"
#include "pixels.h"

namespace wingdi {
namespace {

// Creates drawing objects and hands out numeric handles for them. Each creation function checks
// its arguments, builds an object and passes it to AddObject, which stores it in the one table
// that owns it; FindObject turns a handle back into a pointer, or null when it is unknown. Stock
// objects sit in the same table, but are made on first request and survive DeleteObject. A pointer
// from FindObject is good only until its handle is deleted, since erasing the entry destroys the
// object.
struct Table {
  std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
  uintptr_t next = 0x100;
  HGDIOBJ stock[DEFAULT_GUI_FONT + 1] = {};
};

// The table is allocated once and never freed, so handles still resolve while other static objects
// are destroyed at exit.
Table& Objects() {
  static auto* table = new Table();
  return *table;
}

HGDIOBJ MakeStockPen(UINT style, COLORREF color) {
  auto pen = std::make_unique<Pen>();
  pen->log = {style, {0, 0}, color};
  pen->stock = true;
  return AddObject(std::move(pen));
}

HGDIOBJ MakeStockBrush(UINT style, COLORREF color) {
  auto brush = std::make_unique<Brush>();
  brush->log = {style, color, 0};
  brush->stock = true;
  return AddObject(std::move(brush));
}

// As in any LOGFONT, a positive height means the cell and a negative one the em. The name copy
// stops one byte short of the zeroed array, so the last byte stays as terminator.
HGDIOBJ MakeStockFont(const char* face, LONG height, LONG weight, BYTE pitch) {
  auto font = std::make_unique<Font>();
  font->log.lfHeight = height;
  font->log.lfWeight = weight;
  font->log.lfCharSet = ANSI_CHARSET;
  font->log.lfPitchAndFamily = pitch;
  std::strncpy(font->log.lfFaceName, face, LF_FACESIZE - 1);
  font->stock = true;
  return AddObject(std::move(font));
}

// Indexes that share a case get equal values but separate objects, since Stock caches by index. An
// index without a case gives null.
HGDIOBJ MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
      return MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
      return MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
      return MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
      return MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
      return MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH:
      return MakeStockBrush(BS_NULL, 0);
    case WHITE_PEN:
      return MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
      return MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN:
      return MakeStockPen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      return MakeStockFont("Liberation Mono", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
      return MakeStockFont("Liberation Sans", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      return MakeStockFont("Liberation Sans", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    default:
      return nullptr;
  }
}

}  // namespace

// Only pattern brushes own a surface; in other brushes the pointer is null.
Brush::~Brush() {
  if (pattern) cairo_surface_destroy(pattern);
}

Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
}

// Takes ownership. Ids start at 0x100 and grow by 4, so the first handles are 0x100, 0x104 and
// 0x108, and null is not among them.
HGDIOBJ AddObject(std::unique_ptr<Object> object) {
  Table& table = Objects();
  uintptr_t id = table.next;
  table.next += 4;
  table.objects.emplace(id, std::move(object));
  return reinterpret_cast<HGDIOBJ>(id);
}

Object* FindObject(HGDIOBJ handle) {
  Table& table = Objects();
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second.get();
}

HGDIOBJ Stock(int index) {
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  Table& table = Objects();
  // An index in range with no stock object leaves null in the slot, so MakeStock is asked again on
  // the next call.
  if (!table.stock[index]) table.stock[index] = MakeStock(index);
  return table.stock[index];
}

// Rounds a row up to whole 16-bit words: 3 pixels of 24 bits are 72 bits, which take 5 words or 10
// bytes.
int WidthBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 15) / 16) * 2; }

std::unique_ptr<Bitmap> MakeBitmap(int width, int height, int planes, int bitsPerPixel) {
  if (width < 0 || height < 0 || width > 32767 || height > 32767) return nullptr;
  // Planes and depth are folded into one depth, so 3 planes of 8 bits become a single-plane 24-bit
  // bitmap. A total of 4 bits is refused.
  int bits = planes * bitsPerPixel;
  if (bits != 1 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  auto bitmap = std::make_unique<Bitmap>();
  bitmap->width = width;
  bitmap->height = height;
  bitmap->planes = 1;
  bitmap->bitsPerPixel = bits;
  // Cairo refuses empty image surfaces, so a 0 by 0 bitmap keeps one pixel.
  bitmap->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width ? width : 1, height ? height : 1);
  // Returning here destroys the bitmap, and its destructor releases the failed surface.
  if (cairo_surface_status(bitmap->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  ClearSurface(bitmap->surface, 0xFF000000);
  return bitmap;
}

// Zero marks the kinds GetObject has no record for, which are regions and metafiles.
int RecordSize(Object* object) {
  switch (object->kind) {
    case Kind::Pen:
      return sizeof(LOGPEN);
    case Kind::Brush:
      return sizeof(LOGBRUSH);
    case Kind::Font:
      return sizeof(LOGFONT);
    case Kind::Bitmap:
      return sizeof(BITMAP);
    default:
      return 0;
  }
}

}  // namespace wingdi

using namespace wingdi;

extern "C" {

HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) return nullptr;
  auto pen = std::make_unique<Pen>();
  // A negative width is stored as 0. Style bits outside the mask are kept, though the check above
  // doesn't look at them.
  pen->log = {static_cast<UINT>(style), {width < 0 ? 0 : width, 0}, color};
  return static_cast<HPEN>(AddObject(std::move(pen)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* log) {
  if (!log) return nullptr;
  // For a pattern brush lbHatch carries the bitmap handle, not a hatch number.
  if (log->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(log->lbHatch));
  if (log->lbStyle != BS_SOLID && log->lbStyle != BS_NULL && log->lbStyle != BS_HATCHED) return nullptr;
  // lbHatch is unsigned, so a negative hatch given to CreateHatchBrush arrives as a huge number
  // and is refused here.
  if (log->lbStyle == BS_HATCHED && log->lbHatch > static_cast<uintptr_t>(HS_DIAGCROSS)) return nullptr;
  auto brush = std::make_unique<Brush>();
  brush->log = *log;
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH log{BS_SOLID, color, 0};
  return CreateBrushIndirect(&log);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  LOGBRUSH log{BS_HATCHED, color, static_cast<uintptr_t>(hatch)};
  return CreateBrushIndirect(&log);
}

HBRUSH CreatePatternBrush(HBITMAP handle) {
  Bitmap* bitmap = FindBitmap(handle);
  // A bitmap with no width or height still has a surface of at least one pixel, so only the size
  // fields can tell that it is empty.
  if (!bitmap || bitmap->width == 0 || bitmap->height == 0) return nullptr;
  auto brush = std::make_unique<Brush>();
  // The handle is kept for GetObject to report; drawing can use the copied pixels even after that
  // bitmap is deleted.
  brush->log = {BS_PATTERN, 0, reinterpret_cast<uintptr_t>(handle)};
  brush->pattern = CopySurface(bitmap->surface, bitmap->width, bitmap->height);
  return static_cast<HBRUSH>(AddObject(std::move(brush)));
}

HFONT CreateFontIndirect(const LOGFONT* log) {
  if (!log) return nullptr;
  auto font = std::make_unique<Font>();
  font->log = *log;
  // A caller's name may fill the whole array, so the last byte is overwritten to end it.
  font->log.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(AddObject(std::move(font)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT log{};
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = static_cast<BYTE>(italic);
  log.lfUnderline = static_cast<BYTE>(underline);
  log.lfStrikeOut = static_cast<BYTE>(strikeOut);
  log.lfCharSet = static_cast<BYTE>(charSet);
  log.lfOutPrecision = static_cast<BYTE>(outPrecision);
  log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  log.lfQuality = static_cast<BYTE>(quality);
  log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // The structure starts zeroed, so a null face leaves an empty name and a long one is cut but
  // still terminated.
  if (face) std::strncpy(log.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&log);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  auto bitmap = MakeBitmap(width, height, static_cast<int>(planes), static_cast<int>(bitsPerPixel));
  if (!bitmap) return nullptr;
  // SetBitmapBits works on a handle, so the bitmap has to be in the table before its bits can be
  // filled in.
  HBITMAP handle = static_cast<HBITMAP>(AddObject(std::move(bitmap)));
  if (bits)
    SetBitmapBits(handle, static_cast<DWORD>(WidthBytes(width, planes * bitsPerPixel) * height), bits);
  return handle;
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return nullptr;
  // A memory DC's depth comes from targetBits, and that of other DCs from their device
  // capabilities.
  int bits = dc->kind == DcKind::Memory ? dc->targetBits : dc->caps.bitsPerPixel;
  auto bitmap = MakeBitmap(width, height, 1, bits);
  if (!bitmap) return nullptr;
  return static_cast<HBITMAP>(AddObject(std::move(bitmap)));
}

HGDIOBJ GetStockObject(int index) { return Stock(index); }

BOOL DeleteObject(HGDIOBJ handle) {
  Object* object = FindObject(handle);
  if (!object) return FALSE;
  // Reports success but keeps the object, because Stock goes on handing out the cached handle.
  if (object->stock) return TRUE;
  // A bitmap must be taken out of its DC before it can be deleted.
  if (object->kind == Kind::Bitmap && static_cast<Bitmap*>(object)->selectedInto) return FALSE;
  Objects().objects.erase(reinterpret_cast<uintptr_t>(handle));
  return TRUE;
}

int GetObject(HGDIOBJ handle, int size, LPVOID buffer) {
  Object* object = FindObject(handle);
  if (!object) return 0;
  int needed = RecordSize(object);
  // A null buffer asks how many bytes the record needs, whatever size was passed.
  if (!buffer) return needed;
  if (size <= 0) return 0;
  // A short buffer gets only the start of the record, and the return value tells how many bytes
  // were written.
  int copied = size < needed ? size : needed;
  switch (object->kind) {
    case Kind::Pen:
      std::memcpy(buffer, &static_cast<Pen*>(object)->log, copied);
      break;
    case Kind::Brush:
      std::memcpy(buffer, &static_cast<Brush*>(object)->log, copied);
      break;
    case Kind::Font:
      std::memcpy(buffer, &static_cast<Font*>(object)->log, copied);
      break;
    case Kind::Bitmap: {
      auto* bitmap = static_cast<Bitmap*>(object);
      // Bitmaps store no BITMAP, so one is built from their fields. Its bits pointer is null, so
      // the pixels can't be reached through it.
      BITMAP record{0,
                    bitmap->width,
                    bitmap->height,
                    WidthBytes(bitmap->width, bitmap->bitsPerPixel),
                    static_cast<WORD>(bitmap->planes),
                    static_cast<WORD>(bitmap->bitsPerPixel),
                    nullptr};
      std::memcpy(buffer, &record, copied);
      break;
    }
    default:
      return 0;
  }
  return copied;
}

DWORD GetObjectType(HGDIOBJ handle) {
  // DCs are looked up first; a handle that is neither a DC nor in the object table gives 0.
  if (DeviceContext* dc = FindDC(static_cast<HDC>(handle))) {
    if (dc->kind == DcKind::Memory) return OBJ_MEMDC;
    if (dc->kind == DcKind::Metafile) return OBJ_METADC;
    return OBJ_DC;
  }
  Object* object = FindObject(handle);
  if (!object) return 0;
  switch (object->kind) {
    case Kind::Pen:
      return OBJ_PEN;
    case Kind::Brush:
      return OBJ_BRUSH;
    case Kind::Font:
      return OBJ_FONT;
    case Kind::Bitmap:
      return OBJ_BITMAP;
    case Kind::Region:
      return OBJ_REGION;
    case Kind::Metafile:
      return OBJ_METAFILE;
  }
  return 0;
}

}  // extern "C"

namespace win {

// Number of live objects that are not stock objects.
size_t LiveGdiObjects() {
  size_t count = 0;
  for (auto& [id, object] : Objects().objects)
    if (!object->stock) ++count;
  return count;
}

bool IsGdiObject(HGDIOBJ object) { return FindObject(object) != nullptr; }

}  // namespace win
