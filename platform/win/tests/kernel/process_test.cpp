/*
 * Checks command line splitting and the life of child processes: start, identification by id and
 * start time, termination and failure. Splitting is tested alone first, then through a real child
 * whose quoted argument must arrive whole. The process tests poll, because a child works and ends
 * at its own pace.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/kernel.h>
#include <win/process.h>

#include <string>
#include <vector>

namespace {

// The splitter writes the words one after another, each with its own zero, so the pointer advances
// by word length plus one. A count of -1 leaves the result empty.
std::vector<std::string> Split(const char* line) {
  char buffer[256];
  int count = win::SplitCommandLine(line, buffer, sizeof buffer);
  std::vector<std::string> words;
  const char* p = buffer;
  for (int i = 0; i < count; ++i, p += strlen(p) + 1) words.emplace_back(p);
  return words;
}

TEST(ProcessTest, CommandLineSplitsWithWindowsQuoting) {
  // Two backslashes before a quote give one backslash, and the quote still opens a quoted run; one
  // backslash makes the quote literal. Backslashes elsewhere stay as they are, and an empty pair
  // of quotes is an empty word.
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"prog a  b", {"prog", "a", "b"}},
      {"  \"/opt/my tools/prog\" x", {"/opt/my tools/prog", "x"}},
      {"p a\\\\\"b c\"", {"p", "a\\b c"}},
      {"p a\\\"b", {"p", "a\"b"}},
      {"p C:\\dir\\x", {"p", "C:\\dir\\x"}},
      {"p \"\"", {"p", ""}},
      {"p ;rm -rf $HOME", {"p", ";rm", "-rf", "$HOME"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.words) << c.line;
  char tiny[4];
  // The word needs five bytes with its zero, so four are too few.
  EXPECT_EQ(win::SplitCommandLine("abcd", tiny, sizeof tiny), -1);
}

TEST(ProcessTest, StartsWithoutShellAndTerminatesByHandle) {
  std::string dir = std::string(win::WindowsDirectory()) + "/spawn";
  mkdir(dir.c_str(), 0700);
  std::string name = dir + "/a b;touch injected";
  char line[] = "touch \"a b;touch injected\"";
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcess(nullptr, line, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                            dir.c_str(), nullptr, &info));
  EXPECT_TRUE(CloseHandle(info.hThread));
  // Waits up to two seconds, 200 times 10 ms, for the child to create its file.
  for (int i = 0; i < 200 && access(name.c_str(), F_OK) != 0; ++i) usleep(10000);
  EXPECT_EQ(access(name.c_str(), F_OK), 0) << "the quoted argument reaches the program whole";
  // A shell would split at the semicolon and create this second file in the child's working
  // directory.
  EXPECT_NE(access((dir + "/injected").c_str(), F_OK), 0) << "no shell interprets the line";
  EXPECT_TRUE(CloseHandle(info.hProcess));

  char sleeper[] = "sleep 30";
  ASSERT_TRUE(CreateProcess(nullptr, sleeper, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  uint64_t start = 0;
  // Process ids are reused, so the id is paired with the start time to name one process.
  ASSERT_TRUE(win::ProcessStartTime(info.dwProcessId, &start));
  EXPECT_TRUE(win::IsSameProcessRunning(info.dwProcessId, start));
  EXPECT_FALSE(win::IsSameProcessRunning(info.dwProcessId, start + 1))
      << "another start time is another process";
  EXPECT_EQ(win::OpenProcessStartedAt(info.dwProcessId, start + 1), nullptr);
  HANDLE opened = win::OpenProcessStartedAt(info.dwProcessId, start);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(TerminateProcess(opened, 0));
  for (int i = 0; i < 200 && win::IsSameProcessRunning(info.dwProcessId, start); ++i) usleep(10000);
  EXPECT_FALSE(win::IsSameProcessRunning(info.dwProcessId, start));
  EXPECT_FALSE(TerminateProcess(opened, 0)) << "an ended process cannot be ended again";
  EXPECT_TRUE(CloseHandle(opened));
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
}

TEST(ProcessTest, MissingProgramAndProcessFail) {
  char line[] = "no-such-program-anywhere x";
  PROCESS_INFORMATION info{};
  EXPECT_FALSE(CreateProcess(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0), nullptr);
  // Linux never gives out an id this high, so there is no process to find.
  EXPECT_FALSE(win::ProcessStartTime(0x7FFFFFF0u, nullptr));
}

}  // namespace
