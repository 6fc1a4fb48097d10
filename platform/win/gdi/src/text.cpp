// Text output and measurement: TextOut, ExtTextOut, GetTextExtentPoint32,
// GetTextMetrics, SetTextJustification and DrawText.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "font_face.h"
#include "mapping.h"
#include "metafile.h"
#include "pixels.h"
#include "raster.h"

namespace wingdi {
namespace {

// Turns byte strings into positioned glyphs and measures them. Drawing and measuring both start
// from the per-byte advances of the current face, kept in Pango units, which include the
// justification stored in the device context; this keeps measured widths in step with drawn ones.
// ExtTextOut is the funnel for output: it either records the call for a metafile or converts the
// position to device units and draws with cairo. DrawText sits on top, breaking text into lines
// and sending each through TextOut under a saved device context.
constexpr unsigned char kBreakChar = ' ';

// Device advances (Pango units) of each byte, with the justification extra
// spread over the break characters.
std::vector<int> Advances(DeviceContext& dc, FontFace& face, const unsigned char* text, int length,
                          const INT* dx) {
  std::vector<int> advances(length);
  int breaks = 0;
  const DcState& s = dc.state;
  for (int i = 0; i < length; ++i) {
    if (dx) {
      // Caller-supplied widths are logical and replace the face's own advances; justification is
      // not added to them.
      advances[i] = DeviceWidth(s, dx[i]) * PANGO_SCALE;
      continue;
    }
    advances[i] = face.advance[text[i]];
    if (text[i] == kBreakChar && s.justifyCount > 0) {
      // The remainder goes to the first breaks, one pixel each. An extra of 7 over 3 breaks gives
      // 3, 2 and 2. The count of breaks starts afresh on each call.
      int share = s.justifyExtra / s.justifyCount + (breaks < s.justifyExtra % s.justifyCount ? 1 : 0);
      advances[i] += share * PANGO_SCALE;
      ++breaks;
    }
  }
  return advances;
}

int Sum(const std::vector<int>& advances) {
  long long total = 0;
  for (int a : advances) total += a;
  return static_cast<int>(total);
}

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Draws glyph runs from the pen position (device pixels) along the baseline.
void ShowGlyphs(cairo_t* cr, FontFace& face, const unsigned char* text, const std::vector<int>& advances) {
  size_t length = advances.size();
  size_t start = 0;
  double x = 0;
  // Each pass takes the longest stretch of bytes that share one font, because a Pango item carries
  // a single font. Bytes with fonts A, A, B make two runs.
  while (start < length) {
    PangoFont* font = face.font[text[start]];
    size_t end = start;
    int runWidth = 0;
    while (end < length && face.font[text[end]] == font) runWidth += advances[end++];
    // Bytes without a font draw nothing, but their advances still move x below, so the text after
    // them keeps its place.
    if (font) {
      std::string utf8;
      PangoGlyphString* glyphs = pango_glyph_string_new();
      pango_glyph_string_set_size(glyphs, static_cast<int>(end - start));
      for (size_t i = start; i < end; ++i) {
        PangoGlyphInfo& g = glyphs->glyphs[i - start];
        g.glyph = face.glyph[text[i]];
        g.geometry.width = advances[i];
        g.geometry.x_offset = 0;
        g.geometry.y_offset = 0;
        g.attr.is_cluster_start = 1;
        // The cluster entry is the byte offset of this character in the run's UTF-8 text, so it
        // must be taken before the character is appended. Characters of 1, 2 and 1 bytes get
        // offsets 0, 1 and 3.
        glyphs->log_clusters[i - start] = static_cast<int>(utf8.size());
        utf8 += FontFace::Utf8(text[i]);
      }
      PangoItem* item = pango_item_new();
      item->offset = 0;
      item->length = static_cast<int>(utf8.size());
      item->num_chars = static_cast<int>(end - start);
      // The item owns a reference to its font and pango_item_free drops it, so one is added here;
      // without it the face would lose its own.
      item->analysis.font = PANGO_FONT(g_object_ref(font));
      PangoGlyphItem glyphItem{item, glyphs, 0, 0, 0};
      // x is measured from the start of the whole text, so each run's translation is undone before
      // the next one is applied.
      cairo_save(cr);
      cairo_translate(cr, x, 0);
      cairo_move_to(cr, 0, 0);
      pango_cairo_show_glyph_item(cr, utf8.c_str(), &glyphItem);
      cairo_restore(cr);
      pango_item_free(item);
      pango_glyph_string_free(glyphs);
    }
    // The position stays fractional, so rounding does not build up from run to run.
    x += static_cast<double>(runWidth) / PANGO_SCALE;
    start = end;
  }
}

// Draws text with its reference point at device (x, y) per the text alignment.
BOOL DrawTextRun(DeviceContext& dc, int x, int y, UINT options, const RECT* clipRect,
                 const unsigned char* text, int length, const INT* dx) {
  FontFace& face = CurrentFace(dc);
  std::vector<int> advances = Advances(dc, face, text, length, dx);
  double width = static_cast<double>(Sum(advances)) / PANGO_SCALE;
  double ascent = static_cast<double>(face.ascent) / PANGO_SCALE;
  double descent = static_cast<double>(face.descent) / PANGO_SCALE;
  UINT align = dc.state.textAlign;
  double left = 0;
  // TA_CENTER includes the TA_RIGHT bit, so it is compared as a full mask and tested first;
  // otherwise centred text would be taken for right-aligned. TA_BASELINE and TA_BOTTOM below have
  // the same relation.
  if ((align & TA_CENTER) == TA_CENTER)
    left = -width / 2;
  else if (align & TA_RIGHT)
    left = -width;
  double top = 0;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = -ascent;
  else if (align & TA_BOTTOM)
    top = -(ascent + descent);
  if (!dc.canDraw()) return TRUE;
  cairo_t* cr = dc.BeginCairo();
  // The rectangle is already in device coordinates, so it is filled, and below used as a clip,
  // before the translation and rotation that apply to the text alone.
  if (options & ETO_OPAQUE && clipRect) {
    SetColor(cr, Quantize(dc.state.bkColor, dc.targetBits));
    cairo_rectangle(cr, clipRect->left, clipRect->top, clipRect->right - clipRect->left,
                    clipRect->bottom - clipRect->top);
    cairo_fill(cr);
  }
  if (options & ETO_CLIPPED && clipRect) {
    cairo_rectangle(cr, clipRect->left, clipRect->top, clipRect->right - clipRect->left,
                    clipRect->bottom - clipRect->top);
    cairo_clip(cr);
  }
  // Moving the origin to the reference point first makes the rotation turn about that point.
  cairo_translate(cr, x, y);
  // Escapement is in tenths of a degree, counterclockwise, while a positive cairo angle turns
  // clockwise with y pointing down, hence the minus sign. A value of 900 becomes -pi/2 and the
  // text runs upwards.
  if (face.escapement) cairo_rotate(cr, -face.escapement * M_PI / 1800.0);
  // The box behind the characters is painted only when the caller did not ask for an opaque
  // rectangle.
  if (dc.state.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
    SetColor(cr, Quantize(dc.state.bkColor, dc.targetBits));
    cairo_rectangle(cr, std::floor(left), std::floor(top), std::ceil(width), std::ceil(ascent + descent));
    cairo_fill(cr);
  }
  // A one-bit target has no intermediate shades to hold smoothed edges, so antialiasing is turned
  // off.
  if (dc.raster() && dc.targetBits == 1) {
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
  }
  SetColor(cr, Quantize(dc.state.textColor, dc.targetBits));
  // Moves the origin from the reference point to the left end of the baseline. With ascent 12 and
  // descent 3 the vertical shift is 12 for top alignment, 0 for baseline and -3 for bottom.
  cairo_translate(cr, left, top + ascent);
  ShowGlyphs(cr, face, text, advances);
  if (face.underline || face.strikeOut) {
    // Thin lines are raised to one pixel so that they do not vanish at small sizes.
    double thickness = std::max(1.0, std::round(static_cast<double>(face.underlineThickness) / PANGO_SCALE));
    if (face.underline) {
      // Pango measures line positions upwards from the baseline and cairo's y grows downwards, so
      // the sign flips: a position of -2 pixels lands 2 below the baseline.
      double uy = std::round(-static_cast<double>(face.underlinePosition) / PANGO_SCALE);
      cairo_rectangle(cr, 0, uy, width, thickness);
    }
    if (face.strikeOut) {
      double sy = std::round(-static_cast<double>(face.strikePosition) / PANGO_SCALE);
      cairo_rectangle(cr, 0, sy, width, thickness);
    }
    cairo_fill(cr);
  }
  dc.EndCairo();
  // The current position moves in logical units, so the device width is converted back first.
  if (align & TA_UPDATECP) dc.state.current.x += LogicalWidth(dc.state, static_cast<int>(std::lround(width)));
  return TRUE;
}

int LineHeight(DeviceContext& dc, FontFace& face) {
  // Ascent and descent are converted separately and then added, as GetTextMetrics does for
  // tmHeight. Converting their sum could round differently and make the two heights disagree.
  return LogicalHeight(dc.state, Pixels(face.ascent)) + LogicalHeight(dc.state, Pixels(face.descent));
}

int TextWidth(DeviceContext& dc, const unsigned char* text, int length) {
  FontFace& face = CurrentFace(dc);
  std::vector<int> advances = Advances(dc, face, text, length, nullptr);
  // The advances are summed before conversion, so rounding happens once for the text and not once
  // per character.
  return LogicalWidth(dc.state, Pixels(Sum(advances)));
}

// Drops "&" prefixes ("&&" gives "&").
std::string StripPrefixes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the ampersand and copies whatever follows it, even another ampersand: "R&&D" gives
    // "R&D" and "&Open" gives "Open". A lone ampersand at the end is dropped.
    if (text[i] == '&' && i + 1 < text.size())
      ++i;
    else if (text[i] == '&')
      continue;
    out += text[i];
  }
  return out;
}

