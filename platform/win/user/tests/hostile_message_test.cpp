// Messages from hostile peers: forged timer messages, floods of posts and
// message channels that another user prepared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/kernel.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "recording_window.h"

using namespace winuser_test;

namespace {

// Both procedures write here because a timer procedure gets no pointer of its own to pass results
// through. A test clears it before each dispatch.
std::vector<std::string> timerCalls;
void NamedTimerProc(HWND, UINT, UINT_PTR id, DWORD) { timerCalls.push_back("named " + std::to_string(id)); }
void OtherProc(HWND, UINT, UINT_PTR id, DWORD) { timerCalls.push_back("other " + std::to_string(id)); }

// A temporary folder standing for the user's run-time directory.
class RuntimeDirectory {
 public:
  RuntimeDirectory() {
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array and not a literal.
    char pattern[] = "/tmp/winuser-runtime-XXXXXX";
    path_ = mkdtemp(pattern);
    // The variable is set for the whole process and replaces an earlier value, so this object must
    // be made before the windows that look for their channel directory.
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeDirectory() { std::system(("rm -rf " + path_).c_str()); }
  std::string channels() const { return path_ + "/corvant-winuser"; }

 private:
  std::string path_;
};

// Runs `body` in a forked child; its exit status.
int InChild(const std::function<int()>& body) {
  // The body's local objects are destroyed when it returns, before _exit, so a RuntimeDirectory in
  // it still removes its folder. _exit then skips the exit handlers and buffered output that the
  // child inherited from the test process.
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives 100, apart from the codes the bodies return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

TEST(HostileMessages, APostedTimerMessageCallsOnlyTheRegisteredProcedure) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  // A period of a second keeps real ticks from mixing with the messages posted below.
  ASSERT_EQ(SetTimer(w, 5, 1000, &NamedTimerProc), 5u);
  struct Forged {
    UINT_PTR id;
    LPARAM address;
    const char* called;  // "" when nothing may be called
  } forged[] = {
      {5, reinterpret_cast<LPARAM>(&NamedTimerProc), "named 5"},
      {5, 0x4141414141, ""},
      {5, reinterpret_cast<LPARAM>(&OtherProc), ""},
      {6, reinterpret_cast<LPARAM>(&NamedTimerProc), ""},
  };
  for (const Forged& f : forged) {
    SCOPED_TRACE(f.called);
    timerCalls.clear();
    ASSERT_TRUE(PostMessage(w, WM_TIMER, f.id, f.address));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    DispatchMessage(&msg);
    EXPECT_EQ(timerCalls, *f.called ? std::vector<std::string>{f.called} : std::vector<std::string>{});
  }
  // Nor on a thread timer's id with another procedure.
  UINT_PTR thread = SetTimer(nullptr, 0, 1000, &NamedTimerProc);
  timerCalls.clear();
  // Without a window SetTimer chooses the id itself, so the message must use the one it returned.
  MSG forgedThread{nullptr, WM_TIMER, thread, reinterpret_cast<LPARAM>(&OtherProc), 0, {}};
  DispatchMessage(&forgedThread);
  EXPECT_TRUE(timerCalls.empty());
}

TEST(HostileMessages, AQueueHoldsTenThousandPostsAndRefusesMore) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(PostMessage(w, WM_USER, static_cast<WPARAM>(i), 0)) << i;
  // Cleared first, so that the code read below comes from the refused post.
  SetLastError(0);
  EXPECT_FALSE(PostMessage(w, WM_USER, 10000, 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
  // Posts to the thread count against the same limit as posts to its windows.
  EXPECT_FALSE(PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0));
  MSG msg;
  // No filter is given, so the oldest post comes out, the one with wParam 0. That frees exactly
  // one place: the next post fits and the one after it is refused.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_TRUE(PostMessage(w, WM_USER, 10001, 0)) << "room again once one is read";
  EXPECT_FALSE(PostMessage(w, WM_USER, 10002, 0));
}

TEST(HostileMessages, AChannelDirectoryOthersCouldUseIsRefusedAtWindowCreation) {
  struct State {
    const char* what;
    std::function<void(const std::string& dir)> prepare;
    // For the last state this depends on who runs the test. Root can give the directory away, so
    // creation must fail; for others chown fails, the directory stays their own, and the window is
    // created.
    bool created;
  } states[] = {
      {"missing: made for the user", [](const std::string&) {}, true},
      {"the user's own with 0700", [](const std::string& d) { mkdir(d.c_str(), 0700); }, true},
      {"open to all", [](const std::string& d) { mkdir(d.c_str(), 0777), chmod(d.c_str(), 0777); }, false},
      {"a file", [](const std::string& d) { close(creat(d.c_str(), 0600)); }, false},
      {"a link to the user's folder",
       [](const std::string& d) {
         // The link's target is itself a proper private directory, so the refusal can only be due
         // to the link.
         mkdir((d + "-real").c_str(), 0700);
         symlink((d + "-real").c_str(), d.c_str());
       },
       false},
      {"another user's", [](const std::string& d) { mkdir(d.c_str(), 0700), chown(d.c_str(), 65534, 65534); },
       geteuid() != 0},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.what);
    // A process for each state keeps the environment and window state of one from reaching the
    // next. The result comes back as an exit code: 1 for the wrong outcome, 2 for a refusal with
    // the wrong error.
    int status = InChild([&] {
      RuntimeDirectory runtime;
      state.prepare(runtime.channels());
      RecordingWindows windows;
      SetLastError(0);
      HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
      if ((w != nullptr) != state.created) return 1;
      if (!w && GetLastError() != ERROR_ACCESS_DENIED) return 2;
      return 0;
    });
    EXPECT_EQ(status, 0);
  }
}

TEST(HostileMessages, APostIsNotSentToAChannelOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "making another user's socket needs root";
  RuntimeDirectory runtime;
  RecordingWindows windows;
  // Creating a window also makes the channel directory, which the bind below needs.
  ASSERT_NE(windows.Create(WS_OVERLAPPED, 0, 0, 10, 10), nullptr);
  // A socket of another user under the name of tag 4321, listening.
  const std::string path = runtime.channels() + "/4321";
  int squatter = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(bind(squatter, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  // The upper 16 bits of a window handle carry the tag that names the socket, so this handle leads
  // to "4321".
  HWND remote = reinterpret_cast<HWND>(static_cast<uintptr_t>((4321u << 16) | 1));
  EXPECT_FALSE(PostMessage(remote, WM_USER, 1, 2));
  EXPECT_FALSE(IsWindow(remote));
  char packet[64];
  // MSG_DONTWAIT makes recv fail at once on an empty socket; otherwise the test would hang when it
  // should pass.
  EXPECT_LT(recv(squatter, packet, sizeof packet, MSG_DONTWAIT), 0) << "nothing reached the squatter";
  close(squatter);
}
