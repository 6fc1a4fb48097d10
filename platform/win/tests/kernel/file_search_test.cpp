// OpenFile's existence test and SearchPath: the Windows search order,
// names found without regard to case, and nothing opened or run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/kernel.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "temp_directory.h"

namespace {

// readlink adds no terminator, so the buffer starts zeroed and its last byte is held back.
std::string ProgramDirectory() {
  char exe[PATH_MAX] = {};
  EXPECT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  return std::filesystem::path(exe).parent_path().string();
}

// The current directory and PATH belong to the whole process, so SetUp saves both before pointing
// them into the temporary directory, and TearDown puts them back for the tests that follow.
class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    savedCwd_ = cwd;
    savedPath_ = getenv("PATH") ? getenv("PATH") : "";
    std::filesystem::create_directories(dir_ / "cwd");
    std::filesystem::create_directories(dir_ / "path");
    ASSERT_EQ(chdir((dir_ / "cwd").c_str()), 0);
    setenv("PATH", (dir_ / "path").c_str(), 1);
    char system[PATH_MAX];
    ASSERT_GT(GetSystemDirectory(system, sizeof system), 0u);
    char windows[PATH_MAX];
    ASSERT_GT(GetWindowsDirectory(windows, sizeof windows), 0u);
    // A name of this process only, as the program's directory is shared.
    name_ = "order" + std::to_string(getpid()) + ".dat";
    // Listed in the expected search order: the cases below use the index both as a bit in
    // `holders` and as the place to be found.
    places_ = {dir_ / "cwd", ProgramDirectory(), system, windows, dir_ / "path"};
  }
  void TearDown() override {
    // The program, system and Windows directories are not created by this fixture, so the file is
    // removed from them by name. If SetUp stopped early the list is empty and nothing is removed.
    for (const std::string& place : places_) std::filesystem::remove(place + "/" + name_);
    (void)!chdir(savedCwd_.c_str());
    setenv("PATH", savedPath_.c_str(), 1);
  }

  wintest::TempDirectory dir_;
  std::string savedCwd_, savedPath_, name_;
  std::vector<std::string> places_;
};

TEST_F(FileSearchTest, OpenFileExistSearchesInTheWindowsOrder) {
  // Directories holding the file (bits over places_) and the one found.
  struct Case {
    // Bit i stands for places_[i]: 0b11100 leaves the file out of the current and the program's
    // directory, so index 2, the system directory, must win.
    unsigned holders;
    int found;  // index into places_, -1 for none
  };
  // From case to case the place that won before loses its file, so the next in order has to be
  // found; the last case has no file at all.
  const Case cases[] = {{0b11111, 0}, {0b11110, 1}, {0b11100, 2}, {0b11000, 3}, {0b10000, 4}, {0, -1}};
  std::string upper = name_;
  // The search uses the upper-case name while the files have the lower-case one, so a match shows
  // that case is ignored. The cast is needed because toupper is undefined for negative char
  // values.
  for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "holders " << c.holders);
    for (size_t i = 0; i < places_.size(); ++i) {
      const std::string file = places_[i] + "/" + name_;
      // Removed first, so that a file left by the case before cannot be found in this one.
      std::filesystem::remove(file);
      if (c.holders & (1u << i)) {
        // The directory may not exist yet, and the stream below would not create it.
        std::filesystem::create_directories(places_[i]);
        std::ofstream(file) << "x";
      }
    }
    OFSTRUCT info{};
    const HFILE result = OpenFile(upper.c_str(), &info, OF_EXIST);
    if (c.found < 0) {
      EXPECT_EQ(result, HFILE_ERROR);
      EXPECT_EQ(info.nErrCode, ERROR_FILE_NOT_FOUND);
    } else {
      EXPECT_NE(result, HFILE_ERROR);
      EXPECT_EQ(std::string(info.szPathName), places_[static_cast<size_t>(c.found)] + "/" + name_);
    }
  }
}

TEST_F(FileSearchTest, FindingAFileNeverOpensOrRunsIt) {
  // A pipe would block an open; a script would leave its mark when run.
  ASSERT_EQ(mkfifo((dir_ / "cwd/pipe.dat").c_str(), 0600), 0);
  const std::string script = dir_.Write("cwd/tool.sh", "#!/bin/sh\ntouch " + (dir_ / "ran") + "\n");
  // Made executable so that an attempt to run it would succeed and create "ran", which is tested
  // for below.
  chmod(script.c_str(), 0755);
  OFSTRUCT info{};
  EXPECT_NE(OpenFile("PIPE.DAT", &info, OF_EXIST), HFILE_ERROR);
  EXPECT_NE(OpenFile("tool.sh", &info, OF_EXIST), HFILE_ERROR);
  char buffer[PATH_MAX];
  EXPECT_GT(SearchPath(nullptr, "tool", ".sh", sizeof buffer, buffer, nullptr), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ran"));
  EXPECT_EQ(OpenFile("pipe.dat", &info, OF_READ), HFILE_ERROR) << "only the existence test is offered";
}

TEST_F(FileSearchTest, SearchPathUsesTheGivenDirectoriesAndExtension) {
  dir_.Write("b/TOOL.EXE", "x");
  dir_.Write("a/other.exe", "x");
  // "a" comes first but holds no match, so the search has to go on to "b", where the name differs
  // from the request in case.
  const std::string list = dir_ / "a" + ";" + dir_ / "b";
  char buffer[PATH_MAX];
  LPSTR filePart = nullptr;
  const std::string expected = dir_ / "b/TOOL.EXE";
  // On success the result is the length without the terminator; with too small a buffer, as below,
  // it is the size needed including it.
  EXPECT_EQ(SearchPath(list.c_str(), "tool", ".exe", sizeof buffer, buffer, &filePart), expected.size());
  EXPECT_EQ(std::string(buffer), expected);
  EXPECT_STREQ(filePart, "TOOL.EXE");
  char small[4] = {'k', 'e', 'e', 'p'};
  EXPECT_EQ(SearchPath(list.c_str(), "tool.exe", nullptr, sizeof small, small, nullptr), expected.size() + 1);
  // The array has no terminator, so exactly four characters are compared.
  EXPECT_EQ(std::string(small, 4), "keep") << "nothing is written into too small a buffer";
  EXPECT_EQ(SearchPath(list.c_str(), "absent", ".exe", sizeof buffer, buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileSearchTest, ErrorModeIsKept) {
  const UINT before = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  // SetErrorMode returns the mode it replaces, so this call both reads back the one set above and
  // restores the first.
  EXPECT_EQ(SetErrorMode(before), SEM_NOOPENFILEERRORBOX);
}

}  // namespace
