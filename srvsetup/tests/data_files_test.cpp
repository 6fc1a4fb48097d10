/*
 * Checks how a data-file name becomes a path: the search ignores case, accepts bare names only,
 * and tries the current directory before the share folder next to the program. Since the result
 * depends on the process's current directory, every test runs inside a temporary folder of its own
 * and the old directory is restored afterwards.
 */
#include "data_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "setup_app.h"

using namespace srvsetup;

namespace {

namespace fs = std::filesystem;

class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this buffer, so it must be a writable array.
    char pattern[] = "/tmp/srvsetup-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    previous = fs::current_path();
    fs::current_path(folder);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  fs::path folder, previous;
};

TEST_F(DataFilesTest, NamesAreComparedWithoutCaseInTheCurrentDirectory) {
  std::ofstream(folder / "RepSet01.dll") << "x";
  fs::create_directory(folder / "REPBASE.DLL");
  EXPECT_EQ(FindDataFile("REPSET01.DLL"), (folder / "RepSet01.dll").string());
  EXPECT_EQ(FindDataFile("repset01.dll"), (folder / "RepSet01.dll").string());
  EXPECT_TRUE(DataFileFound("REPSET01.DLL"));
  // A folder of that name is no data file.
  EXPECT_EQ(FindDataFile("REPBASE.DLL"), "");
  EXPECT_FALSE(DataFileFound("REPSET02.DLL"));
}

TEST_F(DataFilesTest, NamesWithAFolderOrEmptyAreRefused) {
  fs::create_directory(folder / "sub");
  std::ofstream(folder / "sub" / "A.DLL") << "x";
  // The files exist, so an empty result comes from the form of the name and not from a missing
  // file.
  std::ofstream(folder / "B.DLL") << "x";
  EXPECT_EQ(FindDataFile("sub/A.DLL"), "");
  EXPECT_EQ(FindDataFile((folder / "B.DLL").c_str()), "");
  EXPECT_EQ(FindDataFile("../B.DLL"), "");
  EXPECT_EQ(FindDataFile(""), "");
  EXPECT_EQ(FindDataFile(nullptr), "");
}

TEST_F(DataFilesTest, TheInstalledShareFolderIsSearchedAfterTheCurrentDirectory) {
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path share = program / ".." / "share" / "corvant" / "srvsetup";
  fs::create_directories(share);
  // The share folder outlives the test, so the process id keeps simultaneous runs from sharing a
  // file.
  const std::string name = "Sh" + std::to_string(getpid()) + ".dll";
  std::ofstream(share / name) << "x";
  const std::string expected = fs::canonical(share / name).string();
  const std::string found = FindDataFile(("SH" + std::to_string(getpid()) + ".DLL").c_str());
  // canonical throws for a path that does not exist, so an empty result is passed through and
  // fails in the comparison below.
  const std::string canonicalFound = found.empty() ? found : fs::canonical(found).string();
  std::ofstream(folder / name) << "y";
  const std::string local = FindDataFile(name.c_str());
  fs::remove(share / name);
  EXPECT_EQ(canonicalFound, expected);
  EXPECT_EQ(local, (folder / name).string());
}

}  // namespace
