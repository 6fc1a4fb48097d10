// Bare profile-file names are found in the Windows directory without regard
// to case.
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(ProfileNameTest, ABareNameIsFoundInTheWindowsDirectoryWithoutRegardToCase) {
  const std::string path = std::string(win::WindowsDirectory()) + "/qv.ini";
  // The temporary stream closes at the end of this statement, so the text is in the file before it
  // is read.
  std::ofstream(path) << "[Colors]\r\nKeyword=255\r\n";
  char value[32];
  // The result counts the characters without the closing zero.
  EXPECT_EQ(GetPrivateProfileString("Colors", "Keyword", "", value, sizeof value, "QV.ini"), 3u);
  EXPECT_STREQ(value, "255");
  ASSERT_TRUE(WritePrivateProfileString("Colors", "Comment", "128", "QV.INI"));
  EXPECT_EQ(GetPrivateProfileInt("Colors", "Comment", 0, "qv.ini"), 128u);
  // On a file system that distinguishes case, a second file would show up under this spelling.
  EXPECT_FALSE(std::filesystem::exists(std::string(win::WindowsDirectory()) + "/QV.INI"))
      << "the existing file was written, not a second one";
  std::filesystem::remove(path);
}

}  // namespace