// Works in two stages: the text is first cut into paragraphs at line ends, then each paragraph is
// wrapped to the width if DT_WORDBREAK is set. Line ends do not appear in the result, and at least
// one line is returned, even for empty text.
std::vector<std::string> DrawTextLines(DeviceContext& dc, const std::string& text, UINT format, int width) {
  std::vector<std::string> lines;
  auto width_of = [&](const std::string& s) {
    return TextWidth(dc, reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  };
  std::vector<std::string> paragraphs;
  if (format & DT_SINGLELINE) {
    std::string flat;
    // Each line-end character becomes a space of its own, so a CR LF pair leaves two.
    for (char c : text) flat += (c == '\r' || c == '\n') ? ' ' : c;
    paragraphs.push_back(flat);
  } else {
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' || text[i] == '\n') {
        // CR LF counts as one line end; a lone CR or LF also ends a paragraph.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        paragraphs.push_back(current);
        current.clear();
      } else {
        current += text[i];
      }
    }
    // Pushed even when empty, so text ending in a newline yields a last blank line, which counts
    // towards the height.
    paragraphs.push_back(current);
  }
  for (const std::string& paragraph : paragraphs) {
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
      lines.push_back(paragraph);
      continue;
    }
    size_t start = 0;
    // The body runs at least once so that an empty paragraph still gives one blank line.
    do {
      size_t end = start, lastBreak = std::string::npos;
      while (end < paragraph.size()) {
        // Noted before the width test, so a space that is itself the first character not to fit
        // can still serve as the break.
        if (paragraph[end] == ' ') lastBreak = end;
        // The end > start condition keeps at least one character on each line; without it a very
        // narrow rectangle would loop forever.
        if (width_of(paragraph.substr(start, end + 1 - start)) > width && end > start) break;
        ++end;
      }
      // Falls back to the last space, or splits inside the word if there is none. With room for 5
      // equal characters, "ab cdef" stops at offset 5, goes back to the space at 2 and gives "ab",
      // then "cdef".
      if (end < paragraph.size() && lastBreak != std::string::npos && lastBreak > start) end = lastBreak;
      lines.push_back(paragraph.substr(start, end - start));
      // Spaces at the break belong to neither line. If only spaces remain, the loop ends without
      // adding a blank line.
      start = end;
      while (start < paragraph.size() && paragraph[start] == ' ') ++start;
    } while (start < paragraph.size());
  }
  return lines;
}

}  // namespace
}  // namespace wingdi

