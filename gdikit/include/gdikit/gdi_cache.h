// The process-wide cache of pens, brushes and fonts shared by every drawing
// object, their text forms, and the display facts the mapping uses.
//
// Pens and brushes are handed out as handles, fonts as the address of a
// cache slot (HFONT*) whose handle ReorgResources may replace; the address
// stays valid until FreeAllGDIObjects. Nobody deletes a cached object.
// Text forms: pen "%06X,%d,%d" (colour, width, style), brush "%06X,%d,%d"
// (colour, style, hatch), font "face,size,bold,italic,underline,escapement".
// Colours are the COLORREF in hexadecimal, so they read blue, green, red.
// Every text a writer makes fits in kGdiTextSize bytes.
#pragma once

#include <gdikit/gdikit_export.h>
#include <win/gdi.h>

// Size of a buffer that holds any text the Get*StringFromHandle writers make.
constexpr int kGdiTextSize = 64;
// Longest face name kept; longer ones are cut.
constexpr int kMaxFaceLength = 31;

extern "C" {

// Reads the display resolution and window colour; creates the window-colour
// brush and pen and takes the stock objects. Call once before drawing.
GDIKIT_EXPORT void InitGraphics();
// Deletes every cached object and empties the tables.
GDIKIT_EXPORT void FreeAllGDIObjects();
// Every fourth call re-creates every cached font in its own slot.
GDIKIT_EXPORT void ReorgResources();

// The cached pen of that colour, width and PS_ style.
GDIKIT_EXPORT HPEN GetGDIPen(COLORREF color, int width, unsigned style);
// The cached brush of that colour, BS_ style and HS_ hatch.
GDIKIT_EXPORT HBRUSH GetGDIBrush(COLORREF color, unsigned style, int hatch);
// The slot of the cached font; trims blanks off `face` in place.
GDIKIT_EXPORT HFONT* GetGDIFont(char* face, unsigned size, int bold, int italic, int underline,
                                unsigned escapement);
// The slot of `font` with the given attributes changed: a negative size,
// bold, italic or underline and a null face keep the font's own.
GDIKIT_EXPORT HFONT* GetDerivedFont(HFONT font, char* face, int size, int bold, int italic, int underline,
                                    int escapement);
// The colour of at most six leading hexadecimal digits (0 without any).
GDIKIT_EXPORT COLORREF GetColorRef(char* text);

// The cached pen, brush (null for "NULL") or font slot of a text form.
GDIKIT_EXPORT HPEN GetPenFromString(char* text);
GDIKIT_EXPORT HBRUSH GetBrushFromString(char* text);
GDIKIT_EXPORT HFONT* GetFontFromString(char* text);
// Write the text form of the object into `out` (kGdiTextSize bytes); nothing
// when `out` or the handle is null.
GDIKIT_EXPORT void GetPenStringFromHandle(char* out, HPEN pen);
GDIKIT_EXPORT void GetBrushStringFromHandle(char* out, HBRUSH brush);
GDIKIT_EXPORT void GetFontStringFromHandle(char* out, HFONT font);

// Fill the record from the handle when both are non-null.
GDIKIT_EXPORT void GetLogPenFromHandle(LOGPEN* record, HPEN pen);
GDIKIT_EXPORT void GetLogBrushFromHandle(LOGBRUSH* record, HBRUSH brush);
GDIKIT_EXPORT void GetLogFontFromHandle(LOGFONT* record, HFONT font);
// The pen's width and colour.
GDIKIT_EXPORT int GetPenWidth(HPEN pen);
GDIKIT_EXPORT COLORREF GetPenColor(HPEN pen);

// The window-colour brush and pen (null before InitGraphics and after
// FreeAllGDIObjects), the window colour, and the system font slot.
GDIKIT_EXPORT HBRUSH GetWhiteBrush();
GDIKIT_EXPORT HPEN GetWhitePen();
GDIKIT_EXPORT COLORREF GetWhiteColor();
GDIKIT_EXPORT HFONT* GetSystemFont();
}
