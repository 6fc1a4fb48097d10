// CGrFrm: the MDI child frame of diagram views.
#include <diagkit/gr_frame.h>
#include <gdikit/gdi_cache.h>
#include <mfc/module_state.h>
#include <mfc/window_messages.h>
#include <win/gdi.h>
#include <win/icons.h>

#include <string>

#include "valid_rects.h"

// Gives diagram frames a window class with a chosen icon and fits the view to the frame while
// repainting as little as possible. SetIcon changes the icon for frames created later, since
// PreCreateWindow registers a class only when g_frameClass is empty. OnSize moves the view and
// invalidates just the newly uncovered part, and OnNcCalcSize settles which old pixels are kept.
IMPLEMENT_DYNCREATE(CGrFrm, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CGrFrm, CMDIChildWnd)
ON_WM_SIZE()
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
END_MESSAGE_MAP()

namespace {

// The frames' icon and the window class registered with it (empty until
// the next frame registers one); used from the user-interface thread only.
UINT g_frameIcon = kDefaultFrameIcon;
std::string g_frameClass;

}  // namespace

CGrFrm::CGrFrm() = default;
CGrFrm::~CGrFrm() = default;

void CGrFrm::SetIcon(UINT iconId) {
  g_frameIcon = iconId;
  g_frameClass.clear();
}

BOOL CGrFrm::PreCreateWindow(CREATESTRUCT& cs) {
  if (g_frameClass.empty()) {
    HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(g_frameIcon));
    LPCSTR name =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)), icon);
    // The name is copied because the returned pointer refers to a buffer that the framework
    // reuses.
    if (name) g_frameClass = name;
  }
  if (!g_frameClass.empty()) cs.lpszClass = g_frameClass.c_str();
  return CMDIChildWnd::PreCreateWindow(cs);
}

void CGrFrm::OnSize(UINT type, int cx, int cy) {
  if (IsInPreview()) {
    ReorgResources();
    CMDIChildWnd::OnSize(type, cx, cy);
    return;
  }
  // Default skips the framework's own layout, as the view is placed by hand below.
  Default();
  CWnd* view = GetTopWindow();
  if (type == SIZE_MINIMIZED || !view) return;
  const HWND viewWindow = view->GetSafeHwnd();
  // The old client area must be read before SetWindowPos changes it.
  RECT old{0, 0, 0, 0};
  ::GetClientRect(viewWindow, &old);
  if (old.left == 0 && old.top == 0 && old.right == cx && old.bottom == cy) return;
  RECT r{0, 0, cx, cy};
  ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLong(viewWindow, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLong(viewWindow, GWL_EXSTYLE)));
  // The view's borders fall outside the frame: with 2-pixel edges, a 400 by 300 area puts the view
  // at -2, -2 with size 404 by 304.
  view->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
  HRGN uncovered = ::CreateRectRgn(0, 0, cx, cy);
  HRGN kept = ::CreateRectRgnIndirect(&old);
  ::CombineRgn(uncovered, uncovered, kept, RGN_DIFF);
  RedrawWindow(nullptr, uncovered, RDW_INVALIDATE | RDW_FRAME);
  ::DeleteObject(kept);
  ::DeleteObject(uncovered);
}

LRESULT CGrFrm::OnNcCalcSize(WPARAM calcValidRects, LPARAM params) {
  const LRESULT answer = Default();
  // With a zero flag, params points to a plain RECT and must not be read as NCCALCSIZE_PARAMS.
  if (!calcValidRects) return answer;
  return diagkit::KeepPictureAwayFromScrollBars(reinterpret_cast<NCCALCSIZE_PARAMS*>(params));
}
