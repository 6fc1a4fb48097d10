// The process's error store through the exported functions.
#include <faultlog/fault_log.h>
#include <faultlog/testing.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Registers a.cpp and b.cpp before each test, so queries on them add no warnings that would upset
// the counts. The records built by Add carry their error number as line number too.
class ErrorStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FaultLogDLL_RegisterTowardsDll("C:\\work\\A.CPP"), 1);
    ASSERT_EQ(FaultLogDLL_RegisterTowardsDll("/work/B.CPP"), 1);
  }

  static int Add(const char* file, int errorNo, int severity = 1) {
    // The store owns the record from here on, even when it refuses it, so callers must not delete
    // it.
    return FaultLogDLL_AddError(new CErrorDescription(errorNo, file, "f()", errorNo, "message", severity));
  }

  // Error numbers of the records taken with `path` and `mask` until none is left.
  static std::vector<int> Drain(const char* path = nullptr, int mask = 15) {
    std::vector<int> numbers;
    // Each take deletes the record handed out before it, so the number is read at once. The final
    // take finds nothing but still deletes the last record, which leaves none handed out.
    while (CErrorDescription* record = FaultLogDLL_GetError(path, mask))
      numbers.push_back(record->GetErrorNo());
    return numbers;
  }

  static std::vector<int> Range(int first, int last) {
    std::vector<int> numbers;
    for (int i = first; i <= last; ++i) numbers.push_back(i);
    return numbers;
  }
};

TEST_F(ErrorStoreTest, RingGrowsPastItsFirstSizeAndKeepsTheOrder) {
  for (int i = 1; i <= 200; ++i) ASSERT_EQ(Add("a.cpp", i), 1);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 200);
  EXPECT_EQ(Drain(), Range(1, 200));
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST_F(ErrorStoreTest, TakingByFileLeavesTheOtherRecordsInOrder) {
  Add("a.cpp", 1);
  Add("b.cpp", 2);
  Add("a.cpp", 3);
  Add("b.cpp", 4);
  Add("a.cpp", 5);
  // Directory, case and extension are ignored, so this path stands for b.cpp.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("X:\\elsewhere\\B.CPP", 15), 2);
  CErrorDescription* record = FaultLogDLL_GetError("X:\\elsewhere\\B.CPP", 15);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetErrorNo(), 2);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("b", 15), 1);
  // The take removed 2 alone, and the gap was closed without changing the order of the rest.
  EXPECT_EQ(Drain(), (std::vector<int>{1, 3, 4, 5}));
}

TEST_F(ErrorStoreTest, TakingFromTheMiddleOfAWrappedRing) {
  // Records 1 to 64 fill the first ring. Ten takes leave 54, and the seven added next bring it to
  // 61, so the ring wraps without growing.
  for (int i = 1; i <= 64; ++i) Add("a.cpp", i);
  for (int i = 1; i <= 10; ++i) FaultLogDLL_GetError(nullptr, 15);
  // The ring now starts at slot 10 and the next records wrap to slot 0.
  for (int i = 65; i <= 70; ++i) Add(i == 67 ? "b.cpp" : "a.cpp", i);
  Add("b.cpp", 71);
  CErrorDescription* middle = FaultLogDLL_GetError("b.cpp", 15);
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->GetErrorNo(), 67);
  // Taking the newest, then adding again, fills the freed slot.
  CErrorDescription* newest = FaultLogDLL_GetError("b.cpp", 15);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->GetErrorNo(), 71);
  Add("a.cpp", 72);
  std::vector<int> expected = Range(11, 66);
  for (int i : {68, 69, 70, 72}) expected.push_back(i);
  EXPECT_EQ(Drain(), expected);
}

TEST_F(ErrorStoreTest, SeverityMask) {
  Add("a.cpp", 1, 1);
  Add("a.cpp", 2, 2);
  Add("a.cpp", 3, 4);
  Add("a.cpp", 4, 0);
  Add("a.cpp", 5, 3);
  // Severities are bit sets: 3 has bits 1 and 2, so it counts under either mask.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 2), 2);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 1), 2);
  // Mask 15 also takes the record of severity 0, although 0 shares no bit with it.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("a.cpp", 15), 5);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 8), 0);
  EXPECT_EQ(Drain(nullptr, 2), (std::vector<int>{2, 5}));
  EXPECT_EQ(Drain(nullptr, 15), (std::vector<int>{1, 3, 4}));
}

