/*
 * Exercises the life of the process-wide library state: counted openings and closings, the three
 * RAM handlers, the trace function, the test-switch banner and the leak dumps. The first opening
 * allocates the handlers, further ones share them, and the closing that brings the count to 0
 * releases them. As all tests work on the same state, the fixture closes what is left open and
 * removes any trace function after each test. Further tests check the directory recorded at load
 * and the allocation helpers.
 */
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <procstep/procstep.h>
#include <unistd.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dbg_misc.h"
#include "dbg_symb.h"
#include "output_recorder.h"
#include "proc_step.h"
#include "procstep_module.h"

using procstep::testing::DrainErrorNumbers;
using procstep::testing::OutputRecorder;

namespace procstep {
namespace {

// Plays a trace function installed by someone else. Only its address matters, so it does nothing.
void ForeignTraceFunction(CMarkerDescription*, int) {}

// Starts each test with no pending error numbers and no recorded lines, and brings the library
// back to closed at the end, also after a failed assertion.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrainErrorNumbers();
    OutputRecorder::Lines().clear();
  }
  void TearDown() override {
    while (Library().OpenCount > 0) QVdbg_CloseLibrary(nullptr);
    // Closing keeps a foreign trace function on purpose, so it must be removed here or the next
    // test would find it installed.
    FaultLogDLL_TurnTraceOff();
    QVdbg_SelectOutputCallback(nullptr);
  }
  static bool HandlersAllocated() {
    const LibraryState& library = Library();
    return HeapKeepDLL_GoodMemHandlerNo(library.SymbolsRamHandler) &&
           HeapKeepDLL_GoodMemHandlerNo(library.CellsRamHandler) &&
           HeapKeepDLL_GoodMemHandlerNo(library.UdtRamHandler);
  }
};

TEST_F(LibraryTest, ClosingWithoutOpeningChangesNothing) {
  // A surplus closing succeeds and the count stays at 0 instead of going negative, which would
  // spoil the next opening.
  EXPECT_EQ(QVdbg_CloseLibrary(OutputRecorder::Variable()), 1);
  EXPECT_EQ(Library().OpenCount, 0);
  EXPECT_EQ(Library().SymbolsRamHandler, kNoHandler);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

TEST_F(LibraryTest, OnlyTheLastClosingReleases) {
  ASSERT_EQ(QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0), 1);
  // The number is kept in a local because the state field goes back to kNoHandler on the last
  // closing, and the test still has to ask whether the old handler is gone.
  const int32_t first = Library().SymbolsRamHandler;
  ASSERT_TRUE(HandlersAllocated());
  EXPECT_EQ(QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0), 1);
  EXPECT_EQ(Library().SymbolsRamHandler, first);  // no new handler
  // The count goes from 2 to 1 here, so all handlers must survive. The next closing takes it to 0
  // and frees them.
  EXPECT_EQ(QVdbg_CloseLibrary(OutputRecorder::Variable()), 1);
  EXPECT_TRUE(HandlersAllocated());
  EXPECT_EQ(QVdbg_CloseLibrary(OutputRecorder::Variable()), 1);
  EXPECT_EQ(Library().SymbolsRamHandler, kNoHandler);
  EXPECT_EQ(Library().CellsRamHandler, kNoHandler);
  EXPECT_EQ(Library().UdtRamHandler, kNoHandler);
  EXPECT_FALSE(HeapKeepDLL_GoodMemHandlerNo(first));
  EXPECT_EQ(Library().TestSwitch, 0);
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(LibraryTest, TraceOneInstallsTheMarkerTraceAndTheLastClosingRemovesIt) {
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 1, 0);
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), &QVdbg_TraceMarker);
  EXPECT_EQ(Library().ForeignTrace, 0);
  // A second opening with trace 1 finds procstep's own function installed.
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 1, 0);
  // One opening is still outstanding, so the trace function must stay installed.
  QVdbg_CloseLibrary(OutputRecorder::Variable());
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), &QVdbg_TraceMarker);
  QVdbg_CloseLibrary(OutputRecorder::Variable());
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), nullptr);
  EXPECT_EQ(Library().TraceFlag, 0);
}

