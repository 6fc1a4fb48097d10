// CFrameWnd: loading from a resource id, the view, the title, command
// routing, menu states and accelerators.
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/view.h>

#include "resource_module.h"

// Runs a top-level or child frame window from creation to deletion. LoadFrame or Create makes the
// window, and during that call OnCreate builds the client through OnCreateClient and lays it out;
// InitialUpdateFrame then picks the active view, updates the views and shows the frame.
// m_pViewActive is the shared state that focus, title, active document and command routing depend
// on. On the way out OnDestroy drops the view and menu, and PostNcDestroy deletes the object.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

namespace {
constexpr UINT kIdleUpdateCmdUI = 0x0363;
constexpr DWORD kDefaultViewStyle = WS_CHILD | WS_VISIBLE;
LPCSTR ResourceName(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
}  // namespace

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(kIdleUpdateCmdUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_hMenuDefault(nullptr),
      m_hAccelTable(nullptr),
      m_nIDHelp(0),
      m_bAutoMenuEnable(TRUE),
      m_bInPreview(FALSE),
      m_pViewActive(nullptr) {}

CFrameWnd::~CFrameWnd() {
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass)
    cs.lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW));
  return TRUE;
}

// One resource id names the title string, icon, menu and accelerator table. The string is loaded
// first because the window is created with the title taken from it.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
  const HINSTANCE module = mfc_detail::ResourceModule();
  m_nIDHelp = nIDResource;
  CString full;
  full.LoadString(nIDResource);
  // Only the text before the first newline is the title: "Writer\nDoc" gives "Writer", and a
  // string without a newline is used whole.
  const int newline = full.Find('\n');
  m_strFrameTitle = newline < 0 ? full : full.Left(newline);
  m_strTitle = m_strFrameTitle;
  const HICON icon = ::LoadIcon(module, ResourceName(nIDResource));
  LPCSTR cls =
      AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW), icon);
  const HMENU menu = ::LoadMenu(module, ResourceName(nIDResource));
  // Set before CreateEx so that handlers running during creation can already see the menu.
  m_hMenuDefault = menu;
  if (!CreateEx(0, cls, m_strTitle, dwDefaultStyle, rectDefault.left, rectDefault.top, rectDefault.right,
                rectDefault.bottom, pParentWnd ? pParentWnd->m_hWnd : nullptr, menu, pContext)) {
    if (menu) ::DestroyMenu(menu);
    m_hMenuDefault = nullptr;
    return FALSE;
  }
  m_hAccelTable = ::LoadAccelerators(module, ResourceName(nIDResource));
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  const HMENU menu = lpszMenuName ? ::LoadMenu(mfc_detail::ResourceModule(), lpszMenuName) : nullptr;
  m_strTitle = lpszWindowName;
  m_strFrameTitle = lpszWindowName;
  // CW_USEDEFAULT is the lowest int, so subtracting it from the right edge would overflow; the
  // default is passed on as the width instead.
  const bool useDefault = rect.left == CW_USEDEFAULT;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                useDefault ? CW_USEDEFAULT : rect.right - rect.left, useDefault ? 0 : rect.bottom - rect.top,
                pParentWnd ? pParentWnd->m_hWnd : nullptr, menu, pContext)) {
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  m_hMenuDefault = menu;
  return TRUE;
}

