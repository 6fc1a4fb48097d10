// install.log: its bytes, where it lives, who may own it, and which
// records count as a record for the server.
#include "resume_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "messages_window.h"

using namespace srvsetup;

namespace {

// Gives each test its own folder under /tmp and points CORVANT_HOME into it, so no real record is
// touched. The messages window has no log window behind it; it just collects the lines that the
// tests read back.
class ResumeRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/srvsetup-resume-XXXXXX";
    // mkdtemp fills in the X characters of the array itself, so the name is copied to root
    // afterwards.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    previousHome = std::getenv("CORVANT_HOME") ? std::getenv("CORVANT_HOME") : "";
    // The home folder is named but not created, which lets a test see the save create it.
    setenv("CORVANT_HOME", (root + "/home").c_str(), 1);
    messages = new CMessagesWnd;
    SetMessagesWindow(messages);
  }
  void TearDown() override {
    // Unregistered before it is deleted, so the shared pointer does not outlive the object.
    SetMessagesWindow(nullptr);
    delete messages;
    setenv("CORVANT_HOME", previousHome.c_str(), 1);
    std::filesystem::remove_all(root);
  }
  // A record after a failure at set #5: the base and sets #1 to #4 done.
  static ResumeRecord FailedAtSet5() {
    ResumeRecord record;
    record.server = "SRV1";
    record.repositoryChoice = record.bookshopChoice = record.querionChoice = record.stavemarkChoice = 1;
    record.refTypPresent = 1;
    // Marks steps 5 up to and including kPendingSystemProcedures as still to do.
    for (int step = 5; step <= kPendingSystemProcedures; ++step) record.pending[step] = 1;
    return record;
  }
  std::string FileBytes() const {
    std::ifstream file(ResumeRecordPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  void WriteBytes(const std::string& bytes) const {
    // Bytes written directly bypass SaveResumeRecord, so the folder has to be made here.
    std::filesystem::create_directories(root + "/home");
    std::ofstream(ResumeRecordPath(), std::ios::binary) << bytes;
  }
  std::string LastLine() {
    CObList& records = messages->records();
    // An empty list has no tail to read, so it gives an empty string.
    return records.IsEmpty()
               ? ""
               : static_cast<const char*>(static_cast<CMessageRecord*>(records.GetTail())->text());
  }

  std::string root, previousHome;
  CMessagesWnd* messages = nullptr;
};

// Four bytes, lowest first, whatever the byte order of the machine: 400 becomes 0x90 0x01 0x00
// 0x00.
std::string Int(uint32_t value) {
  return std::string{static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 24)};
}

TEST_F(ResumeRecordTest, TheRecordOfAFailureAtSet5) {
  ASSERT_TRUE(SaveResumeRecord(FailedAtSet5()));
  // The name is stored as its length and its characters, with no closing zero.
  std::string expected = Int(4) + "SRV1";
  // The five ones are the four choices and refTypPresent from FailedAtSet5; the first two values
  // are left at 0.
  for (uint32_t value : {0, 0, 1, 1, 1, 1, 1}) expected += Int(value);  // the seven values
  for (int step = 0; step < 14; ++step) expected += Int(step >= 5 && step <= 12 ? 1 : 0);
  EXPECT_EQ(FileBytes(), expected);
  // Length, name and 7 + 14 = 21 values: 4 + 4 + 84 = 92 bytes.
  EXPECT_EQ(FileBytes().size(), 4u + 4u + 21u * 4u);

  ResumeRecord loaded;
  ASSERT_TRUE(LoadResumeRecord(&loaded));
  // Encoding the loaded record again compares every stored field at once.
  EXPECT_EQ(EncodeResumeRecord(loaded), expected);
  EXPECT_EQ(loaded.pending[4], 0);
  EXPECT_EQ(loaded.pending[5], 1);
}

