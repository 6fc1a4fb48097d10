// CMDIFrameWnd and CMDIChildWnd over the windows layer's MDI client.
#include <mfc/app.h>
#include <mfc/frame.h>
#include <mfc/module_state.h>
#include <mfc/view.h>

#include "creation.h"
#include "resource_module.h"

// Builds the multiple-document frame and its children around the system's MDICLIENT window. The
// main frame creates that client in place of a view and asks it which child is active; active
// document, active frame, commands and accelerators all go through that answer. A child creates
// itself by sending WM_MDICREATE to the client, so the main frame's window must exist first. Both
// classes replace the default window procedure with the one the MDI protocol requires.
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {
constexpr UINT kFirstChildId = 0xFF00;
LPCSTR ResourceName(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
}  // namespace

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(nullptr) {}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
  return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext*) {
  CLIENTCREATESTRUCT ccs{};
  ccs.hWindowMenu = nullptr;
  ccs.idFirstChild = kFirstChildId;
  // The client takes the id that a view would have in a plain frame. It starts with no size, and
  // the RecalcLayout call in CFrameWnd::OnCreate then fills the frame with it.
  m_hWndMDIClient = ::CreateWindowEx(
      0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, m_hWnd,
      reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST)), AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient != nullptr;
}

void CMDIFrameWnd::RecalcLayout(BOOL) {
  // A size message can arrive before OnCreateClient has made the client.
  if (!m_hWndMDIClient) return;
  CRect client;
  GetClientRect(&client);
  ::MoveWindow(m_hWndMDIClient, 0, 0, client.Width(), client.Height(), TRUE);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  BOOL maximized = FALSE;
  // The client returns the active child and writes the maximized flag through lParam, so one
  // message answers both questions.
  const HWND active = m_hWndMDIClient
                          ? reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                                 reinterpret_cast<LPARAM>(&maximized)))
                          : nullptr;
  if (pbMaximized) *pbMaximized = active ? maximized : FALSE;
  return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(active));
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveDocument() : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  // With no child open, the main frame itself is the active frame, so this returns no null.
  return child ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The child's own routing covers its view, itself and the application, so the main frame's
  // handlers are tried only after all of those have declined.
  if (CMDIChildWnd* child = MDIGetActive())
    if (child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    if (CMDIChildWnd* child = MDIGetActive())
      if (child->m_hAccelTable && ::TranslateAccelerator(m_hWnd, child->m_hAccelTable, pMsg)) return TRUE;
    // MDI keys such as Ctrl+F4 are tried before the main frame's own table, which the base call
    // handles last.
    if (m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg)) return TRUE;
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // DefFrameProc needs the client handle to handle the window menu and the child commands; it is
  // null until OnCreateClient has run.
  return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL) {
  CString now;
  GetWindowText(now);
  if (now != m_strFrameTitle) SetWindowText(m_strFrameTitle);
}

CMDIChildWnd::CMDIChildWnd() = default;

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_SIZE()
ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
  // Without a parent the application's main window is used; either way it must be an MDI frame
  // whose client already exists.
  CMDIFrameWnd* frame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
  if (!frame || !frame->m_hWndMDIClient) return FALSE;
  m_nIDHelp = nIDResource;
  CString full;
  full.LoadString(nIDResource);
  const int newline = full.Find('\n');
  m_strFrameTitle = newline < 0 ? full : full.Left(newline);
  m_strTitle = m_strFrameTitle;
  const HICON icon = ::LoadIcon(mfc_detail::ResourceModule(), ResourceName(nIDResource));
  // PreCreateWindow takes a CREATESTRUCT while the client wants an MDICREATESTRUCT. The values are
  // gathered here, offered to PreCreateWindow and copied only afterwards, so that changes made by
  // an override reach the window.
  CREATESTRUCT cs{};
  cs.style = static_cast<LONG>(dwDefaultStyle);
  cs.lpszClass =
      AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW), icon);
  cs.lpszName = m_strTitle;
  cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
  cs.hwndParent = frame->m_hWndMDIClient;
  if (!PreCreateWindow(cs)) return FALSE;
  MDICREATESTRUCT mcs{};
  mcs.szClass = cs.lpszClass;
  mcs.szTitle = cs.lpszName;
  mcs.hOwner = AfxGetInstanceHandle();
  mcs.x = cs.x;
  mcs.y = cs.y;
  mcs.cx = cs.cx;
  mcs.cy = cs.cy;
  // Maximizing and showing are held back until the window is attached to this object; the two
  // tests after creation apply them from the untouched cs.style.
  mcs.style = static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE);
  // ContextOfCreation reads the context back from this field during OnCreate.
  mcs.lParam = reinterpret_cast<LPARAM>(pContext);
  HWND hWnd;
  {
    mfc_detail::CreatingScope creating(this);
    hWnd = reinterpret_cast<HWND>(
        ::SendMessage(frame->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  // The handle returned must be the one now held in m_hWnd; otherwise the new window was not
  // attached to this object.
  if (!hWnd || m_hWnd != hWnd) return FALSE;
  if (cs.style & WS_MAXIMIZE) MDIMaximize();
  if (cs.style & WS_VISIBLE) ::ShowWindow(m_hWnd, SW_SHOW);
  return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  // The direct parent of a child is the client, so the frame is two levels up.
  const HWND client = ::GetParent(m_hWnd);
  return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(client ? ::GetParent(client) : nullptr));
}

void CMDIChildWnd::MDIActivate() {
  // Activation goes through the client because it tracks which child is active; destroying,
  // maximizing and restoring below go the same way.
  if (HWND client = ::GetParent(m_hWnd))
    ::SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIDestroy() {
  if (HWND client = ::GetParent(m_hWnd))
    ::SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIMaximize() {
  if (HWND client = ::GetParent(m_hWnd))
    ::SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIRestore() {
  if (HWND client = ::GetParent(m_hWnd))
    ::SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The MDI child procedure must see unhandled messages, as it takes care of maximizing,
  // activation and the child's system menu.
  return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
  Default();  // the MDI child's own processing keeps the client's state
  (void)cx, (void)cy;
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CMDIChildWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  // A child shows just the document title, such as "Letter", without the frame title that
  // CFrameWnd would append.
  const CString title = bAddToTitle && doc ? doc->GetTitle() : m_strFrameTitle;
  CString now;
  GetWindowText(now);
  if (now != title) SetWindowText(title);
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM, LPARAM) { return Default(); }