TEST_F(LibraryTest, OwnTraceIsRemovedAfterAReopeningWithTraceZero) {
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 1, 0);
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0);
  // The second opening overwrote the trace flag with 0, yet the last closing still removes the
  // function. The removal therefore cannot depend on the flag of the latest opening.
  EXPECT_EQ(Library().TraceFlag, 0);
  QVdbg_CloseLibrary(OutputRecorder::Variable());
  QVdbg_CloseLibrary(OutputRecorder::Variable());
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), nullptr);
}

TEST_F(LibraryTest, AForeignTraceFunctionIsKept) {
  FaultLogDLL_TurnTraceOn(&ForeignTraceFunction);
  // Trace 1 does not displace a function that is already there. ForeignTrace records this, and the
  // closing then leaves the function in place.
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 1, 0);
  EXPECT_EQ(Library().ForeignTrace, 1);
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), &ForeignTraceFunction);
  QVdbg_CloseLibrary(OutputRecorder::Variable());
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), &ForeignTraceFunction);
}

TEST_F(LibraryTest, TraceTwoInstallsAndRemovesNothing) {
  // Trace 2 is remembered in the flag but touches no trace function, neither with none installed
  // nor with a foreign one.
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 2, 0);
  EXPECT_EQ(Library().TraceFlag, 2);
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), nullptr);
  QVdbg_CloseLibrary(OutputRecorder::Variable());

  FaultLogDLL_TurnTraceOn(&ForeignTraceFunction);
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 2, 0);
  QVdbg_CloseLibrary(OutputRecorder::Variable());
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), &ForeignTraceFunction);
}

TEST_F(LibraryTest, DetachmentWhileOpenClosesOnceAndRemovesTheOwnTrace) {
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 1, 0);
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 1, 0);
  const int32_t handler = Library().SymbolsRamHandler;
  // The block is left allocated on purpose, so that the closing during detachment has a leak to
  // dump.
  ASSERT_NE(HeapKeepDLL_BytesAlloc(handler, 16, 0, nullptr), nullptr);
  // Leak dumps of a traced closing show their box even at unload.
  win::testing::ScriptedMessageBoxes boxes;
  boxes.AcceptAll();
  // Two openings are outstanding, but detachment goes straight to 0 and does not wait for the
  // matching closings.
  DetachProcess();
  EXPECT_EQ(Library().OpenCount, 0);
  EXPECT_FALSE(HeapKeepDLL_GoodMemHandlerNo(handler));
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), nullptr);
  EXPECT_EQ(Library().AttachCount, 0);
  // This test runs in the normal working directory, where the dump of the first handler was
  // written, so it cleans up by hand.
  std::filesystem::remove("DBG_LEAK.#1");
  // Later tests in the same process expect an attached module with an AttachCount of 1.
  AttachProcess();
  EXPECT_EQ(Library().AttachCount, 1);
}

TEST_F(LibraryTest, TestSwitchWritesTheBannerAtEveryOpening) {
  const std::string row(72, '#');
  // The banner is recorded as three separate lines in this order, and comparing the whole vector
  // also proves that nothing else was written.
  const std::vector<OutputRecorder::Line> banner = {
      {"\r\n" + row, 2},
      {"\r\n### PROC-STEP.DLL: WARNING: Patches for testing purpose are active !! ###", 2},
      {"\r\n" + row + "\r\n", 2}};
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 1);
  EXPECT_EQ(OutputRecorder::Lines(), banner);
  EXPECT_EQ(Library().TestSwitch, 1);
  OutputRecorder::Lines().clear();
  // The library is already open here, yet the banner comes again, because it depends on the switch
  // passed and not on the count.
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 1);
  EXPECT_EQ(OutputRecorder::Lines(), banner);
  OutputRecorder::Lines().clear();
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

TEST_F(LibraryTest, TestSwitchWithoutOutputShowsTheBannerBox) {
  win::testing::ScriptedMessageBoxes boxes;
  // One answer is scripted for each of the two openings before the boxes can appear.
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  QVdbg_OpenLibrary(nullptr, 0, 1);
  // A switch value of 3 shows the box just as 1 does.
  QVdbg_OpenLibrary(nullptr, 0, 3);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "WARNING: Patches for testing purpose are active !!");
  EXPECT_EQ(boxes.boxes()[0].caption, "PROC_STEP.DLL");
  // The mask picks out the icon bits, so other flags of the box do not matter.
  EXPECT_EQ(boxes.boxes()[0].flags & MB_ICONWARNING, MB_ICONWARNING);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