TEST_F(ResumeRecordTest, TheFileLivesInTheUsersDataFolderForItsOwnerOnly) {
  EXPECT_EQ(ResumeRecordPath(), root + "/home/install.log");
  ASSERT_TRUE(SaveResumeRecord(FailedAtSet5()));
  struct stat info {};
  ASSERT_EQ(stat((root + "/home").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(ResumeRecordPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Opened up on purpose: a mode given when a file is created has no effect on one that exists, so
  // the save has to set it.
  chmod(ResumeRecordPath().c_str(), 0644);
  ASSERT_TRUE(SaveResumeRecord(FailedAtSet5()));
  ASSERT_EQ(stat(ResumeRecordPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "an existing file is made private again";

  // The folder is looked for in order: CORVANT_HOME, then XDG_DATA_HOME, then .local/share below
  // HOME. Each is removed here to reach the next.
  unsetenv("CORVANT_HOME");
  setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
  EXPECT_EQ(ResumeRecordPath(), root + "/xdg/corvant/install.log");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", root.c_str(), 1);
  EXPECT_EQ(ResumeRecordPath(), root + "/.local/share/corvant/install.log");
}

TEST_F(ResumeRecordTest, ALinkOrAFileOfAnotherUserIsRefused) {
  std::filesystem::create_directories(root + "/home");
  const std::string target = root + "/target";
  std::ofstream(target) << "keep";
  // Following the link would overwrite the target, so the save must fail and leave the text "keep"
  // as it was.
  std::filesystem::create_symlink(target, ResumeRecordPath());
  EXPECT_FALSE(SaveResumeRecord(FailedAtSet5()));
  // The log line is the path followed by the system's text for the error.
  EXPECT_EQ(LastLine(), ResumeRecordPath() + ": " + std::strerror(ELOOP));
  std::ifstream kept(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "keep");
  EXPECT_FALSE(IsResumeForServer("SRV1"));

  std::filesystem::remove(ResumeRecordPath());
  // A complete, matching record, so that its owner is the sole reason for the refusals below.
  WriteBytes(EncodeResumeRecord(FailedAtSet5()));
  // Skipping ends the test here; the link checks above have run by then.
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can give the file to another user";
  ASSERT_EQ(chown(ResumeRecordPath().c_str(), 4242, 4242), 0);
  EXPECT_FALSE(SaveResumeRecord(FailedAtSet5()));
  EXPECT_EQ(LastLine(), ResumeRecordPath() + ": " + std::strerror(EPERM));
  EXPECT_FALSE(IsResumeForServer("SRV1"));
}

TEST_F(ResumeRecordTest, OnlyAWholeRecordNamingTheServerExactlyMatches) {
  const std::string values = [] {
    std::string bytes;
    // 21 zero values, 84 bytes, make the valid tail that the cases build on.
    for (int i = 0; i < 21; ++i) bytes += Int(0);
    return bytes;
  }();
  struct Case {
    const char* what;
    std::string bytes;
    bool match;
  };
  // All but the first case differ from a matching record in one point. The truncated one keeps 60
  // of its 92 bytes, the next claims 400 characters that the file does not have, and the last
  // replaces the first value with 2 and keeps the size.
  const Case cases[] = {
      {"same name", Int(4) + "SRV1" + values, true},
      {"other case", Int(4) + "srv1" + values, false},
      {"other server", Int(4) + "SRV2" + values, false},
      {"length 255", Int(255) + std::string(255, 'S') + values, false},
      {"truncated", (Int(4) + "SRV1" + values).substr(0, 60), false},
      {"length beyond the file", Int(400) + "SRV1" + values, false},
      {"a flag of 2", Int(4) + "SRV1" + Int(2) + values.substr(4), false},
  };
  for (const Case& c : cases) {
    WriteBytes(c.bytes);
    // The long case asks for the same 255 characters that its file holds, so the names agree and
    // the length decides.
    EXPECT_EQ(IsResumeForServer(c.what == std::string("length 255") ? std::string(255, 'S').c_str() : "SRV1"),
              c.match)
        << c.what;
  }
  std::filesystem::remove(ResumeRecordPath());
  const auto lines = messages->records().GetCount();
  EXPECT_FALSE(IsResumeForServer("SRV1")) << "missing";
  // A missing file is the normal state before any failure, so it is no match but not worth a
  // message.
  EXPECT_EQ(messages->records().GetCount(), lines) << "a missing record adds no line";
}

TEST_F(ResumeRecordTest, ADamagedRecordSaysSoAndReadsAsNothing) {
  // Ends after the first of the 21 values.
  WriteBytes(Int(4) + "SRV1" + Int(1));
  // Filled in beforehand, so that the checks below show that a failed load clears the record
  // instead of leaving old values in it.
  ResumeRecord record = FailedAtSet5();
  EXPECT_FALSE(LoadResumeRecord(&record));
  EXPECT_EQ(LastLine(), "The resume record " + ResumeRecordPath() + " is damaged and is not used.");
  EXPECT_EQ(record.repositoryChoice, 0);
  EXPECT_EQ(record.pending[5], 0);
  ASSERT_TRUE(SaveResumeRecord(FailedAtSet5())) << "the next run overwrites it";
  EXPECT_TRUE(IsResumeForServer("SRV1"));
  DeleteResumeRecord();
  EXPECT_FALSE(std::filesystem::exists(ResumeRecordPath()));
}

}  // namespace
