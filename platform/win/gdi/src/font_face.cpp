// Fonts through fontconfig and Pango: faces per device size, with metrics
// and per-byte glyphs and advances (no kerning, unhinted metrics).
#include "font_face.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>

#include "mapping.h"

namespace wingdi {
namespace {

// Shared context for measuring, made on the first call and kept for the life of the process, so
// callers must not unref it. Metric hinting and position rounding are off so that advances stay
// fractional and scale evenly with the font size.
PangoContext* MeasureContext() {
  static PangoContext* context = [] {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* made = pango_font_map_create_context(map);
    g_object_unref(map);
    pango_cairo_context_set_resolution(made, 72.0);
    pango_context_set_round_glyph_positions(made, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(made, options);
    cairo_font_options_destroy(options);
    return made;
  }();
  return context;
}

// Faces of the older Windows screen fonts go to the sans face.
std::string FamilyOf(const LOGFONT& log) {
  // lfFaceName may fill its array without a terminating zero, so the length is bounded by
  // LF_FACESIZE.
  std::string face(log.lfFaceName, strnlen(log.lfFaceName, LF_FACESIZE));
  if (face.empty() || strcasecmp(face.c_str(), "System") == 0 ||
      strcasecmp(face.c_str(), "MS Sans Serif") == 0 || strcasecmp(face.c_str(), "MS Shell Dlg") == 0 ||
      strcasecmp(face.c_str(), "Helv") == 0) {
    if ((log.lfPitchAndFamily & 0x3) == FIXED_PITCH || (log.lfPitchAndFamily & 0xF0) == FF_MODERN)
      return "Liberation Mono";
    if ((log.lfPitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
    return "Liberation Sans";
  }
  if (strcasecmp(face.c_str(), "Courier") == 0 || strcasecmp(face.c_str(), "Fixedsys") == 0 ||
      strcasecmp(face.c_str(), "Terminal") == 0)
    return "Liberation Mono";
  return face;
}

// The caller must free the result. emPangoUnits is an absolute size, device pixels times
// PANGO_SCALE and not points, so a 16 pixel em is passed as 16 * 1024 = 16384.
PangoFontDescription* Describe(const LOGFONT& log, int emPangoUnits) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, FamilyOf(log).c_str());
  // A weight of zero or less becomes 400; others are clamped, so 50 gives 100 and 1200 gives 1000.
  int weight = log.lfWeight <= 0 ? 400 : std::min<int>(std::max<int>(log.lfWeight, 100), 1000);
  pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(d, log.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(d, emPangoUnits);
  return d;
}

// Cell height (ascent + descent) of the family per em, from a large size.
double CellPerEm(const LOGFONT& log) {
  PangoFontDescription* d = Describe(log, 1000 * PANGO_SCALE);
  PangoFontMetrics* m = pango_context_get_metrics(MeasureContext(), d, nullptr);
  double ratio =
      (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / (1000.0 * PANGO_SCALE);
  pango_font_metrics_unref(m);
  pango_font_description_free(d);
  // CurrentFace divides by this value and reads a cached 0 as not yet measured, so a font without
  // usable metrics yields 1.0.
  return ratio > 0 ? ratio : 1.0;
}

// Fills the metrics and the byte tables from face.description, which must be set already. Each
// byte is shaped as a text of its own, so neighbours cannot influence its width.
void Measure(FontFace& face) {
  PangoContext* context = MeasureContext();
  PangoFontMetrics* m = pango_context_get_metrics(context, face.description, nullptr);
  face.ascent = pango_font_metrics_get_ascent(m);
  face.descent = pango_font_metrics_get_descent(m);
  face.underlinePosition = pango_font_metrics_get_underline_position(m);
  face.underlineThickness = std::max(PANGO_SCALE, pango_font_metrics_get_underline_thickness(m));
  face.strikePosition = pango_font_metrics_get_strikethrough_position(m);
  pango_font_metrics_unref(m);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, face.description);
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0, liga 0, clig 0"));
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  for (int b = 32; b < 256; ++b) {
    // The control bytes skipped here keep advance 0, glyph 0 and a null font, as do bytes that
    // yield no run.
    if (b == 127) continue;
    pango_layout_set_text(layout, FontFace::Utf8(static_cast<unsigned char>(b)), -1);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line || !line->runs) continue;
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    if (run->glyphs->num_glyphs < 1) continue;
    face.glyph[b] = run->glyphs->glyphs[0].glyph;
    int width = 0;
    // One byte may shape to several glyphs; the advance covers the whole run although just the
    // first glyph is stored.
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) width += run->glyphs->glyphs[i].geometry.width;
    face.advance[b] = width;
    // The run belongs to the layout and goes away when the text changes, so the face takes its own
    // reference, which ~FontFace releases.
    face.font[b] = PANGO_FONT(g_object_ref(run->item->analysis.font));
  }
  g_object_unref(layout);
}

}  // namespace

const char* FontFace::Utf8(unsigned char byte) {
  // 0x80 to 0x9F as Windows-1252 has them; the rest is Latin-1.
  static const unsigned short kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  static char table[256][4] = {};
  static bool made = [] {
    for (int b = 0; b < 256; ++b) {
      // 0x80 maps to 0x20AC and takes the three-byte branch: E2 82 AC. 0xE9 keeps its value and
      // takes two bytes: C3 A9.
      unsigned code = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : static_cast<unsigned>(b);
      char* out = table[b];
      if (code < 0x80) {
        out[0] = static_cast<char>(code);
      } else if (code < 0x800) {
        out[0] = static_cast<char>(0xC0 | (code >> 6));
        out[1] = static_cast<char>(0x80 | (code & 0x3F));
      } else {
        out[0] = static_cast<char>(0xE0 | (code >> 12));
        out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (code & 0x3F));
      }
    }
    return true;
  }();
  (void)made;
  return table[byte];
}

