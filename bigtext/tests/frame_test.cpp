// The module frame: warnings recorded in faultlog's store, the message table
// and the module's registration.
#include <faultlog/testing.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "recorded_warnings.h"

using bigtext_test::MessageText;
using bigtext_test::TakeWarnings;

// Provokes warnings through simple calls with a null argument and reads back what was stored: id,
// severity, function, file and message. The message text comes from the module's string table by
// id, while the return value does not depend on the table or on the record being stored.
// TakeWarnings hands over the records gathered so far, so each test makes its calls first and
// reads afterwards.
TEST(BigTextFrame, NullArgumentRecordsMessageWithUnknownFunction) {
  EXPECT_EQ(_hstrlen(nullptr), 0u);
  auto warnings = TakeWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].id, 0);
  EXPECT_EQ(warnings[0].severity, 1);
  EXPECT_EQ(warnings[0].function, "<unknown>");
  EXPECT_EQ(warnings[0].file, "big_text");
  EXPECT_EQ(warnings[0].message,
            "_hstrlen() - Warning: <string> given in argument was NULL: 0L was returned as length.");
}

// With the text for id 0 replaced by an empty one, the record carries a placeholder that names the
// id, and the caller still gets the normal fallback.
TEST(BigTextFrame, MissingTextRecordsBadResourceId) {
  const win::StringEntry removed[] = {{0, ""}};
  win::RegisterStrings(bigtext_test::BigTextModule(), removed);
  EXPECT_EQ(_hstrlen(nullptr), 0u);
  auto warnings = TakeWarnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].id, 0);
  EXPECT_EQ(warnings[0].message, "<Bad resource ID=0>");
}

// Both calls come before the first read, so one text buffer shared by the records would show the
// second message twice.
TEST(BigTextFrame, EachRecordKeepsItsOwnText) {
  _hstrlen(nullptr);
  _hstreos(nullptr);
  auto warnings = TakeWarnings();
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_EQ(warnings[0].message, MessageText(0));
  EXPECT_EQ(warnings[1].id, 5);
  EXPECT_EQ(warnings[1].message,
            "_hstreos() - Warning: <string> given in argument was NULL: NULL was returned as result.");
}

// Finding nothing is an ordinary result; null alone therefore does not tell a caller that a
// warning exists.
TEST(BigTextFrame, SearchWithoutMatchRecordsNothing) {
  EXPECT_EQ(_hstrchr("abc", 'x'), nullptr);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// The failure lasts for one allocation: the first call loses its record but still returns 0, and
// the second call is recorded.
TEST(BigTextFrame, RecordThatCannotBeAllocatedIsSkipped) {
  faultlog::FailHeapAllocationsForTesting(1);
  EXPECT_EQ(_hstrlen(nullptr), 0u);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  _hstrlen(nullptr);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 1);
}

TEST(BigTextFrame, SourceFileIsRegisteredAtLoad) {
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("C:\\SRC\\BIG_TEXT.CPP", 15), 0);
  // An unregistered file would have added a warning of severity 2.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// Walks ids 0 to 193. Ids 194 and 195, which the shift and swap functions report, lie outside this
// range.
TEST(BigTextFrame, MessageTableHoldsEveryUsedId) {
  const int unused[] = {96, 97, 98, 99, 100, 106, 107, 136};
  size_t longest = 0;
  for (int id = 0; id <= 193; ++id) {
    const std::string text = MessageText(id);
    const bool isUnused = std::find(std::begin(unused), std::end(unused), id) != std::end(unused);
    // Works in both directions: a used id without a text fails, and so does a text given to an id
    // listed as unused.
    EXPECT_EQ(text.empty(), isUnused) << "id " << id;
    if (isUnused) continue;
    EXPECT_EQ(text.rfind("_h", 0), 0u) << "id " << id;
    EXPECT_TRUE(text.find("() - Warning: ") != std::string::npos ||
                text.find("() - Error: ") != std::string::npos)
        << "id " << id;
    longest = std::max(longest, text.size());
  }
  // Fixes the length of the longest message, so a longer new text fails here even if its form is
  // right.
  EXPECT_EQ(longest, 184u);
  EXPECT_EQ(MessageText(131),
            "_hmapdefine() - Error: Intervals [s1..s2] and [t1..t2] have different lenghtes in a "
            "construction of kind 's1-s2=t1-t2'.");
  EXPECT_EQ(
      MessageText(193),
      "_hmapstrichr() - Warning: <string> given in argument was NULL: NULL was returned as occurrence.");
}
