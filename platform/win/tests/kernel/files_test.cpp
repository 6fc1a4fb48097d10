// File handles: dispositions, share modes, reading, writing, seeking,
// deletion and the failure values of bad handles.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/kernel.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "temp_directory.h"

namespace {

// Reads the file back through the standard library, so the check does not rest on the calls under
// test. A missing file gives an empty string, so tests that must tell absent from empty check
// existence separately.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FilesTest : public ::testing::Test {
 protected:
  wintest::TempDirectory dir_;
};

// One row gives the state before CreateFile and the outcome after it. The error is the expected
// last error even when the open succeeds.
struct DispositionCase {
  DWORD disposition;
  bool exists;
  bool opens;
  DWORD error;
  const char* contentsAfter;  // NULL: no file
};

TEST_F(FilesTest, DispositionsDecideWhatHappensToTheFile) {
  // The two _ALWAYS dispositions succeed on an existing file and still set ERROR_ALREADY_EXISTS,
  // so only the handle tells success from failure. They differ in the contents: CREATE_ALWAYS
  // empties "old", OPEN_ALWAYS keeps it.
  const DispositionCase cases[] = {
      {CREATE_NEW, false, true, NO_ERROR, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, NO_ERROR, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, NO_ERROR, "old"},
      {OPEN_ALWAYS, false, true, NO_ERROR, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, NO_ERROR, ""},
  };
  for (const DispositionCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "disposition " << c.disposition << (c.exists ? " existing" : " new"));
    const std::string path = dir_ / "file.dat";
    // The rows share one path, so what the last row left must go first. Removing a file that is
    // not there is no error.
    std::filesystem::remove(path);
    if (c.exists) dir_.Write("file.dat", "old");
    // An arbitrary value that no row expects. It makes the NO_ERROR rows prove that a successful
    // open resets the last error instead of leaving it alone.
    SetLastError(12345);
    HANDLE file =
        CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    // A null contentsAfter means that the failed open must not have created the file, while ""
    // means that it exists and is empty.
    EXPECT_EQ(std::filesystem::exists(path), c.contentsAfter != nullptr);
    if (c.contentsAfter) {
      EXPECT_EQ(Contents(path), c.contentsAfter);
    }
  }
}

// The second open is tried while the first handle is still open. It succeeds only if each side's
// share mode allows the access of the other.
struct ShareCase {
  DWORD firstAccess, firstShare, secondAccess, secondShare;
  bool secondOpens;
};

