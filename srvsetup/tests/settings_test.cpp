/*
 * Reads and writes single settings in real files and checks the outcome for files that are
 * private, readable by others, damaged or unreadable. A read gives a value, a problem text and a
 * refused flag; a write keeps the other lines or fails and leaves the bytes alone. The fixture
 * removes both files before and after each test, so defaults apply until a test writes something.
 */
#include "settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace srvsetup;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is made first because opening an output file does not create its parents.
    // Removing a file that is absent is no error.
    std::filesystem::create_directories(std::filesystem::path(SettingsPath(kSettingsFile)).parent_path());
    std::filesystem::remove(SettingsPath(kSettingsFile));
    std::filesystem::remove(SettingsPath(kHostFile));
  }
  void TearDown() override { SetUp(); }

  static void Write(const char* name, const std::string& bytes, mode_t mode) {
    const std::string path = SettingsPath(name);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // chmod sets the exact mode, whatever the umask was.
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), mode);
  }
  static std::string Bytes(const char* name) {
    std::ifstream file(SettingsPath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  static SettingRead Password() {
    return ReadSetting(kSettingsFile, kSettingsSection, kRepositoryPasswordKey, kRepositoryPasswordDefault,
                       30, true);
  }
};

TEST_F(SettingsTest, PasswordFromAPrivateFileOrTheDefault) {
  EXPECT_EQ(Password().value, "DRENKA");
  Write(kSettingsFile, "[Settings]\r\nRepositoryPassword=s3cret\r\n", 0600);
  SettingRead read = Password();
  EXPECT_EQ(read.value, "s3cret");
  EXPECT_TRUE(read.problem.empty());
  EXPECT_FALSE(read.refused);
}

TEST_F(SettingsTest, PasswordInAFileOthersMayReadIsRefused) {
  Write(kSettingsFile, "[Settings]\r\nRepositoryPassword=s3cret\r\n", 0644);
  SettingRead read = Password();
  EXPECT_TRUE(read.refused);
  // A refused password must appear neither as the value nor in the problem text, which names just
  // the file and its mode.
  EXPECT_NE(read.value, "s3cret");
  EXPECT_NE(read.problem.find(SettingsPath(kSettingsFile)), std::string::npos) << read.problem;
  EXPECT_NE(read.problem.find("0644"), std::string::npos) << read.problem;
  EXPECT_EQ(read.problem.find("s3cret"), std::string::npos);
}

TEST_F(SettingsTest, DamagedFilesGiveTheirMessageAndTheDefaultAndKeepTheirBytes) {
  // The length is passed because the text holds a zero byte, where the constructor would otherwise
  // stop.
  const std::string binary("[Settings]\r\nRepositoryPassword=x\0\x02\x03", 34);
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    const char* fallback;
    mode_t mode;
    std::string bytes;
  } cases[] = {
      {kSettingsFile, kSettingsSection, kRepositoryPasswordKey, "DRENKA", 0600, binary},
      {kSettingsFile, kSettingsSection, kRepositoryPasswordKey, "DRENKA", 0000, "[Settings]\r\n"},
      {kHostFile, kHostSection, kHostKey, "", 0644, std::string("[Global]\nhostname=\x01\x7f\0", 21)},
      {kHostFile, kHostSection, kHostKey, "", 0000, "[Global]\nhostname=WS\n"},
  };
  for (const Case& c : cases) {
    Write(c.file, c.bytes, c.mode);
    if (c.mode == 0 && geteuid() == 0) continue;  // root reads any file
    // The last argument asks for a private file. It is true for the password file alone, so the
    // host file may have mode 0644 without being refused.
    SettingRead read = ReadSetting(c.file, c.section, c.key, c.fallback, 30, c.file == kSettingsFile);
    EXPECT_EQ(read.value, c.fallback) << c.file;
    EXPECT_NE(read.problem.find(SettingsPath(c.file)), std::string::npos) << read.problem;
    EXPECT_NE(read.problem.find(c.key), std::string::npos) << read.problem;
    // Writing to a file that cannot be read properly must fail rather than replace it, so the
    // user's content survives.
    EXPECT_FALSE(WriteSetting(c.file, c.section, c.key, "NEW", nullptr));
    // Gives read access back, since Bytes could not open a file of mode 0000.
    chmod(SettingsPath(c.file).c_str(), 0600);
    EXPECT_EQ(Bytes(c.file), c.bytes) << c.file;
  }
}

TEST_F(SettingsTest, WritingTheHostNameKeepsEveryOtherLine) {
  // The section exists but has no host name yet, so the key has to be added among lines that must
  // stay.
  Write(kHostFile, "[Colors]\r\nKeyword=FF0000\r\n[Global]\r\nother=1\r\n", 0644);
  ASSERT_TRUE(WriteSetting(kHostFile, kHostSection, kHostKey, "WS42", nullptr));
  const std::string bytes = Bytes(kHostFile);
  EXPECT_NE(bytes.find("Keyword=FF0000"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("other=1"), std::string::npos) << bytes;
  EXPECT_EQ(ReadSetting(kHostFile, kHostSection, kHostKey, "", 10, false).value, "WS42");
}

}  // namespace
