// CFile over the layer's files: share modes, creation flags, status,
// archives on disk; CTime on the layer's wall clock.
#include <gtest/gtest.h>
#include <mfc/archive.h>
#include <mfc/file.h>
#include <mfc/time.h>
#include <unistd.h>
#include <win/wall_clock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs CFile, CArchive and CTime against real files and a clock the tests can set. The fixture
// puts the process id in the directory's name, so test processes running side by side do not share
// files, and it removes the directory at the end. Standard streams prepare and read back contents
// where the check should not depend on CFile itself. Teardown also returns to the real clock, even
// when a test stopped at a failed assertion.
class CFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("winmfc-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "data.bin").string();
  }
  void TearDown() override {
    win::UseRealWallClock();
    fs::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next open.
  void WriteRaw(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string ReadRaw() {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(CFileTest, ShareModesOfAnOpenFileDecideASecondOpen) {
  // Both opens must tolerate each other: the second's access has to fit the first's share mode,
  // and the reverse. In the last row the first open allows everything, but it is writing and the
  // second denies writers, so the second fails.
  struct Case {
    UINT first, second;
    bool opens;
  } cases[] = {
      {CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyNone, true},
      {CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false},
      {CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true},
      {CFile::modeWrite | CFile::shareDenyNone, CFile::modeRead | CFile::shareDenyWrite, false},
  };
  WriteRaw("x");
  for (const Case& c : cases) {
    CFile first;
    ASSERT_TRUE(first.Open(path_.c_str(), c.first));
    CFile second;
    CFileException error;
    EXPECT_EQ(second.Open(path_.c_str(), c.second, &error), c.opens ? TRUE : FALSE)
        << c.first << "/" << c.second;
    if (!c.opens) {
      EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    }
  }
}

TEST_F(CFileTest, CreateTruncatesUnlessToldNotTo) {
  WriteRaw("old text");
  {
    // The position starts at 0, so without SeekToEnd the plus sign would replace the "o" of "old
    // text". The enclosing block closes the file before it is read back.
    CFile f(path_.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    f.SeekToEnd();
    f.Write("+", 1);
  }
  EXPECT_EQ(ReadRaw(), "old text+");
  {
    CFile f(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("new", 3);
  }
  EXPECT_EQ(ReadRaw(), "new");
}

TEST_F(CFileTest, OpeningAMissingFileFailsWithItsCause) {
  const std::string missing = (dir_ / "missing.txt").string();
  CFile f;
  CFileException error;
  EXPECT_FALSE(f.Open(missing.c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  int cause = -1;
  // A constructor has no return value to report failure with, so the same cause arrives as an
  // exception.
  TRY { CFile thrown(missing.c_str(), CFile::modeRead); }
  CATCH(CFileException, e) { cause = e->m_cause; }
  END_CATCH
  EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST_F(CFileTest, StatusGivesSizeNameAndTheWallClockTime) {
  // The clock takes milliseconds while file times are compared in seconds; the 64-bit factor keeps
  // the product from overflowing.
  win::SetWallClockForTesting(int64_t{1700000000} * 1000);
  {
    CFile f(path_.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("12345", 5);
    CFileStatus open_status;
    ASSERT_TRUE(f.GetStatus(open_status));
    EXPECT_EQ(f.GetFileName(), "data.bin");
  }
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(path_.c_str(), status));
  EXPECT_EQ(status.m_size, 5);
  EXPECT_EQ(status.m_mtime.GetTime(), 1700000000);
  EXPECT_STREQ(status.m_szFullName, path_.c_str());
  EXPECT_TRUE(status.m_attribute & CFile::archive);
  EXPECT_FALSE(CFile::GetStatus((dir_ / "*.bin").string().c_str(), status));  // a name, not a pattern
}

TEST_F(CFileTest, ArchiveRoundTripsThroughADiskFile) {
  {
    CFile f(path_.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    CArchive ar(&f, CArchive::store);
    ar << CString("kept") << static_cast<DWORD>(99);
    // Flushes the archive's buffer, so it has to happen while the file is still open.
    ar.Close();
  }
  CFile f(path_.c_str(), CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  CString s;
  DWORD n = 0;
  // Values come back in the order and with the types they were stored: the string, then the DWORD.
  ar >> s >> n;
  EXPECT_EQ(s, "kept");
  EXPECT_EQ(n, 99u);
}

TEST(CTime, ReadsTheLayersWallClockAndFormats) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // The 999 milliseconds must be cut off and not rounded up to the next second.
  win::SetWallClockForTesting(int64_t{951782400} * 1000 + 999);  // 2000-02-29 00:00:00.999
  const CTime now = CTime::GetCurrentTime();
  // There is no fixture here to restore the clock, so it is done as soon as the time is taken.
  win::UseRealWallClock();
  EXPECT_EQ(now.GetTime(), 951782400);
  EXPECT_EQ(now.Format("%Y-%m-%d %H:%M:%S"), "2000-02-29 00:00:00");
  // Days count from 1 for Sunday, which makes Tuesday 3.
  EXPECT_EQ(now.GetDayOfWeek(), 3);  // a Tuesday
  EXPECT_EQ(now.FormatGmt(""), "");
  // This constructor takes local time and matches only because TZ was set to UTC above.
  EXPECT_EQ(CTime(2000, 2, 29, 0, 0, 0), now);
}

}  // namespace
