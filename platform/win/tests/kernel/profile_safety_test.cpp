// Profile writes under concurrent processes, hostile values and file
// states, and list copies into every buffer size.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/kernel.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the bytes unchanged, line ends included; a file that cannot be opened reads as empty
// text.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Names in `dir` other than the ones given.
std::vector<std::string> OtherEntries(const std::string& dir, const std::vector<std::string>& known) {
  std::vector<std::string> others;
  DIR* d = opendir(dir.c_str());
  // If the directory cannot be opened, the loop ends at once and the list is empty.
  while (dirent* e = d ? readdir(d) : nullptr) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isKnown = false;
    for (auto& k : known) isKnown = isKnown || k == name;
    if (!isKnown) others.push_back(name);
  }
  if (d) closedir(d);
  return others;
}

// Runs `body` in a child process, as the ordinary user `uid` when the tests
// run as root (root passes every permission check); its result is the exit status.
int InChild(const std::function<int()>& body, uid_t uid = 65534) {
  pid_t pid = fork();
  if (pid == 0) {
    // The group must change first, since after setuid the process no longer has the right to
    // change it. Status 90 marks a failed switch, apart from the small codes the bodies return.
    if (geteuid() == 0 && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(90);
    // _exit skips exit handlers and the flushing of buffers inherited from the parent, so the
    // child neither repeats test output nor goes on running the tests.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives 100 plus the signal number, for example 109 for signal 9, so a
  // crash cannot pass for success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Gives each test a new directory with the path of a profile file in it. Tests also inspect the
// whole directory, so a helper file left behind by a write is noticed.
class ProfileSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/profile-safety-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // mkdtemp makes the directory private to its owner; a child running as another user must be
    // able to create files here too.
    chmod(dir_.c_str(), 0777);
    path_ = dir_ + "/app.ini";
  }
  void TearDown() override {
    for (auto& name : OtherEntries(dir_, {})) unlink((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
    // As root the file is handed to user 65534, the default user of InChild, so the child works on
    // a file of its own and the mode bits apply to it.
    if (geteuid() == 0) chown(path.c_str(), 65534, 65534);
  }
  std::string dir_, path_;
};

// Sixteen processes each add 40 keys to one file, 640 in all. Each write has to keep what the
// others wrote meanwhile; reading the old text and writing it back without mutual exclusion would
// lose keys.
TEST_F(ProfileSafetyTest, ConcurrentProcessesKeepEveryKey) {
  WriteFile(path_, "[Old]\r\nkept=yes\r\n", 0644);
  constexpr int kWriters = 16, kKeys = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      int failures = 0;
      for (int k = 0; k < kKeys; ++k) {
        std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
        if (!WritePrivateProfileString("Keys", key.c_str(), "v", path_.c_str())) ++failures;
      }
      // The exit status carries the number of failed writes, at most 40, which fits in the eight
      // bits a status has.
      _exit(failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  char value[8];
  int missing = 0;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k) {
      std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      GetPrivateProfileString("Keys", key.c_str(), "", value, sizeof value, path_.c_str());
      if (std::string(value) != "v") ++missing;
    }
  EXPECT_EQ(missing, 0);
  GetPrivateProfileString("Old", "kept", "", value, sizeof value, path_.c_str());
  EXPECT_STREQ(value, "yes");
  // No lock file or temporary file may remain beside the profile.
  EXPECT_EQ(OtherEntries(dir_, {"app.ini"}), std::vector<std::string>{});
}

// Asks for a section list and a key list with every buffer size from one byte to two more than the
// whole list needs, and checks both the contents and the bytes behind the buffer.
TEST_F(ProfileSafetyTest, ListsFitEveryBufferSizeWithoutOverrun) {
  WriteFile(path_, "[Alpha]\r\nk1=1\r\nkey22=2\r\n[B]\r\n[Gamma3]\r\n", 0644);
  struct Listing {
    const char* section;
    // The text contains zeros, so its length is given explicitly; otherwise the string would end
    // at the first one. Alpha, B and Gamma3 take 6, 2 and 7 bytes with their zeros, and the final
    // zero makes 16.
    std::string full;  // every name with its zero, then the list's zero
  } listings[] = {{nullptr, std::string("Alpha\0B\0Gamma3\0\0", 16)},
                  {"Alpha", std::string("k1\0key22\0\0", 10)}};
  for (auto& listing : listings) {
    for (DWORD size = 1; size <= listing.full.size() + 2; ++size) {
      SCOPED_TRACE("size " + std::to_string(size));
      // Sixteen marked bytes follow the size reported to the call, so a write past the end changes
      // one of them.
      std::vector<char> buffer(size + 16, 'X');
      DWORD n = GetPrivateProfileString(listing.section, nullptr, "", buffer.data(), size, path_.c_str());
      for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 'X') << "byte " << i;
      if (size >= listing.full.size()) {
        // The result leaves out only the list's last zero: 15 for the 16-byte section list.
        EXPECT_EQ(n, listing.full.size() - 1);
        EXPECT_EQ(std::string(buffer.data(), n + 1), listing.full);
      } else if (size == 1) {
        EXPECT_EQ(n, 0u);
        EXPECT_EQ(buffer[0], 0);
      } else {
        // A cut list holds size - 2 characters and two zeros.
        EXPECT_EQ(n, size - 2);
        EXPECT_EQ(std::string(buffer.data(), size - 2), listing.full.substr(0, size - 2));
        EXPECT_EQ(buffer[size - 2], 0);
        EXPECT_EQ(buffer[size - 1], 0);
      }
    }
  }
}

TEST_F(ProfileSafetyTest, ValuesWithLineBreaksAreRefused) {
  WriteFile(path_, "[A]\r\nk=1\r\n", 0644);
  // The breaks appear in the value, the key and the section name in turn, since a break in any of
  // them would add lines of its own to the file.
  const char* hostile[][3] = {{"A", "k", "x\r\n[Injected]\r\nevil=1"},
                              {"A", "k", "x\nevil=1"},
                              {"A", "k\r\nevil", "1"},
                              {"A]\n[Injected", "k", "1"}};
  for (auto& args : hostile) {
    // Clearing the error first ensures that the code checked below was set by this call.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString(args[0], args[1], args[2], path_.c_str())) << args[2];
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(ReadText(path_), "[A]\r\nk=1\r\n");
}

// 4294967297 is 2 to the 32nd plus 1 and would wrap to 1; the result must stop at the largest
// signed 32-bit value instead, and at the smallest for the negative number. The function returns
// an unsigned type, so -7 shows only after a cast.
TEST_F(ProfileSafetyTest, IntegersBeyondThirtyTwoBitsGiveTheNearestValue) {
  WriteFile(path_, "[N]\r\nbig=4294967297\r\nhuge=99999999999999999999999\r\nlow=-4294967297\r\nok=-7\r\n",
            0644);
  EXPECT_EQ(GetPrivateProfileInt("N", "big", 0, path_.c_str()), 0x7FFFFFFFu);
  EXPECT_EQ(GetPrivateProfileInt("N", "huge", 0, path_.c_str()), 0x7FFFFFFFu);
  EXPECT_EQ(GetPrivateProfileInt("N", "low", 0, path_.c_str()), 0x80000000u);
  EXPECT_EQ(static_cast<INT>(GetPrivateProfileInt("N", "ok", 0, path_.c_str())), -7);
}

TEST_F(ProfileSafetyTest, FileStatesGiveTheResultAndLeaveTheFile) {
  const std::string original = "[A]\r\nk=old\r\n[B]\r\nother=1\r\n";
  const std::string updated = "[A]\r\nk=new\r\n[B]\r\nother=1\r\n";
  // Each row gives a file state with the expected result and error. A file that may be written but
  // not read (0200) is refused like a read-only one. The text is 26 bytes long before and after
  // the change, so a limit of 16 stops any full rewrite.
  struct State {
    const char* name;
    mode_t mode;
    bool link;         // written through a symbolic link to the file
    rlim_t sizeLimit;  // a file size limit standing for a full disk; 0 for none
    bool written;
    DWORD error;
  } states[] = {
      {"0600", 0600, false, 0, true, 0},
      {"0444", 0444, false, 0, false, ERROR_ACCESS_DENIED},
      {"0200", 0200, false, 0, false, ERROR_ACCESS_DENIED},
      {"link", 0640, true, 0, true, 0},
      {"full disk", 0644, false, 16, false, ERROR_DISK_FULL},
  };
  for (auto& state : states) {
    SCOPED_TRACE(state.name);
    WriteFile(path_, original, state.mode);
    std::string target = path_;
    if (state.link) {
      target = dir_ + "/link.ini";
      unlink(target.c_str());
      // The link target is relative, so it resolves to the profile in the same directory.
      ASSERT_EQ(symlink("app.ini", target.c_str()), 0);
    }
    // The child takes the file size limit and the change of user with it when it exits, so neither
    // affects the next row.
    int status = InChild([&] {
      if (state.sizeLimit) {
        // Exceeding the limit normally kills the process with this signal; when it is ignored, the
        // write fails with an error that the function can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{state.sizeLimit, state.sizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      SetLastError(0);
      BOOL ok = WritePrivateProfileString("A", "k", "new", target.c_str());
      // Status 1 means a wrong result and 2 a wrong error code, which tells the two apart when the
      // parent's check fails.
      if (ok != (state.written ? TRUE : FALSE)) return 1;
      if (!ok && GetLastError() != state.error) return 2;
      return 0;
    });
    EXPECT_EQ(status, 0);
    struct stat after {};
    // lstat does not follow links, so it would show if the file itself had been replaced by one.
    ASSERT_EQ(lstat(path_.c_str(), &after), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 07777, state.mode);
    if (geteuid() == 0) {
      EXPECT_EQ(after.st_uid, 65534u);
    }
    // Makes the file readable for the comparison and writable for the next row, whatever mode this
    // row gave it; the mode was checked just before.
    chmod(path_.c_str(), 0600);
    EXPECT_EQ(ReadText(path_), state.written ? updated : original);
    if (state.link) {
      struct stat link {};
      ASSERT_EQ(lstat(target.c_str(), &link), 0);
      // Writing through the link must change its target and leave the link a link.
      EXPECT_TRUE(S_ISLNK(link.st_mode));
    }
    EXPECT_EQ(OtherEntries(dir_, {"app.ini", "link.ini"}), std::vector<std::string>{});
    unlink((dir_ + "/link.ini").c_str());
  }
}

TEST_F(ProfileSafetyTest, FileOfAnotherOwnerKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a file of another user";
  std::ofstream(path_, std::ios::binary) << "[A]\r\nk=old\r\n";
  chown(path_.c_str(), 65534, 65534);
  // Everyone may write the file, which lets the child with user 65533 change it without owning it.
  chmod(path_.c_str(), 0666);
  // Root writes it: the file keeps its owner.
  ASSERT_TRUE(WritePrivateProfileString("A", "k", "root", path_.c_str()));
  struct stat after {};
  stat(path_.c_str(), &after);
  EXPECT_EQ(after.st_uid, 65534u);
  // Another ordinary user may write it but cannot give a new file its owner.
  std::string path = path_;
  int status =
      InChild([&] { return WritePrivateProfileString("A", "k", "other", path.c_str()) ? 0 : 1; }, 65533);
  EXPECT_EQ(status, 0);
  stat(path_.c_str(), &after);
  // A file created by the child would belong to 65533, so the old owner shows that the existing
  // file was written and not replaced.
  EXPECT_EQ(after.st_uid, 65534u);
  EXPECT_EQ(after.st_mode & 07777, 0666u);
  EXPECT_EQ(ReadText(path_), "[A]\r\nk=other\r\n");
}

}  // namespace
