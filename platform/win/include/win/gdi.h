// The drawing part of the Windows layer: drawing objects, device contexts
// on Cairo surfaces, lines, shapes, fills, block transfers and text.
// Logical coordinates map to device pixels with the Windows integer
// formulas; raster surfaces follow the Windows pixel rules (ROP2 modes,
// the last pixel of a line not painted).
#pragma once

#include <win/geometry.h>
#include <win/types.h>
#include <wingdi/wingdi_export.h>

using HGDIOBJ = void*;
using HDC = struct HDC__*;
using HPEN = struct HPEN__*;
using HBRUSH = struct HBRUSH__*;
using HFONT = struct HFONT__*;
using HBITMAP = struct HBITMAP__*;
using HRGN = struct HRGN__*;
using HPALETTE = struct HPALETTE__*;
using HMETAFILE = struct HMETAFILE__*;
using HICON = struct HICON__*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr int GDI_ERROR = -1;
#define HGDI_ERROR (reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(-1)))

// ---- object records --------------------------------------------------------
struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  uintptr_t lbHatch;
};

constexpr int LF_FACESIZE = 32;
struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
using LOGFONTA = LOGFONT;
using LPLOGFONT = LOGFONT*;

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// ---- pens, brushes, fonts ----------------------------------------------------
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_DASH = 1;
constexpr UINT PS_DOT = 2;
constexpr UINT PS_DASHDOT = 3;
constexpr UINT PS_DASHDOTDOT = 4;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
constexpr UINT PS_STYLE_MASK = 0x0F;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;

constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE CLIP_LH_ANGLES = 0x10;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

// ---- stock objects -------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// ---- object types of GetObjectType ---------------------------------------------
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_METADC = 4;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_METAFILE = 9;
constexpr DWORD OBJ_MEMDC = 10;

// ---- DC state ----------------------------------------------------------------
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;

// Ternary raster operations of BitBlt, StretchBlt and PatBlt.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// ---- device capabilities -----------------------------------------------------
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;

constexpr int DT_PLOTTER = 0;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;
constexpr int DT_METAFILE = 5;

constexpr int RC_BITBLT = 0x0001;
constexpr int RC_BANDING = 0x0002;
constexpr int RC_BITMAP64 = 0x0008;
constexpr int RC_STRETCHBLT = 0x0800;

// ---- regions and clipping ------------------------------------------------------
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// ---- text drawing ----------------------------------------------------------------
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;

using LINEDDAPROC = void (*)(int x, int y, LPARAM data);

extern "C" {

// ---- objects ---------------------------------------------------------------------
// A cosmetic or geometric pen; width 0 draws one pixel wide.
WINGDI_EXPORT HPEN CreatePen(int style, int width, COLORREF color);
WINGDI_EXPORT HPEN CreatePenIndirect(const LOGPEN* pen);
WINGDI_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
WINGDI_EXPORT HBRUSH CreateHatchBrush(int hatch, COLORREF color);
// Solid, null and hatched brushes; a pattern brush takes lbHatch as its bitmap.
WINGDI_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// A brush that repeats an 8 by 8 (or any size) bitmap.
WINGDI_EXPORT HBRUSH CreatePatternBrush(HBITMAP bitmap);
WINGDI_EXPORT HFONT CreateFontIndirect(const LOGFONT* font);
WINGDI_EXPORT HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                               DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                               DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                               LPCSTR face);
// A bitmap of 1 (monochrome), 8, 16, 24 or 32 bits per pixel, its rows
// given in `bits` with rows padded to 16 bits (NULL leaves it black).
WINGDI_EXPORT HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A bitmap in the format of the device (or of the memory DC's bitmap).
WINGDI_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// The stock object; NULL for an unknown index.
WINGDI_EXPORT HGDIOBJ GetStockObject(int index);
// Deletes a pen, brush, font, bitmap or region; stock objects stay. Fails
// for a bitmap selected into a DC.
WINGDI_EXPORT BOOL DeleteObject(HGDIOBJ object);
// Copies the creation record (LOGPEN, LOGBRUSH, LOGFONT, BITMAP); returns
// the bytes copied, or the size needed when `buffer` is NULL.
WINGDI_EXPORT int GetObject(HGDIOBJ object, int size, LPVOID buffer);
// OBJ_PEN, OBJ_BRUSH ... ; 0 for an invalid handle.
WINGDI_EXPORT DWORD GetObjectType(HGDIOBJ object);
// Copies up to `count` bytes of the bitmap's pixels in its own format.
WINGDI_EXPORT LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits);
WINGDI_EXPORT LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits);

