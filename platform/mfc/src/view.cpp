// CView: drawing, activation in the frame, command routing to the
// document.
#include <mfc/app.h>
#include <mfc/common_dialogs.h>
#include <mfc/frame.h>
#include <mfc/view.h>

// Connects a view with its frame and document. OnCreate joins the document named in the creation
// context and the destructor leaves it. OnPaint draws through OnPrepareDC and OnDraw, and the
// default OnPrint calls OnDraw too, so screen and paper share one drawing method. CPrintInfo
// carries the page limits, the chosen range and the print dialog, which it owns.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_COMMAND(0xE107 /* ID_FILE_PRINT */, OnFilePrint)
ON_COMMAND(0xE109 /* ID_FILE_PRINT_PREVIEW */, OnFilePrintPreview)
END_MESSAGE_MAP()

CPrintInfo::CPrintInfo()
    : m_pPD(nullptr),
      m_bDirect(FALSE),
      m_bPreview(FALSE),
      m_bContinuePrinting(TRUE),
      m_nCurPage(1),
      m_nNumPreviewPages(1),
      m_lpUserData(nullptr) {}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

void CPrintInfo::SetMinPage(UINT nMinPage) {
  min_page_ = nMinPage;
  // The range is pulled inside the new limit: a minimum of 3 moves a first page of 1 to 3 but
  // leaves 5 alone.
  if (from_page_ < nMinPage) from_page_ = nMinPage;
}

void CPrintInfo::SetMaxPage(UINT nMaxPage) {
  max_page_ = nMaxPage;
  if (to_page_ > nMaxPage) to_page_ = nMaxPage;
}

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const {
  // Climbs past windows in between. Only permanent objects are asked, as a temporary wrapper would
  // not be a CFrameWnd.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h))) return frame;
  return nullptr;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  // A class chosen by a derived view is kept.
  if (!cs.lpszClass)
    cs.lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW));
  return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // Without a context or a current document the view simply has no document.
  auto* context = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // Without this the frame would keep a pointer to a view that PostNcDestroy is about to delete.
  if (CFrameWnd* frame = GetParentFrame())
    if (frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

// The object goes with its window, so a view has to be created with new.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

// Without pInfo, or with a maximum page set, nothing changes here; otherwise page 1 goes on and
// page 2 stops the job.
void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  // A print job without a page count ends after its first page.
  if (pInfo && pInfo->GetMaxPage() == 0xFFFF) pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= 1;
  (void)pDC;
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  if (bActivate && pActivateView == this) SetFocus();
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  const int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // When activation is refused, the frame's active view stays as it was.
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  if (CFrameWnd* frame = GetParentFrame()) {
    if (frame->GetActiveView() != this) frame->SetActiveView(this);
  }
  return result;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view and its base classes get the command first; the document sees only what they leave
  // unhandled.
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument ? m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
