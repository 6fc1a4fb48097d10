// Timers on the tick clock that tests set.
#include <gtest/gtest.h>
#include <win/kernel.h>

#include "recording_window.h"

using namespace winuser_test;

// Each test starts with the tick clock at 1000 and moves it by hand, so a timer's due time is
// exact and no test sleeps. Timers are set on recorded windows or on no window, and the thread's
// queue is then read with PeekMessage, GetMessage or a dispatch. The windows member is built
// before SetUp and destroyed after TearDown, when the real clock runs again.
class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { win::SetTickCountForTesting(1000); }
  void TearDown() override { win::UseRealClock(); }
  RecordingWindows windows;
};

TEST_F(TimerTest, FiresOncePerPeriodOfTheClock) {
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  ASSERT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
  MSG msg;
  win::AdvanceTickCountForTesting(99);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // Tick 1100 is the first at which the timer set at 1000 with period 100 is due.
  win::AdvanceTickCountForTesting(1);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.wParam, 1u);
  // One WM_TIMER however late it is read.
  win::AdvanceTickCountForTesting(350);
  EXPECT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // The 350 ticks span three full periods, yet the queue is empty after one read.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(KillTimer(w, 1));
  win::AdvanceTickCountForTesting(1000);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(KillTimer(w, 1));
}

TEST_F(TimerTest, GetMessageMovesASetClockToTheNextTimer) {
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  SetTimer(w, 7, 250, nullptr);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 7u);
  // Nobody advanced the clock here: the waiting GetMessage took it from 1000 to 1000 + 250.
  EXPECT_EQ(GetTickCount(), 1250u);
}

TEST_F(TimerTest, PostedMessagesComeBeforeTimers) {
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  SetTimer(w, 1, 10, nullptr);
  win::AdvanceTickCountForTesting(20);
  // The timer is already due by 10 ticks when this is posted, so order of arrival alone would put
  // WM_TIMER first.
  PostMessage(w, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
}

namespace {
int g_procCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++g_procCalls; }
}  // namespace

TEST_F(TimerTest, DispatchCallsTheTimerProcedure) {
  // Without a window the passed id 0 is not kept; the returned id is the one that KillTimer needs.
  const UINT_PTR id = SetTimer(nullptr, 0, 50, CountingTimerProc);
  ASSERT_NE(id, 0u);
  win::AdvanceTickCountForTesting(50);
  EXPECT_EQ(win::DispatchPendingMessages(), 1);
  EXPECT_EQ(g_procCalls, 1);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(TimerTest, DestroyingTheWindowKillsItsTimers) {
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  SetTimer(w, 1, 10, nullptr);
  DestroyWindow(w);
  win::AdvanceTickCountForTesting(100);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}