FontFace::~FontFace() {
  if (description) pango_font_description_free(description);
  for (PangoFont*& f : font)
    if (f) g_object_unref(f);
}

void FontFaceDeleter::operator()(FontFace* face) const { delete face; }

// Works out the em size for the DC's font, then reuses or builds the face cached under that size
// in the Font. The reference points to an object owned by that cache and must not outlive it.
FontFace& CurrentFace(DeviceContext& dc) {
  Font* font = FindFont(dc.state.font);
  if (!font) font = FindFont(Stock(SYSTEM_FONT));
  const LOGFONT& log = font->log;
  double em;
  // A negative lfHeight is the em height itself; a positive one is the cell height and has to be
  // divided by the cell-to-em ratio.
  if (log.lfHeight < 0) {
    em = DeviceHeight(dc.state, -log.lfHeight);
  } else {
    // A height of 0 picks a sixth of an inch: at 96 dpi the cell is 16 pixels, and a ratio of 1.25
    // makes the em 12.8.
    int cell = log.lfHeight > 0 ? DeviceHeight(dc.state, log.lfHeight) : dc.caps.dpiY / 6;
    if (font->cellPerEm == 0) font->cellPerEm = CellPerEm(log);
    em = cell / font->cellPerEm;
  }
  // The key is the em in Pango units, 13107 for 12.8, and at least 1 so that Describe gets no zero
  // size.
  long key = std::max(1L, std::lround(em * PANGO_SCALE));
  auto& slot = font->faces[key];
  if (!slot) {
    slot.reset(new FontFace());
    slot->description = Describe(log, static_cast<int>(key));
    slot->em = static_cast<int>(key);
    slot->underline = log.lfUnderline != 0;
    slot->strikeOut = log.lfStrikeOut != 0;
    slot->escapement = log.lfEscapement;
    Measure(*slot);
  }
  return *slot;
}

}  // namespace wingdi
