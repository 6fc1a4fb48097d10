// Start-up of the program and the functions every page uses.
#include "setup_app.h"

#include <spinner/spinner.h>
#include <win/kernel.h>
#include <win/user.h>

#include "backdrop.h"
#include "data_files.h"
#include "host_name.h"
#include "page_setup.h"
#include "program_resources.h"
#include "program_strings.h"
#include "server_connection.h"
#include "session.h"
#include "sql_calls.h"
#include "start_up.h"

namespace srvsetup {

// Starts the program, runs its user interface inside one modal backdrop dialog and releases the
// connections and fonts afterwards. InitInstance fills the session flags and initializes the
// client layer before the hidden frame and the backdrop appear, then blocks until the backdrop
// closes. ExitInstance and the destructor both call CloseConnections; it leaves an empty list and
// a null current connection, so the second call finds nothing to release.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

CSetupApp::CSetupApp() : CWinApp("srvsetup") {}

CSetupApp::~CSetupApp() {
  DeletePageFonts();
  CloseConnections();
}

// Integer division rounds down: 1024 by 768 gives left 341, right 341 + 682 = 1023 and bottom 614.
RECT MainFramePlace(int screenWidth, int screenHeight) {
  return RECT{screenWidth / 3, 0, screenWidth / 3 + screenWidth * 2 / 3, screenHeight * 4 / 5};
}

// Keeps the window's size. With a reference from x = 100 to 740 and a window 200 wide, the left
// edge is 100 + (640 - 200) / 2 = 320.
void CenterOnWindow(HWND window, HWND reference) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (reference) ::GetWindowRect(reference, &area);
  RECT own{};
  ::GetWindowRect(window, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  ::MoveWindow(window, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, width, height, TRUE);
  ::ShowWindow(window, SW_SHOW);
}

bool DataFileFound(const char* name) { return !FindDataFile(name).empty(); }

BOOL CSetupApp::InitInstance() {
  InitTavrel3DCubeLibrary();
  RegisterProgramResources();
  Enable3dControls();
  LoadStdProfileSettings(4);
  Session& session = TheSession();
  session.repositoryDataFile = DataFileFound("REPSET01.DLL");
  session.safeMode = SafeModeRequested(m_lpCmdLine);
  // A failure is only reported; start-up goes on to the backdrop.
  if (!Sql().initOpenClient(0, 2)) ::MessageBox(nullptr, "No OpenClient", kBoxCaption, MB_OK);
  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(kMainFrameResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    delete frame;
    return FALSE;
  }
  m_pMainWnd = frame;
  frame->ShowWindow(SW_HIDE);
  const RECT place = MainFramePlace(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // The frame stays hidden, but its rectangle still has to be set because pages are centred on it.
  frame->MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
  {
    CBackdropDlg backdrop;
    backdrop.DoModal();
  }
  session.backdrop = nullptr;
  frame->DestroyWindow();
  return TRUE;
}

int CSetupApp::ExitInstance() {
  // The session outlives no static object: release what it holds now.
  CloseConnections();
  DeletePageFonts();
  CWinApp::ExitInstance();
  return 0;
}

BOOL CSetupApp::GetHostName() { return EnsureHostName(); }

void CSetupApp::CloseConnections() {
  Session& session = TheSession();
  // Relies on Release(TRUE) taking the connection off the list; otherwise the head would never
  // change and the loop would not end.
  while (!session.connections.IsEmpty())
    static_cast<CServerConnection*>(session.connections.GetHead())->Release(TRUE);
  session.current = nullptr;
}

}  // namespace srvsetup
