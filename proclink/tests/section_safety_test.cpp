// A section left torn by a killed process, damaged, or shared with a
// forked child: the heap is mended, walks end, and a section that does not
// pass is refused.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/process.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "section_fixture.h"

namespace proclinktest {
namespace {

using SectionSafetyTest = SectionTest;

// One past the last heap byte, 0x100030; the layout words begin at this same offset.
constexpr uint32_t kHeapEnd = kHeapStart + kHeapSize;
constexpr uint32_t kLayout = 0x100030;
constexpr uint32_t kProcessLockHolder = 0x100038;

struct Header {
  uint32_t at, next, size, inUse;
};

// A process id that has ended.
int EndedPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  // Without this wait the child would remain a zombie and its id would still exist.
  waitpid(pid, nullptr, 0);
  return pid;
}

// Each state is the heap as a kill between two stores of a split or a free would leave it. Mending
// keeps a block whose header still fits exactly into the gap and otherwise falls back to the
// larger free block, merging free neighbours.
TEST_F(SectionSafetyTest, ATornHeapIsMendedWhenItsLockIsTakenBack) {
  // Both offsets belong to a 72-byte block, header included: top is where it starts when cut from
  // the end of the heap, rest is what follows it when cut from the start.
  const uint32_t top = kHeapEnd - 72, rest = kHeapStart + 72;
  struct Torn {
    const char* what;
    std::vector<Header> headers;
    std::vector<Block> mended;
  } states[] = {
      {"top split, killed before the free block's link",
       {{kHeapStart, 0, kHeapSize - 72, 0}, {top, 0, 72, 1}},
       {{kHeapStart, kHeapSize - 72, 0}, {top, 72, 1}}},
      {"top split, link stored before the size",
       {{kHeapStart, top, kHeapSize, 0}, {top, 0, 72, 1}},
       {{kHeapStart, kHeapSize, 0}}},
      {"bottom split, killed before the link",
       {{kHeapStart, 0, 72, 0}, {rest, 0, kHeapSize - 72, 0}},
       {{kHeapStart, kHeapSize, 0}}},
      {"bottom split, killed before the in-use flag",
       {{kHeapStart, rest, 72, 0}, {rest, 0, kHeapSize - 72, 0}},
       {{kHeapStart, kHeapSize, 0}}},
      {"free, killed after the in-use flag",
       {{kHeapStart, rest, 72, 0}, {rest, top, kHeapSize - 144, 1}, {top, 0, 72, 0}},
       {{kHeapStart, 72, 0}, {rest, kHeapSize - 144, 1}, {top, 72, 0}}},
      {"free, merged size stored before the link",
       {{kHeapStart, rest, kHeapSize, 0}, {rest, 0, kHeapSize - 72, 0}},
       {{kHeapStart, kHeapSize, 0}}},
  };
  const int dead = EndedPid();
  // In the first state the free block ends at top but links to nothing; the header found there
  // fills the last 72 bytes exactly, so it is linked in again, still in use. In the second the
  // free block's size already covers the whole heap, so the link to top is dropped and that block
  // is absorbed.
  for (const Torn& state : states) {
    SCOPED_TRACE(state.what);
    for (const Header& h : state.headers) {
      Word(h.at) = h.next;
      Word(h.at + 4) = h.size;
      Word(h.at + 8) = h.inUse;
    }
    // A lock word naming an ended process is what makes the next caller take the lock back and
    // mend the heap.
    Word(kHeapLock) = static_cast<uint32_t>(dead);
    // Called only because it takes the heap lock; the size it returns does not matter here.
    proclink_getmaxfreesizesharedmemory();
    EXPECT_EQ(Word(kHeapLock), 0u);
    std::vector<Block> blocks = Blocks();
    EXPECT_EQ(blocks, state.mended);
    // The mended heap serves and frees a block.
    void* block = proclink_allocsharedmemory(20);
    ASSERT_NE(block, nullptr);
    proclink_endcallprocedure(0, block);
    // The freed block must merge back completely, leaving exactly the list that was there before
    // it was allocated.
    EXPECT_EQ(Blocks(), blocks);
  }
}

TEST_F(SectionSafetyTest, ADamagedHeapIsRebuiltAroundTheLiveProcessesEntries) {
  ASSERT_TRUE(proclink_registerprocess("live"));
  {
    Peer victim({"register", "victim", "wait"});
    EXPECT_EQ(victim.ReadLine(), "register 1");
    EXPECT_EQ(victim.ReadLine(), "waiting");
    victim.Kill();
  }
  std::vector<Block> blocks = Blocks();
  // Two entries and the free rest: the killed process's entry is still there, as no lookup has run
  // that would have removed it.
  ASSERT_EQ(blocks.size(), 3u);
  // The free block after the two entries claims far more than the heap.
  Word(blocks[2].offset + 4) = 0x7FFFFFF0;
  // Only the live entry's 60 bytes stay in use, so the largest request is 1048576 - 60 - 12 =
  // 1048504 bytes.
  EXPECT_EQ(proclink_getmaxfreesizesharedmemory(), kHeapSize - (12 + kEntrySize) - 12);
  EXPECT_EQ(Blocks(), (std::vector<Block>{{kHeapStart, 12 + kEntrySize, 1},
                                          {kHeapStart + 12 + kEntrySize, kHeapSize - 12 - kEntrySize, 0}}));
  // The counts come after the heap checks, because a lookup removes dead entries itself and would
  // hide whether the rebuild had dropped the victim's.
  EXPECT_EQ(proclink_getprocesscount("live"), 1);
  EXPECT_EQ(proclink_getprocesscount("victim"), 0) << "the dead process's entry was not kept";
}

// The child inherits the parent's mapping and whatever the library remembers about the process,
// yet its entries must carry its own id, and its end must leave the parent's entry alone.
TEST_F(SectionSafetyTest, AChildForkedWithoutExecActsAsItself) {
  ASSERT_TRUE(proclink_registerprocess("parent"));
  pid_t child = fork();
  if (child == 0) {
    // Registers under its own id, then ends the ordinary way, which removes
    // its own entries only.
    bool ok = proclink_registerprocess("child") && proclink_getprocesscount("child") == 1;
    // exit, unlike _exit, runs the exit handlers, and so the library's own cleanup in the child.
    exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(proclink_getprocesscount("parent"), 1);
  EXPECT_EQ(proclink_getprocesscount("child"), 0);

  child = fork();
  if (child == 0) {
    proclink_registerprocess("killed");
    _exit(0);  // as if killed: no unload
  }
  waitpid(child, nullptr, 0);
  // The entries are read raw before any count, since counting "killed" removes the dead child's
  // entry.
  EXPECT_EQ(EntriesOf(child).size(), 1u) << "the entry names the child";
  EXPECT_EQ(EntriesOf(getpid()).size(), 1u);
  EXPECT_EQ(proclink_getprocesscount("killed"), 0) << "the child's end is seen";
  EXPECT_EQ(proclink_getprocesscount("parent"), 1);
}

// The moment of the kill cannot be chosen, so the test repeats until one lands while the child
// holds the heap lock, then checks whose id the lock word names and that the heap recovers.
TEST_F(SectionSafetyTest, AForkedChildKilledInTheHeapLockLeavesItsOwnIdInIt) {
  ASSERT_TRUE(proclink_registerprocess("parent"));
  for (int attempt = 0; attempt < 200; ++attempt) {
    pid_t child = fork();
    if (child == 0) {
      for (;;) proclink_endcallprocedure(0, proclink_allocsharedmemory(16));
    }
    // The delay grows from 2 ms to 21.9 ms over the attempts, so the kills fall at different
    // points of the child's loop.
    usleep(2000 + attempt * 100);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    uint32_t holder = Word(kHeapLock);
    // The lock was free at the kill. The child may still have left a 28-byte block behind, but 200
    // of those take only 5600 bytes of the heap.
    if (holder == 0) continue;
    EXPECT_EQ(holder, static_cast<uint32_t>(child)) << "not the parent's id";
    // The lock of the dead child is taken back and the heap mended.
    EXPECT_EQ(proclink_getprocesscount("parent"), 1);
    void* block = proclink_allocsharedmemory(16);
    EXPECT_NE(block, nullptr);
    proclink_endcallprocedure(0, block);
    EXPECT_EQ(Word(kHeapLock), 0u);
    std::vector<Block> blocks = Blocks();
    ASSERT_FALSE(blocks.empty());
    // Blocks of killed children may remain, so the exact list is unknown; what must hold is that
    // the last block ends at the end of the heap.
    EXPECT_EQ(blocks.back().offset + blocks.back().size, kHeapEnd) << "the blocks cover the heap";
    return;
  }
  // Missing the lock every time says nothing about the library, so the test is skipped instead of
  // failed.
  GTEST_SKIP() << "no kill fell inside the heap lock";
}

// The 32-bit field at `offset` of a section mapped at `base`.
uint32_t& Field(uint8_t* base, uint32_t offset) { return *reinterpret_cast<uint32_t*>(base + offset); }

// Damages one field at a time and starts a new process on the section. That process must either
// refuse it or work with it, and neither it nor this process, which mapped the section earlier,
// may hang or crash.
TEST_F(SectionSafetyTest, ACorruptSectionIsRefusedOrHeldWithinBounds) {
  // This peer never registers; it only provides the id of a running process for the lock case.
  Peer live({"wait"});
  ASSERT_EQ(live.ReadLine(), "waiting");
  ASSERT_TRUE(proclink_registerprocess("self"));
  // An entry's offset is that of its data, 12 bytes past its block header. Adding the 48 bytes of
  // the entry therefore gives the header of the next block, and 4 more its size, which the
  // oversized case overwrites.
  const uint32_t entry = Word(kFirstProcess);
  struct Corruption {
    const char* what;
    void (*apply)(uint8_t* base, uint32_t entry, int livePid);
    const char* peerSays;  // what a process mapping the section answers to "register"
  } cases[] = {
      {"an entry whose next is itself", [](uint8_t* b, uint32_t e, int) { Field(b, e) = e; }, "register 0"},
      {"a list link outside the section", [](uint8_t* b, uint32_t e, int) { Field(b, e) = 0xFFFFFF00; },
       "register 0"},
      {"a lock naming a live process with no holder record",
       [](uint8_t* b, uint32_t, int pid) {
         Field(b, kProcessLock) = static_cast<uint32_t>(pid);
         *reinterpret_cast<uint64_t*>(b + kProcessLockHolder) = 0;
       },
       "register 1"},
      {"an oversized block size",
       [](uint8_t* b, uint32_t e, int) { Field(b, e + kEntrySize + 4) = 0xFFFFFFF0; }, "register 1"},
      {"another layout", [](uint8_t* b, uint32_t, int) { Field(b, kLayout + 4) ^= 1; }, "register 0"},
      {"a pending block beyond the heap",
       [](uint8_t* b, uint32_t, int) { Field(b, kPendingBlock) = kHeapEnd + 64; }, "register 0"},
      {"a heap flag that is no flag", [](uint8_t* b, uint32_t, int) { Field(b, 0x28) = 7; }, "register 0"},
  };
  // The copy runs from the start of the section to 0x100050, just past the 8-byte heap lock holder
  // at 0x100048, so it includes the heap, the layout words and both holder records.
  const std::vector<uint8_t> sound(base_, base_ + kLayout + 8 + 24);
  for (const Corruption& c : cases) {
    SCOPED_TRACE(c.what);
    // Restoring the copy undoes the previous damage and whatever the previous peer changed.
    // Nothing else is writing then: that peer has been waited for and the live one is blocked on
    // its input.
    std::copy(sound.begin(), sound.end(), base_);
    c.apply(base_, entry, live.pid());
    auto started = std::chrono::steady_clock::now();
    Peer peer({"register", "peer"});
    EXPECT_EQ(peer.ReadLine(), c.peerSays);
    // A refusal shows only in the printed 0; the peer must still end normally, so a crash on the
    // damaged data would fail here.
    EXPECT_EQ(peer.Wait(), 0);
    // This process, which mapped the section before, is not held either.
    EXPECT_LE(proclink_getprocesscount("self"), 1);
    // The limit covers the peer's whole run and this process's own lookup, so a walk caught in a
    // circle or an endless wait for the lock is caught.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  }
}

}  // namespace
}  // namespace proclinktest