// ---- device contexts ---------------------------------------------------------------
// "DISPLAY" gives a screen DC; a printer's driver, device and port give a
// printer DC (see win/gdi_print.h).
WINGDI_EXPORT HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode);
// An information context: answers queries, draws nothing.
WINGDI_EXPORT HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode);
// A memory DC like `dc` (the screen when NULL) holding a 1 by 1 monochrome bitmap.
WINGDI_EXPORT HDC CreateCompatibleDC(HDC dc);
WINGDI_EXPORT BOOL DeleteDC(HDC dc);
// Selects a pen, brush, font or bitmap and returns the previous one; a
// region becomes the clip region and the region kind is returned.
WINGDI_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The object of type OBJ_PEN, OBJ_BRUSH, OBJ_FONT or OBJ_BITMAP in the DC.
WINGDI_EXPORT HGDIOBJ GetCurrentObject(HDC dc, UINT type);
WINGDI_EXPORT int GetDeviceCaps(HDC dc, int index);
// Saves the DC state; returns its level, 0 on failure.
WINGDI_EXPORT int SaveDC(HDC dc);
// Restores a saved level (a negative one counts back from the latest).
WINGDI_EXPORT BOOL RestoreDC(HDC dc, int savedLevel);

WINGDI_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
WINGDI_EXPORT COLORREF GetTextColor(HDC dc);
WINGDI_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);
WINGDI_EXPORT COLORREF GetBkColor(HDC dc);
WINGDI_EXPORT int SetBkMode(HDC dc, int mode);
WINGDI_EXPORT int GetBkMode(HDC dc);
WINGDI_EXPORT int SetROP2(HDC dc, int mode);
WINGDI_EXPORT int GetROP2(HDC dc);
WINGDI_EXPORT int SetPolyFillMode(HDC dc, int mode);
WINGDI_EXPORT int SetStretchBltMode(HDC dc, int mode);
WINGDI_EXPORT UINT SetTextAlign(HDC dc, UINT align);
WINGDI_EXPORT UINT GetTextAlign(HDC dc);
WINGDI_EXPORT BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);
// The nearest colour the device shows.
WINGDI_EXPORT COLORREF GetNearestColor(HDC dc, COLORREF color);

// ---- mapping ---------------------------------------------------------------------
WINGDI_EXPORT int SetMapMode(HDC dc, int mode);
WINGDI_EXPORT int GetMapMode(HDC dc);
WINGDI_EXPORT BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
WINGDI_EXPORT BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);
WINGDI_EXPORT BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
WINGDI_EXPORT BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
WINGDI_EXPORT BOOL OffsetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
WINGDI_EXPORT BOOL OffsetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
WINGDI_EXPORT BOOL GetWindowExtEx(HDC dc, SIZE* size);
WINGDI_EXPORT BOOL GetViewportExtEx(HDC dc, SIZE* size);
WINGDI_EXPORT BOOL GetWindowOrgEx(HDC dc, POINT* point);
WINGDI_EXPORT BOOL GetViewportOrgEx(HDC dc, POINT* point);
// Device = (logical - window origin) * viewport extent / window extent +
// viewport origin, rounded to the nearest integer (halves away from zero).
WINGDI_EXPORT BOOL LPtoDP(HDC dc, POINT* points, int count);
WINGDI_EXPORT BOOL DPtoLP(HDC dc, POINT* points, int count);

