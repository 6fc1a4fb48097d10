// Help requests reach the hook that tests record; without one they fail.
#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/testing/recorded_help.h>

// Calls WinHelp before, during and after the life of a RecordedHelp, whose destructor at the inner
// brace must take the hook away before the last call.
TEST(WinHelp, RequestsGoToTheHookAndFailWithoutOne) {
  EXPECT_FALSE(WinHelp(nullptr, "srvsetup.hlp", HELP_CONTEXT, 0x20000 + 112));
  {
    win::testing::RecordedHelp help;
    HWND window = reinterpret_cast<HWND>(0x4242);
    EXPECT_TRUE(WinHelp(window, "srvsetup.hlp", HELP_CONTEXT, 0x20000 + 112));
    EXPECT_TRUE(WinHelp(window, nullptr, HELP_QUIT, 0));
    ASSERT_EQ(help.requests().size(), 2u);
    EXPECT_EQ(help.requests()[0].window, window);
    EXPECT_EQ(help.requests()[0].file, "srvsetup.hlp");
    EXPECT_EQ(help.requests()[0].command, HELP_CONTEXT);
    // 112 is 0x70, so the sum arrives whole as 0x20070.
    EXPECT_EQ(help.requests()[0].data, 0x20070u);
    EXPECT_EQ(help.requests()[1].command, HELP_QUIT);
    // The null file name of the HELP_QUIT call is recorded as an empty string.
    EXPECT_EQ(help.requests()[1].file, "");
  }
  EXPECT_FALSE(WinHelp(nullptr, "srvsetup.hlp", HELP_INDEX, 0));
}
