// The print job: start and end, page geometry, page starts and ends, the
// header and footer fields, properties, the abort procedure and the
// status dialog's procedure.
#include "job.h"

#include <win/dialogs.h>
#include <win/gdi_print.h>
#include <win/kernel.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace pageout {
namespace {

// Controls of the status dialog.
constexpr int kTitleText = 201;
constexpr int kDeviceText = 202;
constexpr int kPortText = 203;
constexpr int kPageText = 204;
constexpr size_t kMaxProperties = 50;
// Longer property texts are cut to this many bytes.
constexpr size_t kMaxPropertyText = 127;
constexpr size_t kBandLimit = 511;

// A year of 0 means that no test date is set.
struct TestDate {
  int year = 0, month = 0, day = 0;
};
TestDate& testDate() {
  static TestDate date;
  return date;
}

// "%02d/%02d/%02d" in the order of the profile's "intl" "iDate".
void MakeDate(char* out) {
  int year, month, day;
  if (testDate().year) {
    year = testDate().year, month = testDate().month, day = testDate().day;
  } else {
    time_t now = time(nullptr);
    struct tm utc;
    // The date is taken in UTC, so near midnight it can differ from the local one.
    gmtime_r(&now, &utc);
    year = utc.tm_year + 1900, month = utc.tm_mon + 1, day = utc.tm_mday;
  }
  // Day first is the default when the profile has no entry. For 5 March 2024, order 1 gives
  // 05/03/24, order 2 gives 24/03/05 and other values give 03/05/24.
  int order = static_cast<int>(GetProfileInt("intl", "iDate", 1));
  int a = month, b = day, c = year % 100;
  if (order == 1) a = day, b = month, c = year % 100;
  if (order == 2) a = year % 100, b = month, c = day;
  // Keeps each part to two digits, so the text is 8 characters and fits the 9 bytes with its zero.
  auto twoDigits = [](int value) { return static_cast<unsigned>(value < 0 ? -value : value) % 100u; };
  std::snprintf(out, 9, "%02u/%02u/%02u", twoDigits(a), twoDigits(b), twoDigits(c));
}

// 0.1 mm per logical unit with 0, 0 at the top left of the printable area.
void SetUpMapping(HDC dc) {
  // The mode comes first because the extents have an effect only in a mode that lets them be set.
  // 254 units then cover one inch, which at 600 dots per inch is 600 pixels.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 254, 254, nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
}

// Selects stock objects before the context goes, so that the shared font, pen and brush are not
// left selected in it. They outlive the job and serve the next one.
void ResetAndDelete(HDC dc) {
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  SetBkMode(dc, OPAQUE);
  SetMapMode(dc, MM_TEXT);
  DeleteDC(dc);
}

// The font is resolved now, but the text is kept as a pointer and must stay valid until the job
// ends.
int SetBand(Band& band, LPCSTR text, LONG flags, HFONT font, LONG leftIndent, LONG rightIndent) {
  if (!Active()) return 0;
  band = {text, flags, FontOr(font), leftIndent, rightIndent};
  return 1;
}

// Runs when the library is loaded, so the tools exist before a job can start. Sizes are in the
// job's 0.1 mm units: the font is 3.5 mm high and the pen 0.2 mm wide.
__attribute__((constructor)) void MakeTools() {
  Tools& t = tools();
  t.font = CreateFont(35, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 17, PROOF_QUALITY,
                      VARIABLE_PITCH, "Arial");
  t.rulePen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  t.fillBrush = CreateSolidBrush(0xF0F0F0);
}

__attribute__((destructor)) void DeleteTools() {
  Tools& t = tools();
  DeleteObject(t.font);
  DeleteObject(t.rulePen);
  DeleteObject(t.fillBrush);
}

}  // namespace

// A local static is made on first use, which is early enough for the load-time constructor above.
Tools& tools() {
  static Tools t;
  return t;
}

// The one job that the exported functions share. The object outlives prn_End, so the page size can
// still be read afterwards and prn_Start has to reset the fields.
Job& job() {
  static Job j;
  return j;
}