// ---- regions and clipping ----------------------------------------------------------
WINGDI_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
WINGDI_EXPORT HRGN CreateRectRgnIndirect(const RECT* rect);
// Combines `a` and `b` into `dest`; returns the resulting region kind.
WINGDI_EXPORT int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
WINGDI_EXPORT int OffsetRgn(HRGN region, int dx, int dy);
WINGDI_EXPORT BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
WINGDI_EXPORT int GetRgnBox(HRGN region, RECT* box);
WINGDI_EXPORT BOOL PtInRegion(HRGN region, int x, int y);
WINGDI_EXPORT BOOL RectInRegion(HRGN region, const RECT* rect);
WINGDI_EXPORT BOOL EqualRgn(HRGN a, HRGN b);
// A copy of the device-coordinate region becomes the clip region (NULL removes it).
WINGDI_EXPORT int SelectClipRgn(HDC dc, HRGN region);
WINGDI_EXPORT int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
WINGDI_EXPORT int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
// The bounds of the visible area in logical units.
WINGDI_EXPORT int GetClipBox(HDC dc, RECT* rect);
WINGDI_EXPORT BOOL PtVisible(HDC dc, int x, int y);
WINGDI_EXPORT BOOL RectVisible(HDC dc, const RECT* rect);
WINGDI_EXPORT BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);

// ---- lines and shapes --------------------------------------------------------------
WINGDI_EXPORT BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
WINGDI_EXPORT BOOL GetCurrentPositionEx(HDC dc, POINT* point);
// A line from the current position to (x, y), the last pixel not painted.
WINGDI_EXPORT BOOL LineTo(HDC dc, int x, int y);
WINGDI_EXPORT BOOL Polyline(HDC dc, const POINT* points, int count);
// Filled with the brush (polygon fill mode) and outlined with the pen.
WINGDI_EXPORT BOOL Polygon(HDC dc, const POINT* points, int count);
WINGDI_EXPORT BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
WINGDI_EXPORT BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
WINGDI_EXPORT BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// Calls `proc` for every point of the line except the last.
WINGDI_EXPORT BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data);
WINGDI_EXPORT COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
// CLR_INVALID outside the surface or on a vector device.
WINGDI_EXPORT COLORREF GetPixel(HDC dc, int x, int y);

// ---- fills and block transfers ------------------------------------------------------
WINGDI_EXPORT int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
WINGDI_EXPORT int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
WINGDI_EXPORT BOOL InvertRect(HDC dc, const RECT* rect);
// An XOR dotted frame; drawing it twice restores the pixels.
WINGDI_EXPORT BOOL DrawFocusRect(HDC dc, const RECT* rect);
WINGDI_EXPORT BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Colour to monochrome: source pixels equal to the source background
// colour become 1 (white); monochrome to colour: 0 gives the destination's
// text colour and 1 its background colour.
WINGDI_EXPORT BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                          DWORD rop);
WINGDI_EXPORT BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                              int sourceWidth, int sourceHeight, DWORD rop);

// ---- text --------------------------------------------------------------------------
WINGDI_EXPORT BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
WINGDI_EXPORT BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                              const INT* dx);
// Extent in logical units, including the justification of SetTextJustification.
WINGDI_EXPORT BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, SIZE* size);
WINGDI_EXPORT BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int length, SIZE* size);
// The number of leading characters whose extent is at most `maxExtent`
// (when `fit` is given) and the extent of each prefix (when `extents` is
// given: extents[i] is the extent of the first i + 1 characters).
WINGDI_EXPORT BOOL GetTextExtentExPoint(HDC dc, LPCSTR text, int length, int maxExtent, INT* fit,
                                        INT* extents, SIZE* size);
WINGDI_EXPORT BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
WINGDI_EXPORT int GetTextFace(HDC dc, int size, LPSTR face);
// Spreads `extra` logical units over the next `breakCount` break characters:
// each gets extra / breakCount, the first extra % breakCount one more.
WINGDI_EXPORT BOOL SetTextJustification(HDC dc, int extra, int breakCount);
// Text in a rectangle; returns the height of the text drawn.
WINGDI_EXPORT int DrawText(HDC dc, LPCSTR text, int length, RECT* rect, UINT format);

}  // extern "C"

#include <win/gdi_extras.h>
