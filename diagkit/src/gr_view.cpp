// CGrBaseView: the view's context, its message and command table, the
// initial update, updates with their hint rectangle, painting, focus and
// the window frame's valid rectangles.
#include <diagkit/base_app.h>
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/gr_view.h>
#include <gdikit/mapping.h>
#include <mfc/controls.h>
#include <mfc/module_state.h>
#include <mfc/window_messages.h>

#include "valid_rects.h"
#include "view_dc.h"

// Connects one window to a diagram through its own m_GraphContext, which holds zoom, origin,
// selection and refresh rectangle. OnInitialUpdate sets the context up, and the handlers test
// m_pGraphList because messages can come before that. A change travels from DiagramChanged through
// the document to the OnUpdate of the other views, which invalidate the part concerned, and OnDraw
// then passes the clip box to the list.
IMPLEMENT_DYNCREATE(CGrBaseView, CView)

namespace {

// Standard edit command identifiers.
constexpr UINT kEditClear = 57632;
constexpr UINT kEditCopy = 57634;
constexpr UINT kEditCut = 57635;
constexpr UINT kEditPaste = 57637;
constexpr UINT kEditSelectAll = 57642;
constexpr UINT kEditUndo = 57643;
constexpr UINT kEditRedo = 57644;

// Whether a hint rectangle and the client area of `window` meet after
// conversion to pixels; `out` receives their intersection.
bool HintInClient(CGraphContext* context, const RECT& hint, HWND window, RECT* out) {
  POINT corners[2] = {{hint.left, hint.top}, {hint.right, hint.bottom}};
  diagkit::ViewDC view(context);
  LPtoDPEx(&view.dc, corners, 2, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  // Sorting the corners matters because IntersectRect takes an inverted rectangle as empty.
  // Converted y values of 50 and 20 become top 20 and bottom 50.
  const RECT device{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                    std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
  RECT client{};
  ::GetClientRect(window, &client);
  return ::IntersectRect(out, &device, &client) != FALSE;
}

}  // namespace

// The range entries send a run of identifiers to one handler, which receives the identifier.
// OnAlign computes the alignment type from it, so the order of that run matters.
BEGIN_MESSAGE_MAP(CGrBaseView, CView)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_RBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_MOUSEACTIVATE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SYSKEYDOWN()
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
ON_COMMAND(kCmdNormalPrint, OnNormalPrint)
ON_COMMAND(kCmdNormalPreview, OnNormalPreview)
ON_COMMAND(kCmdGlobalPrint, OnGlobalPrint)
ON_COMMAND(kCmdGlobalPreview, OnGlobalPreview)
ON_COMMAND(kCmdSelect, OnSelectMode)
ON_COMMAND(kCmdZoomMode, OnZoomMode)
ON_COMMAND(kCmdShowGrid, OnShowGrid)
ON_COMMAND(kCmdShowPages, OnShowPages)
ON_COMMAND(kCmdShowRules, OnShowRules)
ON_COMMAND(kCmdShowToolBox, OnShowToolBox)
ON_COMMAND(kCmdHighScrollSpeed, OnHighScrollSpeed)
ON_COMMAND_RANGE(kCmdZoomFirst, kCmdZoomLast, OnZoom)
ON_COMMAND(kCmdZoomIn, OnZoomIn)
ON_COMMAND(kCmdZoomOut, OnZoomOut)
ON_COMMAND_RANGE(kCmdGridFirst, kCmdGridLast, OnGrid)
ON_COMMAND_RANGE(kCmdAlignFirst, kCmdAlignLast, OnAlign)
ON_COMMAND(kCmdDistributeLinks, OnDistributeLinks)
ON_COMMAND(kEditClear, OnEditClear)
ON_COMMAND(kEditCopy, OnEditCopy)
ON_COMMAND(kEditCut, OnEditCut)
ON_COMMAND(kEditPaste, OnEditPaste)
ON_COMMAND(kEditSelectAll, OnSelectAll)
ON_COMMAND(kEditUndo, OnEditUndo)
ON_COMMAND(kEditRedo, OnEditRedo)
ON_UPDATE_COMMAND_UI(kCmdSelect, OnUpdateSelectMode)
ON_UPDATE_COMMAND_UI(kCmdZoomMode, OnUpdateZoomMode)
ON_UPDATE_COMMAND_UI(kCmdShowGrid, OnUpdateShowGrid)
ON_UPDATE_COMMAND_UI(kCmdShowPages, OnUpdateShowPages)
ON_UPDATE_COMMAND_UI(kCmdShowRules, OnUpdateShowRules)
ON_UPDATE_COMMAND_UI(kCmdShowToolBox, OnUpdateShowToolBox)
ON_UPDATE_COMMAND_UI(kCmdHighScrollSpeed, OnUpdateHighScrollSpeed)
ON_UPDATE_COMMAND_UI_RANGE(kCmdAlignFirst, kCmdAlignLast, OnUpdateAlign)
ON_UPDATE_COMMAND_UI(kCmdDistributeLinks, OnUpdateDistributeLinks)
ON_UPDATE_COMMAND_UI(kEditClear, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kEditCopy, OnUpdateCopy)
ON_UPDATE_COMMAND_UI(kEditCut, OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(kEditPaste, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(kEditUndo, OnUpdateUndo)
ON_UPDATE_COMMAND_UI(kEditRedo, OnUpdateRedo)
END_MESSAGE_MAP()

CGrBaseView::CGrBaseView() : m_nViewKind(0) {}

CGrBaseView::~CGrBaseView() {
  // The document pointer is still set here, because the base destructor that detaches the view
  // runs later. This balances the increment in OnInitialUpdate.
  if (CGrBaseDoc* document = GetDocument()) --document->m_nViews;
}

// Gives null when no document is attached or it is of another class, so callers test the result.
CGrBaseDoc* CGrBaseView::GetDocument() const { return dynamic_cast<CGrBaseDoc*>(m_pDocument); }

void CGrBaseView::UpdateZoomInToolBar() {}

BOOL CGrBaseView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

void CGrBaseView::OnInitialUpdate() {
  if (CGrBaseDoc* document = GetDocument()) {
    ++document->m_nViews;
    CGraphList* list = &document->m_GraphList;
    // The context must be initialized before the zoom is set and the objects are prepared, as both
    // steps take it.
    m_GraphContext.InitGraphContext(m_hWnd, list);
    ShowScrollBar(SB_BOTH, TRUE);
    list->SetZoomFactor(&m_GraphContext, 0xFFFF);
    UpdateZoomInToolBar();
    for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;)
      static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos))->PrepareDrawing(&m_GraphContext);
  }
  // The base call comes last because it leads to OnUpdate with no hint, which repaints the whole
  // view with the context ready.
  CView::OnInitialUpdate();
}

void CGrBaseView::OnUpdate(CView*, LPARAM hint, CObject*) {
  // Runs before the hint is looked at, so it also happens when nothing visible changed.
  if (CGraphList* list = m_GraphContext.m_pGraphList) list->EnsureSelectList(&m_GraphContext);
  if (!hint || !m_GraphContext.m_pGraphList) {
    Invalidate(TRUE);
    return;
  }
  RECT dirty{};
  // The hint is in diagram coordinates and each view converts it with its own zoom and origin. A
  // view scrolled elsewhere repaints nothing.
  if (HintInClient(&m_GraphContext, *reinterpret_cast<const RECT*>(hint), m_hWnd, &dirty))
    InvalidateRect(&dirty, TRUE);
}

void CGrBaseView::OnDraw(CDC* dc) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (!list) return;
  RECT clip{};
  dc->GetClipBox(&clip);
  list->HandlePaint(&m_GraphContext, dc, &clip);
}

