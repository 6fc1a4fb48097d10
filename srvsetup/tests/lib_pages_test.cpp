/*
 * Drives the library check page, the diagnostics page and the library finder through scripted
 * dialogs. An action is queued first, and the modal call then runs it against the live window,
 * where it reads fields and clicks buttons until the page closes. Many expected values are
 * computed from the client library in use, so the tests do not depend on one installed release.
 * Some tests replace entries in the shared table of SQL calls and put the real functions back at
 * the end. The finder tests build their own directory tree, with links and a loop.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <win/controls.h>
#include <win/testing/scripted_dialogs.h>
#include <win/testing/scripted_message_boxes.h>
#include <win/user.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "diagnostics_page.h"
#include "fake_server_fixture.h"
#include "lib_check_page.h"
#include "lib_file_info.h"
#include "lib_finder_dialog.h"
#include "session.h"
#include "sql_calls.h"

using namespace srvsetup;

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

std::string Text(HWND page, int id) {
  char text[1024] = {};
  GetDlgItemText(page, id, text, sizeof text);
  return text;
}

void Click(HWND page, int id) { SendDlgItemMessage(page, id, BM_CLICK, 0, 0); }
bool NextEnabled(HWND page) { return IsWindowEnabled(GetDlgItem(page, IDOK)) != FALSE; }

// The client library as sqlport names it: its version text and real path.
struct ClientLibrary {
  std::string version, path;
};
ClientLibrary InUse() {
  dbinitopenclient(0, 2);
  ClientLibrary library;
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
  // After a failure the caller goes on with whatever texts were filled in.
  EXPECT_TRUE(ClientLibraryInUse(&library.version, &library.path));
  return library;
}

// Replaces dbgetopenclienttype with an answer of 0, on which the pages treat the client library as
// unknown.
int NoClientType(char*, HMODULE*, int, int) { return 0; }

// The shared objects mapped into the process.
std::set<std::string> MappedObjects() {
  // An object is usually mapped in several pieces, one line each; the set reduces them to one
  // path. Lines without a slash or without ".so" are skipped.
  std::set<std::string> objects;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (const size_t at = line.find('/'); at != std::string::npos && line.find(".so") != std::string::npos)
      objects.insert(line.substr(at));
  return objects;
}

TEST(LibCheckPageTest, NoticeLibraryAndConfirmation) {
  const ClientLibrary library = InUse();
  ASSERT_NE(library.path.find("libct.so"), std::string::npos) << library.path;
  win::testing::ScriptedDialogs dialogs;
  dialogs.Answer([&library](HWND page) {
    const Texts lines = {"                                  Attention !",
                         "         Corvant is designed to work with:",
                         "           * Sybase Open Client 10.0.3 or higher",
                         "           * Microsoft DB-Library 6.50.252 or higher",
                         "             (shipped with MS-SQL Server 6.5 service pack 3",
                         "",
                         "Tavrel cannot guarantee correct operation with other releases.",
                         "Please make sure you are using one of these versions.",
                         "",
                         "",
                         "You are currently using:"};
    std::string notice;
    // Each line ends in CR LF, the last one included, as a multi-line edit control needs.
    for (const std::string& line : lines) notice += line + "\r\n";
    EXPECT_EQ(Text(page, kLibCheckNotice), notice);
    EXPECT_EQ(Text(page, kLibCheckModule), library.path);
    std::string version = library.version;
    // The page shows the first bar of the version text as a line break, so "a|b" appears as two
    // lines.
    if (const size_t bar = version.find('|'); bar != std::string::npos) version.replace(bar, 1, "\r\n");
    EXPECT_EQ(Text(page, kLibCheckVersion), version);
    EXPECT_FALSE(version.empty());
    EXPECT_FALSE(NextEnabled(page));
    Click(page, kLibCheckConfirm);
    EXPECT_TRUE(NextEnabled(page));
    Click(page, kLibCheckConfirm);
    EXPECT_FALSE(NextEnabled(page));
    // The third click ticks the box again, because Next has to be enabled for the closing click on
    // IDOK to work.
    Click(page, kLibCheckConfirm);
    // The picture at (10, 10): a blue cover with a white band.
    UpdateWindow(page);
    // The points (10, 10) and (41, 41) are both in the cover, so the picture spans at least 32
    // pixels each way. The point (9, 9) lies just outside and must differ.
    EXPECT_EQ(win::WindowPixel(page, 10, 10), 0x0040A0u);
    EXPECT_EQ(win::WindowPixel(page, 41, 41), 0x0040A0u);
    EXPECT_EQ(win::WindowPixel(page, 20, 24), 0xFFFFFFu);
    EXPECT_NE(win::WindowPixel(page, 9, 9), 0x0040A0u);
    Click(page, IDOK);
  });
  CDbLibCheckDlg page(nullptr);
  EXPECT_EQ(page.DoModal(), IDOK);
  EXPECT_EQ(dialogs.captions(), Texts{"DB-Library information"});
}

TEST(LibCheckPageTest, AnUnknownLibraryAndExit) {
  // The replacement has to be in place before the page opens and asks for the library.
  Sql().getOpenClientType = &NoClientType;
  win::testing::ScriptedDialogs dialogs;
  dialogs.Answer([](HWND page) {
    EXPECT_EQ(Text(page, kLibCheckVersion), "Unknown version string");
    EXPECT_EQ(Text(page, kLibCheckModule), "");
    Click(page, kLibCheckExit);
  });
  CDbLibCheckDlg page(nullptr);
  EXPECT_EQ(page.DoModal(), 0);
  // The table is shared, so the real call is put back for the tests that follow.
  Sql().getOpenClientType = &::dbgetopenclienttype;
}

class DiagnosticsTest : public SetupServerTest {
 protected:
  // Queues the action, then opens the page; DoModal returns once the action has closed it. The
  // result is the code the page ended with: 0 for its Close button, IDOK or IDCANCEL for those.
  int Run(win::testing::ScriptedDialogs::Action action) {
    dialogs.Answer(std::move(action));
    CDiagnosticsDlg page(nullptr);
    return static_cast<int>(page.DoModal());
  }
  win::testing::ScriptedDialogs dialogs;
};

TEST_F(DiagnosticsTest, TheClientLibraryTheServerAndTcpWithoutLoadingAnything) {
  const ClientLibrary library = InUse();
  struct stat status {};
  ASSERT_EQ(stat(library.path.c_str(), &status), 0);
  std::snprintf(TheSession().chosenServer, sizeof TheSession().chosenServer, "srv");
  // Taken after InUse, so anything mapped while finding the client library is already in the set
  // and does not count against the page.
  const std::set<std::string> before = MappedObjects();
  EXPECT_EQ(Run([&](HWND page) {
              EXPECT_EQ(Text(page, kLibPathField), library.path);
              EXPECT_EQ(Text(page, kLibSizeField), std::to_string(status.st_size));
              EXPECT_EQ(Text(page, kLibVersionField), library.version);
              EXPECT_EQ(Text(page, kLibDescriptionField), VersionOfFileName(library.path.c_str()));
              EXPECT_FALSE(VersionOfFileName(library.path.c_str()).empty());
              // The date shown is compared with the last access time, not the modification time.
              EXPECT_EQ(Text(page, kLibDateField), FormatFileDate(status.st_atime));
              EXPECT_EQ(Text(page, kServerSourceField), directory + "/freetds.conf");
              EXPECT_EQ(Text(page, kServerNameField), "srv");
              EXPECT_EQ(Text(page, kServerConfigField), "tcp,127.0.0.1," + std::to_string(server.port()));
              // With a tcp entry the network library fields repeat the client library's own path,
              // size and file name version.
              EXPECT_EQ(Text(page, kNetPathField), library.path);
              EXPECT_EQ(Text(page, kNetSizeField), std::to_string(status.st_size));
              EXPECT_EQ(Text(page, kNetDescriptionField), VersionOfFileName(library.path.c_str()));
              Click(page, kDiagnosticsClose);
            }),
            0);
  EXPECT_EQ(dialogs.captions(), Texts{"Diagnotics"});
  // An unchanged set shows that the page got its information without leaving another shared object
  // mapped.
  EXPECT_EQ(MappedObjects(), before);
}

// A server list of one entry with another transport, from the registry.
int RegistryServer(char* entry, int* source, int, char* path) {
  // The entry is one buffer with the name at its start and the connection text at
  // DBSERVER_NAME_SIZE. Zeroing it first leaves both strings terminated.
  std::memset(entry, 0, DBSERVER_ENTRY_SIZE);
  std::strcpy(entry, "OTHER");
  std::strcpy(entry + DBSERVER_NAME_SIZE, "Dbmssocn,host,1433");
  // Both output pointers may be null and are then skipped.
  if (source) *source = DBSERVERS_FROM_REGISTRY;
  if (path) *path = '\0';
  return 1;
}
int UnknownSourceServer(char* entry, int* source, int reserved, char* path) {
  RegistryServer(entry, source, reserved, path);
  // Keeps the same entry but reports a source that the page has no name for, which it shows as
  // "Unknown".
  if (source) *source = 7;
  return 1;
}
// Returning 0 ends the list after the first entry.
int NoNextServer(char*) { return 0; }

TEST_F(DiagnosticsTest, AnotherTransportIsNotLoadedAndTheSourceIsNamed) {
  // The chosen name differs from the entry "OTHER" in case, and the entry's fields are still
  // expected on the page.
  std::snprintf(TheSession().chosenServer, sizeof TheSession().chosenServer, "other");
  Sql().getFirstServer = &RegistryServer;
  Sql().getNextServer = &NoNextServer;
  EXPECT_EQ(Run([](HWND page) {
              EXPECT_EQ(Text(page, kServerSourceField), "Registry");
              EXPECT_EQ(Text(page, kServerConfigField), "Dbmssocn,host,1433");
              // The transport name before the first comma gets ".so" appended. It has no folder,
              // so the path field carries the failure text and the size stays "Unknown".
              EXPECT_EQ(Text(page, kNetPathField), "Dbmssocn.so  DLL could not be load");
              EXPECT_EQ(Text(page, kNetSizeField), "Unknown");
              Click(page, IDOK);
            }),
            IDOK);
  // Only the first call changes here; NoNextServer is still in place and keeps the list at one
  // entry.
  Sql().getFirstServer = &UnknownSourceServer;
  EXPECT_EQ(Run([](HWND page) {
              EXPECT_EQ(Text(page, kServerSourceField), "Unknown");
              Click(page, IDCANCEL);
            }),
            IDCANCEL);
  // Both calls go back to the library's own functions, so other tests read the real server list
  // again.
  Sql().getFirstServer = &::dbgetfirstserver;
  Sql().getNextServer = &::dbgetnextserver;
}

TEST_F(DiagnosticsTest, AnUnknownClientLibraryLeavesItsFields) {
  Sql().getOpenClientType = &NoClientType;
  EXPECT_EQ(Run([this](HWND page) {
              EXPECT_EQ(Text(page, kLibPathField), "Unknown");
              EXPECT_EQ(Text(page, kLibVersionField), "Unknown");
              // The button opens the finder as a second modal dialog inside the click, so its
              // answer has to be queued before the click, from within the running action.
              dialogs.Answer([](HWND finder) { Click(finder, IDCANCEL); });
              Click(page, kMoreInfoButton);
              Click(page, kDiagnosticsClose);
            }),
            0);
  // The parentheses keep the comma inside the braces from being read as a separator of macro
  // arguments.
  EXPECT_EQ(dialogs.captions(), (Texts{"Diagnotics", "Net Lib and Db Lib"}));
  Sql().getOpenClientType = &::dbgetopenclienttype;
}

class LibFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/srvsetup-finder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    // By name, "libct.so.4.0.0", "LIBSYBDB.SO" and the two libraries below "sub" count as hits.
    // The others have a foreign stem or a wrong ending, except for the one in ".hidden", which
    // tests that the search leaves that directory out.
    for (const char* file :
         {"libct.so.4.0.0", "LIBSYBDB.SO", "libfoo.so", "libct.a", "notes.txt", "sub/libsybdb.so.5",
          "sub/deeper/libct.so.4", ".hidden/libct.so", "sub/readme.so.txt"}) {
      // The parent directories come first, since opening a file for writing does not create them.
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file) << "library bytes";
    }
    // A link to a file is listed beside its target, while the next one points nowhere and must be
    // left out.
    fs::create_symlink("libct.so.4.0.0", root / "libct.so");
    fs::create_symlink("nowhere", root / "libct.so.9");
    // Entering this link would list the files below "sub" twice, and following "loop" would lead
    // back to the root without end. The search must therefore stay out of linked directories.
    fs::create_directory_symlink(root / "sub", root / "linkdir");
    fs::create_directory_symlink(root, root / "sub" / "loop");
  }
  // remove_all deletes the links themselves and does not follow them, so the loop does not trap
  // it.
  void TearDown() override { fs::remove_all(root); }
  // Runs the finder, answered by `action`.
  void Run(win::testing::ScriptedDialogs::Action action) {
    dialogs.Answer(std::move(action));
    CLibFinderDlg finder(table, nullptr);
    // Lets an action reach the finder object and not just its window. The pointer is valid only
    // while DoModal runs and is cleared right after.
    running = &finder;
    EXPECT_EQ(finder.DoModal(), IDCANCEL);
    running = nullptr;
  }
  static Texts Listed(HWND finder) {
    Texts listed;
    const int count = static_cast<int>(SendDlgItemMessage(finder, kFinderList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[512] = {};
      SendDlgItemMessage(finder, kFinderList, LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
      listed.emplace_back(text);
    }
    // Directory order is not defined, so the entries are sorted for comparison. Byte order puts
    // capitals first, hence "LIBSYBDB.SO" before "libct.so".
    std::sort(listed.begin(), listed.end());
    return listed;
  }

  fs::path root;
  CLibFinderDlg* running = nullptr;
  const KnownLibTable table = BuildKnownLibTable();
  win::testing::ScriptedDialogs dialogs;
  win::testing::ScriptedMessageBoxes boxes;
};

TEST_F(LibFinderTest, ListsExactlyTheKnownFilesOfRealDirectories) {
  const std::string top = root.string();
  Run([&top](HWND finder) {
    // The trailing slash must not appear doubled in the listed paths.
    SetDlgItemText(finder, kFinderDirectory, (top + "/").c_str());
    Click(finder, IDOK);
    EXPECT_EQ(Text(finder, kFinderStatus), "5 files found");
    EXPECT_EQ(Listed(finder), (Texts{top + "/LIBSYBDB.SO", top + "/libct.so", top + "/libct.so.4.0.0",
                                     top + "/sub/deeper/libct.so.4", top + "/sub/libsybdb.so.5"}));
    Click(finder, kFinderBrowse);
    EXPECT_TRUE(IsWindowVisible(finder));
    Click(finder, IDCANCEL);
  });
}

TEST_F(LibFinderTest, AMissingDirectoryIsRefused) {
  // Two answers for two refusals: first a path that does not exist, then one that is a plain file.
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  const std::string missing = (root / "missing").string(), file = (root / "notes.txt").string();
  Run([&](HWND finder) {
    SetDlgItemText(finder, kFinderDirectory, missing.c_str());
    Click(finder, IDOK);
    SetDlgItemText(finder, kFinderDirectory, file.c_str());
    Click(finder, IDOK);
    EXPECT_EQ(SendDlgItemMessage(finder, kFinderList, LB_GETCOUNT, 0, 0), 0);
    Click(finder, IDCANCEL);
  });
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, " The directory does not exists");
}

TEST_F(LibFinderTest, TheSelectedFileShowsItsSizeDateAndVersion) {
  std::tm when{};
  when.tm_year = 2020 - 1900;
  when.tm_mon = 10;
  when.tm_mday = 23;
  when.tm_hour = 8;
  when.tm_min = 30;
  when.tm_isdst = -1;
  // Access and modification time get the same value, so the expected date holds whichever of the
  // two is shown.
  const timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root / "sub/deeper/libct.so.4").c_str(), times, 0), 0);
  const std::string top = root.string();
  Run([this, &top](HWND finder) {
    SetDlgItemText(finder, kFinderDirectory, top.c_str());
    Click(finder, IDOK);
    const std::string wanted = top + "/sub/deeper/libct.so.4";
    // Starting at -1 searches the list from its first entry.
    const LRESULT index = SendDlgItemMessage(finder, kFinderList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(wanted.c_str()));
    ASSERT_GE(index, 0);
    SendDlgItemMessage(finder, kFinderList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // LB_SETCURSEL sends no notification to the parent, so the selection change is announced by
    // hand; without it the fields would not be filled.
    SendMessage(finder, WM_COMMAND, MAKEWPARAM(kFinderList, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(finder, kFinderList)));
    EXPECT_EQ(Text(finder, kLibDateField), "11/2020/23 08:30:00");
    // The length of "library bytes", which the fixture writes into each file.
    EXPECT_EQ(Text(finder, kLibSizeField), "13");
    EXPECT_EQ(Text(finder, kLibDescriptionField), "4");
    EXPECT_EQ(Text(finder, kLibVersionField), "Unknown");
    // The field holds some 40 average characters.
    EXPECT_GT(running->pathFit(), 20u);
    // How much of the path fits depends on the font and the field's width, so the expected text
    // uses the figure of the running finder.
    EXPECT_EQ(Text(finder, kLibPathField), ShortenPath(wanted, running->pathFit()));
    Click(finder, IDCANCEL);
  });
}

}  // namespace
