// Xvfb for tests: started with -displayfd so that it picks a free display
// and reports it, driven through XTest, stopped at the end.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/testing/xvfb.h>
#include <windisplay/windisplay.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

// Xlib last: its macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

// POSIX leaves this declaration to the program; it hands the test's environment to Xvfb.
extern char** environ;

namespace win::testing {
namespace {

// Reads the display number Xvfb writes to `fd`, waiting at most 20 seconds.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  pollfd wait{fd, POLLIN, 0};
  while (poll(&wait, 1, 20000) == 1) {
    char c;
    // At end of file read returns 0 and ends the loop, so a server that exits without reporting
    // leaves the number empty.
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  return number;
}

}  // namespace

bool XvfbServer::Installed() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The comparison includes the end so that an empty last entry is still tried; an empty entry in
  // PATH means the current directory.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end > start ? dirs.substr(start, end - start) : ".";
    if (access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A failure at any step leaves client_ null, which running() reports. Once the child is started
// pid_ is kept, so the destructor stops it even if the connection failed.
XvfbServer::XvfbServer() {
  int report[2];
  if (pipe(report) != 0) return;
  const std::string fd = std::to_string(report[1]);
  // The child inherits the pipe's write end under the same descriptor number, which is why the
  // number can be passed as text. With -noreset the server keeps its state when its last client
  // leaves.
  const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen",  "0",
                        "1024x768x24", "-nolisten",  "tcp",      "-noreset", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, report[0]);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end, or reading would not see end of file when Xvfb
  // exits early.
  close(report[1]);
  if (spawned != 0) {
    close(report[0]);
    return;
  }
  pid_ = pid;
  const std::string number = ReadDisplayNumber(report[0]);
  close(report[0]);
  if (number.empty()) return;
  name_ = ":" + number;
  client_ = XOpenDisplay(name_.c_str());
  int eventBase, errorBase, major, minor;
  // Input cannot be sent without XTest, so a server lacking it counts as not running.
  if (client_ && !XTestQueryExtension(client_, &eventBase, &errorBase, &major, &minor)) {
    XCloseDisplay(client_);
    client_ = nullptr;
  }
}

// The connections are closed before the server is stopped, because Xlib by default ends the
// process when a connection breaks. waitpid then collects the child so that no zombie remains.
XvfbServer::~XvfbServer() {
  if (showing_) {
    CloseX11Display();
    if (hadDisplay_)
      setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  if (client_) XCloseDisplay(client_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool XvfbServer::ShowWindowsHere() {
  if (!running()) return false;
  // Saved on the first call only; a second one would take this server's own name for the previous
  // display.
  if (!showing_) {
    const char* previous = std::getenv("DISPLAY");
    hadDisplay_ = previous != nullptr;
    previousDisplay_ = previous ? previous : "";
  }
  setenv("DISPLAY", name_.c_str(), 1);
  // Set before the layer tries to open the display, so that the destructor restores DISPLAY even
  // when that fails.
  showing_ = true;
  return UseX11Display(name_.c_str());
}

void XvfbServer::MoveTo(HWND window, int x, int y) {
  if (!running()) return;
  POINT at{};
  if (!X11RootPointOf(window, POINT{x, y}, &at)) {
    ADD_FAILURE() << "the window is not on the X server";
    return;
  }
  // The point is now relative to the root window, and -1 means the screen the pointer is on.
  // XFlush sends the event without waiting for the server to handle it.
  XTestFakeMotionEvent(client_, -1, at.x, at.y, CurrentTime);
  XFlush(client_);
}

void XvfbServer::Click(HWND window, int x, int y, int button) {
  MoveTo(window, x, y);
  ButtonDown(button);
  ButtonUp(button);
}

void XvfbServer::ButtonDown(int button) {
  if (!running()) return;
  XTestFakeButtonEvent(client_, static_cast<unsigned>(button), True, CurrentTime);
  XFlush(client_);
}

void XvfbServer::ButtonUp(int button) {
  if (!running()) return;
  XTestFakeButtonEvent(client_, static_cast<unsigned>(button), False, CurrentTime);
  XFlush(client_);
}

void XvfbServer::Focus(HWND topLevel) {
  if (!running()) return;
  const Window x = static_cast<Window>(X11WindowOf(topLevel));
  if (!x) {
    ADD_FAILURE() << "the window is not on the X server";
    return;
  }
  XSetInputFocus(client_, x, RevertToParent, CurrentTime);
  // Waits for the server, so the focus request has been processed when this returns.
  XSync(client_, False);
}

void XvfbServer::Keys(std::initializer_list<unsigned long> keysyms) {
  if (!running()) return;
  // The symbols are all looked up before the first press, so an unknown one cannot leave earlier
  // keys held down.
  std::vector<KeyCode> codes;
  for (unsigned long sym : keysyms) {
    // A symbol is reduced to its key without its shift state, so a capital letter needs Shift in
    // the list too.
    const KeyCode code = XKeysymToKeycode(client_, static_cast<KeySym>(sym));
    if (!code) {
      ADD_FAILURE() << "no key for key symbol " << sym;
      return;
    }
    codes.push_back(code);
  }
  for (KeyCode code : codes) XTestFakeKeyEvent(client_, code, True, CurrentTime);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it)
    XTestFakeKeyEvent(client_, *it, False, CurrentTime);
  XFlush(client_);
}

void XvfbServer::Sync() {
  if (running()) XSync(client_, False);
}

bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The condition is tested before the time, so one that already holds succeeds even with a
  // timeout of 0.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    // PeekMessage does not block, so `done` is asked again while the queue is empty; the short
    // sleep keeps that from using a whole processor.
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    } else {
      usleep(2000);
    }
  }
  return true;
}

void XvfbTest::SetUp() {
  // Skipping returns from SetUp with server_ still null, which the reset in TearDown accepts.
  if (!XvfbServer::Installed()) GTEST_SKIP() << "Xvfb is not installed (package xvfb)";
  server_ = std::make_unique<XvfbServer>();
  ASSERT_TRUE(server_->running()) << "Xvfb is installed but could not be started with XTest";
  ASSERT_TRUE(server_->ShowWindowsHere()) << "the windows layer cannot open " << server_->name();
}

void XvfbTest::TearDown() { server_.reset(); }

bool XvfbTest::WaitUntilShown(HWND topLevel) {
  return PumpMessagesUntil([&] { return X11WindowShown(topLevel); });
}

}  // namespace win::testing
