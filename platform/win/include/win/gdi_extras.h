// Drawing facilities beside the core set: text with tab stops, scrolling a
// device context's pixels, the records of a metafile, and a hook for tests
// that sets a device context's capability values.
#pragma once

#include <win/gdi.h>

extern "C" {

// Text with tabs expanded to stops measured from `tabOrigin` (logical x):
// no stops give one every 8 average character widths, one stop a stop
// every that many units, more the stops themselves (a tab past the last
// one advances like a space). Returns the width in the low word and the
// height in the high word.
WINGDI_EXPORT LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int length, int tabCount,
                                 const INT* tabStops, int tabOrigin);
// The extent TabbedTextOut would draw, with the tab origin at 0.
WINGDI_EXPORT DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int length, int tabCount, const INT* tabStops);

// Moves the pixels of `scroll` (the whole drawing area when NULL) by dx, dy
// (logical rectangles, device distances), changing only pixels inside
// `clip` (the whole area when NULL). The part of the scroll rectangle inside
// the clip that no moved pixel covers goes to `update` and its bounding box
// to `updateRect`, both in device units.
WINGDI_EXPORT BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                            RECT* updateRect);

// ---- metafile records --------------------------------------------------------------
// Record numbers of the calls a metafile keeps.
constexpr WORD META_SETBKCOLOR = 0x0201;
constexpr WORD META_SETBKMODE = 0x0102;
constexpr WORD META_SETMAPMODE = 0x0103;
constexpr WORD META_SETROP2 = 0x0104;
constexpr WORD META_SETPOLYFILLMODE = 0x0106;
constexpr WORD META_SETSTRETCHBLTMODE = 0x0107;
constexpr WORD META_SETTEXTCOLOR = 0x0209;
constexpr WORD META_SETTEXTJUSTIFICATION = 0x020A;
constexpr WORD META_SETWINDOWORG = 0x020B;
constexpr WORD META_SETWINDOWEXT = 0x020C;
constexpr WORD META_SETVIEWPORTORG = 0x020D;
constexpr WORD META_SETVIEWPORTEXT = 0x020E;
constexpr WORD META_OFFSETWINDOWORG = 0x020F;
constexpr WORD META_OFFSETVIEWPORTORG = 0x0211;
constexpr WORD META_LINETO = 0x0213;
constexpr WORD META_MOVETO = 0x0214;
constexpr WORD META_EXCLUDECLIPRECT = 0x0415;
constexpr WORD META_INTERSECTCLIPRECT = 0x0416;
constexpr WORD META_ELLIPSE = 0x0418;
constexpr WORD META_RECTANGLE = 0x041B;
constexpr WORD META_ROUNDRECT = 0x061C;
constexpr WORD META_PATBLT = 0x061D;
constexpr WORD META_SAVEDC = 0x001E;
constexpr WORD META_SETPIXEL = 0x041F;
constexpr WORD META_TEXTOUT = 0x0521;
constexpr WORD META_POLYGON = 0x0324;
constexpr WORD META_POLYLINE = 0x0325;
constexpr WORD META_RESTOREDC = 0x0127;
constexpr WORD META_FILLREGION = 0x0228;
constexpr WORD META_FRAMEREGION = 0x0429;
constexpr WORD META_SELECTOBJECT = 0x012D;
constexpr WORD META_SETTEXTALIGN = 0x012E;
constexpr WORD META_EXTTEXTOUT = 0x0A32;
constexpr WORD META_SELECTCLIPREGION = 0x012C;
constexpr WORD META_BITBLT = 0x0922;
constexpr WORD META_STRETCHBLT = 0x0B23;
constexpr WORD META_CREATEPENINDIRECT = 0x02FA;
constexpr WORD META_CREATEFONTINDIRECT = 0x02FB;
constexpr WORD META_CREATEBRUSHINDIRECT = 0x02FC;
// Calls of this layer that the Windows format has no record for.
constexpr WORD META_FILLRECT = 0x7F01;
constexpr WORD META_FRAMERECT = 0x7F02;
constexpr WORD META_DRAWICON = 0x7F03;

// One record: its size in 16-bit words, its number and its arguments in the
// order of the call's parameters, one word each (a COLORREF or DWORD takes
// two, low word first; points are x, y pairs after their count; a text is
// its length and then its bytes two to a word).
struct METARECORD {
  DWORD rdSize;
  WORD rdFunction;
  WORD rdParm[1];
};
using LPMETARECORD = METARECORD*;
struct HANDLETABLE {
  HGDIOBJ objectHandle[1];
};
using LPHANDLETABLE = HANDLETABLE*;
// Called for each record; returning 0 stops the enumeration.
using MFENUMPROC = int (*)(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data);
// Calls `proc` with each record of the metafile in order; TRUE when every
// call returned non-zero.
WINGDI_EXPORT BOOL EnumMetaFile(HDC dc, HMETAFILE metafile, MFENUMPROC proc, LPARAM data);
// Replays one record that EnumMetaFile gave on `dc`.
WINGDI_EXPORT BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE* table, METARECORD* record, UINT objects);

}  // extern "C"

namespace win {
// Makes GetDeviceCaps of the device context answer `value` for `index`
// from now on (tests: other resolutions, colour depths, raster abilities).
WINGDI_EXPORT bool SetDeviceCapsForTesting(HDC dc, int index, int value);
}  // namespace win
