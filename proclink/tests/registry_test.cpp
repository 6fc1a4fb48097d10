/*
 * Covers the registry in normal use: entries and heap blocks shared between processes, name
 * lookup, state changes, and removal at process end. The tests call the library in this process,
 * let a peer do the same in another, and then compare the answers with the raw block and entry
 * lists of the section. The peer's "wait" command holds it still between its printed lines, so the
 * section can be inspected while its entries exist.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/kernel.h>

#include <cstring>

#include "section_fixture.h"

namespace proclinktest {
namespace {

using RegistryTest = SectionTest;

HWND Window(uintptr_t value) { return reinterpret_cast<HWND>(value); }

TEST_F(RegistryTest, TwoProcessesSeeEachOthersEntriesAndBlocks) {
  ASSERT_TRUE(proclink_registerprocess("tester"));
  auto* mine = static_cast<char*>(proclink_allocsharedmemory(64));
  ASSERT_NE(mine, nullptr);
  strcpy(mine, "from the test");

  // The peer frees its block itself after "go", because request blocks have no owner and would
  // outlive it; the three-block check below relies on that.
  Peer peer({"register", "alpha", "count", "TESTER", "alloc", "100", "from the peer", "wait", "free-all",
             "count", "alpha"});
  EXPECT_EQ(peer.ReadLine(), "register 1");
  EXPECT_EQ(peer.ReadLine(), "count 1") << "the peer sees the test's entry";
  EXPECT_EQ(peer.ReadLine(), "alloc ok");
  EXPECT_EQ(peer.ReadLine(), "waiting");

  sComProcessInfo info{};
  ASSERT_TRUE(proclink_getprocessinfo("Alpha", 0, &info));
  EXPECT_EQ(info.dwProcessId, static_cast<DWORD>(peer.pid()));
  EXPECT_EQ(info.dwState, PROCLINK_REGISTERED);
  EXPECT_EQ(info.hWnd, 0u);
  int peerBlocks = 0;
  // A block's data starts 12 bytes after its header, which is where the peer's text lies.
  for (const Block& block : Blocks())
    if (block.inUse && strcmp(reinterpret_cast<char*>(At(block.offset + 12)), "from the peer") == 0)
      ++peerBlocks;
  EXPECT_EQ(peerBlocks, 1) << "the peer's block is in this process's view of the heap";

  peer.Send("go");
  EXPECT_EQ(peer.ReadLine(), "freed");
  EXPECT_EQ(peer.ReadLine(), "count 1");
  EXPECT_EQ(peer.Wait(), 0);
  EXPECT_EQ(proclink_getprocesscount("alpha"), 0) << "the peer's entry left with it";
  std::vector<Block> blocks = Blocks();
  ASSERT_EQ(blocks.size(), 3u) << "only the test's entry and block remain";
  // Entries are placed from the bottom of the heap and requests from the top, so the test's entry
  // is the first block, 12 + 48 = 60 bytes long, with the free space between it and the 64-byte
  // request.
  EXPECT_EQ(blocks[0], (Block{kHeapStart, 12 + kEntrySize, 1}));
  EXPECT_STREQ(mine, "from the test");
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndLongNamesNeverMatch) {
  ASSERT_TRUE(proclink_registerprocess("Editor"));
  ASSERT_TRUE(proclink_registerprocess("Editor"));
  // Only the first eight characters of this name are kept: the lookups below find it as
  // "longname", while the full nine characters match nothing.
  ASSERT_TRUE(proclink_registerprocess("LONGNAME9"));
  struct Case {
    const char* name;
    LONG count;
  } cases[] = {{"editor", 2},    {"EDITOR", 2},   {"Edit", 0}, {"Editors", 0},
               {"LONGNAME9", 0}, {"longname", 1}, {"", 0},     {nullptr, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(proclink_getprocesscount(c.name), c.count) << (c.name ? c.name : "NULL");
  sComProcessInfo info{};
  // The index counts from 0 among the entries of that name, so with two of them 1 is the last
  // valid index and 2 fails. A null info pointer turns the call into a mere test of existence.
  EXPECT_TRUE(proclink_getprocessinfo("editor", 1, &info));
  EXPECT_EQ(info.dwProcessId, GetCurrentProcessId());
  EXPECT_TRUE(proclink_getprocessinfo("editor", 0, nullptr));
  EXPECT_FALSE(proclink_getprocessinfo("editor", 2, &info));
  EXPECT_FALSE(proclink_getprocessinfo("editor", -1, &info));
}

TEST_F(RegistryTest, StatesFollowTheWindowAndTheEndWithTheirTick) {
  EXPECT_FALSE(proclink_registerwindow(Window(7))) << "not registered yet";
  EXPECT_FALSE(proclink_unregisterwindow());
  EXPECT_FALSE(proclink_unregisterprocess());
  win::SetTickCountForTesting(1000);
  ASSERT_TRUE(proclink_registerprocess("states"));
  // The steps run in order on a single entry, each starting from the state the one before it left.
  // Unregistering the window clears the handle, but unregistering the process keeps it, so 0x99 is
  // still there at the end.
  struct Step {
    BOOL (*change)();
    DWORD state;
    DWORD window;
  } steps[] = {
      {[] { return proclink_registerwindow(Window(0x1234)); }, PROCLINK_WINDOWREGISTERED, 0x1234},
      {[] { return proclink_unregisterwindow(); }, PROCLINK_WINDOWUNREGISTERED, 0},
      {[] { return proclink_registerwindow(Window(0x99)); }, PROCLINK_WINDOWREGISTERED, 0x99},
      {[] { return proclink_unregisterprocess(); }, PROCLINK_ENDING, 0x99},
  };
  sComProcessInfo info{};
  ASSERT_TRUE(proclink_getprocessinfo("states", 0, &info));
  EXPECT_EQ(info.dwState, PROCLINK_REGISTERED);
  EXPECT_EQ(info.dwTick, 1000u);
  DWORD tick = 1000;
  for (const Step& step : steps) {
    // The clock moves before each change, so a stale tick would show: the four steps must record
    // 1250, 1500, 1750 and 2000.
    win::AdvanceTickCountForTesting(250);
    tick += 250;
    EXPECT_TRUE(step.change());
    ASSERT_TRUE(proclink_getprocessinfo("states", 0, &info));
    EXPECT_EQ(info.dwState, step.state);
    EXPECT_EQ(info.hWnd, step.window);
    EXPECT_EQ(info.dwTick, tick);
  }
  EXPECT_EQ(proclink_getprocesscount("states"), 1) << "an ending entry still counts";
}

TEST_F(RegistryTest, EveryEntryOfAProcessLeavesWhenItEnds) {
  Peer peer({"register", "twice", "register", "twice", "count", "twice", "wait"});
  EXPECT_EQ(peer.ReadLine(), "register 1");
  EXPECT_EQ(peer.ReadLine(), "register 1");
  EXPECT_EQ(peer.ReadLine(), "count 2") << "registering twice makes two entries";
  EXPECT_EQ(peer.ReadLine(), "waiting");
  EXPECT_EQ(EntriesOf(peer.pid()).size(), 2u);
  peer.Send("end");
  EXPECT_EQ(peer.Wait(), 0);
  EXPECT_EQ(Word(kFirstProcess), 0u);
  // With both entries gone, their blocks have merged with the free space into one block that spans
  // the whole heap.
  EXPECT_EQ(Blocks(), (std::vector<Block>{{kHeapStart, kHeapSize, 0}})) << "nothing is left in the section";
}

TEST(SectionAccessTest, ASectionOthersCanReadIsNotUsed) {
  std::string name = "/corvant-proclink-open-" + std::to_string(getpid());
  int fd = shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // The mode is set with fchmod because the umask could strip the read bits from a mode given to
  // shm_open.
  ASSERT_EQ(fchmod(fd, 0644), 0);
  close(fd);
  setenv("CORVANT_PROCLINK_SECTION", name.c_str(), 1);
  EXPECT_FALSE(proclink_registerprocess("snooped"));
  EXPECT_EQ(proclink_allocsharedmemory(16), nullptr);
  EXPECT_EQ(proclink_getprocesscount("snooped"), 0);
  shm_unlink(name.c_str());
}

}  // namespace
}  // namespace proclinktest