using namespace wingdi;

extern "C" {

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                const INT* dx) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || (length > 0 && !text)) return FALSE;
  if (dc->recording) {
    // The recorded call may be played after the caller's buffers are gone, so text, widths and
    // rectangle are copied and the lambda captures the copies by value.
    std::string copy(text ? text : "", length);
    std::vector<INT> widths(dx ? dx : nullptr, dx ? dx + length : nullptr);
    bool hasRect = rect != nullptr;
    RECT r = rect ? *rect : RECT{};
    RecordCall(*dc, META_EXTTEXTOUT, TextOutWords(x, y, options, hasRect ? &r : nullptr, copy),
               [=](HDC target) {
                 // Playback goes through this same function with the target context. Absent widths
                 // or rectangle were kept as an empty vector and a flag, and turn back into null
                 // pointers here.
                 ExtTextOut(target, x, y, options, hasRect ? &r : nullptr, copy.data(),
                            static_cast<UINT>(copy.size()), widths.empty() ? nullptr : widths.data());
               });
    return TRUE;
  }
  // With TA_UPDATECP the x and y arguments are ignored and the text starts at the current
  // position.
  POINT p = (dc->state.textAlign & TA_UPDATECP)
                ? ToDevice(dc->state, dc->state.current.x, dc->state.current.y)
                : ToDevice(dc->state, x, y);
  RECT deviceRect{};
  if (rect) deviceRect = ToDeviceRect(dc->state, rect->left, rect->top, rect->right, rect->bottom);
  return DrawTextRun(*dc, p.x, p.y, options, rect ? &deviceRect : nullptr,
                     reinterpret_cast<const unsigned char*>(text), static_cast<int>(length), dx);
}

