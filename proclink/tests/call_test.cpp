/*
 * Runs calls and unique registrations end to end, with this process as the caller and either a
 * peer program or this process itself as the target. Peers report the result of their commands
 * through a pipe-like line reader or a report file, and the tests wait for those lines before they
 * rely on a peer's state. The outcome is then checked in the section's words, the heap's block
 * list and the fate of the peer process. Tests with long waits set the tick count, so that a
 * minute passes at once.
 */
#include <sys/wait.h>
#include <unistd.h>
#include <win/kernel.h>
#include <win/user.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "section_fixture.h"

namespace proclinktest {
namespace {

// Calls from this process, with a main window of its own.
class CallTest : public SectionTest {
 protected:
  void SetUp() override {
    SectionTest::SetUp();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &DefWindowProc;
    windowClass.hInstance = GetModuleHandle(nullptr);
    windowClass.lpszClassName = "CallTest";
    RegisterClass(&windowClass);
    window_ = CreateWindow("CallTest", "caller", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                           GetModuleHandle(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
    report_ = std::string(win::WindowsDirectory()) + "/peer-report.txt";
    // A report left by an earlier test would satisfy ReportLines before the new peer has written
    // anything.
    unlink(report_.c_str());
  }
  void TearDown() override {
    DestroyWindow(window_);
    SectionTest::TearDown();
  }

  void RegisterWithWindow(const char* name) {
    ASSERT_TRUE(proclink_registerprocess(name));
    ASSERT_TRUE(proclink_registerwindow(window_));
  }

  char* Request(const char* text) {
    auto* block = static_cast<char*>(proclink_allocsharedmemory(64));
    // The copy is unchecked, so a text and its ending zero must fit the 64 bytes.
    if (block) strcpy(block, text);
    return block;
  }

  bool InUse(const void* data) const {
    for (const Block& block : Blocks())
      if (block.offset + 12 == OffsetOf(data)) return block.inUse != 0;
    return false;
  }

  // The report file's lines once it has `count` of them (or after 20 s).
  std::vector<std::string> ReportLines(size_t count) const {
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) {
      // Each try reads the file from its start, so lines from the last try must go or they would
      // count twice. After the last try the lines found so far are returned, and the caller's
      // comparison shows what is missing.
      lines.clear();
      std::ifstream file(report_);
      for (std::string line; std::getline(file, line);) lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return lines;
  }

  // Waits until no entry of `name` is left.
  bool Gone(const char* name) const {
    // Counting also removes the entries of ended processes, so a peer that leaves its entry behind
    // still disappears from the count.
    for (int i = 0; i < 400 && proclink_getprocesscount(name) > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return proclink_getprocesscount(name) == 0;
  }

  std::string PeerLine(const std::string& commands) const {
    return std::string(PROCLINK_PEER) + " report " + report_ + " " + commands;
  }

  HWND window_ = nullptr;
  std::string report_;
};

TEST_F(CallTest, ACallStartsAMissingTargetWaitsForItsWindowAndDelivers) {
  RegisterWithWindow("tester");
  char* block = Request("open order 42");
  ASSERT_NE(block, nullptr);
  // The sleep between registering and opening the window makes the call meet a target that is
  // listed but cannot yet receive a message.
  std::string line = PeerLine("register proclink sleep 600 window serve 1");
  ASSERT_TRUE(proclink_callapplication(line.c_str(), block, 0));
  EXPECT_STREQ(reinterpret_cast<char*>(At(kCallerName)), "tester");

  std::vector<std::string> lines = ReportLines(4);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "register 1");
  EXPECT_EQ(lines[1], "window 1 1");
  EXPECT_EQ(lines[2], "serving");
  EXPECT_EQ(lines[3], "call tester " + std::to_string(OffsetOf(block)) + " open order 42")
      << "the target reads the request at the same offset of its own mapping";
  ASSERT_TRUE(Gone("proclink"));
  EXPECT_EQ(Word(kCallPending), 0u) << "the target ended the call";
  EXPECT_EQ(Word(kPendingBlock), 0u);
  EXPECT_FALSE(InUse(block));
  // The two blocks are this entry and one free block. More would be listed if the freed request
  // and the peer's entry had not merged with the free space around them.
  EXPECT_EQ(Blocks().size(), 2u) << "only this process's entry is left";
}

TEST_F(CallTest, ACallThatCannotBeMadeKeepsTheBlock) {
  char* block = Request("kept");
  ASSERT_NE(block, nullptr);
  std::string line = PeerLine("register proclink window serve 1");
  // Each attempt meets one more condition than the last: first no entry, then an entry without a
  // window, then both but a program that cannot start. Thus each failure has its own cause.
  EXPECT_FALSE(proclink_callapplication(line.c_str(), block, 0)) << "the caller is not registered";
  ASSERT_TRUE(proclink_registerprocess("tester"));
  EXPECT_FALSE(proclink_callapplication(line.c_str(), block, 0)) << "the caller has no window";
  ASSERT_TRUE(proclink_registerwindow(window_));
  EXPECT_FALSE(proclink_callapplication("/no/such/program --x", block, 0)) << "the target cannot start";
  EXPECT_TRUE(InUse(block));
  EXPECT_EQ(Word(kCallPending), 0u);
  int local = 0;
  EXPECT_FALSE(proclink_callapplication(line.c_str(), &local, 0)) << "not a block of the shared heap";
  EXPECT_EQ(proclink_getprocesscount("proclink"), 0) << "nothing was started";
  // No call is pending at this point, yet ending one still frees the block passed to it.
  proclink_endcallprocedure(0, block);
  EXPECT_FALSE(InUse(block)) << "the caller frees a block whose call failed";
}

TEST_F(CallTest, ATargetThatNeverRegistersAWindowGetsNothingAndTheBlockIsFreed) {
  RegisterWithWindow("tester");
  // The target is listed before the call, so the call has an entry to wait on, but its window
  // never comes.
  Peer target({"register", "proclink", "wait"});
  ASSERT_EQ(target.ReadLine(), "register 1");
  ASSERT_EQ(target.ReadLine(), "waiting");
  char* block = Request("never read");
  win::SetTickCountForTesting(5000);  // the minute of waiting passes at once
  EXPECT_FALSE(proclink_callapplication(PROCLINK_PEER, block, 0));
  // 240 waits of 250 ms make 60000 ms, so a clock set to 5000 must read at least 65000.
  EXPECT_GE(GetTickCount(), 5000u + 240 * 250) << "it waited the whole minute";
  EXPECT_FALSE(InUse(block));
  EXPECT_EQ(Word(kCallPending), 0u);
  // Signal 0 delivers nothing and only tests that the process exists.
  EXPECT_EQ(kill(target.pid(), 0), 0) << "the target is left running";
}

TEST_F(CallTest, ATargetClosingItsWindowIsEndedAfterTenSeconds) {
  RegisterWithWindow("tester");
  // After these commands the peer is alive and listed, but in the window-unregistered state.
  Peer closing({"register", "proclink", "window", "unregisterwindow", "wait"});
  ASSERT_EQ(closing.ReadLine(), "register 1");
  ASSERT_EQ(closing.ReadLine(), "window 1 1");
  ASSERT_EQ(closing.ReadLine(), "unregisterwindow 1");
  ASSERT_EQ(closing.ReadLine(), "waiting");
  char* block = Request("for a new instance");
  win::SetTickCountForTesting(5000);
  // The replacement registers and ends; with the set clock the call does not
  // wait for it, so the call fails and frees the block.
  std::string line = PeerLine("register proclink");
  EXPECT_FALSE(proclink_callapplication(line.c_str(), block, 0));
  int status = 0;
  // Waiting also collects the exit status, which tells an end by signal from a normal exit.
  ASSERT_EQ(waitpid(closing.pid(), &status, 0), closing.pid());
  EXPECT_TRUE(WIFSIGNALED(status)) << "the closing instance was ended";
  EXPECT_FALSE(InUse(block));
  EXPECT_EQ(ReportLines(1), std::vector<std::string>{"register 1"}) << "a new instance was started";
}

TEST_F(CallTest, ALateEndOfADroppedCallLeavesTheNewerCallPending) {
  RegisterWithWindow("selfcall");
  char* first = Request("first");
  char* second = Request("second");
  win::SetTickCountForTesting(1000);
  // This process is its own target and does not read its messages yet, so the first call is still
  // pending when the second one is made.
  ASSERT_TRUE(proclink_callapplication("selfcall", first, 0));
  EXPECT_EQ(Word(kPendingBlock), OffsetOf(first));
  ASSERT_TRUE(proclink_callapplication("selfcall", second, 0)) << "the first call is dropped after 10 s";
  // The clock started at 1000, and the second call waits 10000 ms before it drops the first.
  EXPECT_GE(GetTickCount(), 11000u);
  EXPECT_EQ(Word(kPendingBlock), OffsetOf(second));
  EXPECT_TRUE(InUse(first)) << "the dropped call's block stays with its target";

  std::vector<MSG> calls;
  MSG msg;
  // The messages are taken from the queue without being dispatched, so that the test itself
  // decides when each call ends.
  while (PeekMessage(&msg, window_, PROCLINK_CALLMESSAGE, PROCLINK_CALLMESSAGE, PM_REMOVE))
    calls.push_back(msg);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_STREQ(reinterpret_cast<char*>(calls[0].wParam), "selfcall");
  EXPECT_EQ(reinterpret_cast<char*>(calls[0].lParam), first);
  EXPECT_EQ(reinterpret_cast<char*>(calls[1].lParam), second);

  // The pending block is now the second one, so ending the first call may free its own block but
  // must leave the pending words alone.
  proclink_endcallprocedure(calls[0].wParam, reinterpret_cast<LPVOID>(calls[0].lParam));
  EXPECT_FALSE(InUse(first));
  EXPECT_EQ(Word(kCallPending), 1u);
  EXPECT_EQ(Word(kPendingBlock), OffsetOf(second));
  proclink_endcallprocedure(calls[1].wParam, reinterpret_cast<LPVOID>(calls[1].lParam));
  EXPECT_EQ(Word(kCallPending), 0u);
  EXPECT_EQ(Word(kPendingBlock), 0u);
  EXPECT_FALSE(InUse(second));
}

TEST_F(CallTest, ASecondUniqueInstanceIsRefusedAndPingsTheFirst) {
  Peer first({"unique", "solo", "window", "serve", "1"});
  ASSERT_EQ(first.ReadLine(), "unique 1");
  ASSERT_EQ(first.ReadLine(), "window 1 1");
  ASSERT_EQ(first.ReadLine(), "serving");
  // The other spelling shows that names match regardless of case.
  EXPECT_FALSE(proclink_registeruniqueprocess("SOLO"));
  EXPECT_EQ(first.ReadLine(), "ping") << "the first instance's window got the call message without a request";
  // The peer must have ended before the next registration, which can then remove its entry as dead
  // instead of being refused again.
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_TRUE(proclink_registeruniqueprocess("solo")) << "no instance is left";
  EXPECT_EQ(proclink_getprocesscount("solo"), 1);
}

TEST_F(CallTest, AUniqueInstanceEndingForLongIsEndedOnlyWhileItIsThatProcess) {
  struct Case {
    const char* name;
    DWORD endingFor;
    bool sameProcess;
    bool ended;
  } cases[] = {
      {"ender1", 5000, true, false},    // ending for 10 s or less: not counted, left alone
      {"ender2", 20000, true, true},    // ending for longer: ended
      {"ender3", 20000, false, false},  // its id now names another process: never ended
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Peer ending({"unique", c.name, "unregister", "wait"});
    ASSERT_EQ(ending.ReadLine(), "unique 1");
    ASSERT_EQ(ending.ReadLine(), "unregister 1");
    ASSERT_EQ(ending.ReadLine(), "waiting");
    std::vector<uint32_t> entries = EntriesOf(ending.pid());
    ASSERT_EQ(entries.size(), 1u);
    // Offset 28 is the entry's tick, moved back to fake the time spent ending. Unsigned arithmetic
    // keeps the difference right even when the tick count is smaller than `endingFor`.
    Word(entries[0] + 28) = GetTickCount() - c.endingFor;
    // Offset 40 is the low half of the start time; changing it makes the entry describe a
    // different process with the same id.
    if (!c.sameProcess) Word(entries[0] + 40) += 1;
    EXPECT_TRUE(proclink_registeruniqueprocess(c.name));
    if (c.ended) {
      int status = 0;
      ASSERT_EQ(waitpid(ending.pid(), &status, 0), ending.pid());
      EXPECT_TRUE(WIFSIGNALED(status));
    } else {
      EXPECT_EQ(kill(ending.pid(), 0), 0);
      // A recent ending keeps its entry beside the new one, while an entry with the wrong start
      // time is removed although the peer lives on.
      EXPECT_EQ(EntriesOf(ending.pid()).size(), c.sameProcess ? 1u : 0u);
      ending.Kill();
    }
    // This process keeps its entry from every round, so the case at index 2 expects three.
    EXPECT_EQ(EntriesOf(getpid()).size(), &c - cases + 1u) << "this process registered " << c.name;
  }
}

}  // namespace
}  // namespace proclinktest
