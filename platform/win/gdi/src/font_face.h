// A font made for one device size: Pango font, metrics and the advance of
// each of the 256 byte values, so that measuring and drawing agree exactly.
#pragma once

#include <pango/pangocairo.h>

#include "dc.h"

namespace wingdi {

struct FontFace {
  ~FontFace();
  PangoFontDescription* description = nullptr;
  // Metrics in Pango units (1/PANGO_SCALE device pixels).
  int ascent = 0;
  int descent = 0;
  int em = 0;
  int underlinePosition = 0;
  int underlineThickness = 0;
  int strikePosition = 0;
  int advance[256] = {};
  PangoGlyph glyph[256] = {};
  PangoFont* font[256] = {};
  bool underline = false;
  bool strikeOut = false;
  // Counter-clockwise rotation in tenths of a degree.
  int escapement = 0;
  // Byte values as UTF-8 (Windows-1252).
  static const char* Utf8(unsigned char byte);
};

// The face of the DC's current font at the DC's scale.
FontFace& CurrentFace(DeviceContext& dc);
// Device pixels, rounded.
inline int Pixels(int pangoUnits) { return (pangoUnits + PANGO_SCALE / 2) / PANGO_SCALE; }

}  // namespace wingdi
