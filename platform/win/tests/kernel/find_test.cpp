// Directory search and attributes over a tree with links, one of them a
// loop back to the tree's root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/kernel.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "temp_directory.h"

namespace {

// Builds the same tree afresh for each test. The names mix upper and lower case, and the links
// lead to a directory, to a file and to nothing, so matching, attributes and walking can all be
// checked on it.
class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("Lib1.DLL", "12345");
    // Mode 0444 has no write bits, which is what READONLY is expected to reflect.
    chmod(dir_.Write("lib2.dll", "x").c_str(), 0444);
    dir_.Write("notes.txt", "");
    dir_.Write("noext", "");
    dir_.Write("Sub/inner.dll", "");
    dir_.Write("Sub/deeper/skip.txt", "");
    std::filesystem::create_directory(dir_ / ".hidden");
    // Following this link leads back into the tree, so a walk that did so would not end by itself.
    std::filesystem::create_directory_symlink(dir_.path(), dir_ / "loop");
    std::filesystem::create_symlink(dir_ / "Lib1.DLL", dir_ / "filelink.dll");
    std::filesystem::create_symlink(dir_ / "missing", dir_ / "dangling");
  }

  // Names found for `pattern` below the tree, or the error code.
  std::vector<std::string> Find(const std::string& pattern, DWORD* error = nullptr) {
    std::vector<std::string> names;
    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile((dir_.path() + "\\" + pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
      if (error) *error = GetLastError();
      return names;
    }
    // FindFirstFile has already filled in the first match, so the name is taken before the first
    // FindNextFile.
    do names.emplace_back(data.cFileName);
    while (FindNextFile(search, &data));
    // FindNextFile returns false both at the end and on failure; this error shows that the matches
    // ran out.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  wintest::TempDirectory dir_;
};

using Names = std::vector<std::string>;

TEST_F(FindTest, PatternsMatchWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    Names names;
  };
  // The lists are compared in order, so they also fix the sorting, which ignores case:
  // filelink.dll, Lib1.DLL, lib2.dll. "*.*" matches names without a dot too, while "*." takes just
  // those without an extension, such as noext, along with "." and "..", but not .hidden.
  const Case cases[] = {
      {"*.dll", {"filelink.dll", "Lib1.DLL", "lib2.dll"}},
      {"LIB?.dll", {"Lib1.DLL", "lib2.dll"}},
      {"*.*",
       {".", "..", ".hidden", "dangling", "filelink.dll", "Lib1.DLL", "lib2.dll", "loop", "noext",
        "notes.txt", "Sub"}},
      {"*.", {".", "..", "dangling", "loop", "noext", "Sub"}},
      {"no*", {"noext", "notes.txt"}},
      {"NOTES.TXT", {"notes.txt"}},
      {"Sub\\*.DLL", {"inner.dll"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Find(c.pattern), c.names);
  }
  DWORD error = 0;
  EXPECT_TRUE(Find("missing*", &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  // Here the directory itself is missing, which gets another error than a pattern without matches
  // in an existing directory.
  EXPECT_TRUE(Find("nodir\\*.*", &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
}

// A link takes DIRECTORY or ARCHIVE from its target and adds REPARSE_POINT; the dangling one has
// no target and so shows REPARSE_POINT alone. GetFileAttributes and FindFirstFile must agree on
// each name.
TEST_F(FindTest, AttributesFollowTheRulings) {
  const DWORD ARCHIVE = FILE_ATTRIBUTE_ARCHIVE, DIRECTORY = FILE_ATTRIBUTE_DIRECTORY,
              LINK = FILE_ATTRIBUTE_REPARSE_POINT;
  struct Case {
    const char* name;
    DWORD attributes;
  };
  // The superuser can write a file without write bits; READONLY still shows.
  const Case cases[] = {
      {"Lib1.DLL", ARCHIVE},      {"lib2.dll", ARCHIVE | FILE_ATTRIBUTE_READONLY},
      {"Sub", DIRECTORY},         {".hidden", DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
      {"loop", DIRECTORY | LINK}, {"filelink.dll", ARCHIVE | LINK},
      {"dangling", LINK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetFileAttributes((dir_.path() + "\\" + c.name).c_str()), c.attributes);
    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile((dir_ / c.name).c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, c.attributes);
    FindClose(search);
  }
  WIN32_FIND_DATA data;
  // The name differs in case from Lib1.DLL, which holds the five bytes "12345".
  HANDLE search = FindFirstFile((dir_ / "lib1.dll").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  FindClose(search);
  EXPECT_EQ(GetFileAttributes((dir_ / "absent").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FindTest, AWalkIntoPlainDirectoriesNeverFollowsALink) {
  // Archive files matching "*.dll", then every entry whose attributes are
  // exactly DIRECTORY, other than "." and "..", scanned the same way.
  std::vector<std::string> found;
  int directoriesWalked = 0;
  std::function<void(const std::string&)> walk = [&](const std::string& directory) {
    // A failed ASSERT returns from this call of the lambda only, but since the count keeps
    // growing, later calls return at once too and the recursion stays bounded.
    ASSERT_LT(++directoriesWalked, 10) << "the walk went round a loop";
    // Each level has its own data and search handle, so a nested walk does not disturb the search
    // it was started from.
    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile((directory + "\\*.dll").c_str(), &data);
    // Having no DLL is normal for a directory, so a failed search is skipped here, while "*.*"
    // below must at least find ".".
    if (search != INVALID_HANDLE_VALUE) {
      do
        if (data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE)
          found.push_back(directory + "\\" + data.cFileName);
      while (FindNextFile(search, &data));
      FindClose(search);
    }
    search = FindFirstFile((directory + "\\*.*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
      const std::string name = data.cFileName;
      // The test is for equality, not for the bit: loop also carries REPARSE_POINT and .hidden
      // also carries HIDDEN, so neither is entered.
      if (data.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY && name != "." && name != "..")
        walk(directory + "\\" + name);
    } while (FindNextFile(search, &data));
    FindClose(search);
  };
  walk(dir_.path());
  const std::string root = dir_.path();
  EXPECT_EQ(found, (Names{root + "\\filelink.dll", root + "\\Lib1.DLL", root + "\\lib2.dll",
                          root + "\\Sub\\inner.dll"}));
  // The root, Sub and Sub\deeper.
  EXPECT_EQ(directoriesWalked, 3);
}

}  // namespace