TEST_F(ErrorStoreTest, RecordWithoutHostFileMatchesOnlyANullPath) {
  FaultLogDLL_AddError(new CErrorDescription(1, nullptr, nullptr, 1, nullptr, 1));
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("a.cpp", 15), 0);
  EXPECT_EQ(FaultLogDLL_GetError("a.cpp", 15), nullptr);
  // A null path matches by severity alone, so it is the way to reach a record without a file name.
  EXPECT_EQ(Drain(), std::vector<int>{1});
}

TEST_F(ErrorStoreTest, UnregisteredPathAddsOneWarningPerCall) {
  const std::string path = "D:\\Other\\UNKNOWN.CPP";
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(path.c_str(), 15), 0);
  // The query itself returns 0 and stores a warning, which a later null path query finds.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 1);
  // Adds a second warning yet returns null, since the warnings are filed under error-handler and
  // not under the path asked for.
  EXPECT_EQ(FaultLogDLL_GetError(path.c_str(), 15), nullptr);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 2);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 2), 2);
  // a.cpp is registered, so this query adds nothing and the next count is still 2.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("a.cpp", 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 2);

  struct Expected {
    const char* function;
    int errorNo;
  } expected[] = {{"FaultLogDLL_GetErrorsCount()", -1}, {"FaultLogDLL_GetError()", 0}};
  for (const Expected& e : expected) {
    CErrorDescription* warning = FaultLogDLL_GetError(nullptr, 15);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->GetLineNo(), 0);
    EXPECT_STREQ(warning->GetHostFile(), "error-handler");
    EXPECT_STREQ(warning->GetFunction(), e.function);
    EXPECT_EQ(warning->GetErrorNo(), e.errorNo);
    EXPECT_EQ(warning->GetSeverity(), 2);
    EXPECT_EQ(warning->GetErrorMsg(),
              "Warning: File '" + path + "' is not registered towards the errors handler yet.");
  }
}

TEST_F(ErrorStoreTest, WarningTextIsCutTo255Characters) {
  std::string path(1000, 'x');
  FaultLogDLL_GetErrorsCount(path.c_str(), 15);
  CErrorDescription* warning = FaultLogDLL_GetError(nullptr, 15);
  ASSERT_NE(warning, nullptr);
  std::string message = warning->GetErrorMsg();
  // The fixed words and the 1000 character path are cut together, so the closing part of the
  // sentence is lost.
  EXPECT_EQ(message.size(), 255u);
  EXPECT_EQ(message.rfind("Warning: File 'xxx", 0), 0u);
}

TEST_F(ErrorStoreTest, RegisteredNamesCompareWithoutCaseOrDirectory) {
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("a", 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("/x/y/a.h", 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("", 15), 0);
  // Still zero, so none of the queries above was taken for an unregistered file.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  EXPECT_EQ(FaultLogDLL_RegisterTowardsDll(nullptr), 0);
  EXPECT_EQ(FaultLogDLL_RegisterTowardsDll(""), 0);
}

TEST_F(ErrorStoreTest, ManyRegistrationsGrowTheNames) {
  for (int i = 0; i < 100; ++i) {
    std::string path = "dir/file" + std::to_string(i) + ".cpp";
    ASSERT_EQ(FaultLogDLL_RegisterTowardsDll(path.c_str()), 1);
  }
  // The first and the last name added are both found, so growing kept the earlier ones.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("FILE0.CPP", 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("file99", 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST_F(ErrorStoreTest, HandedOutRecordLivesUntilTheNextTake) {
  Add("a.cpp", 1);
  Add("b.cpp", 2);
  CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15);
  ASSERT_NE(record, nullptr);
  size_t live = faultlog::LiveHeapBlocksForTesting();
  // Counting is not a take, so the record handed out stays valid.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 1);
  EXPECT_STREQ(record->GetErrorMsg(), "message");
  // A take that matches nothing still deletes the record handed out.
  EXPECT_EQ(FaultLogDLL_GetError("a.cpp", 15), nullptr);
  // Four blocks go: the record and its three texts; the b.cpp record stays stored.
  EXPECT_EQ(faultlog::LiveHeapBlocksForTesting(), live - 4);
}

