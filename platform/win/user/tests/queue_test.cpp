// The message queue: posting, filters, PM_NOREMOVE, WM_QUIT, keys and
// posting to a window of another process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/display.h>
#include <win/kernel.h>

#include <utility>
#include <vector>

#include "recording_window.h"

using namespace winuser_test;

TEST(MessageQueue, PostedMessagesComeInOrderAndPmNoRemoveLeavesThem) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  // All parameters differ, so a swapped order or mixed-up wParam and lParam would be noticed.
  PostMessage(w, WM_USER + 1, 11, 12);
  PostMessage(w, WM_USER + 2, 21, 22);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1u);
  EXPECT_EQ(msg.wParam, 11u);
  EXPECT_EQ(msg.lParam, 12);
  // GetMessage would block on an empty queue. It returns here because the second message is still
  // waiting.
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, RangeAndWindowFiltersSkipOtherMessages) {
  RecordingWindows windows;
  HWND parent = windows.Create(WS_OVERLAPPED, 0, 0, 100, 100);
  HWND child = windows.Create(WS_CHILD, 0, 0, 10, 10, parent);
  HWND other = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  // This message is posted first and also lies in the mouse range used below, so only the window
  // filter can keep it out of the first answer.
  PostMessage(other, WM_MOUSEMOVE, 0, 0);
  PostMessage(parent, WM_COMMAND, 0, 0);
  PostMessage(child, WM_LBUTTONDOWN, 0, 0);
  MSG msg;
  // The mouse range of the parent includes its child's messages.
  ASSERT_TRUE(PeekMessage(&msg, parent, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_NOREMOVE));
  EXPECT_EQ(msg.hwnd, child);
  EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
  EXPECT_FALSE(PeekMessage(&msg, parent, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
  // Takes a message out of the middle of the queue. The others keep their order, so the unfiltered
  // read that follows gets the oldest one, posted to other.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, parent);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, other);
}

TEST(MessageQueue, GetMessageAnswersFalseOnQuit) {
  PostQuitMessage(3);
  MSG msg;
  // GetMessage returns zero for WM_QUIT alone, which is what ends a message loop. The exit code of
  // PostQuitMessage arrives in wParam.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST(MessageQueue, MessagesOfADestroyedWindowAreDropped) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  PostMessage(w, WM_USER, 0, 0);
  // Destroying the window has to purge what was already posted to it; otherwise the loop would
  // later receive a message for a dead handle.
  DestroyWindow(w);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  // Read directly after the failed post, before another call can replace the error code.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
}

TEST(MessageQueue, PostMessageFromAnotherThreadWakesGetMessage) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  // Either thread may come first: GetMessage finds the message already queued or blocks until the
  // post wakes it.
  std::thread poster([w] { PostMessage(w, WM_USER + 5, 1, 2); });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  poster.join();
  EXPECT_EQ(msg.message, WM_USER + 5u);
}

TEST(SendMessage, ReturnsTheAnswerOfTheProcedure) {
  RecordingWindows windows;
  windows.handlers[WM_USER] = [](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
    return static_cast<LRESULT>(wp) + lp;
  };
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  // SendMessage calls the procedure directly and hands back its result, so no message loop is
  // needed. The sum 40 + 2 shows that both parameters arrived.
  EXPECT_EQ(SendMessage(w, WM_USER, 40, 2), 42);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_WNDPROC) != 0, true);
}

TEST(TranslateMessage, KeyDownGivesTheCharacterOfTheShiftState) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  // An expected value of 0 means that the key gives no character, as for VK_LEFT. Control with a
  // letter gives the low five bits of its code: 'C' is 0x43, so 3.
  struct Case {
    int key;
    bool shift;
    bool control;
    int expected;
  };
  for (const Case& c :
       {Case{'A', false, false, 'a'}, Case{'A', true, false, 'A'}, Case{'C', false, true, 3},
        Case{'1', true, false, '!'}, Case{VK_RETURN, false, false, '\r'}, Case{VK_LEFT, false, false, 0}}) {
    // Both keys are set for each case, so no state is carried over from the case before.
    win::SetKeyDownForTesting(VK_SHIFT, c.shift);
    win::SetKeyDownForTesting(VK_CONTROL, c.control);
    // The key message is made by hand and never queued. TranslateMessage combines it with the key
    // state set above and posts WM_CHAR for the window.
    MSG key{w, WM_KEYDOWN, static_cast<WPARAM>(c.key), 1, 0, {}};
    EXPECT_EQ(TranslateMessage(&key) != FALSE, c.expected != 0) << c.key;
    MSG msg;
    if (c.expected) {
      // Removing the character leaves none behind for the next case to read by mistake.
      ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
      EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.expected)) << c.key;
    }
  }
}

