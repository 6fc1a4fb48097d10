// The wizard's state table and its loop.
#include "wizard.h"

#include <mfc/app.h>
#include <mfc/wnd.h>
#include <win/kernel.h>
#include <win/user.h>

#include <new>

#include "create_db_page.h"
#include "create_dbs_page.h"
#include "host_name.h"
#include "install_dialog.h"
#include "install_info_page.h"
#include "intro_page.h"
#include "lib_check_page.h"
#include "menu_pages.h"
#include "program_strings.h"
#include "server_connection.h"
#include "server_events.h"
#include "session.h"
#include "setup_app.h"
#include "sql_calls.h"
#include "troubleshoot_page.h"
#include "trunc_log_option.h"
#include "trunc_log_page.h"
#include "uninstall_dialog.h"

namespace srvsetup {

const char* const kFullInstallUpperText =
    "This option allows you to install quickly Corvant on your SQL Server\r\n"
    "\r\n"
    " It allows you to perform the following operations\r\n"
    "\r\n"
    "\t- Create databases VUDI and/or QV_bookshop\r\n"
    "\t  on your SQL Server if necessary.\r\n"
    "\t- Create or update automaticaly stored procedures needed\r\n"
    "\t  by Corvant modules\r\n"
    "\r\n";
const char* const kFullInstallLowerText =
    "Notes:\r\n"
    "\t- Database VUDI holds the Tavrel Repository. \r\n"
    "\t- QV_Bookshop is a demo database used with\r\n\t  the demo project during evaluation. It is highly\r\n"
    "\t  recommended to create this database.\r\n"
    "\t- If you don't want the Tavrel Repository, you don't\r\n\t  need to create these databases.";
const char* const kNothingToInstallText =
    " The Server Side Install cannot install the Tavrel Repository because database VUDI doesn't exist or "
    "because you don't have \tthe repository procedures. You don't have the procedures for Querion nor for "
    "Stavemark.\t\r\nTherefore, Server Side Install has nothing to install.";
const char* const kLowMemoryText =
    "Your available memory is low, \r\n please close some unused windows or applications";
const char* const kQuitQuestion = "Do you really want to quit Server Side Install ?";

namespace {

int ByFull(const WizardMemory& memory, int full, int components) { return memory.full ? full : components; }

// State 17 answering -1: the option is on already, so the page is passed
// in the direction the wizard was going.
int PassTruncLog(const WizardMemory& memory) {
  switch (memory.previous) {
    case kInstallState:
      return kMainMenuState;
    case kInstallInfoState:
      return kInstallMenuState;
    case kInstallMenuState:
      return kInstallInfoState;
    case kMainMenuState:
      return kInstallState;
    default:
      return ByFull(memory, kInstallInfoState, kInstallState);
  }
}

}  // namespace

int MapResult(WizardMemory& memory, int state, int result) {
  switch (state) {
    case kWelcomeState:
    case kConnectState:
    case kFullInstallState:
      return result;
    case kLibCheckState:
      return result == 1 ? kConnectState : result == 2 ? kWelcomeState : result;
    case kMainMenuState:
      if (result == 1) return memory.lastMainChoice;
      if (result == 2) return kInstallMenuState;
      if (result != 0) memory.lastMainChoice = result;
      return result;
    case kCreateDbState:
      if (result == 1) return ByFull(memory, kInstallState, kMainMenuState);
      if (result == 2) return ByFull(memory, kInstallMenuState, kMainMenuState);
      return result;
    case kInstallState:
      if (result == 1) return ByFull(memory, kInstallMenuState, kMainMenuState);
      if (result == 2) return ByFull(memory, kCreateDbState, kTruncLogState);
      return result;
    case kUninstallState:
      return result == 1 || result == 2 ? kMainMenuState : result;
    case kTroubleshootState:
      return result == 2 ? kMainMenuState : result;
    case kPassOnState:
      return kConnectState;
    case kInstallMenuState:
      if (result == 1) return memory.lastInstallChoice;
      if (result == 2) return kConnectState;
      if (result == kTruncLogState) {
        memory.full = true;
        result = TheSession().repositoryDataFile ? kTruncLogState : kFullInstallState;
      } else if (result == kMainMenuState) {
        memory.full = false;
      } else {
        return result;
      }
      memory.lastInstallChoice = result;
      return result;
    case kInstallInfoState:
      return result == 1 ? kCreateDbsState : result == 2 ? kTruncLogState : result;
    case kCreateDbsState:
      return result == 1 ? kFullInstallState : result == 2 ? kInstallInfoState : result;
    case kTruncLogState:
      if (result == -1) return PassTruncLog(memory);
      if (result == 1) return ByFull(memory, kInstallInfoState, kInstallState);
      if (result == 2) return ByFull(memory, kInstallMenuState, kMainMenuState);
      return result;
    default:
      return kWelcomeState;
  }
}

CString FullInstallList(bool repositoryFileFound, bool repository, bool querion, bool stavemark,
                        bool bookshop) {
  CString text =
      repositoryFileFound ? "The next step will install :\r\n\r\n" : "This option will install :\r\n\r\n";
  if (repository) text += "\t- Tavrel Repository procedures\r\n\r\n";
  if (querion) text += "\t- Querion procedures\r\n\r\n";
  if (stavemark) text += "\t- Stavemark procedures\r\n\r\n";
  if (bookshop) text += "\t- Bookshop demo project in Tavrel Repository\r\n";
  return text;
}

void CWizard::Run() {
  for (;;) {
    const int state = memory_.current;
    const int result = RunState(state);
    // A page that could not be made cannot be answered: the wizard ends.
    if (result == -1 && state != kTruncLogState) return;
    int next = MapResult(memory_, state, result);
    if (next == kQuitState) {
      if (ReallyQuit()) {
        if (TruncLogSwitchedOn()) SetTruncLogOption("FALSE");
        return;
      }
      next = state;
    }
    memory_.previous = state;
    memory_.current = next;
  }
}

bool CWizard::ReallyQuit() const {
  return ::MessageBox(owner_, kQuitQuestion, kBoxCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CWizard::WaitWhileMinimised() const {
  MSG message{};
  while (owner_ && ::IsWindow(owner_) && ::IsIconic(owner_)) {
    if (!::GetMessage(&message, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessage(&message);
  }
}

CServerConnection* CWizard::NewConnection() { return new CServerConnection; }

int CWizard::RunState(int state) {
  CWnd* parent = owner_ ? CWnd::FromHandle(owner_) : nullptr;
  switch (state) {
    case kWelcomeState: {
      WaitWhileMinimised();
      CIntroDlg page(parent, memory_.firstWelcome);
      const int result = page.DoModal();
      memory_.firstWelcome = false;
      return result;
    }
    case kLibCheckState:
      return CDbLibCheckDlg(parent).DoModal();
    case kMainMenuState:
      return CMainMenuDlg(parent, memory_.lastMainChoice).DoModal();
    case kCreateDbState:
      return CCreateDbDlg(parent).DoModal();
    case kInstallState:
      return CInstallDlg(parent, kInstallShown).DoModal();
    case kUninstallState:
      return CUninstallDlg(parent).DoModal();
    case kTroubleshootState:
      return CTroubleshootDlg(parent).DoModal();
    case kConnectState:
      return Connect();
    case kInstallMenuState: {
      const int result = CInstallMenuDlg(parent, memory_.lastInstallChoice).DoModal();
      if (result == 2 && memory_.made) {
        memory_.made->Release(FALSE);
        memory_.made = nullptr;
      }
      return result;
    }
    case kInstallInfoState:
      return CInstallInfoDlg(parent, kFullInstallUpperText, kFullInstallLowerText).DoModal();
    case kCreateDbsState: {
      CCreateDbsDlg page(parent);
      const int result = page.DoModal();
      if (result == 1) memory_.bothExisted = page.bothExisted();
      return result;
    }
    case kFullInstallState:
      return FullInstall();
    case kTruncLogState:
      return CTruncLogDlg(parent).DoModal();
    default:
      return kWelcomeState;
  }
}

int CWizard::Connect() {
  Events().lastError = 0;
  auto* app = dynamic_cast<CSetupApp*>(AfxGetApp());
  if (!(app ? app->GetHostName() : EnsureHostName())) return kConnectState;
  CServerConnection* connection = nullptr;
  try {
    connection = NewConnection();
    CServerConnection* opened = connection->Open(FALSE);
    if (opened && opened->mainHandle() && !Sql().isDead(opened->mainHandle())) {
      memory_.made = opened;
      if (opened != connection) connection->Release(FALSE);
      return kInstallMenuState;
    }
  } catch (const std::bad_alloc&) {
    if (connection) connection->Release(FALSE);
    ::MessageBox(owner_, kLowMemoryText, kBoxCaption, MB_OK | MB_ICONEXCLAMATION);
    return kConnectState;
  }
  const int loginState = connection->loginState();
  connection->Release(FALSE);
  const int error = Events().lastError;
  if (error == 20014 || error == 10003) return kConnectState;
  return loginState == kLoginCancelled ? kLibCheckState : kPassOnState;
}

int CWizard::FullInstall() {
  CWnd* parent = owner_ ? CWnd::FromHandle(owner_) : nullptr;
  const Session& session = TheSession();
  CInstallDlg install(parent, kInstallHidden);
  if (!install.CanInstallAnything()) {
    ::MessageBox(owner_, kNothingToInstallText, kBoxCaption, MB_OK | MB_ICONEXCLAMATION);
    return kInstallMenuState;
  }
  const bool repository =
      session.current && session.current->repositoryExists() && CInstallDlg::DataFileExists("REPSET01.DLL");
  const CString list =
      FullInstallList(session.repositoryDataFile, repository, CInstallDlg::DataFileExists("QRPROCTF.DLL"),
                      CInstallDlg::DataFileExists("SVPROCTF.DLL"), install.CanInstallBookshop());
  const int result = CInstallInfoDlg(parent, "", list).DoModal();
  if (result == 1) {
    if (install.Create(kInstallDialog, parent)) {
      if (!install.ranFromRecord()) install.RunInstall();
      install.DestroyWindow();
    }
    return kInstallMenuState;
  }
  if (result == 2) {
    if (memory_.bothExisted) return kInstallInfoState;
    return session.repositoryDataFile ? kCreateDbsState : kInstallMenuState;
  }
  return result;
}

}  // namespace srvsetup
