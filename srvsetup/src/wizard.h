// The wizard: numbered states, one page each, run in a loop inside the
// background window's first timer tick until the quit question says Yes.
#pragma once

#include <mfc/string.h>
#include <win/types.h>

namespace srvsetup {

class CServerConnection;

enum WizardState {
  kQuitState = 0,
  kWelcomeState = 1,
  kLibCheckState = 2,
  kMainMenuState = 3,
  kCreateDbState = 4,
  kInstallState = 5,
  kUninstallState = 6,
  kTroubleshootState = 9,
  kPassOnState = 11,
  kConnectState = 12,
  kInstallMenuState = 13,
  kInstallInfoState = 14,
  kCreateDbsState = 15,
  kFullInstallState = 16,
  kTruncLogState = 17,
};

// What the wizard keeps for the life of the process.
struct WizardMemory {
  int current = kWelcomeState;
  int previous = -1;  // none
  bool full = false;
  int lastInstallChoice = -1, lastMainChoice = -1;
  bool firstWelcome = true;
  bool bothExisted = false;
  CServerConnection* made = nullptr;  // by the last connection state
};

// The next state after `state`'s page ended with `result`, by the state
// table; updates the choices and flags the table keeps. A state the table
// does not list leads to the welcome page.
int MapResult(WizardMemory& memory, int state, int result);

// The texts of the full install's information pages.
extern const char* const kFullInstallUpperText;
extern const char* const kFullInstallLowerText;
extern const char* const kNothingToInstallText;
extern const char* const kLowMemoryText;
extern const char* const kQuitQuestion;

class CWizard {
 public:
  explicit CWizard(HWND owner) : owner_(owner) {}
  virtual ~CWizard() = default;

  // Runs states from the current one until the quit question says Yes.
  void Run();
  const WizardMemory& memory() const { return memory_; }
  WizardMemory& memory() { return memory_; }

 protected:
  // Runs the page or step of `state`; its result (or, for the steps that
  // choose it themselves, the next state).
  virtual int RunState(int state);
  // A new connection object for the connection state.
  virtual CServerConnection* NewConnection();

 private:
  int Connect();
  int FullInstall();
  // Waits in a message loop while the background window is minimised.
  void WaitWhileMinimised() const;
  bool ReallyQuit() const;

  HWND owner_;
  WizardMemory memory_;
};

// The list of what the full install will install, for the lower text.
CString FullInstallList(bool repositoryFileFound, bool repository, bool querion, bool stavemark,
                        bool bookshop);

}  // namespace srvsetup
