/*
 * Checks that entries and locks left by processes that are gone are cleaned up by the next call
 * that meets them. Peers supply real live and ended process ids, and the tests write lock words,
 * holder records and start times straight into the section to imitate what was left behind. A
 * process counts as the same one only if its id and its start time both agree.
 */
#include <signal.h>
#include <win/process.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "section_fixture.h"

namespace proclinktest {
namespace {

using RecoveryTest = SectionTest;

constexpr uint32_t kProcessLockHolder = 0x100038;

// Packs a holder record: the id in the high 32 bits, the low 32 bits of the start time below it.
// Id 5 with start time 7 gives 0x0000000500000007.
uint64_t Holder(int pid, uint64_t startTime) {
  return (static_cast<uint64_t>(pid) << 32) | static_cast<uint32_t>(startTime);
}

uint64_t StartTimeOf(int pid) {
  uint64_t start = 0;
  win::ProcessStartTime(static_cast<DWORD>(pid), &start);
  return start;
}

TEST_F(RecoveryTest, AKilledProcessesEntryIsRemovedWhenFound) {
  Peer peer({"register", "victim", "alloc", "32", "request", "wait"});
  EXPECT_EQ(peer.ReadLine(), "register 1");
  EXPECT_EQ(peer.ReadLine(), "alloc ok");
  EXPECT_EQ(peer.ReadLine(), "waiting");
  EXPECT_EQ(proclink_getprocesscount("victim"), 1);
  peer.Kill();
  EXPECT_EQ(proclink_getprocesscount("victim"), 0);
  std::vector<Block> blocks = Blocks();
  ASSERT_EQ(blocks.size(), 2u) << "the entry's block is free again and merged";
  // The request took 32 bytes plus a 12-byte header, 44 in all, from the top of the heap;
  // everything below it is free again.
  EXPECT_EQ(blocks[0], (Block{kHeapStart, kHeapSize - 44, 0}));
  EXPECT_EQ(blocks[1].inUse, 1u) << "a request block has no owner and stays";
}

TEST_F(RecoveryTest, AnEntryWhoseStartTimeDiffersIsNotThatProcess) {
  Peer peer({"register", "recycle", "wait"});
  EXPECT_EQ(peer.ReadLine(), "register 1");
  EXPECT_EQ(peer.ReadLine(), "waiting");
  std::vector<uint32_t> entries = EntriesOf(peer.pid());
  ASSERT_EQ(entries.size(), 1u);
  Word(entries[0] + 40) += 1;  // as if the id now belonged to a later process
  EXPECT_EQ(proclink_getprocesscount("recycle"), 0);
  EXPECT_EQ(kill(peer.pid(), 0), 0) << "the process that has the id now runs on";
}

TEST_F(RecoveryTest, ALockLeftByADeadHolderIsTakenBack) {
  Peer dead({});
  int deadPid = dead.pid();
  // Reaping ends the id for good; until then the process would linger as a zombie that still has
  // it.
  dead.Wait();
  Peer live({"wait"});
  EXPECT_EQ(live.ReadLine(), "waiting");
  struct Case {
    const char* what;
    uint32_t word, holderSlot;
    int holderPid;
    uint64_t holder;
  } cases[] = {
      {"heap lock, holder ended", kHeapLock, kHeapLockHolder, deadPid, 0},
      {"process lock, holder ended", kProcessLock, kProcessLockHolder, deadPid, Holder(deadPid, 1)},
      {"heap lock, id reused by a later process", kHeapLock, kHeapLockHolder, live.pid(),
       Holder(live.pid(), StartTimeOf(live.pid()) + 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Word(c.word) = static_cast<uint32_t>(c.holderPid);
    *reinterpret_cast<uint64_t*>(At(c.holderSlot)) = c.holder;
    EXPECT_TRUE(proclink_registerprocess("after")) << "takes the process and the heap lock";
    EXPECT_EQ(Word(c.word), 0u);
  }
  // Each of the three cases added one more entry for this same process.
  EXPECT_EQ(proclink_getprocesscount("after"), 3);
}

TEST_F(RecoveryTest, ALockOfALiveHolderIsWaitedFor) {
  Peer live({"wait"});
  EXPECT_EQ(live.ReadLine(), "waiting");
  Word(kHeapLock) = static_cast<uint32_t>(live.pid());
  *reinterpret_cast<uint64_t*>(At(kHeapLockHolder)) = Holder(live.pid(), StartTimeOf(live.pid()));
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    proclink_endcallprocedure(0, proclink_allocsharedmemory(8));
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done) << "the holder still runs";
  *reinterpret_cast<uint64_t*>(At(kHeapLockHolder)) = 0;
  Word(kHeapLock) = 0;
  waiter.join();
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace proclinktest
