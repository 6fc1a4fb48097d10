// Text forms of pens, brushes and fonts, read into cached objects and
// written back from handles, and the logical records behind the handles.
#include <gdikit/gdi_cache.h>
#include <gdikit/text_fields.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns comma-separated texts into pens, brushes and fonts and writes such texts back from
// handles. Reading parses the fields, fills in defaults and asks the GetGDI functions for the
// object; writing fetches the logical record with GetObject and prints its fields in the order the
// readers expect. The remaining functions expose the records or derive a new font from an existing
// one.
constexpr int kDefaultPenWidth = 4;
constexpr unsigned kDefaultFontSize = 10;
// Font texts are cut after 59 characters, so fields beyond that are not read.
constexpr size_t kFontTextCopy = 59;

const char* SkipBlanks(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The two numbers after the first and second comma of `text`, when present.
void ReadTwoFields(const char* text, int* first, int* second) {
  const char* comma = std::strchr(text, ',');
  if (!comma) return;
  *first = std::atoi(comma + 1);
  if (const char* next = std::strchr(comma + 1, ',')) *second = std::atoi(next + 1);
}

// The sign is dropped because LOGFONT heights may be negative, and widening comes first so that
// the lowest LONG can be negated. A height of -35 gives (2520 + 127)/254 = 10.
unsigned SizeFromHeight(LONG height) {
  const long long magnitude = height < 0 ? -static_cast<long long>(height) : height;
  return static_cast<unsigned>((magnitude * 72 + 127) / 254);
}

}  // namespace

// Reads at most six hex digits and stops at the first other character, the terminator included.
// The value is used as a COLORREF, whose low byte is red, so "0000FF" is red and "FF0000" blue.
COLORREF GetColorRef(char* text) {
  if (!text) return 0;
  COLORREF color = 0;
  for (int i = 0; i < 6; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) break;
    color = color * 16 + static_cast<COLORREF>(digit);
  }
  return color;
}

HPEN GetPenFromString(char* text) {
  const char* p = SkipBlanks(text ? text : "");
  const COLORREF color = GetColorRef(const_cast<char*>(p));
  int width = kDefaultPenWidth;
  int style = PS_SOLID;
  // The default width holds only without a comma: "FF" gives a solid pen of width 4, "FF,2" a
  // solid one of width 2.
  if (std::strchr(p, ',')) {
    width = 0;
    ReadTwoFields(p, &width, &style);
  }
  return GetGDIPen(color, width, static_cast<unsigned>(style));
}

HBRUSH GetBrushFromString(char* text) {
  const char* p = SkipBlanks(text ? text : "");
  // A text starting with NULL means no brush, whereas a null or empty text gives a solid black
  // one.
  if (std::strncmp(p, "NULL", 4) == 0) return nullptr;
  const COLORREF color = GetColorRef(const_cast<char*>(p));
  int style = BS_SOLID;
  int hatch = 0;
  ReadTwoFields(p, &style, &hatch);
  return GetGDIBrush(color, static_cast<unsigned>(style), hatch);
}

HFONT* GetFontFromString(char* text) {
  char copy[kFontTextCopy + 1] = {};
  // The zeroed array is one longer than the copy limit, so the text stays terminated even when it
  // is cut.
  if (text) std::strncpy(copy, text, kFontTextCopy);
  // The face runs to the comma that ends its first non-empty field.
  char* p = copy;
  while (*p == ',') ++p;
  while (*p && *p != ',') ++p;
  char* rest = p;
  if (*rest) *rest++ = '\0';

  // Size, bold, italic, underline and escapement; fields that are absent keep these values.
  int values[5] = {static_cast<int>(kDefaultFontSize), 0, 0, 0, 0};
  // Runs of commas are skipped, so an empty field does not hold its place: "Face,,1" sets the size
  // to 1, not bold.
  for (int& value : values) {
    while (*rest == ',') ++rest;
    if (!*rest) break;
    value = std::atoi(rest);
    while (*rest && *rest != ',') ++rest;
  }
  return GetGDIFont(copy, static_cast<unsigned>(values[0]), values[1], values[2], values[3],
                    static_cast<unsigned>(values[4]));
}

// When the handle is null or cannot be read, out is left untouched, so callers need to fill it
// beforehand if they use it regardless.
void GetPenStringFromHandle(char* out, HPEN pen) {
  LOGPEN record{};
  if (!out || !pen || !GetObject(pen, sizeof record, &record)) return;
  std::snprintf(out, kGdiTextSize, "%06X,%d,%d", record.lopnColor, static_cast<int>(record.lopnWidth.x),
                static_cast<int>(record.lopnStyle));
}

void GetBrushStringFromHandle(char* out, HBRUSH brush) {
  LOGBRUSH record{};
  if (!out || !brush || !GetObject(brush, sizeof record, &record)) return;
  std::snprintf(out, kGdiTextSize, "%06X,%d,%d", record.lbColor, static_cast<int>(record.lbStyle),
                static_cast<int>(record.lbHatch));
}

void GetFontStringFromHandle(char* out, HFONT font) {
  LOGFONT record{};
  if (!out || !font || !GetObject(font, sizeof record, &record)) return;
  char face[LF_FACESIZE + 1] = {};
  std::strncpy(face, record.lfFaceName, kMaxFaceLength);
  LTrim(Trim(face));
  // The size is converted back from the height, and weight and flags are reduced to 0 or 1,
  // matching the order in GetFontFromString.
  std::snprintf(out, kGdiTextSize, "%s,%u,%d,%d,%d,%d", face, SizeFromHeight(record.lfHeight),
                record.lfWeight >= FW_BOLD ? 1 : 0, record.lfItalic ? 1 : 0, record.lfUnderline ? 1 : 0,
                static_cast<int>(record.lfEscapement));
}

// A null face or a negative size, bold, italic or underline takes that property from the source
// font. The escapement has no such rule and is passed on as given. An unreadable font yields a
// null pointer.
HFONT* GetDerivedFont(HFONT font, char* face, int size, int bold, int italic, int underline, int escapement) {
  LOGFONT record{};
  if (!font || !GetObject(font, sizeof record, &record)) return nullptr;
  char ownFace[LF_FACESIZE + 1] = {};
  std::strncpy(ownFace, record.lfFaceName, kMaxFaceLength);
  const unsigned points = size < 0 ? SizeFromHeight(record.lfHeight) : static_cast<unsigned>(size);
  if (bold < 0) bold = record.lfWeight >= 600 ? 1 : 0;
  if (italic < 0) italic = record.lfItalic;
  if (underline < 0) underline = record.lfUnderline;
  return GetGDIFont(face ? face : ownFace, points, bold, italic, underline,
                    static_cast<unsigned>(escapement));
}

// A null handle leaves the record as it was, which is why the callers here zero theirs first.
void GetLogPenFromHandle(LOGPEN* record, HPEN pen) {
  if (record && pen) GetObject(pen, sizeof *record, record);
}

void GetLogBrushFromHandle(LOGBRUSH* record, HBRUSH brush) {
  if (record && brush) GetObject(brush, sizeof *record, record);
}

void GetLogFontFromHandle(LOGFONT* record, HFONT font) {
  if (record && font) GetObject(font, sizeof *record, record);
}

int GetPenWidth(HPEN pen) {
  LOGPEN record{};
  GetLogPenFromHandle(&record, pen);
  return static_cast<int>(record.lopnWidth.x);
}

// A null pen gives 0, which cannot be told from a black pen.
COLORREF GetPenColor(HPEN pen) {
  LOGPEN record{};
  GetLogPenFromHandle(&record, pen);
  return record.lopnColor;
}
