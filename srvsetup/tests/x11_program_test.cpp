// The built srvsetup program on a private X server: its pages found by
// caption and answered with XTest clicks and keys at the places of the
// controls in the compiled templates, against a tdsfake server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tdsfake/tdsfake.h>
#include <unistd.h>

extern char** environ;
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/testing/xvfb.h>
#include <win/user.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "install_info_page.h"
#include "intro_page.h"
#include "lib_check_page.h"
#include "login_dialogs.h"
#include "menu_pages.h"
#include "server_kind.h"

// Xlib last: its macros clash with names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace srvsetup;

namespace {

INT_PTR Plain(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Where control `id` of dialog template `dialog` lies in the dialog's client
// area, which the X window shows (its centre, or `inset` pixels in from its
// top-left corner).
POINT ControlPlace(int dialog, int id, int inset = -1) {
  HWND page = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(dialog), nullptr, &Plain, 0);
  POINT place{-1, -1};
  if (!page) return place;
  RECT control{};
  POINT origin{0, 0};
  ClientToScreen(page, &origin);
  const RECT window{origin.x, origin.y, origin.x, origin.y};
  if (GetWindowRect(GetDlgItem(page, id), &control)) {
    place.x =
        inset < 0 ? (control.left + control.right) / 2 - window.left : control.left + inset - window.left;
    place.y = inset < 0 ? (control.top + control.bottom) / 2 - window.top : control.top + inset - window.top;
  }
  DestroyWindow(page);
  return place;
}

// A window of the program may go away between listing it and reading it:
// that error is part of looking, not a failure (Xlib's own handler would
// end the test process).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class ProgramOnX11Test : public win::testing::XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    char pattern[] = "/tmp/srvsetup-x11-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_TRUE(fake_.Start());
    ASSERT_TRUE(fake_.WriteConfig(directory_ + "/freetds.conf", "SRV"));
    tdsfake::ResultSet kind;
    kind.columns = {{"kind", tdsfake::ColumnType::Int}};
    kind.rows = {{"65"}};
    fake_.OnLanguage(kServerKindQuery, tdsfake::Reply().Rows(kind));
    kind.rows = {{"0"}};
    fake_.OnLanguage(kRepositoryExistsQuery, tdsfake::Reply().Rows(kind));
    std::filesystem::create_directories(directory_ + "/home");
    std::ofstream(directory_ + "/home/QV.ini") << "[Global]\nhostname=WS1\n";
    // The templates of the pages, registered in this process too.
    CIntroDlg welcome(nullptr, false);
    CDbLibCheckDlg library(nullptr);
    CInstallMenuDlg menu(nullptr, -1);
    RegisterLoginTemplates();
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    fake_.Stop();
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
    XvfbTest::TearDown();
  }

  // Starts the built program on the X server, without forking this
  // process (whose threads may hold locks a forked child would wait for).
  void StartProgram() {
    std::ofstream(directory_ + "/lsan.supp") << "leak:libfontconfig\n";  // caches kept to the end
    const auto replaced = [](const std::string& entry) {
      for (const char* name : {"DISPLAY=", "CORVANT_DISPLAY=", "CORVANT_TESTING=", "CORVANT_HOME=",
                               "FREETDSCONF=", "LSAN_OPTIONS="})
        if (entry.rfind(name, 0) == 0) return true;
      return false;
    };
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
      if (!replaced(*variable)) environment.push_back(*variable);
    environment.push_back("DISPLAY=" + server().name());
    environment.push_back("CORVANT_DISPLAY=x11");
    environment.push_back("CORVANT_HOME=" + directory_ + "/home");
    environment.push_back("FREETDSCONF=" + directory_ + "/freetds.conf");
    environment.push_back("LSAN_OPTIONS=suppressions=" + directory_ + "/lsan.supp");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string output = directory_ + "/program-output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory_.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char* argv[] = {const_cast<char*>(SRVSETUP_PROGRAM), nullptr};
    const int error = posix_spawn(&child_, SRVSETUP_PROGRAM, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(error, 0);
  }

  // The viewable top-level X window named `name` (the topmost of them).
  Window FindWindow(const std::string& name) {
    Display* display = server().client();
    XErrorHandler previous = XSetErrorHandler(&IgnoreXError);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      Window root = 0, parent = 0, *children = nullptr, found = 0;
      unsigned count = 0;
      if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
          char* title = nullptr;
          XWindowAttributes attributes{};
          if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
              XFetchName(display, children[i], &title) && title) {
            if (name == title) found = children[i];
          }
          if (title) XFree(title);
        }
        if (children) XFree(children);
      }
      XSync(display, False);
      if (found) {
        XSetErrorHandler(previous);
        return found;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XSetErrorHandler(previous);
    ADD_FAILURE() << "no window named [" << name << "]";
    return 0;
  }

  // Clicks at `place` in the X window `window`.
  void ClickAt(Window window, POINT place) {
    Display* display = server().client();
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x + place.x, y + place.y, CurrentTime);
    server().ButtonDown();
    server().ButtonUp();
    server().Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  // Clicks control `id` of the page `caption`; false when the page is not
  // shown.
  bool Click(const char* caption, int dialog, int id, int inset = -1) {
    const POINT place = ControlPlace(dialog, id, inset);
    EXPECT_GE(place.x, 0) << caption << " " << id;
    const Window window = FindWindow(caption);
    if (window) ClickAt(window, place);
    return window && place.x >= 0;
  }
  void Type(const std::string& text) {
    for (char c : text) server().Keys({static_cast<unsigned long>(c)});
    server().Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  // The exit status of the program, -1 when it does not end in time.
  int WaitForExit() {
    for (int i = 0; i < 400; ++i) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        child_ = 0;
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (code != 0) {
          std::ifstream output(directory_ + "/program-output.txt");
          ADD_FAILURE() << "the program said:\n" << std::string(std::istreambuf_iterator<char>(output), {});
        }
        return code;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }

  std::string directory_;
  tdsfake::Server fake_;
  pid_t child_ = 0;
};

TEST_F(ProgramOnX11Test, FromTheWelcomePageToTheInstallMenuAndOut) {
  StartProgram();
  ASSERT_TRUE(Click("Welcome", kIntroDialog, kIntroNext));
  ASSERT_TRUE(Click("DB-Library information", kLibCheckDialog, kLibCheckConfirm, 4));
  ASSERT_TRUE(Click("DB-Library information", kLibCheckDialog, IDOK));
  ASSERT_TRUE(Click("SQL Server connection", kLoginDialog, kPasswordEdit));
  Type("pw");
  ASSERT_TRUE(Click("SQL Server connection", kLoginDialog, IDOK));
  ASSERT_TRUE(Click("Install Menu", kInstallMenuDialog, kPageExitButton));
  if (Window box = FindWindow("Corvant Server Side Install")) {
    ClickAt(box, POINT{20, 40});
    server().Keys({XK_Return});
    server().Sync();
  }
  EXPECT_EQ(WaitForExit(), 0);
  bool login = false, kindQuery = false;
  for (const tdsfake::Request& request : fake_.Requests()) {
    if (request.kind == tdsfake::Request::Kind::Login && request.text == "sa" && request.loginAccepted)
      login = true;
    if (request.kind == tdsfake::Request::Kind::Language && request.text == kServerKindQuery)
      kindQuery = true;
  }
  EXPECT_TRUE(login);
  EXPECT_TRUE(kindQuery);
}

}  // namespace