TEST(TranslateMessage, TheCharacterComesBeforeTheKeysStillQueued) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  // The key state does not belong to a window, so it is set explicitly here; a held shift would
  // turn the expected 'a' into 'A'.
  win::SetKeyDownForTesting(VK_SHIFT, false);
  win::SetKeyDownForTesting(VK_CONTROL, false);
  const UINT kMine = WM_USER + 7;
  PostMessage(w, kMine, 1, 0);
  // Both keys and the click are queued before anything is translated. If WM_CHAR were simply
  // appended, 'a' would come out after VK_RETURN and the button message.
  PostMessage(w, WM_KEYDOWN, 'A', 1);
  PostMessage(w, WM_KEYDOWN, VK_RETURN, 1);
  PostMessage(w, WM_LBUTTONDOWN, 0, 0);
  std::vector<std::pair<UINT, WPARAM>> read;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_PAINT) {
      // Without validation WM_PAINT would be produced again on every turn and the loop would not
      // end.
      ValidateRect(msg.hwnd, nullptr);
      continue;
    }
    read.emplace_back(msg.message, msg.wParam);
    // Messages are translated but never dispatched: the test is about the order in which they are
    // read, not about what the window does with them.
    TranslateMessage(&msg);
  }
  const std::vector<std::pair<UINT, WPARAM>> expected{{kMine, 1},      {WM_KEYDOWN, 'A'},
                                                      {WM_CHAR, 'a'},  {WM_KEYDOWN, VK_RETURN},
                                                      {WM_CHAR, '\r'}, {WM_LBUTTONDOWN, 0}};
  EXPECT_EQ(read, expected);
}

TEST(KeyState, GetKeyStateFollowsTheMessagesRead) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPED | WS_VISIBLE, 0, 0, 10, 10);
  SetFocus(w);
  // The asynchronous state changes with the delivery itself, while GetKeyState waits until the
  // thread has read the key message. A pressed key sets the top bit, which makes the SHORT
  // negative.
  win::DeliverKey(w, VK_DOWN, true, 0);
  EXPECT_LT(GetAsyncKeyState(VK_DOWN), 0);
  EXPECT_GE(GetKeyState(VK_DOWN), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_LT(GetKeyState(VK_DOWN), 0);
  EXPECT_EQ(GetKeyState(VK_DOWN) & 1, 1);  // toggled by the press
  win::DeliverKey(w, VK_DOWN, false, 0);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE));
  EXPECT_GE(GetKeyState(VK_DOWN), 0);
}

TEST(RegisterWindowMessage, SameNameSameNumber) {
  const UINT a = RegisterWindowMessage("commdlg_FindReplace");
  // Registered messages are numbered from 0xC000 up, apart from WM_USER and WM_APP messages. The
  // name is compared without regard to case.
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("COMMDLG_FINDREPLACE"), a);
  EXPECT_NE(RegisterWindowMessage("another"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

// A child process makes a window and waits for one message; the parent
// posts it from outside with both parameters wider than 32 bits.
TEST(CrossProcess, PostMessageReachesTheQueueOfTheOwningProcess) {
  // Carries the window handle from the child to the parent. The child writes after creating the
  // window, so the parent's blocking read also ensures that the window exists.
  int handlePipe[2];
  ASSERT_EQ(pipe(handlePipe), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit on every path, so it never returns into the test runner it was
  // forked from. The codes 10, 11 and 12 tell the parent which step failed.
  if (child == 0) {
    RecordingWindows windows;
    HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
    // A window handle fits into 32 bits, so its value can cross the pipe as a uint32_t and be
    // widened again on the other side.
    const uint32_t value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w));
    if (write(handlePipe[1], &value, sizeof value) != sizeof value) _exit(10);
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) _exit(11);
    const bool ok = msg.hwnd == w && msg.message == WM_USER + 999 &&
                    msg.wParam == static_cast<WPARAM>(0x1122334455667788ull) &&
                    msg.lParam == static_cast<LPARAM>(-0x0102030405060708ll);
    _exit(ok ? 0 : 12);
  }
  uint32_t value = 0;
  ASSERT_EQ(read(handlePipe[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
  HWND remote = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
  EXPECT_TRUE(IsWindow(remote));
  EXPECT_TRUE(PostMessage(remote, WM_USER + 999, static_cast<WPARAM>(0x1122334455667788ull),
                          static_cast<LPARAM>(-0x0102030405060708ll)));
  int status = 0;
  // Waiting comes before the last checks: once the child has ended, its window has to be unknown
  // and posting to it has to fail.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(IsWindow(remote));  // the process is gone
  EXPECT_FALSE(PostMessage(remote, WM_USER, 0, 0));
}