BOOL TextOut(HDC handle, int x, int y, LPCSTR text, int length) {
  // Must come before the cast: -1 would turn into a huge unsigned length.
  if (length < 0) return FALSE;
  return ExtTextOut(handle, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL GetTextExtentPoint32(HDC handle, LPCSTR text, int length, SIZE* size) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !size || length < 0 || (length > 0 && !text)) return FALSE;
  FontFace& face = CurrentFace(*dc);
  size->cx = TextWidth(*dc, reinterpret_cast<const unsigned char*>(text), length);
  size->cy = LineHeight(*dc, face);
  return TRUE;
}

// Measures every prefix of the text in one pass. The outputs fit, extents and size are each
// optional, and size covers the whole text whatever maxExtent is.
BOOL GetTextExtentExPoint(HDC handle, LPCSTR text, int length, int maxExtent, INT* fit, INT* extents,
                          SIZE* size) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || length < 0 || (length > 0 && !text)) return FALSE;
  FontFace& face = CurrentFace(*dc);
  std::vector<int> advances =
      Advances(*dc, face, reinterpret_cast<const unsigned char*>(text), length, nullptr);
  long long total = 0;
  int fitting = 0;
  for (int i = 0; i < length; ++i) {
    total += advances[i];
    // Converts the running total rather than adding converted widths, so extents[i] is the width
    // of the first i + 1 characters, rounded once.
    int extent = LogicalWidth(dc->state, Pixels(static_cast<int>(total)));
    if (extents) extents[i] = extent;
    // The fitting == i test stops the count at the first character that does not fit. Extents of
    // 8, 16 and 24 against a limit of 20 give 2.
    if (extent <= maxExtent && fitting == i) fitting = i + 1;
  }
  if (fit) *fit = fitting;
  if (size) {
    size->cx = LogicalWidth(dc->state, Pixels(static_cast<int>(total)));
    size->cy = LineHeight(*dc, face);
  }
  return TRUE;
}

BOOL GetTextExtentPoint(HDC handle, LPCSTR text, int length, SIZE* size) {
  return GetTextExtentPoint32(handle, text, length, size);
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* tm) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !tm) return FALSE;
  FontFace& face = CurrentFace(*dc);
  Font* font = FindFont(dc->state.font);
  // With no font found for the context, the descriptive fields come from the stock system font.
  const LOGFONT& log = font ? font->log : FindFont(Stock(SYSTEM_FONT))->log;
  const DcState& s = dc->state;
  std::memset(tm, 0, sizeof *tm);
  tm->tmAscent = LogicalHeight(s, Pixels(face.ascent));
  tm->tmDescent = LogicalHeight(s, Pixels(face.descent));
  tm->tmHeight = tm->tmAscent + tm->tmDescent;
  // The part of the height beyond the em size: height 16 with em 13 gives 3. Clamped so that a
  // face shorter than its em gives 0.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - LogicalHeight(s, Pixels(face.em)));
  // The advance of "x" stands for the average width. TabbedText derives its default tab interval
  // from this value, so changing it moves those tabs.
  tm->tmAveCharWidth = LogicalWidth(s, Pixels(face.advance[static_cast<unsigned char>('x')]));
  int widest = 0;
  for (int a : face.advance) widest = std::max(widest, a);
  tm->tmMaxCharWidth = LogicalWidth(s, Pixels(widest));
  tm->tmWeight = log.lfWeight ? log.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = dc->caps.dpiX;
  tm->tmDigitizedAspectY = dc->caps.dpiY;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = kBreakChar;
  tm->tmItalic = log.lfItalic;
  tm->tmUnderlined = log.lfUnderline;
  tm->tmStruckOut = log.lfStrikeOut;
  tm->tmPitchAndFamily = log.lfPitchAndFamily;
  tm->tmCharSet = log.lfCharSet;
  return TRUE;
}

