// The wall clock that tests set: system and local time, file times of
// files written through the layer, and the calendar conversions.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <win/kernel.h>

#include <string>

#include "temp_directory.h"

namespace {

// 2024-03-05 10:20:30.250 UTC, a Tuesday.
constexpr int64_t kMarch5th = 1709634030250;

// Sets the clock to a fixed moment before each test and puts back the real clock and the time zone
// afterwards, since both belong to the whole process and would reach later tests.
class WallClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = getenv("TZ");
    savedZone_ = zone ? zone : "";
    // Remembers whether the variable existed at all, because an empty value and an unset one are
    // restored differently.
    hadZone_ = zone != nullptr;
    win::SetWallClockForTesting(kMarch5th);
  }
  void TearDown() override {
    win::UseRealWallClock();
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    // The C library keeps the zone it has parsed, so it has to read the restored variable again.
    tzset();
  }
  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(WallClockTest, SystemAndLocalTimeReadTheClockATestSets) {
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wYear, 2024);
  EXPECT_EQ(utc.wMonth, 3);
  EXPECT_EQ(utc.wDay, 5);
  EXPECT_EQ(utc.wDayOfWeek, 2);
  EXPECT_EQ(utc.wHour, 10);
  EXPECT_EQ(utc.wMinute, 20);
  EXPECT_EQ(utc.wSecond, 30);
  EXPECT_EQ(utc.wMilliseconds, 250);
  // In this notation the sign is reversed: the number is what must be added to local time to get
  // UTC, so -2 means two hours ahead and 10:20 becomes 12:20.
  setenv("TZ", "EET-2", 1);  // two hours east of UTC, no daylight saving
  tzset();
  SYSTEMTIME local{};
  GetLocalTime(&local);
  EXPECT_EQ(local.wHour, 12);
  EXPECT_EQ(local.wDay, 5);
  win::UseRealWallClock();
  GetSystemTime(&utc);
  EXPECT_GE(utc.wYear, 2024) << "the real clock is back";
}

TEST_F(WallClockTest, ConversionsBetweenSystemAndFileTimes) {
  // File times count from this moment, so it must convert to zero.
  const SYSTEMTIME epoch = {1601, 1, 1, 1, 0, 0, 0, 0};
  FILETIME file{};
  ASSERT_TRUE(SystemTimeToFileTime(&epoch, &file));
  EXPECT_EQ(file.dwLowDateTime, 0u);
  EXPECT_EQ(file.dwHighDateTime, 0u);
  // The weekday is given as 0 although the date was a Tuesday. The conversion must ignore it and
  // work out 2 on the way back.
  const SYSTEMTIME leap = {2000, 2, 0, 29, 23, 59, 59, 999};
  ASSERT_TRUE(SystemTimeToFileTime(&leap, &file));
  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&file, &back));
  EXPECT_EQ(back.wYear, 2000);
  EXPECT_EQ(back.wMonth, 2);
  EXPECT_EQ(back.wDay, 29);
  EXPECT_EQ(back.wDayOfWeek, 2);
  EXPECT_EQ(back.wMilliseconds, 999);
  // In turn: 29 February in a common year, month 13, a date before the first file time, and hour
  // 24.
  const SYSTEMTIME badDays[] = {{2001, 2, 0, 29, 0, 0, 0, 0},
                                {2000, 13, 0, 1, 0, 0, 0, 0},
                                {1600, 12, 0, 31, 0, 0, 0, 0},
                                {2000, 1, 0, 1, 24, 0, 0, 0}};
  for (const SYSTEMTIME& bad : badDays) {
    EXPECT_FALSE(SystemTimeToFileTime(&bad, &file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  FILETIME now{}, later{};
  GetSystemTimeAsFileTime(&now);
  // One millisecond is 10000 file time units, so the two readings must differ.
  win::SetWallClockForTesting(kMarch5th + 1);
  GetSystemTimeAsFileTime(&later);
  EXPECT_EQ(CompareFileTime(&now, &later), -1);
  EXPECT_EQ(CompareFileTime(&later, &now), 1);
  EXPECT_EQ(CompareFileTime(&now, &now), 0);
}

TEST_F(WallClockTest, FilesWrittenGetTheirTimesFromTheClock) {
  wintest::TempDirectory dir;
  const std::string path = dir / "stamped.txt";
  HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // The file was created at 10:20:30, and the write now falls at 10:21:30. The two minutes tell
  // apart which action set which time.
  win::SetWallClockForTesting(kMarch5th + 60000);  // one minute on
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "x", 1, &done, nullptr));
  FILETIME access{}, write{};
  ASSERT_TRUE(GetFileTime(file, nullptr, &access, &write));
  CloseHandle(file);
  SYSTEMTIME written{};
  ASSERT_TRUE(FileTimeToSystemTime(&write, &written));
  EXPECT_EQ(written.wMinute, 21);
  EXPECT_EQ(written.wSecond, 30);
  ASSERT_TRUE(FileTimeToSystemTime(&access, &written));
  EXPECT_EQ(written.wMinute, 20) << "creating the file set its access time";
  WIN32_FIND_DATA data;
  HANDLE search = FindFirstFile(path.c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // The directory search must report the same write time after the handle is closed.
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &write), 0);
  FindClose(search);
}

}  // namespace
