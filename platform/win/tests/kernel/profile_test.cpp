/*
 * Checks reading, changing, deleting and listing profile entries through a bare file name in the
 * Windows directory. The fixture's helpers write and read the raw file on one side, while the
 * profile functions work on it from the other. Comparing whole files byte for byte shows that a
 * change leaves the other lines, their order and their line ends alone.
 */
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A file of each test's own, whatever directory the tests share.
    fileName_ = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ini";
    // This points into fileName_, which must therefore not change for the rest of the test.
    name_ = fileName_.c_str();
    path_ = std::string(win::WindowsDirectory()) + "/" + name_;
    // Removes what an earlier run may have left, so each test starts without a file.
    std::remove(path_.c_str());
  }
  void WriteFile(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string ReadFile() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // Returns the fallback when the section or key is missing; texts of more than 127 characters
  // would be cut.
  std::string Get(const char* section, const char* key, const char* fallback = "none") {
    char buffer[128];
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, name_);
    return buffer;
  }
  std::string fileName_;
  const char* name_ = nullptr;
  std::string path_;
};

TEST_F(ProfileTest, ReadsValuesCaseInsensitivelyTrimmedAndUnquoted) {
  WriteFile("; comment\r\n[Global]\r\nHostName =  ws01  \r\nquoted=\"a b\"\r\n[Colors]\r\nText=1,2,3\r\n");
  EXPECT_EQ(Get("global", "hostname"), "ws01");
  EXPECT_EQ(Get("GLOBAL", "Quoted"), "a b");
  EXPECT_EQ(Get("Colors", "text"), "1,2,3");
  EXPECT_EQ(Get("Colors", "missing"), "none");
  // Trailing blanks are removed from the default as well.
  EXPECT_EQ(Get("Nope", "text", "dflt  "), "dflt");
  // Number reading stops at the first comma, so 1,2,3 gives 1.
  EXPECT_EQ(GetPrivateProfileInt("Colors", "Text", 9, name_), 1u);
  EXPECT_EQ(GetPrivateProfileInt("Colors", "x", 9, name_), 9u);
}

TEST_F(ProfileTest, WritingOneKeyKeepsEveryOtherLine) {
  // A replaced key keeps its spelling in the file.
  WriteFile("; keep me\r\n[A]\r\nk1=v1\r\nk2=v2\r\n[B]\r\nk1=b1\r\n");
  ASSERT_TRUE(WritePrivateProfileString("a", "K2", "new", name_));
  // A new key goes to the end of its section, before the next header, while a new section goes to
  // the end of the file.
  ASSERT_TRUE(WritePrivateProfileString("A", "k3", "v3", name_));
  ASSERT_TRUE(WritePrivateProfileString("C", "x", "1", name_));
  EXPECT_EQ(ReadFile(), "; keep me\r\n[A]\r\nk1=v1\r\nk2=new\r\nk3=v3\r\n[B]\r\nk1=b1\r\n[C]\r\nx=1\r\n");
  EXPECT_EQ(Get("B", "k1"), "b1");
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
  WriteFile("[A]\r\nk1=v1\r\nk2=v2\r\n[B]\r\nk=b\r\n");
  ASSERT_TRUE(WritePrivateProfileString("A", "k1", nullptr, name_));
  ASSERT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, name_));
  EXPECT_EQ(ReadFile(), "[A]\r\nk2=v2\r\n");
}

TEST_F(ProfileTest, ListsSectionsAndKeysAsDoubleZeroLists) {
  WriteFile("[A]\r\nk1=v1\r\nk2=v2\r\n[B]\r\n");
  char buffer[32];
  DWORD n = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, name_);
  // The result does not count the list's last zero, so n is 4 here and n + 1 takes in all five
  // bytes.
  EXPECT_EQ(std::string(buffer, n + 1), std::string("A\0B\0\0", 5));
  n = GetPrivateProfileString("A", nullptr, "", buffer, sizeof buffer, name_);
  EXPECT_EQ(std::string(buffer, n + 1), std::string("k1\0k2\0\0", 7));
  n = GetPrivateProfileString("A", nullptr, "", buffer, 5, name_);
  // Five bytes leave room for three characters, k1 and its zero, before the two closing zeros.
  EXPECT_EQ(n, 3u);
}

TEST_F(ProfileTest, LongValueIsCutToTheBuffer) {
  WriteFile("[A]\r\nk=0123456789\r\n");
  char buffer[5];
  // One of the five bytes is needed for the closing zero.
  EXPECT_EQ(GetPrivateProfileString("A", "k", "", buffer, sizeof buffer, name_), 4u);
  EXPECT_STREQ(buffer, "0123");
}

TEST_F(ProfileTest, WindowsProfileIsWinIniInTheWindowsDirectory) {
  ASSERT_TRUE(WriteProfileString("windows", "device", "PDF,pdf,/tmp/out.pdf"));
  char buffer[64];
  // The entry was written without naming a file, and reading it from win.ini by name shows where
  // it went.
  GetPrivateProfileString("windows", "device", "", buffer, sizeof buffer, "win.ini");
  EXPECT_STREQ(buffer, "PDF,pdf,/tmp/out.pdf");
  GetProfileString("Windows", "Device", "", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "PDF,pdf,/tmp/out.pdf");
}

}  // namespace
