/*
 * Checks the return codes of the library's C functions and what happens to the text pointer. The
 * init count is process-wide, so the tests share it: two of them expect it to start at zero. Each
 * test that raises it lowers it again, which keeps them independent of their order.
 */
#include <gtest/gtest.h>
#include <retrofit/retrofit.h>

namespace {

TEST(RetrofitTest, NoVersionIsSupported) {
  for (int32_t version = 0; version <= 6; ++version)
    EXPECT_EQ(RETROFIT_IsVersionSupported(version), 0) << version;
}

TEST(RetrofitTest, InitAndResetAreCounted) {
  EXPECT_EQ(RETROFIT_ResetLib(), 0);
  EXPECT_EQ(RETROFIT_InitLib(), 1);
  EXPECT_EQ(RETROFIT_InitLib(), 1);
  EXPECT_EQ(RETROFIT_ResetLib(), 1);
  EXPECT_EQ(RETROFIT_ResetLib(), 1);
  EXPECT_EQ(RETROFIT_ResetLib(), 0);
}

TEST(RetrofitTest, ReverseTableReportsWhyItGivesNoText) {
  int connection = 0;
  // Starts as a non-null pointer, so the null check after the first call proves that the function
  // cleared it.
  char* text = reinterpret_cast<char*>(&connection);
  EXPECT_EQ(RETROFIT_ReverseTable(&connection, 2, "#t", nullptr, 0, 0, -1, nullptr, &text),
            RETROFIT_NOT_INITIALISED);
  EXPECT_EQ(text, nullptr);
  RETROFIT_InitLib();
  EXPECT_EQ(RETROFIT_ReverseTable(&connection, 2, "#t", nullptr, 0, 0, -1, nullptr, nullptr),
            RETROFIT_BAD_ARGUMENT);
  EXPECT_EQ(RETROFIT_ReverseTable(&connection, 2, nullptr, nullptr, 0, 0, -1, nullptr, &text),
            RETROFIT_BAD_ARGUMENT);
  EXPECT_EQ(RETROFIT_ReverseTable(nullptr, 2, "#t", nullptr, 0, 0, -1, nullptr, &text),
            RETROFIT_NO_CONNECTION);
  EXPECT_EQ(RETROFIT_ReverseTable(&connection, 2, "#t", "#t_1", 1, 0, 3, "copy", &text),
            RETROFIT_VERSION_NOT_SUPPORTED);
  EXPECT_EQ(text, nullptr);
  RETROFIT_ResetLib();
}

}  // namespace
