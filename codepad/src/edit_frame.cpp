// CEditFrm: the MDI child frame of one editor view, with a window class of
// its own and resizing that keeps the visible text.
#include <codepad/editor_view.h>
#include <mfc/window_messages.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstdio>

#include "editor_layout.h"

// Fits the frame's top child window to its client area by hand and limits repainting to what lies
// outside the text already on screen. OnNcCalcSize first tells the system which pixels it may
// keep, then OnSize moves the child without redrawing and invalidates the remainder. Both find the
// text through ZoneOf and also work when the child has no zone.
IMPLEMENT_DYNCREATE(CEditFrm, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CEditFrm, CMDIChildWnd)
ON_WM_SIZE()
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
END_MESSAGE_MAP()

namespace {

// The zone of the frame's editor view, or null.
CTextZone* ZoneOf(CWnd* child) {
  auto* view = child ? dynamic_cast<CEditorView*>(CWnd::FromHandlePermanent(child->GetSafeHwnd())) : nullptr;
  return view ? view->GetTextZone() : nullptr;
}

}  // namespace

CEditFrm::CEditFrm() : m_ClassName{} {}

BOOL CEditFrm::PreCreateWindow(CREATESTRUCT& cs) {
  if (!m_ClassName[0]) {
    // The returned name lies in a temporary buffer of the library, hence the copy. Without
    // CS_HREDRAW and CS_VREDRAW a resize does not invalidate the whole window.
    LPCSTR name =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)), nullptr);
    std::snprintf(m_ClassName, sizeof m_ClassName, "%s", name ? name : "");
  }
  if (m_ClassName[0]) cs.lpszClass = m_ClassName;
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CEditFrm::OnSize(UINT type, int cx, int cy) {
  CWnd* child = GetTopWindow();
  if (!child || type == SIZE_MINIMIZED) {
    CMDIChildWnd::OnSize(type, cx, cy);
    return;
  }
  Default();
  // Read before the child moves; without a zone it stays empty and the whole client area is
  // redrawn.
  RECT before{0, 0, 0, 0};
  if (CTextZone* zone = ZoneOf(child)) zone->GetRect(&before);
  RECT r{0, 0, cx, cy};
  ::AdjustWindowRect(&r, static_cast<DWORD>(::GetWindowLong(child->GetSafeHwnd(), GWL_STYLE)), FALSE);
  child->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
  HRGN outside = ::CreateRectRgn(0, 0, cx, cy);
  HRGN kept = ::CreateRectRgnIndirect(&before);
  ::CombineRgn(outside, outside, kept, RGN_DIFF);
  RedrawWindow(nullptr, outside, RDW_FRAME | RDW_INVALIDATE);
  ::DeleteObject(kept);
  ::DeleteObject(outside);
}

LRESULT CEditFrm::OnNcCalcSize(WPARAM calcValidRects, LPARAM params) {
  // The default calculation must come first, since it fills in the rectangles adjusted below.
  Default();
  if (!calcValidRects) return 0;
  CTextZone* zone = ZoneOf(GetTopWindow());
  return codepad::KeepVisibleTextOnResize(params, zone ? zone->GetFont() : nullptr, zone != nullptr);
}
