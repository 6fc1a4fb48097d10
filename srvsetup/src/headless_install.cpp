// The built-in script of the headless install: the pages' proposals, Yes
// to the install's questions, Full install once, then Exit and Yes.
#include "headless_install.h"

#include <mfc/app.h>
#include <unistd.h>
#include <win/controls.h>
#include <win/kernel.h>
#include <win/modal_dialogs.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "headless_plan.h"
#include "intro_page.h"
#include "lib_check_page.h"
#include "login_dialogs.h"
#include "menu_pages.h"
#include "page_setup.h"
#include "session.h"

namespace srvsetup {
namespace {

// Runs the interactive program without a user by answering its dialogs and message boxes through
// two hooks. RunScriptedInstall installs both with one Script as their shared context, calls
// AfxWinMain and derives its result from the flags the hooks have set. The hooks print the pages
// and boxes they meet. Once a run has failed or met something unexpected, further dialogs are
// simply closed with 0, so that the program can come to its end.
struct Script {
  ScriptedLogin login;
  FILE* out = nullptr;
  bool installed = false, failed = false, unexpected = false;
  bool loggedIn = false, fullInstallChosen = false;
};

std::string Lines(const char* text) {
  std::string lines;
  for (const char* c = text; *c; ++c)
    if (*c != '\r') lines += *c;
  return lines;
}

// Sent rather than posted, so the button's handler has run by the time this returns.
void Click(HWND dialog, int id) { ::SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

std::string ControlText(HWND control) {
  char text[2048] = {};
  ::GetWindowText(control, text, sizeof text);
  return text;
}

// The caption and the visible labels of a page.
void PrintPage(const Script& script, HWND page, const char* caption) {
  std::fprintf(script.out, "[page] %s\n", caption);
  for (HWND child = ::GetWindow(page, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char className[32] = {};
    ::GetClassName(child, className, sizeof className);
    // Only visible static controls are printed, so what the edit fields hold, such as the typed
    // password, does not reach the output.
    if (strcasecmp(className, "Static") != 0 || !::IsWindowVisible(child)) continue;
    const std::string text = ControlText(child);
    if (!text.empty() && text[0] != '#') std::fprintf(script.out, "  %s\n", Lines(text.c_str()).c_str());
  }
  std::fflush(script.out);
}

// Chooses the answer by caption; false means the script has none. The connection page is answered
// once: if it appears again after the login attempt it falls through to false, which ends the run
// instead of repeating the same login.
bool AnswerPage(Script& script, HWND page, const std::string& caption) {
  if (caption == "Welcome") {
    Click(page, kIntroNext);
  } else if (caption == "DB-Library information") {
    Click(page, kLibCheckConfirm);
    Click(page, IDOK);
  } else if (caption == "Client workstation") {
    char host[64] = {};
    // One byte less than the buffer is offered, so the last zero remains as terminator even for a
    // long name. The name is then cut to 10 characters: "buildserver01" becomes "buildserve".
    gethostname(host, sizeof host - 1);
    host[10] = '\0';
    ::SetDlgItemText(page, kClientIdEdit, *host ? host : "srvsetup");
    Click(page, IDOK);
  } else if (caption == "SQL Server connection" && !script.loggedIn) {
    // Set before the click, because the handlers run inside it and may open dialogs that come back
    // into these hooks.
    script.loggedIn = true;
    // Starting from -1 searches the whole list; a negative result means the server is not in it.
    const int index =
        static_cast<int>(::SendDlgItemMessage(page, kServerCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(script.login.server.c_str())));
    if (index < 0) {
      std::fprintf(script.out, "server %s is not in freetds.conf\n", script.login.server.c_str());
      script.failed = true;
      ::EndDialog(page, 0);
      return true;
    }
    ::SendDlgItemMessage(page, kServerCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SetDlgItemText(page, kUserEdit, script.login.user.c_str());
    ::SetDlgItemText(page, kPasswordEdit, script.login.password.c_str());
    Click(page, IDOK);
  } else if (caption == "Install Menu" && !script.fullInstallChosen) {
    // Makes the next visit to the menu take the Exit branch below, so the install is started only
    // once.
    script.fullInstallChosen = true;
    Click(page, kFullInstallButton);
  } else if (caption == "Install Menu") {
    Click(page, kPageExitButton);
  } else if (caption == "Server Side Install" || caption == "Install information" ||
             caption == "Create database") {
    Click(page, IDOK);
  } else {
    return false;
  }
  return true;
}

bool OnDialog(void* context, HWND dialog, LPCSTR caption) {
  auto& script = *static_cast<Script*>(context);
  // The backdrop is not a page: it is sent its timer message and is neither printed nor answered.
  if (dialog == TheSession().backdrop) {
    ::SendMessage(dialog, WM_TIMER, 1, 0);
    return true;
  }
  PrintPage(script, dialog, caption);
  // Read before answering, so a run that has already stopped reports no second unexpected page and
  // just closes what still opens.
  const bool stopping = script.unexpected || script.failed;
  if (!stopping && AnswerPage(script, dialog, caption)) return true;
  if (!stopping) {
    std::fprintf(script.out, "unexpected page: %s\n", caption);
    script.unexpected = true;
  }
  ::EndDialog(dialog, 0);
  return true;
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Known texts get their fixed answer even after a failure, which lets the quit question still be
// confirmed with Yes. A text that is not known marks the run as unexpected and gets the declining
// answer its buttons allow.
int OnBox(void* context, HWND, LPCSTR text, LPCSTR caption, UINT flags) {
  auto& script = *static_cast<Script*>(context);
  std::fprintf(script.out, "[box] %s\n  %s\n", caption ? caption : "", Lines(text ? text : "").c_str());
  std::fflush(script.out);
  if (!text) text = "";
  // The low four bits hold the button set: MB_YESNO with a question icon is 0x24, which leaves 4,
  // MB_YESNO.
  const UINT buttons = flags & 0xF;
  if (StartsWith(text, "Do you really want to quit Server Side Install")) return IDYES;
  if (StartsWith(text, "Installation requires free space") || std::strstr(text, "already installed") ||
      StartsWith(text, "The last install failed"))
    return IDYES;
  if (StartsWith(text, "Installation successfully done.")) {
    // This box is the only sign of success the script accepts; reaching the end of the program is
    // not enough.
    script.installed = true;
    return IDOK;
  }
  if (StartsWith(text, "A user named VUDI has been created")) return IDOK;
  if (StartsWith(text, "An error occured during installation") || StartsWith(text, "Error: file") ||
      StartsWith(text, "File format error") || StartsWith(text, " The Server Side Install cannot install") ||
      StartsWith(text, "Open connection to server failed")) {
    script.failed = true;
    return IDOK;
  }
  if (!script.unexpected && !script.failed) {
    std::fprintf(script.out, "unexpected box\n");
    script.unexpected = true;
  }
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : buttons == MB_OKCANCEL ? IDCANCEL : IDOK;
}

}  // namespace

int RunScriptedInstall(const ScriptedLogin& login, const char* programName, FILE* out) {
  // A damaged data file is named before the install meets it.
  for (const std::string& name : ProgramDataFiles()) {
    const DataFileCheck check = CheckDataFile(name);
    // A file that is not found is passed over, and a damaged one is only reported; the run starts
    // all the same.
    if (check.found && !check.reads)
      std::fprintf(out, "damaged data file %s: %s\n", name.c_str(), check.what.c_str());
  }
  Script script;
  script.login = login;
  script.out = out;
  void* previousContext = nullptr;
  win::ModalDialogHook previousDialogs = win::GetModalDialogHook(&previousContext);
  // The hooks keep the address of a local variable, so they must be replaced before this function
  // returns.
  win::SetModalDialogHook(&OnDialog, &script);
  win::MessageBoxHook previousBoxes = win::SetMessageBoxHook(&OnBox, &script);
  char* arguments[] = {const_cast<char*>(programName), nullptr};
  AfxWinMain(1, arguments);
  win::SetMessageBoxHook(previousBoxes, nullptr);
  win::SetModalDialogHook(previousDialogs, previousContext);
  std::string(script.login.password.size(), '\0').swap(script.login.password);
  // An unexpected page or box outranks the other results, and a failure counts even when the
  // success box was also seen.
  if (script.unexpected) return kScriptUnexpected;
  return script.installed && !script.failed ? kScriptInstalled : kScriptFailed;
}

}  // namespace srvsetup