void SetDateForTesting(int year, int month, int day) { testDate() = {year, month, day}; }

// Replaces the '%' fields and cuts the result at the limit; a null text gives an empty one. On
// page 2 with offset 10, "Page %p" becomes "Page 12". A letter without a property adds nothing.
std::string ExpandFields(LPCSTR text, size_t limit) {
  std::string out;
  const Job& j = job();
  for (const char* p = text ? text : ""; *p && out.size() < limit; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    // A '%' at the very end stands for nothing.
    if (!*++p) break;
    if (*p == '%') {
      out += '%';
    } else if (*p == 'd') {
      out += j.date;
    } else if (*p == 'p') {
      out += std::to_string(j.page + j.pageOffset);
    } else {
      // Reached after '%', 'd' and 'p', so a property under one of those is not used. The
      // property's text goes in as it is, without a second expansion.
      for (const Property& property : j.properties) {
        if (property.letter == *p) {
          out += property.text;
          break;
        }
      }
    }
  }
  // The loop tests the length before each step, so the last field may have run past the limit.
  if (out.size() > limit) out.resize(limit);
  return out;
}

// Pages start late, when something needs one. If StartPage fails the flag stays false, and a later
// call tries again.
bool StartPageIfNeeded() {
  Job& j = job();
  if (j.pageStarted) return true;
  if (StartPage(j.dc) <= 0) return false;
  j.pageStarted = true;
  if (j.dialog) {
    char text[32];
    std::snprintf(text, sizeof text, "Page %ld", static_cast<long>(j.page));
    SetDlgItemText(j.dialog, kPageText, text);
  }
  // A new page begins below the header area, wherever the previous one stopped.
  j.cursor = j.top + j.headerHeight;
  // Set again for each page, so that drawing does not depend on the state StartPage leaves in the
  // context.
  SetUpMapping(j.dc);
  return true;
}

// Starts a page first if there is none, so that ending an unused page still prints its header and
// footer. The open zone's part is closed on this page, but the zone itself stays open and can go
// on overleaf.
bool EndCurrentPage() {
  Job& j = job();
  if (!StartPageIfNeeded()) return false;
  if (j.zone == ZoneKind::Text && j.text.hasText) CloseTextZonePart();
  if (j.zone == ZoneKind::Table) CloseTablePart();
  j.text.hasText = false;
  j.table.hasRows = false;
  if (!(j.noHeaderOnPage1 && j.page < 2)) PrintBand(j.header, j.top);
  // Measured from the bottom edge: a height of 2970, a margin of 200 and a footer of 100 put its
  // top at 2670.
  if (!(j.noFooterOnPage1 && j.page < 2)) PrintBand(j.footer, j.pageHeight - j.bottom - j.footerHeight);
  bool ended = EndPage(j.dc) > 0;
  j.pageStarted = false;
  // The number moves on even if EndPage failed; the caller learns of that from the return value.
  ++j.page;
  return ended;
}

}  // namespace pageout

using namespace pageout;