// Leak dumps have fixed names and go to the working directory, so each of these tests runs inside
// its own temporary directory.
class LeakDumpTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    char pattern[] = "/tmp/procstep-leaks-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // mkdtemp replaces the X characters in the array itself, so the path can be taken only after
    // the call.
    directory_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    // The library is closed while the temporary directory is still current, so a late dump lands
    // there. The process must then leave the directory before it is deleted.
    LibraryTest::TearDown();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }
  std::filesystem::path directory_;
  std::filesystem::path previous_;
};

TEST_F(LeakDumpTest, ATracedLastClosingDumpsTheHandlerThatStillHoldsABlock) {
  ASSERT_EQ(QVdbg_OpenLibrary(OutputRecorder::Variable(), 2, 0), 1);
  // One block of 40 bytes stays in the symbols handler, the first of the three. The box therefore
  // names handler #1, and the two empty handlers produce no file.
  ASSERT_NE(HeapKeepDLL_BytesAlloc(Library().SymbolsRamHandler, 40, 0, "symbol"), nullptr);
  win::testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDOK);
  EXPECT_EQ(QVdbg_CloseLibrary(OutputRecorder::Variable()), 1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "Memory leaks found in PROC_STEP.DLL for RAM handler #1.\r\nThey have been dumped in file "
            "DBG_LEAK.#1.");
  EXPECT_EQ(boxes.boxes()[0].caption, "PROC_STEP.DLL");
  EXPECT_EQ(boxes.boxes()[0].flags & MB_ICONWARNING, MB_ICONWARNING);
  EXPECT_TRUE(std::filesystem::exists(directory_ / "DBG_LEAK.#1"));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "DBG_LEAK.#2"));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "DBG_LEAK.#3"));
  EXPECT_EQ(Library().SymbolsRamHandler, kNoHandler);
}

TEST_F(LeakDumpTest, AnUntracedClosingDumpsNothing) {
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0);
  // The cells handler holds a leak, but with trace 0 the closing still succeeds, writes no file
  // and needs no scripted box.
  ASSERT_NE(HeapKeepDLL_BytesAlloc(Library().CellsRamHandler, 40, 0, nullptr), nullptr);
  EXPECT_EQ(QVdbg_CloseLibrary(OutputRecorder::Variable()), 1);
  EXPECT_TRUE(std::filesystem::is_empty(directory_));
}

TEST_F(LibraryTest, RamFiguresFollowTheHandlers) {
  // Both figures are -1 while the library is closed, which keeps "closed" apart from a balance of
  // 0.
  EXPECT_EQ(QVdbg_GetRAMusage(), -1);
  EXPECT_EQ(QVdbg_GetRAMbalance(), -1);
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0);
  EXPECT_EQ(QVdbg_GetRAMbalance(), 0);
  // This fixed amount is reported before any block exists. The use of the three handlers is added
  // on top of it.
  EXPECT_EQ(QVdbg_GetRAMusage(), 720752);
  void* symbol = HeapKeepDLL_BytesAlloc(Library().SymbolsRamHandler, 100, 0, nullptr);
  void* cell = HeapKeepDLL_BytesAlloc(Library().CellsRamHandler, 50, 0, nullptr);
  void* udt = HeapKeepDLL_BytesAlloc(Library().UdtRamHandler, 25, 0, nullptr);
  EXPECT_EQ(QVdbg_GetRAMbalance(), 2);  // the user-datatype cache is not counted
  EXPECT_EQ(QVdbg_GetRAMusage(), 720752 + HeapKeepDLL_RAMusage(Library().SymbolsRamHandler) +
                                     HeapKeepDLL_RAMusage(Library().CellsRamHandler) +
                                     HeapKeepDLL_RAMusage(Library().UdtRamHandler));
  // 175 is the sum of the three requests, 100 + 50 + 25. It is only a lower bound, as a handler
  // may count more than was asked for.
  EXPECT_GE(QVdbg_GetRAMusage(), 720752 + 175);
  HeapKeepDLL_BytesFree(Library().SymbolsRamHandler, symbol, 0, nullptr);
  HeapKeepDLL_BytesFree(Library().CellsRamHandler, cell, 0, nullptr);
  HeapKeepDLL_BytesFree(Library().UdtRamHandler, udt, 0, nullptr);
  QVdbg_CloseLibrary(OutputRecorder::Variable());
  EXPECT_EQ(QVdbg_GetRAMusage(), -1);
  EXPECT_EQ(QVdbg_GetRAMbalance(), -1);
  QVdbg_ReportLeaks(0);
}

