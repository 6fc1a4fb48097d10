// Page centring and fonts.
#include "page_setup.h"

#include <mfc/app.h>
#include <mfc/wnd.h>
#include <win/controls.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>

#include "session.h"
#include "setup_app.h"

namespace srvsetup {
namespace {

// Gives dialog pages their common look: fonts derived from the page's own dialog font, centring, a
// painted picture and a row of buttons. The two fonts live in the shared Session. MakePageFonts
// should run before PreparePage, which leaves a control's font alone while the matching handle is
// null. DeletePageFonts belongs after the last page is gone, because WM_SETFONT does not hand
// ownership to the control.
bool Listed(std::initializer_list<int> ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void MakePageFonts(HWND page) {
  Session& session = TheSession();
  // The light font is made last, so its handle stands for both. If the page reports no font,
  // nothing is made and a later page can try again.
  if (session.lightFont) return;
  auto dialogFont = reinterpret_cast<HFONT>(::SendMessage(page, WM_GETFONT, 0, 0));
  LOGFONT font{};
  if (!dialogFont || !GetObject(dialogFont, sizeof font, &font)) return;
  font.lfWeight = FW_BOLD;
  session.boldFont = CreateFontIndirect(&font);
  font.lfWeight = FW_LIGHT;
  session.lightFont = CreateFontIndirect(&font);
}

void PreparePage(HWND page, std::initializer_list<int> titles, std::initializer_list<int> keep) {
  CWnd* frame = AfxGetMainWnd();
  CenterOnWindow(page, frame ? frame->GetSafeHwnd() : nullptr);
  const Session& session = TheSession();
  for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    // An id in both lists keeps the dialog's font, since this test comes first.
    if (Listed(keep, id)) continue;
    HFONT font = Listed(titles, id) ? session.boldFont : session.lightFont;
    if (font) ::SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
}

void PaintPagePicture(HWND page, HBITMAP picture, int x, int y) {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(page, &paint);
  if (!dc) return;
  if (picture) {
    BITMAP info{};
    GetObject(picture, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    // A bitmap can be drawn only through a memory DC and be selected into just one at a time, so
    // it is taken out again before that DC is deleted.
    HGDIOBJ old = SelectObject(source, picture);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
  }
  ::EndPaint(page, &paint);
}

void AddPageButtons(win::DialogTemplate& page, int y, int backId) {
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  // The buttons span 10-60, 120-170, 175-225 and 240-290, leaving a margin of 10 units on a
  // 300-unit page.
  page.controls.push_back({"Button", 9, "Help", 10, y, 50, 14, tab});
  page.controls.push_back({"Button", backId, "< Back", 120, y, 50, 14, tab});
  page.controls.push_back({"Button", IDOK, "Next >", 175, y, 50, 14, tab | BS_DEFPUSHBUTTON});
  page.controls.push_back({"Button", kPageExitButton, "Exit", 240, y, 50, 14, tab});
}

void DeletePageFonts() {
  Session& session = TheSession();
  if (session.boldFont) DeleteObject(session.boldFont);
  if (session.lightFont) DeleteObject(session.lightFont);
  // Nulling the handles lets MakePageFonts build the fonts again.
  session.boldFont = session.lightFont = nullptr;
}

}  // namespace srvsetup
