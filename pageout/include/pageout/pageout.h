// Report printing: one print job at a time, in 0.1 mm units, with pages,
// header and footer, text zones, table zones and a table of contents.
#pragma once

#include <pageout/pageout_export.h>
#include <win/gdi.h>
#include <win/types.h>

// Text-zone flags.
constexpr LONG PRN_ALIGN_LEFT = 0x00;
constexpr LONG PRN_ALIGN_RIGHT = 0x01;
constexpr LONG PRN_ALIGN_CENTER = 0x02;
constexpr LONG PRN_ALIGN_JUSTIFY = 0x03;
constexpr LONG PRN_FRAME = 0x04;
constexpr LONG PRN_ROUND_FRAME = 0x08;
constexpr LONG PRN_SHADOW = 0x10;
constexpr LONG PRN_CENTER_PAGE = 0x20;
constexpr LONG PRN_GREY = 0x40;
// Table-of-contents numbering flags.
constexpr LONG PRN_NUMBER_ARABIC = 0x100;
constexpr LONG PRN_NUMBER_ROMAN = 0x200;
// Table-zone flags.
constexpr LONG PRN_TABLE_DOUBLE_FRAME = 0x1;
constexpr LONG PRN_TABLE_SHADOW = 0x2;
constexpr LONG PRN_TABLE_GREY_TITLES = 0x4;

// One column of a table zone; the title is kept by pointer.
struct PRN_COLUMN {
  LPCSTR title;
  LONG titleAlignment;  // 0 left, 1 right, 2 centred, 3 justified
  HFONT titleFont;      // NULL: the zone's font
  LONG cellAlignment;
  HFONT cellFont;
  DWORD relativeWidth;
};

extern "C" {

// ---- job, pages, header and footer ------------------------------------------
// Starts the print job; 0 when a job is open or the document cannot start.
// Title, driver, device and port are kept by pointer until prn_End.
PAGEOUT_EXPORT int prn_Start(HWND parent, HINSTANCE instance, LPCSTR dialogTemplate, LPCSTR title,
                             LPCSTR driver, LPCSTR device, LPCSTR port, BOOL noHeaderOnPage1,
                             BOOL noFooterOnPage1, LONG pageOffset);
// Records a device mode (it does not change the job); 0 without a job.
PAGEOUT_EXPORT int prn_SetDevMode(void* devMode);
// Ends the job: 1 printed, 0 no job or cancelled (the document is dropped).
PAGEOUT_EXPORT int prn_End(void);
// Margins, header and footer heights; the cursor goes to the top of the body.
PAGEOUT_EXPORT int prn_DefPage(LONG left, LONG top, LONG right, LONG bottom, LONG headerHeight,
                               LONG footerHeight);
// Header and footer texts are kept by pointer; "%d" date, "%p" page,
// "%%" percent, "%x" property x.
PAGEOUT_EXPORT int prn_SetHeader(LPCSTR text, LONG flags, HFONT font, LONG leftIndent, LONG rightIndent);
PAGEOUT_EXPORT int prn_SetFooter(LPCSTR text, LONG flags, HFONT font, LONG leftIndent, LONG rightIndent);
// Defines (text), replaces or removes (NULL) a property; 0 when 50 are defined.
PAGEOUT_EXPORT int prn_SetProp(char letter, LPCSTR text);
PAGEOUT_EXPORT int prn_SkipPage(void);
PAGEOUT_EXPORT int prn_SkipSpace(LONG distance);
PAGEOUT_EXPORT int prn_InitPage(void);
PAGEOUT_EXPORT int prn_InitText(void);
PAGEOUT_EXPORT int prn_InitArray(void);
PAGEOUT_EXPORT LONG prn_GetPageWidth(void);
PAGEOUT_EXPORT LONG prn_GetPageHeight(void);
PAGEOUT_EXPORT LONG prn_GetUsableWidth(void);
PAGEOUT_EXPORT LONG prn_GetUsableHeight(void);
// The printer abort procedure: TRUE to go on printing.
PAGEOUT_EXPORT BOOL AbortProc(HDC dc, int error);
// The status dialog's procedure; its Cancel button cancels the job.
PAGEOUT_EXPORT intptr_t PrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- text zones ------------------------------------------------------------------
// Tab positions and alignments (0 left, 1 right, 2 centred) are kept by
// pointer until the zone ends; a count of 0 gives a centred and a right
// stop, a negative count left stops every 30 mm.
PAGEOUT_EXPORT int prn_DefZoneText(LONG flags, HFONT font, LONG leftIndent, LONG rightIndent, int tabCount,
                                   const LONG* tabPositions, const LONG* tabAlignments);
// Prints a text (lines end at CR, LF or CR LF); 0 without a job, after
// Cancel, without an open text zone, or for a text beyond 2048 lines or
// with a line beyond 511 characters.
PAGEOUT_EXPORT int prn_AddText(LPCSTR text);
PAGEOUT_EXPORT int prn_AddSeparator(void);
PAGEOUT_EXPORT int prn_EndZone(void);

// ---- table zones -------------------------------------------------------------------
// At most 64 columns; the row height is in points.
PAGEOUT_EXPORT int prn_DefZoneArray(int columnCount, LONG rowHeight, LONG flags, HFONT font, LONG leftIndent,
                                    LONG rightIndent);
// Column index 0 to 63.
PAGEOUT_EXPORT int prn_DefColumn(int index, const PRN_COLUMN* column);
PAGEOUT_EXPORT int prn_DefColumnEx(int index, DWORD relativeWidth, LPCSTR title, LONG cellAlignment,
                                   LONG titleAlignment, HFONT cellFont, HFONT titleFont);
// One row of tab-separated cells; a cell starting with ESC is underlined.
PAGEOUT_EXPORT int prn_AddLine(LPCSTR text);

// ---- table of contents ---------------------------------------------------------
PAGEOUT_EXPORT int prn_SetTableEntry(LPCSTR text, LONG level);
PAGEOUT_EXPORT int prn_DrawTable(LONG flags, HFONT font, LONG leftIndent, LONG rightIndent,
                                 LONG blankLinesBeforeTop, HFONT subEntryFont, LONG indentPerLevel,
                                 LONG blankLinesBeforeSub);

}  // extern "C"

namespace pageout {

// Tests: the date that prn_Start uses instead of today's (year 0 restores it).
PAGEOUT_EXPORT void SetDateForTesting(int year, int month, int day);

}  // namespace pageout
