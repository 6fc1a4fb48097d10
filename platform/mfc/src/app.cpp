// CWinApp: the application object, its message loop and entry point.
#include <mfc/app.h>
#include <mfc/document.h>
#include <mfc/exceptions.h>
#include <mfc/module_state.h>
#include <win/help.h>
#include <win/kernel.h>

#include <atomic>
#include <string>

#include "resource_module.h"

// Runs a program around one application object. Constructing a CWinApp publishes it in g_app, so
// it must exist before AfxWinMain, which picks it up there, fills in the command line and calls
// InitInstance, then Run or ExitInstance. Run alternates idle work with message retrieval and
// offers messages to PreTranslateMessage before dispatching them. The free functions reach the
// object through the same pointer and cope with null.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
std::atomic<CWinApp*> g_app{nullptr};
}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(nullptr),
      m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL),
      m_hInstance(AfxGetInstanceHandle()),
      m_pMainWnd(nullptr),
      m_pszHelpFilePath(nullptr),
      m_pszProfileName(nullptr),
      m_hDevMode(nullptr),
      m_hDevNames(nullptr) {
  g_app = this;
  if (lpszAppName) mfc_detail::SetAppName(lpszAppName);
  app_name_ = AfxGetAppName();
  m_pszAppName = app_name_;
  command_line_ = "";
  // This pointer leads into command_line_'s own buffer, so it has to be taken again after each
  // assignment, as AfxWinMain does.
  m_lpCmdLine = command_line_.GetBuffer(0);
  help_path_ = app_name_ + ".hlp";
  m_pszHelpFilePath = help_path_;
  m_pszProfileName = m_pszAppName;
}

CWinApp::~CWinApp() {
  while (!templates_.IsEmpty()) delete static_cast<CDocTemplate*>(templates_.RemoveHead());
  if (m_hDevMode) GlobalFree(m_hDevMode);
  if (m_hDevNames) GlobalFree(m_hDevNames);
  // The pointer is cleared only if it still names this object, so an application constructed later
  // stays registered.
  CWinApp* self = this;
  g_app.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return 0; }

// Count 0 refreshes the command states and returns TRUE to ask for another call; count 1 drops the
// temporary wrappers and returns FALSE, which ends the idle phase.
BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(0x0363 /* WM_IDLEUPDATECMDUI */, TRUE, 0);
    return TRUE;
  }
  AfxDeleteTempMaps();
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  // The walk goes from the message's window up through its parents and ends after the main window.
  // A window outside that chain is followed to its topmost parent.
  const HWND stop = m_pMainWnd ? ::GetParent(m_pMainWnd->m_hWnd) : nullptr;
  for (HWND h = pMsg->hwnd; h && h != stop; h = ::GetParent(h)) {
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (wnd && wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (m_pMainWnd && h == m_pMainWnd->m_hWnd) break;
  }
  return FALSE;
}

int CWinApp::Run() {
  MSG msg{};
  LONG idle = 0;
  for (;;) {
    // Peeking leaves the message queued for GetMessage below. Once OnIdle returns FALSE,
    // GetMessage blocks until something arrives.
    while (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idle++)) break;
    }
    if (!::GetMessage(&msg, nullptr, 0, 0)) break;
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    // Mouse moves and timers do not make the command states stale.
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_TIMER && msg.message != WM_PAINT) idle = 0;
  }
  return ExitInstance();
}

void CWinApp::WinHelp(DWORD dwData, UINT nCmd) {
  const HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  ::WinHelp(owner, m_pszHelpFilePath, nCmd, dwData);
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) {
  const HWND owner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  return ::MessageBox(owner, lpszPrompt, m_pszAppName, nType);
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() {
  CWinApp* app = g_app;
  return app ? app->m_pMainWnd : nullptr;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = g_app) return app->DoMessageBox(lpszText, nType, nIDHelp);
  return ::MessageBox(nullptr, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  if (!text.LoadString(nIDPrompt)) return 0;
  // A help ID of -1 stands for "same as the prompt".
  return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = g_app;
  if (!app) return -1;
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  app->command_line_ = line.c_str();
  app->m_lpCmdLine = app->command_line_.GetBuffer(0);
  int status;
  try {
    // ExitInstance runs on both paths, since Run ends by calling it.
    status = app->InitInstance() ? app->Run() : app->ExitInstance();
  } catch (CException* e) {
    e->Delete();
    status = -1;
  } catch (...) {
    status = -1;
  }
  return status;
}
