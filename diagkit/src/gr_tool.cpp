// CGrBaseTool: the modeless tool box with its drawn title bar.
#include <diagkit/base_app.h>
#include <diagkit/gr_tool.h>
#include <mfc/dc.h>
#include <mfc/module_state.h>
#include <mfc/window_messages.h>
#include <win/bitmap_resources.h>
#include <win/gdi.h>

// Runs a single modeless tool box whose window handle is kept in the application's m_hToolBox.
// CreateToolBox sets the handle and OnDestroy clears it, whichever way the window goes, so the
// handle tells whether the box is open. The title strip is a bitmap in the client area, with hit
// testing that makes it act as a caption.
IMPLEMENT_DYNCREATE(CGrBaseTool, CDialog)

BEGIN_MESSAGE_MAP(CGrBaseTool, CDialog)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_NCHITTEST()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

CGrBaseApp* App() { return dynamic_cast<CGrBaseApp*>(AfxGetApp()); }

// Whether a client point lies in the title strip's close box.
bool InCloseBox(POINT p) { return p.x < kToolBoxCloseWidth && p.y < kToolBoxTitleHeight; }

}  // namespace

CGrBaseTool::CGrBaseTool() : m_nIDTemplate(kToolBoxTemplate) {}

// The window must go while this class still handles its messages; otherwise OnDestroy would not
// run and the handle would stay set.
CGrBaseTool::~CGrBaseTool() { DestroyToolBox(); }

void CGrBaseTool::CreateToolBox() {
  CGrBaseApp* app = App();
  if (!app || app->m_hToolBox) return;
  if (Create(m_nIDTemplate, nullptr)) app->m_hToolBox = GetSafeHwnd();
}

void CGrBaseTool::DestroyToolBox() {
  CGrBaseApp* app = App();
  if (app && app->m_hToolBox && GetSafeHwnd()) DestroyWindow();
}

// The standard OnCancel ends a modal dialog and would merely hide this one.
void CGrBaseTool::OnCancel() { DestroyWindow(); }

void CGrBaseTool::OnClose() { DestroyWindow(); }

void CGrBaseTool::OnDestroy() {
  CDialog::OnDestroy();
  if (CGrBaseApp* app = App()) app->m_hToolBox = nullptr;
}

void CGrBaseTool::OnPaint() {
  // Default validates the window first; the title is then drawn over the result.
  Default();
  HBITMAP title = ::LoadBitmap(AfxGetResourceHandle(), kToolBoxTitleBitmap);
  if (!title) return;
  BITMAP size{};
  ::GetObject(title, sizeof size, &size);
  HDC window = ::GetDC(GetSafeHwnd());
  HDC memory = ::CreateCompatibleDC(window);
  HGDIOBJ previous = ::SelectObject(memory, title);
  ::BitBlt(window, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, previous);
  ::DeleteDC(memory);
  ::ReleaseDC(GetSafeHwnd(), window);
  ::DeleteObject(title);
}

UINT CGrBaseTool::OnNcHitTest(CPoint point) {
  POINT p{point.x, point.y};
  ::ScreenToClient(GetSafeHwnd(), &p);
  // The close box stays client area so that OnLButtonDown receives its clicks.
  return p.y < kToolBoxTitleHeight && p.x >= kToolBoxCloseWidth ? HTCAPTION : HTCLIENT;
}

void CGrBaseTool::OnLButtonDown(UINT, CPoint point) {
  Default();
  if (InCloseBox(POINT{point.x, point.y})) PostMessage(WM_CLOSE);
}
