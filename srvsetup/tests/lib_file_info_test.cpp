/*
 * Checks how client libraries are recognised by file name and how their size, date and version
 * text are read. The table and text helpers are tested on plain values. The fixture's tests write
 * small files into a fresh temporary folder, construct an information object on a path, call
 * Examine and only then read the results. The lookup table is passed by pointer and may be null.
 */
#include "lib_file_info.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace srvsetup;

namespace {

namespace fs = std::filesystem;

class LibFileInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/srvsetup-lib-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST(KnownLibTableTest, StemsMatchWithAnyVersionSuffix) {
  const KnownLibTable table = BuildKnownLibTable();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].name, "libct.so");
  EXPECT_EQ(table[1].name, "libsybdb.so");
  for (const KnownLib& entry : table) {
    EXPECT_EQ(entry.kind, kClientLibrary);
    EXPECT_TRUE(entry.sizes.empty());
  }
  struct Case {
    const char* name;
    // Position in the table, or -1 for no match. The stem must be followed by the end of the name
    // or by a dot, ignoring case: "libsybdb.so." matches with nothing after the dot,
    // "libsybdb.so5" does not.
    int index;
  } cases[] = {{"libct.so", 0},      {"libct.so.4", 0},    {"LIBCT.SO.4.0.0", 0},
               {"libsybdb.so.5", 1}, {"libct.sox", -1},    {"libct", -1},
               {"xlibct.so", -1},    {"libsybdb.so5", -1}, {"libsybdb.so.", 1}};
  for (const Case& c : cases) EXPECT_EQ(FindKnownLib(table, c.name), c.index) << c.name;
}

TEST(LibTextsTest, ShortenedPathsAndDates) {
  struct Case {
    const char* path;
    // Bounds the tail kept after the dots, not the whole result. With 30, the tail
    // "/x86_64-linux-gnu/libct.so.4" has 28 characters and is kept, giving 34 in all. A last
    // component that is too long keeps just its final characters, 10 in the "/a/" case.
    size_t fit;
    const char* shown;
  } cases[] = {
      {"/usr/lib/libct.so", 20, "/usr/lib/libct.so"},
      {"/usr/lib/x86_64-linux-gnu/libct.so.4", 20, "/us.../libct.so.4"},
      {"/usr/lib/x86_64-linux-gnu/libct.so.4", 12, "/us.../libct.so.4"},
      {"/usr/lib/x86_64-linux-gnu/libct.so.4", 30, "/us.../x86_64-linux-gnu/libct.so.4"},
      {"/a/bcdefghijklmnopqrstuvwxyz", 10, "/a/...qrstuvwxyz"},
      {"/usr/lib/libct.so", 17, "/usr/lib/libct.so"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.path, c.fit), c.shown) << c.path << " " << c.fit;
  std::tm when{};
  when.tm_year = 2021 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 14;
  when.tm_min = 7;
  when.tm_sec = 9;
  // A value of -1 lets mktime work out daylight saving for that local date, so the hour stays 14.
  when.tm_isdst = -1;
  EXPECT_EQ(FormatFileDate(mktime(&when)), "03/2021/05 14:07:09");
}

TEST_F(LibFileInfoTest, TextAtAnOffsetEndsAtItsFirstZero) {
  const fs::path file = folder / "data.bin";
  std::string bytes(300, 'x');
  // The explicit length 11 keeps the embedded zero and "tail"; without it the string would stop
  // after "v1.2.3".
  bytes.replace(100, 11, std::string("v1.2.3\0tail", 11));
  std::ofstream(file, std::ios::binary) << bytes;
  char text[255];
  ReadFileTextAt(file.c_str(), text, sizeof text, 100);
  EXPECT_STREQ(text, "v1.2.3");
  // Only 10 bytes follow offset 290, so the text ends with the file.
  ReadFileTextAt(file.c_str(), text, sizeof text, 290);
  EXPECT_STREQ(text, "xxxxxxxxxx");
  ReadFileTextAt(file.c_str(), text, sizeof text, 0);
  EXPECT_EQ(std::string(text), std::string(100, 'x') + "v1.2.3");
  // The buffer still holds the previous text, so an empty result shows that a failed read clears
  // it.
  ReadFileTextAt((folder / "missing").c_str(), text, sizeof text, 0);
  EXPECT_STREQ(text, "");
}

TEST_F(LibFileInfoTest, AKnownSizeGivesTheTextStoredAtItsOffset) {
  // Each pair is a file size and the offset of the version text in a file of that size.
  KnownLibTable table = {{"libsybdb.so", kClientLibrary, {{372224, 290320}, {280064, 203792}}}};
  const fs::path file = folder / "libsybdb.so";
  std::string bytes(280064, '\0');
  bytes.replace(203792, 22, "DB-Library version 4.2");
  std::ofstream(file, std::ios::binary) << bytes;
  CDbLibFileInfo known(file.c_str(), &table);
  known.Examine(false);
  EXPECT_FALSE(known.notLoaded());
  EXPECT_EQ(known.embeddedVersion(), "DB-Library version 4.2");
  EXPECT_EQ(known.size(), 280064);
  EXPECT_EQ(known.fileName(), "libsybdb.so");
  EXPECT_TRUE(known.vendor());
  EXPECT_EQ(known.versionString(), "");
  // One more byte makes the size 280065, which is in no pair, so the text is not reported although
  // it is still at its offset.
  std::ofstream(file, std::ios::binary | std::ios::app) << "x";
  CDbLibFileInfo other(file.c_str(), &table);
  other.Examine(false);
  EXPECT_EQ(other.embeddedVersion(), "");
}

TEST_F(LibFileInfoTest, TheRealFileNameCarriesTheVersion) {
  std::ofstream(folder / "libct.so.4.0.0") << "x";
  fs::create_symlink("libct.so.4.0.0", folder / "libct.so.4");
  const KnownLibTable table = BuildKnownLibTable();
  CNetLibFileInfo linked((folder / "libct.so.4").c_str(), &table);
  linked.Examine(false);
  // The version comes from the link's target: the link itself ends in ".4", the real file in
  // ".4.0.0". path() still gives the link.
  EXPECT_EQ(linked.embeddedVersion(), "4.0.0");
  EXPECT_EQ(linked.fullName(), fs::canonical(folder / "libct.so.4.0.0").string());
  EXPECT_EQ(linked.path(), (folder / "libct.so.4").string());
  EXPECT_EQ(VersionOfFileName((folder / "libct.so.4.0.0").c_str()), "4.0.0");
  std::ofstream(folder / "libsybdb.so") << "x";
  EXPECT_EQ(VersionOfFileName((folder / "libsybdb.so").c_str()), "");
  EXPECT_EQ(GetCompanyName((folder / "libsybdb.so").c_str()), "");
  EXPECT_EQ(FormatMicrosoftVersion((folder / "libsybdb.so").c_str()), "");
}

TEST_F(LibFileInfoTest, APathWithoutAFolderIsNotLoaded) {
  CNetLibFileInfo missing("Dbmssocn.so", nullptr);
  missing.Examine(false);
  EXPECT_TRUE(missing.notLoaded());
  EXPECT_EQ(missing.path(), "Dbmssocn.so  DLL could not be load");
  EXPECT_EQ(missing.size(), 0);
  CDbLibFileInfo empty("", nullptr);
  empty.Examine(true);
  EXPECT_EQ(empty.path(), "  DLL could not be load");
}

}  // namespace