// Marks the document modified and updates the other views; passing this view as sender leaves it
// out, so its own repaint is not requested here.
void CGrBaseView::DiagramChanged(int useRefreshRect) {
  CGrBaseDoc* document = GetDocument();
  if (!document) return;
  document->SetModifiedFlag(TRUE);
  if (useRefreshRect && m_GraphContext.m_bRefresh) {
    // The flag is used up, so that a later change does not reuse an outdated rectangle.
    m_GraphContext.m_bRefresh = 0;
    UpdateViewsWithRefreshRect(this);
  } else {
    document->UpdateAllViews(this, 0, nullptr);
  }
}

void CGrBaseView::UpdateViewsWithRefreshRect(CView* sender) {
  if (CGrBaseDoc* document = GetDocument()) {
    // The hint is the address of a local copy. This works because UpdateAllViews calls each
    // OnUpdate before it returns. A null sender includes this view too.
    RECT hint = m_GraphContext.m_RefreshRect;
    document->UpdateAllViews(sender, reinterpret_cast<LPARAM>(&hint), nullptr);
  }
}

int CGrBaseView::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
  const int answer = CView::OnMouseActivate(desktop, hitTest, message);
  SetFocus();
  // A press on a scroll bar starts again from step zero instead of continuing the last scroll.
  if (hitTest == HTHSCROLL || hitTest == HTVSCROLL) m_GraphContext.m_nScrollStep = 0;
  return answer;
}

// Tells the application which kind of view and which document are now current, then shows the
// caret that OnKillFocus hides.
void CGrBaseView::OnSetFocus(CWnd*) {
  Default();
  if (auto* app = dynamic_cast<CGrBaseApp*>(AfxGetApp())) {
    app->m_nCurrentViewKind = m_nViewKind;
    app->CurrentDocChanged(GetDocument());
  }
  if (CGraphList* list = m_GraphContext.m_pGraphList) list->DoShowCaret(&m_GraphContext);
}

void CGrBaseView::OnKillFocus(CWnd*) {
  Default();
  if (CGraphList* list = m_GraphContext.m_pGraphList) list->DoHideCaret(&m_GraphContext);
}

void CGrBaseView::OnSysKeyDown(UINT, UINT, UINT) {
  // A system key cancels a link being drawn.
  CGraphList* list = m_GraphContext.m_pGraphList;
  // A negative key state means the button is down, so this applies when the mouse is captured with
  // the left button up.
  if (list && ::GetCapture() && ::GetAsyncKeyState(VK_LBUTTON) >= 0 && list->m_pHilitedObject) {
    {
      diagkit::ViewDC view(&m_GraphContext);
      // The highlighting is drawn while the pointer is still set, and the DC is released at the
      // end of the block.
      list->m_pHilitedObject->DrawHiliting(&m_GraphContext, &view.dc);
    }
    list->m_pHilitedObject = nullptr;
    ::ReleaseCapture();
  }
  Default();
}

LRESULT CGrBaseView::OnNcCalcSize(WPARAM calcValidRects, LPARAM params) {
  const LRESULT answer = Default();
  // As in the frame, only a nonzero flag means that params holds the rectangles to adjust.
  if (!calcValidRects) return answer;
  return diagkit::KeepPictureAwayFromScrollBars(reinterpret_cast<NCCALCSIZE_PARAMS*>(params));
}