// The text and the result of the directory call are given separately, so failures and impossible
// lengths can be tried without real directories.
struct DirectoryCase {
  std::string current;
  uint32_t result;  // GetCurrentDirectory's: 0 failed, else length or size needed
  std::string expected;
};

TEST(LoadDirectoryTest, CurrentDirectoriesAndTheirRecordedForm) {
  // The limit is 259 characters, slash included. 258 characters leave room for the added slash,
  // 259 without a slash would need 260 and count as too long, and 259 that already end in a slash
  // fit.
  const std::string d258 = "/" + std::string(257, 'd');
  const std::string d259 = "/" + std::string(258, 'd');
  const std::string d259slash = "/" + std::string(257, 'd') + "/";
  const std::string tooLong = "DllMain():GetCurrentDirectory()-too-long/";
  const DirectoryCase cases[] = {
      {"/home/user/work", 15, "/home/user/work/"},
      {"/", 1, "/"},
      {"/srv/db/", 8, "/srv/db/"},
      {d258, 258, d258 + "/"},
      {d259, 259, tooLong},
      {d259slash, 259, d259slash},
      {"", 0, "DllMain():GetCurrentDirectory()-failed/"},
      {"", 300, tooLong},
  };
  for (const DirectoryCase& c : cases) {
    char out[kDirectorySize];
    // The buffer is filled with x first, so a terminator that was not written shows up in the
    // comparison.
    memset(out, 'x', sizeof out);
    FormLoadDirectory(out, c.current.c_str(), c.result);
    EXPECT_EQ(std::string(out), c.expected) << "length " << c.current.size() << " result " << c.result;
  }
}

TEST(LoadDirectoryTest, TheLoadRecordedTheWorkingDirectory) {
  char current[4096];
  ASSERT_NE(getcwd(current, sizeof current), nullptr);
  std::string expected = current;
  // Repeats the rule of the table above for the real directory. Paths that would end up longer
  // than 259 characters are not compared.
  if (expected.size() < 259 && expected.back() != '/') expected += '/';
  if (expected.size() < 260) {
    EXPECT_EQ(std::string(Library().LoadDirectory), expected);
  }
  EXPECT_EQ(Library().AttachCount, 1);
}

TEST(AccessorTest, ModuleHandleAndTheSharedErrorText) {
  EXPECT_NE(QVdbg_GetDLLinstance(), nullptr);
  EXPECT_EQ(QVdbg_GetDLLinstance(), Module());
  EXPECT_STREQ(QVdbg_HPSTR_ERROR(), "<HPSTR_ERROR>");
  // Each call returns the same address, so callers may recognise the error text by pointer.
  EXPECT_EQ(QVdbg_HPSTR_ERROR(), QVdbg_HPSTR_ERROR());
}

TEST_F(LibraryTest, HandlerBlocksRecordTheirFailures) {
  QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0);
  OutputRecorder::Lines().clear();
  // Without a handler the allocation returns null and records exactly one line, which names the
  // helper itself.
  EXPECT_EQ(AllocFromHandler(kNoHandler, 8), nullptr);
  ASSERT_EQ(OutputRecorder::Lines().size(), 1u);
  EXPECT_NE(OutputRecorder::Lines()[0].first.find("ERROR AllocFromHandler(): 'Can't allocate some RAM"),
            std::string::npos);
  void* block = AllocFromHandler(Library().SymbolsRamHandler, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(FreeToHandler(Library().SymbolsRamHandler, block));
  int local = 0;
  // The address of a local variable did not come from the handler, so freeing it must fail and
  // record a second line. Freeing null counts as success.
  EXPECT_FALSE(FreeToHandler(Library().SymbolsRamHandler, &local));
  ASSERT_EQ(OutputRecorder::Lines().size(), 2u);
  EXPECT_NE(OutputRecorder::Lines()[1].first.find("ERROR FreeToHandler(): 'An error has occured during free"),
            std::string::npos);
  EXPECT_TRUE(FreeToHandler(Library().SymbolsRamHandler, nullptr));
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

}  // namespace
}  // namespace procstep