TEST_F(FilesTest, ShareModesOfOpenHandlesDecideWhetherAnotherOpenSucceeds) {
  constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  // The check runs both ways. In {W, SR, R, SR} the first handle allows the second to read, but
  // the second does not allow the first's writing, so it fails; adding SW to the second share mode
  // in the next row lets it through. A handle with access 0 takes no part: it neither blocks an
  // exclusive open nor is blocked by one.
  const ShareCase cases[] = {
      {R, SR, R, SR, true},
      {R, SR, W, SR, false},
      {R, SR | SW, W, SR | SW, true},
      {W, SR, R, SR, false},
      {W, SR, R, SR | SW, true},
      {R, 0, R, SR, false},
      {R, SR, R, 0, false},
      {R | W, SR | SW, R, SR, false},
      {R | W, SR | SW, R | W, SR | SW, true},
      {0, 0, R | W, 0, true},
      {R, SR, 0, 0, true},
  };
  const std::string path = dir_.Write("shared.dat", "keep me");
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                      << c.secondAccess << "/" << c.secondShare);
    HANDLE first = CreateFile(path.c_str(), c.firstAccess, c.firstShare, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE second =
        CreateFile(path.c_str(), c.secondAccess, c.secondShare, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second == INVALID_HANDLE_VALUE)
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    else
      CloseHandle(second);
    // Both handles must be gone before the next row, whose first open would otherwise be checked
    // against a leftover.
    CloseHandle(first);
  }
  // A refused truncating open leaves the file as it was.
  HANDLE reader = CreateFile(path.c_str(), R, SR, nullptr, OPEN_EXISTING, 0, nullptr);
  // CREATE_ALWAYS would empty the file, and the reader shares only reading. The sharing check
  // therefore has to come before the truncation, or the contents would be lost although the open
  // fails.
  EXPECT_EQ(CreateFile(path.c_str(), W, SR, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(reader);
  EXPECT_EQ(Contents(path), "keep me");
}

// Two pipes fix the order of steps between the processes: the child opens the file and reports on
// one, then holds the handle until the parent writes to the other.
TEST_F(FilesTest, AnOpenThatSharesNothingExcludesOtherProcesses) {
  const std::string path = dir_.Write("locked.dat", "x");
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The child does not close this handle. Its exit has to release the file, which the parent's
    // last open checks.
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const char state = file != INVALID_HANDLE_VALUE ? 'y' : 'n';
    (void)!write(ready[1], &state, 1);
    char done;
    (void)!read(release[0], &done, 1);
    // Ends the child at once, without running the destructors and exit handlers it copied from the
    // test process.
    _exit(0);
  }
  char state = 0;
  // Blocks until the child has tried its open. Without this wait the parent could open the file
  // first and see no conflict.
  ASSERT_EQ(read(ready[0], &state, 1), 1);
  ASSERT_EQ(state, 'y');
  const DWORD both = FILE_SHARE_READ | FILE_SHARE_WRITE;
  // The parent asks only to read and shares reading and writing, so the refusal must come from the
  // child's share mode of 0.
  EXPECT_EQ(CreateFile(path.c_str(), GENERIC_READ, both, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  (void)!write(release[1], "x", 1);
  int status = 0;
  // The child may still hold the file until it has ended, so the open that must succeed has to
  // wait for it.
  waitpid(child, &status, 0);
  HANDLE after = CreateFile(path.c_str(), GENERIC_READ, both, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(after, INVALID_HANDLE_VALUE) << "the lock ends with its process";
  CloseHandle(after);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(FilesTest, ReadWriteSeekAndSize) {
  const std::string path = dir_ / "data.bin";
  // Paths may use backslashes.
  std::string windowsPath = path;
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  HANDLE file =
      CreateFile(windowsPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(file, "hello world", 11, &done, nullptr));
  EXPECT_EQ(done, 11u);
  // Starts at a wrong value to show that the call writes the high half of the size, here 0.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(file, &high), 11u);
  EXPECT_EQ(high, 0u);
  // The write left the position at 11, so the test moves back to 6, where "world" begins.
  EXPECT_EQ(SetFilePointer(file, 6, nullptr, FILE_BEGIN), 6u);
  char buffer[16] = {};
  ASSERT_TRUE(ReadFile(file, buffer, 5, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "world");
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(done, 0u) << "the end of the file reads nothing and succeeds";
  // The moves go from the end at 11 to 11 - 5 = 6, then to 6 - 1 = 5. The next one would reach 5 -
  // 6 = -1 and is refused.
  EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_CURRENT), 5u);
  EXPECT_EQ(SetFilePointer(file, -6, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 5u) << "a refused move keeps the position";
  // With a high part the distance is 64 bits wide: 1 * 4294967296 + 16. The low half of the new
  // position is returned and the high half is written back here.
  LONG distanceHigh = 1;
  EXPECT_EQ(SetFilePointer(file, 16, &distanceHigh, FILE_BEGIN), 16u);
  EXPECT_EQ(distanceHigh, 1) << "positions past 4 GiB keep their high part";
  // SetEndOfFile cuts at the current position, which is still past 4 GiB. Moving to 5 first makes
  // it leave "hello".
  EXPECT_EQ(SetFilePointer(file, 5, nullptr, FILE_BEGIN), 5u);
  EXPECT_TRUE(SetEndOfFile(file));
  EXPECT_EQ(GetFileSize(file, nullptr), 5u);
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(Contents(path), "hello");
}

TEST_F(FilesTest, WriteThroughOpensForSynchronousWrites) {
  const std::string path = dir_ / "through.dat";
  HANDLE file =
      CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_WRITE_THROUGH, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Find the descriptor of the file and read its open flags.
  bool synchronous = false, found = false;
  // On Linux each entry here is a link to what the descriptor has open, so comparing targets finds
  // the file without knowing how the handle stores its descriptor.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // The error_code overload does not throw for an entry that cannot be read; it gives an empty
    // path, which does not match.
    if (std::filesystem::read_symlink(entry.path(), error) != std::filesystem::path(path)) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key;
    unsigned long flags = 0;
    // Reads word by word up to the "flags:" label. The value after it is in octal, hence std::oct.
    while (info >> key)
      if (key == "flags:" && (info >> std::oct >> flags)) break;
    found = true;
    // Compares against the whole mask. On Linux O_SYNC contains the O_DSYNC bit, so either mode
    // passes.
    synchronous = (flags & O_DSYNC) == O_DSYNC;
  }
  EXPECT_TRUE(found);
  EXPECT_TRUE(synchronous);
  CloseHandle(file);
}

TEST_F(FilesTest, DeletionWaitsForHandlesThatDoNotShareIt) {
  const std::string path = dir_.Write("gone.dat", "x");
  HANDLE file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Deleting counts as an access that open handles must share. This one shares only reading, so
  // the file stays.
  EXPECT_FALSE(DeleteFile(path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  CloseHandle(file);
  file = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    0, nullptr);
  // With FILE_SHARE_DELETE the call succeeds while the handle is open; the name is checked once
  // the handle is closed.
  EXPECT_TRUE(DeleteFile(path.c_str()));
  CloseHandle(file);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(DeleteFile(path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(DeleteFile(dir_.path().c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FilesTest, BadHandlesAndArgumentsGetTheFailureValues) {
  struct NotAHandle {
    char bytes[64] = {};
  } stranger;
  // Three kinds of bad handle: null, the value a failed CreateFile returns, and the address of
  // real memory that no call gave out as a handle.
  const HANDLE bad[] = {nullptr, INVALID_HANDLE_VALUE, &stranger};
  for (HANDLE handle : bad) {
    char buffer[4] = {'k', 'e', 'e', 'p'};
    DWORD done = 7;
    EXPECT_FALSE(ReadFile(handle, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // A refused read must leave the caller's buffer untouched.
    EXPECT_EQ(std::string(buffer, 4), "keep");
    EXPECT_FALSE(WriteFile(handle, "x", 1, &done, nullptr));
    EXPECT_EQ(SetFilePointer(handle, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetFileSize(handle, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    WIN32_FIND_DATA data;
    EXPECT_FALSE(FindNextFile(handle, &data));
    EXPECT_FALSE(FindClose(handle));
  }
  EXPECT_EQ(CreateFile(dir_.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "a directory is no file";
  // A missing parent directory gives the same error as a missing file here, unlike a search, which
  // reports ERROR_PATH_NOT_FOUND.
  EXPECT_EQ(CreateFile((dir_ / "no/such/file").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE writeOnly = CreateFile((dir_ / "w.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  char byte;
  DWORD done = 0;
  // The handle is valid but was opened without GENERIC_READ, so the error is about access and not
  // about the handle.
  EXPECT_FALSE(ReadFile(writeOnly, &byte, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(writeOnly));
  EXPECT_FALSE(CloseHandle(writeOnly)) << "a handle closes once";
}

}  // namespace
