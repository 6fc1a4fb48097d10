// Error records: their fields, stamps, path cleaning and allocation.
#include <faultlog/fault_log.h>
#include <faultlog/testing.h>
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <memory>
#include <string>

namespace {

struct RecordDeleter {
  void operator()(CErrorDescription* record) const { delete record; }
};
using Record = std::unique_ptr<CErrorDescription, RecordDeleter>;

Record Build(const char* file, const char* function = "f()", const char* msg = "m") {
  return Record(new CErrorDescription(12, file, function, 34, msg, 1));
}

TEST(ErrorRecordTest, KeepsEveryFieldAndCopiesTheTexts) {
  // Set before the record is built, because the constructor takes the tick count.
  win::SetTickCountForTesting(4242);
  std::string function = "CreateDB_DynamicSQL()";
  std::string message = "no template";
  Record record(
      new CErrorDescription(77, "C:\\src\\CREAT_DB.CPP", function.c_str(), 1005, message.c_str(), 1));
  // A record that only kept the caller's pointers would now show the X.
  function[0] = 'X';
  message[0] = 'X';
  EXPECT_EQ(record->GetTicksCount(), 4242u);
  EXPECT_EQ(record->GetLineNo(), 77);
  EXPECT_STREQ(record->GetHostFile(), "creat_db");
  EXPECT_EQ(record->GetProcess(), GetCurrentProcessId());
  EXPECT_STREQ(record->GetFunction(), "CreateDB_DynamicSQL()");
  EXPECT_EQ(record->GetErrorNo(), 1005);
  EXPECT_STREQ(record->GetErrorMsg(), "no template");
  EXPECT_EQ(record->GetSeverity(), 1);
}

TEST(ErrorRecordTest, StampsStartAtOneAndRiseForEveryRecordBuilt) {
  Record first = Build("a.cpp");
  // Expects a stamp counter that no earlier record has advanced.
  EXPECT_EQ(first->GetTimeStamp(), 1u);
  { Record neverAdded = Build("a.cpp"); }
  // The deleted record used up stamp 2, so this one gets 3.
  Record third = Build("a.cpp");
  EXPECT_EQ(third->GetTimeStamp(), 3u);
}

TEST(ErrorRecordTest, NullTextsLeaveNullFields) {
  Record record(new CErrorDescription(1, nullptr, nullptr, 0, nullptr, 2));
  EXPECT_EQ(record->GetHostFile(), nullptr);
  EXPECT_EQ(record->GetFunction(), nullptr);
  EXPECT_EQ(record->GetErrorMsg(), nullptr);
}

TEST(ErrorRecordTest, CleanedFileNames) {
  // The name is cut after the last slash of either kind and at the first dot that follows, then
  // ASCII letters are lowered: mixed/dirs\Sub.File.CPP becomes sub. The byte 0xC9 stays as it is.
  struct Case {
    const char* path;
    const char* cleaned;
  } cases[] = {
      {"D:\\corvant\\schemagen\\CREAT_DB.CPP", "creat_db"},
      {"/home/x/src/Talk_MM.cpp", "talk_mm"},
      {"mixed/dirs\\Sub.File.CPP", "sub"},
      {"a.b.c", "a"},
      {"PARSEFOREST", "parseforest"},
      {"ends/with/slash/", ""},
      {"", ""},
      {".hidden", ""},
      {"caf\xC9.cpp", "caf\xC9"},
  };
  for (const Case& c : cases) {
    char* cleaned = CErrorDescription::AllocCleanedFileName(c.path);
    // Even a path with no name left gives an allocated text, which has to be freed like the
    // others.
    ASSERT_NE(cleaned, nullptr) << c.path;
    EXPECT_STREQ(cleaned, c.cleaned) << c.path;
    faultlog::HeapFreeForTesting(cleaned);
  }
  EXPECT_EQ(CErrorDescription::AllocCleanedFileName(nullptr), nullptr);
}

TEST(ErrorRecordTest, CleaningLeavesTheCallersTextAlone) {
  char path[] = "DIR\\FILE.CPP";
  char* cleaned = CErrorDescription::AllocCleanedFileName(path);
  EXPECT_STREQ(path, "DIR\\FILE.CPP");
  faultlog::HeapFreeForTesting(cleaned);
}

TEST(ErrorRecordTest, FailedAllocationGivesNoRecordAndBuildsNothing) {
  faultlog::FailHeapAllocationsForTesting(1);
  // operator new returns null here, so the constructor is skipped and no stamp is used; the next
  // record still gets 1.
  EXPECT_EQ(new CErrorDescription(1, "a.cpp", "f()", 1, "m", 1), nullptr);
  Record next = Build("a.cpp");
  EXPECT_EQ(next->GetTimeStamp(), 1u);
}

TEST(ErrorRecordTest, DeletingARecordFreesItsTexts) {
  size_t before = faultlog::LiveHeapBlocksForTesting();
  Record record = Build("a.cpp");
  // Four blocks: the record itself and its three texts.
  EXPECT_EQ(faultlog::LiveHeapBlocksForTesting(), before + 4);
  record.reset();
  EXPECT_EQ(faultlog::LiveHeapBlocksForTesting(), before);
}

TEST(ErrorRecordTest, FailedTextCopiesAreLeftNull) {
  // The block is taken before failures are armed, so the record has its memory and the three
  // failures hit the file, function and message copies.
  void* block = CErrorDescription::operator new(sizeof(CErrorDescription));
  ASSERT_NE(block, nullptr);
  faultlog::FailHeapAllocationsForTesting(3);
  auto* record = ::new (block) CErrorDescription(5, "a.cpp", "f()", 9, "m", 1);
  EXPECT_EQ(record->GetHostFile(), nullptr);
  EXPECT_EQ(record->GetFunction(), nullptr);
  EXPECT_EQ(record->GetErrorMsg(), nullptr);
  EXPECT_EQ(record->GetLineNo(), 5);
  // The delete has to cope with three null texts, and returns the block to the heap it came from.
  delete record;
}

}  // namespace
