/*
 * Checks the tick count under a test clock, and the process id and directory calls against the
 * system's own answers.
 */
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>

namespace {

TEST(ClockTest, TestClockIsSetAdvancedAndWraps) {
  win::SetTickCountForTesting(0xFFFFFFF0u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 is 0x100000010, whose low 32 bits are 0x10.
  win::AdvanceTickCountForTesting(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
  Sleep(250);  // a set clock advances instead of blocking
  EXPECT_EQ(GetTickCount(), 0x10u + 250u);
  win::UseRealClock();
  EXPECT_FALSE(win::IsClockSetForTesting());
}

TEST(ClockTest, ProcessIdAndDirectories) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  char directory[4096];
  DWORD n = GetCurrentDirectory(sizeof directory, directory);
  ASSERT_GT(n, 0u);
  // n leaves out the terminator, so the size asked for is n + 1.
  EXPECT_EQ(GetCurrentDirectory(2, directory), n + 1) << "too small a buffer asks for the size";
  char windows[4096];
  ASSERT_GT(GetWindowsDirectory(windows, sizeof windows), 0u);
  EXPECT_STREQ(windows, getenv("CORVANT_HOME"));
}

}  // namespace