TEST_F(ErrorStoreTest, DrainLoopLeavesNoRecordAllocated) {
  size_t before = faultlog::LiveHeapBlocksForTesting();
  // 70 records go past the first 64 slots, so the ring is replaced on the way.
  for (int i = 0; i < 70; ++i) Add(i % 2 ? "a.cpp" : "b.cpp", i);
  Drain();
  // The grown ring replaced the first one; every record and text is gone.
  EXPECT_EQ(faultlog::LiveHeapBlocksForTesting(), before);
}

TEST_F(ErrorStoreTest, NullRecordIsAcceptedAndStoresNothing) {
  EXPECT_EQ(FaultLogDLL_AddError(nullptr), 1);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// Keeps bare pointers to records the store owns; they stay readable only while the test takes
// none.
std::vector<CErrorDescription*> seen;
void Remember(CErrorDescription* record) { seen.push_back(record); }

TEST_F(ErrorStoreTest, CallbackSeesEveryRecordAdded) {
  EXPECT_EQ(FaultLogDLL_GetCallbackOnErrorFct(), nullptr);
  FaultLogDLL_SetCallbackOnErrorFct(&Remember);
  EXPECT_EQ(FaultLogDLL_GetCallbackOnErrorFct(), &Remember);
  Add("a.cpp", 1);
  FaultLogDLL_AddError(nullptr);
  FaultLogDLL_GetErrorsCount("unregistered.cpp", 15);
  // The null record is not reported, but the warning for the unregistered file is.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0]->GetErrorNo(), 1);
  EXPECT_EQ(seen[1]->GetSeverity(), 2);
  FaultLogDLL_SetCallbackOnErrorFct(nullptr);
  Add("a.cpp", 2);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ErrorStoreTest, RingThatCannotGrowRefusesTheRecordAndStaysUsable) {
  for (int i = 1; i <= 64; ++i) Add("a.cpp", i);
  // Built before the failure is armed, so that the single failing allocation is the ring's growth.
  auto* refused = new CErrorDescription(65, "a.cpp", "f()", 65, "m", 1);
  size_t live = faultlog::LiveHeapBlocksForTesting();
  faultlog::FailHeapAllocationsForTesting(1);
  EXPECT_EQ(FaultLogDLL_AddError(refused), 0);
  // The refused record was deleted, not kept or leaked.
  EXPECT_EQ(faultlog::LiveHeapBlocksForTesting(), live - 4);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 64);
  EXPECT_EQ(Add("a.cpp", 66), 1);
  std::vector<int> expected = Range(1, 64);
  expected.push_back(66);
  EXPECT_EQ(Drain(), expected);
}

TEST_F(ErrorStoreTest, RegistrationWithoutMemoryLeavesTheFileUnregistered) {
  faultlog::FailHeapAllocationsForTesting(1);
  EXPECT_EQ(FaultLogDLL_RegisterTowardsDll("late.cpp"), 0);
  // Returns 0 either way; the warning counted on the next line is what shows that the file is
  // unregistered.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("late.cpp", 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 2), 1);
}

TEST_F(ErrorStoreTest, ProcessDetachDeletesOnlyTheRecordHandedOut) {
  Add("a.cpp", 1);
  Add("a.cpp", 2);
  ASSERT_NE(FaultLogDLL_GetError(nullptr, 15), nullptr);
  size_t live = faultlog::LiveHeapBlocksForTesting();
  faultlog::RunProcessDetachForTesting();
  EXPECT_EQ(faultlog::LiveHeapBlocksForTesting(), live - 4);
  // The record still in the store is kept and can be counted after the detach.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 1);
}

}  // namespace
