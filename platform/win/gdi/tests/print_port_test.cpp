// Printer ports that must not be replaced by a document: devices, links,
// read-only files and folders, and the temporary files of killed jobs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/gdi.h>
#include <win/gdi_print.h>
#include <win/kernel.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Gives each test an empty folder and a way to print one page into a port there.
class PrintPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs at the same time apart; a folder left under the same name is
    // cleared first.
    dir_ = fs::path(testing::TempDir()) / ("gdi_port_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Tests take write permission away, which would stop the removal, so it is given back from the
    // top down. Links are skipped because changing their permissions would change the target's.
    fs::permissions(dir_, fs::perms::all, fs::perm_options::add);
    for (auto& entry : fs::recursive_directory_iterator(dir_))
      if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }
  // Prints a one-page document to `port`: the StartDoc result and, after a
  // failure, the last error.
  int Print(const std::string& port, DWORD* error) {
    HDC dc = CreateDC("pdf", "Port Printer", port.c_str(), nullptr);
    // -100 means no DC could be made, which keeps it apart from a StartDoc failure; -1 means the
    // job started but EndDoc failed.
    if (!dc) return -100;
    DOCINFO info{sizeof(DOCINFO), "Ported", nullptr, nullptr, 0};
    // Clears an error left by an earlier call. The code is read straight after StartDoc, before
    // another call can change it.
    SetLastError(0);
    int started = StartDoc(dc, &info);
    *error = GetLastError();
    if (started > 0) {
      StartPage(dc);
      TextOut(dc, 100, 100, "ported", 6);
      EndPage(dc);
      if (EndDoc(dc) <= 0) started = -1;
    }
    DeleteDC(dc);
    return started;
  }
  // Names in the folder, sorted.
  std::vector<std::string> Entries(const fs::path& folder) const {
    // A directory is listed in no fixed order, so the names are sorted to compare with a fixed
    // list.
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

// A refused port must fail in StartDoc with the right error and stay as it was; the writable file
// at the end shows that the same steps do print.
TEST_F(PrintPortTest, PortsThatAreNoWritableRegularFileAreRefused) {
  const fs::path file = dir_ / "old.pdf";
  struct Port {
    const char* what;
    // Runs just before its own print, so each port is set up only when its turn comes.
    std::function<std::string()> prepare;  // gives the port
    bool printed;
    DWORD error;
  } ports[] = {
      {"a device", [] { return std::string("/dev/null"); }, false, ERROR_BAD_DEVICE},
      {"a pipe",
       [&] {
         // Opening a pipe for writing normally waits for a reader, and there is none here.
         mkfifo((dir_ / "pipe").c_str(), 0600);
         return (dir_ / "pipe").string();
       },
       false, ERROR_BAD_DEVICE},
      {"a read-only file",
       [&] {
         std::ofstream(file) << "old";
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return file.string();
       },
       false, ERROR_ACCESS_DENIED},
      {"a folder nobody may write",
       [&] {
         fs::create_directory(dir_ / "closed");
         // The folder can be listed and entered, but no file can be created in it.
         fs::permissions(dir_ / "closed", fs::perms::owner_read | fs::perms::owner_exec);
         return (dir_ / "closed").string() + "/";
       },
       false, ERROR_ACCESS_DENIED},
      {"a file in a missing folder", [&] { return (dir_ / "missing" / "x.pdf").string(); }, false,
       ERROR_PATH_NOT_FOUND},
      {"a writable file", [&] { return (dir_ / "plain.pdf").string(); }, true, 0},
  };
  for (const Port& port : ports) {
    SCOPED_TRACE(port.what);
    std::string name = port.prepare();
    DWORD error = 0;
    int started = Print(name, &error);
    EXPECT_EQ(started > 0, port.printed) << started;
    if (!port.printed) {
      EXPECT_EQ(error, port.error);
    }
  }
  // The refused ports are still a device and a pipe, the read-only file keeps its text, and the
  // closed folder has no temporary file in it.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
  EXPECT_EQ(ReadText(file), "old");
  EXPECT_TRUE(fs::is_empty(dir_ / "closed"));
  EXPECT_EQ(ReadText(dir_ / "plain.pdf").substr(0, 5), "%PDF-");
}

TEST_F(PrintPortTest, ALinkedPortIsWrittenThroughItsLinkAndKeepsItsMode) {
  const fs::path target = dir_ / "real.pdf";
  std::ofstream(target) << "old";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The link text is relative and so resolves within the link's own folder.
  fs::create_symlink("real.pdf", dir_ / "link.pdf");
  DWORD error = 0;
  ASSERT_GT(Print((dir_ / "link.pdf").string(), &error), 0);
  // Moving the finished file onto the port's name would have turned the link into a regular file;
  // the target must be the one that changes.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.pdf"));
  EXPECT_EQ(ReadText(target).substr(0, 5), "%PDF-");
  struct stat info {};
  stat(target.c_str(), &info);
  // 0640 is the mode given above: read and write for the owner, read for the group.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"link.pdf", "real.pdf"}));
}

// A child process starts a job and dies in the middle; the next job to the same port must clear up
// after it but leave alone the file of a process that still runs.
TEST_F(PrintPortTest, TemporaryFilesOfKilledJobsAreRemovedAtTheNextJob) {
  const std::string out = (dir_ / "report.pdf").string();
  pid_t child = fork();
  if (child == 0) {
    HDC dc = CreateDC("pdf", "Port Printer", out.c_str(), nullptr);
    DOCINFO info{sizeof(DOCINFO), "Killed", nullptr, nullptr, 0};
    // _exit leaves the child without running the test framework's code a second time. A normal
    // exit also fails the WIFSIGNALED check below.
    if (!dc || StartDoc(dc, &info) <= 0) _exit(1);
    StartPage(dc);
    // SIGKILL cannot be caught, so no cleanup runs in the child and its unfinished file stays.
    raise(SIGKILL);
  }
  int status = 0;
  // Until it is waited for, the dead child still holds its process id and could pass for a running
  // one.
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(Entries(dir_).size(), 1u) << "the killed job left its temporary file";
  // A temporary file of a running process stays.
  const std::string live = "report.pdf.prn-" + std::to_string(getppid()) + "-abcdef";
  // The name carries the id of this test's parent, a process that is running but is not the one
  // printing.
  std::ofstream(dir_ / live) << "partial";
  DWORD error = 0;
  ASSERT_GT(Print(out, &error), 0);
  // The shorter name sorts first, being the start of the other. The child's file is gone.
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"report.pdf", live}));
}

}  // namespace
