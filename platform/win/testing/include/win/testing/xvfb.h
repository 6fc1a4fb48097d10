// A private X server for tests: Xvfb started on a free display, the windows
// layer showing its windows there, and input sent with the XTest extension
// from an X client of its own, as a user would give it.
#pragma once

#include <gtest/gtest.h>
#include <win/user.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

struct _XDisplay;

namespace win::testing {

class XvfbServer {
 public:
  // Whether an Xvfb program can be found on PATH.
  static bool Installed();

  // Starts Xvfb (1024x768, 24 bits) on the first free display number.
  XvfbServer();
  // Shows windows off-screen again, restores DISPLAY and stops the server.
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Whether the server runs and the driving client is connected.
  bool running() const { return client_ != nullptr; }
  // Display name, ":<n>".
  const std::string& name() const { return name_; }
  // The driving X client, for reading windows, pixels and selections back.
  _XDisplay* client() const { return client_; }

  // Sets DISPLAY to this server and shows the windows of the layer on it;
  // false when the layer cannot open it.
  bool ShowWindowsHere();

  // Pointer input at a client point of `window` (negative coordinates reach
  // its non-client area), through the X window that shows it.
  void MoveTo(HWND window, int x, int y);
  void Click(HWND window, int x, int y, int button = 1);
  void ButtonDown(int button = 1);
  void ButtonUp(int button = 1);

  // Gives the X input focus to the X window of a top-level window.
  void Focus(HWND topLevel);
  // Presses the keys of the X key symbols in order and releases them in
  // reverse: Keys({XK_Alt_L, XK_space}) is Alt+Space.
  void Keys(std::initializer_list<unsigned long> keysyms);
  // Waits until the server has handled every request sent so far.
  void Sync();

 private:
  int pid_ = 0;
  std::string name_;
  _XDisplay* client_ = nullptr;
  std::string previousDisplay_;
  bool hadDisplay_ = false;
  bool showing_ = false;
};

// Dispatches messages of the calling thread (translating keys) until `done`
// or `timeoutMs` passed; true when done.
bool PumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// A fixture whose tests run with a server of their own: skipped when Xvfb is
// not installed, failed when it is but cannot start.
class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  XvfbServer& server() { return *server_; }
  // Pumps messages until the X server shows the top-level window.
  bool WaitUntilShown(HWND topLevel);

 private:
  std::unique_ptr<XvfbServer> server_;
};

}  // namespace win::testing