extern "C" {

// Resets the shared job, opens the device context and the document, then shows the status dialog.
// On failure the context is deleted and the job marked closed, so that a later call can try again.
int prn_Start(HWND parent, HINSTANCE instance, LPCSTR dialogTemplate, LPCSTR title, LPCSTR driver,
              LPCSTR device, LPCSTR port, BOOL noHeaderOnPage1, BOOL noFooterOnPage1, LONG pageOffset) {
  Job& j = job();
  if (j.open) return 0;
  std::vector<Property> noProperties;
  std::vector<ContentsEntry> noContents;
  // Swapping with empty vectors also gives back the memory of the previous job, which clear would
  // keep.
  j.properties.swap(noProperties);
  j.contents.swap(noContents);
  j.open = true;
  j.cancelled = false;
  j.pageStarted = false;
  j.zone = ZoneKind::None;
  j.separatorPending = false;
  j.left = j.top = j.right = j.bottom = j.headerHeight = j.footerHeight = 0;
  j.header = Band();
  j.footer = Band();
  j.page = 1;
  j.pageWidth = j.pageHeight = 0;
  j.cursor = 0;
  j.noHeaderOnPage1 = noHeaderOnPage1 != FALSE;
  j.noFooterOnPage1 = noFooterOnPage1 != FALSE;
  MakeDate(j.date);
  j.parent = parent;
  j.instance = instance;
  j.dialogTemplate = dialogTemplate;
  j.dialog = nullptr;
  j.pageOffset = pageOffset;
  j.title = title;
  j.driver = driver;
  j.device = device;
  j.port = port;
  j.devMode = nullptr;
  j.dc = CreateDC(driver, device, port, nullptr);
  if (j.dc) {
    SetUpMapping(j.dc);
    // Converts pixels to 0.1 mm and rounds down: 4960 pixels at 600 per inch give 2099.
    j.pageWidth = GetDeviceCaps(j.dc, HORZRES) * 254 / GetDeviceCaps(j.dc, LOGPIXELSX);
    j.pageHeight = GetDeviceCaps(j.dc, VERTRES) * 254 / GetDeviceCaps(j.dc, LOGPIXELSY);
  }
  DOCINFO info{sizeof(DOCINFO), title, nullptr, nullptr, 0};
  if (!j.dc || StartDoc(j.dc, &info) <= 0) {
    // The last error keeps the cause that the context or the document gave.
    const DWORD cause = GetLastError();
    if (j.dc) DeleteDC(j.dc);
    j.dc = nullptr;
    j.open = false;
    SetLastError(cause);
    return 0;
  }
  SetAbortProc(j.dc, AbortProc);
  // Without its template the job prints without the dialog (and its Cancel).
  EnableWindow(parent, FALSE);
  j.dialog = CreateDialog(instance, dialogTemplate, parent, PrintDlgProc);
  if (j.dialog) {
    ShowWindow(j.dialog, SW_SHOWNORMAL);
    UpdateWindow(j.dialog);
  }
  return 1;
}

int prn_SetDevMode(void* devMode) {
  Job& j = job();
  if (!j.open) return 0;
  j.devMode = devMode;
  return 1;
}

// A cancelled job is aborted at once. Otherwise the open zone is closed first, then a started page
// is ended with its header and footer, and last the document. On both ways the context is released
// and the job closed.
int prn_End(void) {
  Job& j = job();
  if (!j.open) return 0;
  SetAbortProc(j.dc, nullptr);
  bool cancelled = j.cancelled;
  if (cancelled) {
    AbortDoc(j.dc);
    ResetAndDelete(j.dc);
  } else {
    EndZone();
    if (j.pageStarted) EndCurrentPage();
    // Tested again because a cancel can arrive while the last page prints. EndDoc is then not
    // called, and the document is aborted.
    if (j.cancelled || EndDoc(j.dc) <= 0) {
      cancelled = true;
      AbortDoc(j.dc);
    }
    ResetAndDelete(j.dc);
  }
  // After a Cancel the dialog has done this already; a job that failed
  // otherwise still gives its parent back.
  EnableWindow(j.parent, TRUE);
  // The parent is enabled before this, since destroying the dialog while its owner is disabled
  // would make Windows activate some other window. After a Cancel the pointer is already null.
  if (j.dialog) DestroyWindow(j.dialog);
  j.dc = nullptr;
  j.dialog = nullptr;
  j.open = false;
  j.zone = ZoneKind::None;
  std::vector<ContentsEntry>().swap(j.contents);
  return cancelled ? 0 : 1;
}

// Until this call the margins are 0 and the usable area is the whole page. The values are stored
// without a range check.
int prn_DefPage(LONG left, LONG top, LONG right, LONG bottom, LONG headerHeight, LONG footerHeight) {
  if (!Active()) return 0;
  Job& j = job();
  j.left = left;
  j.top = top;
  j.right = right;
  j.bottom = bottom;
  j.headerHeight = headerHeight;
  j.footerHeight = footerHeight;
  j.cursor = top + headerHeight;
  return 1;
}

int prn_SetHeader(LPCSTR text, LONG flags, HFONT font, LONG leftIndent, LONG rightIndent) {
  return SetBand(job().header, text, flags, font, leftIndent, rightIndent);
}

int prn_SetFooter(LPCSTR text, LONG flags, HFONT font, LONG leftIndent, LONG rightIndent) {
  return SetBand(job().footer, text, flags, font, leftIndent, rightIndent);
}

// Replacing works even when the table is full, as the limit is tested only for a new letter.
// Removing a letter that is not defined counts as success.
int prn_SetProp(char letter, LPCSTR text) {
  if (!Active()) return 0;
  std::vector<Property>& properties = job().properties;
  for (size_t i = 0; i < properties.size(); ++i) {
    if (properties[i].letter != letter) continue;
    if (text)
      properties[i].text.assign(text, strnlen(text, kMaxPropertyText));
    else
      properties.erase(properties.begin() + static_cast<long>(i));
    return 1;
  }
  if (!text) return 1;
  if (properties.size() >= kMaxProperties) return 0;
  properties.push_back({letter, std::string(text, strnlen(text, kMaxPropertyText))});
  return 1;
}

// A page is started if none is open, so two calls in a row give a page with just its header and
// footer.
int prn_SkipPage(void) {
  if (!Active()) return 0;
  EndCurrentPage();
  return 1;
}

// Only moves the cursor, up for a negative distance; it does not test for the end of the page.
int prn_SkipSpace(LONG distance) {
  if (!Active()) return 0;
  job().cursor += distance;
  return 1;
}

int prn_InitPage(void) { return Active() ? 1 : 0; }
int prn_InitText(void) { return Active() ? 1 : 0; }
int prn_InitArray(void) { return Active() ? 1 : 0; }
LONG prn_GetPageWidth(void) { return job().pageWidth; }
LONG prn_GetPageHeight(void) { return job().pageHeight; }
// Zone indents are not taken off here. A width of 2100 with margins of 200 leaves 1700.
LONG prn_GetUsableWidth(void) {
  const Job& j = job();
  return j.pageWidth - j.left - j.right;
}
LONG prn_GetUsableHeight(void) {
  const Job& j = job();
  return j.pageHeight - j.top - j.bottom - j.headerHeight - j.footerHeight;
}

// Handles waiting messages while the document prints, which is what lets the Cancel button work.
// FALSE tells Windows to stop printing.
BOOL AbortProc(HDC, int error) {
  Job& j = job();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    if (msg.message == WM_QUIT) {
      // Left for the caller's own loop, which ends on it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Without this the loop would take the quit message it has just posted again and not end.
      break;
    }
    // The dialog is read anew for each message, because handling one may destroy it and clear the
    // pointer.
    if (!j.dialog || !IsDialogMessage(j.dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return error == 0 && !j.cancelled ? TRUE : FALSE;
}

// WM_INITDIALOG arrives while CreateDialog is still running, so j.dialog is not set yet and the
// handle passed in is used. The texts come from the job, which prn_Start has filled by then.
intptr_t PrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  Job& j = job();
  if (message == WM_INITDIALOG) {
    SetWindowText(dialog, "Printing");
    SetDlgItemText(dialog, kTitleText, j.title);
    SetDlgItemText(dialog, kDeviceText, j.device);
    SetDlgItemText(dialog, kPortText, j.port);
    return TRUE;
  }
  // The Escape key also arrives as IDCANCEL, through IsDialogMessage.
  if (message == WM_COMMAND && wParam == static_cast<WPARAM>(IDCANCEL)) {
    // Only marks the job; the document is dropped later, in prn_End.
    j.cancelled = true;
    EnableWindow(j.parent, TRUE);
    DestroyWindow(dialog);
    if (j.dialog == dialog) j.dialog = nullptr;
  }
  return FALSE;
}

}  // extern "C"
