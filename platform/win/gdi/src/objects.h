// The drawing objects behind GDI handles and the table that owns them.
// Handles are ids that are never reused, so a deleted handle stays invalid.
#pragma once

#include <cairo.h>
#include <win/gdi.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wingdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Metafile };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  LOGPEN log{};
};

struct Bitmap;

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  LOGBRUSH log{};
  // Pattern brushes keep their own copy of the pattern.
  cairo_surface_t* pattern = nullptr;
  ~Brush() override;
};

struct FontFace;  // font_face.cpp
struct FontFaceDeleter {
  void operator()(FontFace* face) const;
};

struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONT log{};
  // Faces made for each device em size, in device pixels.
  std::map<long, std::unique_ptr<FontFace, FontFaceDeleter>> faces;
  // Cell height per em of the face, measured once (0 until then).
  double cellPerEm = 0;
};

struct DeviceContext;

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  ~Bitmap() override;
  int width = 0;
  int height = 0;
  int planes = 1;
  int bitsPerPixel = 32;
  // RGB24 pixels; monochrome bitmaps hold only black and white.
  cairo_surface_t* surface = nullptr;
  DeviceContext* selectedInto = nullptr;
};

struct Region : Object {
  Region() : Object(Kind::Region), region(cairo_region_create()) {}
  ~Region() override { cairo_region_destroy(region); }
  cairo_region_t* region;
};

// Object table.
HGDIOBJ AddObject(std::unique_ptr<Object> object);
Object* FindObject(HGDIOBJ handle);
template <typename T>
T* Find(HGDIOBJ handle, Kind kind) {
  Object* object = FindObject(handle);
  return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
inline Pen* FindPen(HGDIOBJ h) { return Find<Pen>(h, Kind::Pen); }
inline Brush* FindBrush(HGDIOBJ h) { return Find<Brush>(h, Kind::Brush); }
inline Font* FindFont(HGDIOBJ h) { return Find<Font>(h, Kind::Font); }
inline Bitmap* FindBitmap(HGDIOBJ h) { return Find<Bitmap>(h, Kind::Bitmap); }
inline Region* FindRegion(HGDIOBJ h) { return Find<Region>(h, Kind::Region); }

// Makes a bitmap object (not yet in the table); NULL when too large.
std::unique_ptr<Bitmap> MakeBitmap(int width, int height, int planes, int bitsPerPixel);
// Bytes of one row in the bitmap's own format (padded to 16 bits).
int WidthBytes(int width, int bitsPerPixel);

// Stock objects, made on first use.
HGDIOBJ Stock(int index);

}  // namespace wingdi