int GetTextFace(HDC handle, int size, LPSTR out) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return 0;
  FontFace& face = CurrentFace(*dc);
  const char* family = pango_font_description_get_family(face.description);
  // The font that serves "A" tells which family is really in use; the requested family is the
  // fallback when there is none.
  PangoFont* font = face.font[static_cast<unsigned char>('A')];
  PangoFontDescription* actual = font ? pango_font_describe(font) : nullptr;
  std::string name = actual ? pango_font_description_get_family(actual) : (family ? family : "");
  // The family string belongs to the description, so it is freed only after name holds a copy.
  if (actual) pango_font_description_free(actual);
  // A null buffer asks for the size needed, which includes the terminator; the count returned
  // after copying does not.
  if (!out) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return 0;
  std::strncpy(out, name.c_str(), size - 1);
  // strncpy leaves no terminator when the name is cut short. A size of 5 turns "Arial" into "Aria"
  // and returns 4.
  out[size - 1] = 0;
  return static_cast<int>(std::strlen(out));
}

BOOL SetTextJustification(HDC handle, int extra, int breakCount) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  // Unlike ExtTextOut, a recording context goes on to update its own state too, so later
  // measurements on it include the justification.
  if (dc->recording)
    RecordCall(*dc, META_SETTEXTJUSTIFICATION, Words({extra, breakCount}),
               [=](HDC target) { SetTextJustification(target, extra, breakCount); });
  if (breakCount <= 0 || extra == 0) {
    dc->state.justifyExtra = 0;
    dc->state.justifyCount = 0;
    return TRUE;
  }
  // Stored in device units, as Advances expects, using the mapping in force now; a later mapping
  // change does not rescale it.
  dc->state.justifyExtra = DeviceWidth(dc->state, extra);
  dc->state.justifyCount = breakCount;
  return TRUE;
}

// Prepares the text, breaks it into lines, then either only sizes the rectangle or draws line by
// line. Returns the height of all lines, or 0 for a bad argument.
int DrawText(HDC handle, LPCSTR text, int length, RECT* rect, UINT format) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !text || !rect) return 0;
  std::string all = length < 0 ? std::string(text) : std::string(text, length);
  if (!(format & DT_NOPREFIX)) all = StripPrefixes(all);
  if (format & DT_EXPANDTABS) {
    std::string expanded;
    // A tab becomes eight spaces whatever its column, so columns do not line up as they do with
    // TabbedTextOut.
    for (char c : all) expanded += c == '\t' ? std::string(8, ' ') : std::string(1, c);
    all = expanded;
  }
  FontFace& face = CurrentFace(*dc);
  int lineHeight = LineHeight(*dc, face);
  int width = rect->right - rect->left;
  std::vector<std::string> lines = DrawTextLines(*dc, all, format, width);
  int height = lineHeight * static_cast<int>(lines.size());
  // Only right and bottom change and nothing is drawn. Wrapping has already used the incoming
  // width, so the caller must set it beforehand when DT_WORDBREAK is given.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const std::string& line : lines)
      widest = std::max(widest, TextWidth(*dc, reinterpret_cast<const unsigned char*>(line.data()),
                                          static_cast<int>(line.size())));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  int y = rect->top;
  // Vertical placement applies to single-line text only; other text starts at the top. A line of
  // 16 centred in a height of 40 starts 12 below the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect->bottom - lineHeight;
  }
  // Alignment and clipping are changed below for this call alone; RestoreDC puts the caller's
  // settings back.
  int saved = SaveDC(handle);
  // The loop computes the top left corner of each line itself. This also clears TA_UPDATECP, under
  // which the passed x and y would be ignored.
  SetTextAlign(handle, TA_LEFT | TA_TOP);
  if (!(format & DT_NOCLIP)) IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
  for (const std::string& line : lines) {
    int w =
        TextWidth(*dc, reinterpret_cast<const unsigned char*>(line.data()), static_cast<int>(line.size()));
    int x = rect->left;
    if (format & DT_CENTER)
      x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = rect->right - w;
    TextOut(handle, x, y, line.data(), static_cast<int>(line.size()));
    y += lineHeight;
  }
  RestoreDC(handle, saved);
  return height;
}

}  // extern "C"
