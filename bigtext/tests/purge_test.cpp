// _hstrpurge: purged copies of separated lists and the working blocks.
#include <bigtext/replace.h>
#include <bigtext/testing.h>
#include <gtest/gtest.h>

#include <string>

#include "recorded_warnings.h"

using bigtext_test::ExpectOneWarning;

// Checks the purged text, the reuse and release of the working blocks, and the warnings recorded
// when global memory fails. The blocks outlive a call, so one purge's state carries into the next
// until a call with null list, words and separator, or the unload, frees them. ExpectOneWarning
// empties faultlog's store, so a forced failure has to be checked before the next one is set up.
TEST(Purge, Table) {
  const struct {
    const char* list;
    const char* words;
    const char* separator;
    int all;
    const char* result;
  } cases[] = {
      {";a;b;c;", "b", ";", 0, "a;c"},       {"a;B", "b", ";", 0, "a"},
      {"a;B;c", "b", ";", 0, "a;B;c"},       {"B;a", "b", ";", 0, "a"},
      {"a;x;ax;b;x", "x", ";", 1, "a;ax;b"}, {"x;x;a;x;x", "x", ";", 0, "x;a;x;x"},
      {"x;x;a;x;x", "x", ";", 1, "a"},       {"a;b;c", "c;a", ";", 0, "b"},
      {"a;b;c", "a;;c", ";", 0, "b"},        {"a;b;c", "a;b;c", ";", 0, ""},
      {"ab;a;b", "a", ";", 0, "ab;b"},       {"a;bb", "bbb", ";", 0, "a;bb"},
      {"a, b, c", "b", ", ", 0, "a, c"},     {"a, b, c", "a, c", ", ", 0, "b"},
      {"x, a, x, b", "x", ", ", 1, "a, b"},  {"col1,col2", "", ",", 0, "col1,col2"},
      {"abcabc", "bc", "", 0, "aabc"},       {"abcabc", "bc", nullptr, 1, "aa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " - " + c.words + " all " + std::to_string(c.all));
    const std::string words = c.words;  // compared after the call: the words stay as given
    EXPECT_STREQ(_hstrpurge(c.list, c.words, c.separator, c.all), c.result);
    EXPECT_EQ(words, c.words);
  }
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(Purge, ResultLivesInTheBufferUntilTheNextCall) {
  char* first = _hstrpurge("a;b", "a", ";", 0);
  EXPECT_STREQ(first, "b");
  char* second = _hstrpurge("c;d", nullptr, ";", 0);
  // The second result overwrites the first in the same block, so a caller has to copy a result it
  // wants to keep.
  EXPECT_EQ(second, first);
  EXPECT_STREQ(second, "c;d");
  const std::string longer(500, 'z');
  char* third = _hstrpurge(longer.c_str(), "q", ";", 0);
  // Only the text is compared here, since a block that grows to hold 500 characters may move.
  EXPECT_EQ(std::string(third), longer);
}

TEST(Purge, EmptyAndNullLists) {
  char* buffer = _hstrpurge("a;b", "a", ";", 0);
  char* empty = _hstrpurge("", "a", ";", 0);
  EXPECT_STREQ(empty, "");
  // An empty list gives an empty string outside the working buffer, so the earlier result's
  // address does not come back.
  EXPECT_NE(empty, buffer);
  EXPECT_EQ(_hstrpurge(nullptr, "a", ";", 0), nullptr);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(Purge, ReleaseCallFreesBothBlocks) {
  const size_t before = win::LiveGlobalBlocks();
  _hstrpurge("a;b", "a", ";", 0);
  // The two extra blocks are counted from a start where neither is held.
  EXPECT_EQ(win::LiveGlobalBlocks(), before + 2);
  EXPECT_EQ(_hstrpurge(nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(win::LiveGlobalBlocks(), before);
  // A second release finds nothing to free and must still give null without a record, whatever the
  // last argument is.
  EXPECT_EQ(_hstrpurge(nullptr, nullptr, nullptr, 1), nullptr);
  EXPECT_STREQ(_hstrpurge("a;b", "b", ";", 0), "a");
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(Purge, UnloadFreesTheBlocks) {
  const size_t before = win::LiveGlobalBlocks();
  _hstrpurge("a;b", "a", ";", 0);
  bigtext::RunUnloadForTesting();
  EXPECT_EQ(win::LiveGlobalBlocks(), before);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(Purge, LongWordsGrowThePatternBlock) {
  const std::string word(300, 'w');
  const std::string list = "a;" + word + ";b";
  EXPECT_STREQ(_hstrpurge(list.c_str(), word.c_str(), ";", 0), "a;b");
}

TEST(Purge, AllocationFailureRecords111) {
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  EXPECT_EQ(_hstrpurge("a;b", "a", ";", 0), nullptr);
  ExpectOneWarning(111);
  win::FailGlobalMemoryForTesting(win::GlobalOp::Lock, 1);
  const size_t before = win::LiveGlobalBlocks();
  EXPECT_EQ(_hstrpurge("a;b", "a", ";", 0), nullptr);
  ExpectOneWarning(111);
  EXPECT_EQ(win::LiveGlobalBlocks(), before);  // the block that could not be locked was given back
  // After both failures a plain purge has to work again, so a failed call may not leave a
  // half-made block behind.
  EXPECT_STREQ(_hstrpurge("a;b", "a", ";", 0), "b");
}

TEST(Purge, ReleaseFailureRecords110) {
  // This purge exists only to leave blocks behind, as without them the release would have nothing
  // to free.
  _hstrpurge("a;b", "a", ";", 0);
  win::FailGlobalMemoryForTesting(win::GlobalOp::Free, 1);
  EXPECT_EQ(_hstrpurge(nullptr, nullptr, nullptr, 0), nullptr);
  ExpectOneWarning(110);
  _hstrpurge("a", "a", ";", 0);
  win::FailGlobalMemoryForTesting(win::GlobalOp::Unlock, 1);
  // Here the failure strikes inside a purge: going from a list of one character to one of 100
  // makes the call unlock what it holds, and the caller gets null instead of a text.
  const std::string longer(100, 'x');
  EXPECT_EQ(_hstrpurge(longer.c_str(), "a", ";", 0), nullptr);
  ExpectOneWarning(110);
}