// For an MDI child, lpCreateParams points to an MDICREATESTRUCT whose lParam carries the context,
// as CMDIChildWnd::LoadFrame sets it. Other frames get the context pointer directly, so mdiChild
// must be right or the wrong structure is read.
static CCreateContext* ContextOfCreation(LPCREATESTRUCT lpcs, bool mdiChild) {
  if (!lpcs || !lpcs->lpCreateParams) return nullptr;
  if (mdiChild)
    return reinterpret_cast<CCreateContext*>(static_cast<LPMDICREATESTRUCT>(lpcs->lpCreateParams)->lParam);
  return static_cast<CCreateContext*>(lpcs->lpCreateParams);
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CCreateContext* context = ContextOfCreation(lpcs, (GetExStyle() & WS_EX_MDICHILD) != 0);
  if (!OnCreateClient(lpcs, context)) return -1;
  // The view is created with an empty rectangle and gets its first real size here, so this has to
  // follow OnCreateClient.
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  // The runtime class may create any CObject; one that is not a window cannot be a view and is
  // deleted here.
  CWnd* view = dynamic_cast<CWnd*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  // A view that fails here has deleted itself with its window, or never had
  // one.
  if (!view->Create(nullptr, nullptr, kDefaultViewStyle, CRect(0, 0, 0, 0), this, nID, pContext)) {
    if (!view->m_hWnd && !dynamic_cast<CView*>(view)) delete view;
    return nullptr;
  }
  return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (old == pViewNew) return;
  // Switched before the notifications, so that a handler asking for the active view or document
  // gets the new one. The old view is told first, then the new one.
  m_pViewActive = pViewNew;
  if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
  if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

CFrameWnd* CFrameWnd::GetParentFrame() const {
  // Parents that are not permanent CFrameWnd objects are stepped over, so a view nested in other
  // windows still finds its nearest frame.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h))) return frame;
  return nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* first = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)));
  // A view that was made active earlier is kept; the first pane is only the fallback.
  if (!m_pViewActive && first) SetActiveView(first);
  if (pDoc) {
    for (POSITION p = pDoc->GetFirstViewPosition(); p;) {
      CView* view = pDoc->GetNextView(p);
      // One document may have views in several frames, and each frame starts only its own.
      if (view->GetParentFrame() == this) view->OnInitialUpdate();
    }
  }
  OnUpdateFrameTitle(TRUE);
  if (bMakeVisible) {
    CWinApp* app = AfxGetApp();
    // The main window follows the show command held by the application; other frames are simply
    // shown.
    ShowWindow(app && app->m_pMainWnd == this ? app->m_nCmdShow : SW_SHOW);
    UpdateWindow();
  }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  CString title = m_strFrameTitle;
  // A document "Letter" in the frame "Writer" gives "Letter - Writer".
  if (bAddToTitle && doc) title = doc->GetTitle() + " - " + m_strFrameTitle;
  CString now;
  GetWindowText(now);
  // This also runs on the idle update message, so an unchanged title is not set again, which would
  // redraw the caption for nothing.
  if (now != title) SetWindowText(title);
}

void CFrameWnd::RecalcLayout(BOOL) {
  const HWND view = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
  if (!view) return;
  CRect client;
  GetClientRect(&client);
  ::MoveWindow(view, 0, 0, client.Width(), client.Height(), TRUE);
}

void CFrameWnd::OnSize(UINT nType, int, int) {
  Default();
  // A minimized frame has no useful client area, and laying out then would shrink the view to
  // nothing.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*) {
  // The frame passes the focus on so that typing reaches the active view.
  if (m_pViewActive && m_pViewActive->m_hWnd)
    m_pViewActive->SetFocus();
  else
    Default();
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!doc && !app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    // PostNcDestroy clears m_pMainWnd and then deletes the frame, so a null here means this object
    // is gone and no member may be touched.
    if (!app->m_pMainWnd) return;  // closing the documents closed this frame
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // WM_DESTROY reaches the parent before its child windows are destroyed, so forgetting the view
  // now keeps later commands from going to a dying one.
  m_pViewActive = nullptr;
  // The menu went with the window; the frame no longer owns it.
  m_hMenuDefault = nullptr;
  Default();
}

// The object deletes itself once its window is gone, so a frame has to be allocated with new and
// must not be used after this. Losing the main frame also ends the message loop.
void CFrameWnd::PostNcDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  delete this;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The order is active view, frame, application, and the first that returns TRUE ends the search.
  // A view can therefore override a command that the frame also handles.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app ? app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // Only key messages can match an accelerator, and a nonzero result tells the caller that the
  // message is used up.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable)
    return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
  return FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  Default();
  if (bSysMenu || !pPopupMenu) return;
  CCmdUI state;
  state.m_pMenu = pPopupMenu;
  state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  // Each command item is updated just before the menu appears, so its state is worked out on
  // opening and need not be kept current in between.
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;  // separators and popups
    state.m_pSubMenu = nullptr;
    // System commands are left to the system.
    state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
  }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  OnUpdateFrameTitle(TRUE);
  return 0;
}
