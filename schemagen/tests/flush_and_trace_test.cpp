/*
 * Checks how recorded errors, call markers and SQL traces become output lines. Error records wait
 * in the log until CreateDB_SendErrorMessages formats them and passes them to the function given
 * to CreateDB_OpenAccess; closing the access flushes them too. The log, the access and the
 * recorded lines are shared by the whole process, so tests drain, clear and close around their own
 * work.
 */
#include <bigtext/bigtext.h>
#include <faultlog/call_markers.h>
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "output_recorder.h"
#include "pr_schemagen.h"

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;

namespace schemagen {
namespace {

class FlushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Errors left by an earlier test would otherwise appear in this test's first flush.
    DrainErrorNumbers();
    OutputRecorder::Lines().clear();
    ASSERT_EQ(CreateDB_OpenAccess(nullptr, &OutputRecorder::Callback), 1);
    OutputRecorder::Lines().clear();
  }
  void TearDown() override { CreateDB_CloseAccess(); }
  static void Record(const char* function, const char* message, int line) {
    // The flushed line shows this path as creat_db, without folder or extension and in lower case.
    faultlog::RecordError(line, "C:\\src\\CREAT_DB.CPP", function, 3, message);
  }
  std::string pid_ = [] {
    char text[32];
    snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(getpid()));
    return std::string(text);
  }();
};

TEST_F(FlushTest, NothingPendingWritesNothing) {
  EXPECT_EQ(CreateDB_SendErrorMessages(), 0);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

TEST_F(FlushTest, LinesCarryStampAndMillisecondsSinceTheFirstFlushedRecord) {
  // Setting the clock makes the stamps exact: records made at 5000 and 5250 show @0 and @250, and
  // the one at 6250 shows @1250. The number before it counts on across flushes, from 1 to 3.
  win::SetTickCountForTesting(5000);
  Record("CreateDB_DynamicSQL()", "first", 12);
  win::AdvanceTickCountForTesting(250);
  Record(nullptr, nullptr, 40);
  EXPECT_EQ(CreateDB_SendErrorMessages(), 1);
  ASSERT_EQ(OutputRecorder::Lines().size(), 2u);
  EXPECT_EQ(OutputRecorder::Lines()[0].first,
            "ERROR CreateDB_DynamicSQL(): 'first' [ File creat_db (line 12), Stamp=(1,@0), Pss#=" + pid_ +
                " ]\r\n");
  EXPECT_EQ(OutputRecorder::Lines()[1].first,
            "ERROR '<none>' [ File creat_db (line 40), Stamp=(2,@250), Pss#=" + pid_ + " ]\r\n");
  EXPECT_EQ(OutputRecorder::Lines()[1].second, 2);
  // The first tick stays that of the first record ever flushed.
  win::AdvanceTickCountForTesting(1000);
  Record("f()", "later", 1);
  CreateDB_SendErrorMessages();
  EXPECT_NE(OutputRecorder::Lines().back().first.find("Stamp=(3,@1250)"), std::string::npos);
}

TEST_F(FlushTest, BigtextRecordsFlushWithTheirUnknownFunction) {
  _hstrrtrim(nullptr);
  EXPECT_EQ(CreateDB_SendErrorMessages(), 1);
  ASSERT_EQ(OutputRecorder::Lines().size(), 1u);
  EXPECT_EQ(OutputRecorder::Lines()[0].first.rfind("ERROR <unknown>: '_hstrrtrim() - Warning: ", 0), 0u)
      << OutputRecorder::Lines()[0].first;
  EXPECT_NE(OutputRecorder::Lines()[0].first.find("[ File big_text (line "), std::string::npos);
}

TEST_F(FlushTest, WithoutOutputFunctionRecordsAreDropped) {
  // The access opened in SetUp must be closed first, since a second opening is refused while one
  // is held.
  CreateDB_CloseAccess();
  CreateDB_OpenAccess(nullptr, nullptr);
  Record("f()", "x", 1);
  Record("g()", "y", 2);
  // The flush still returns 1 and empties the log, although nobody receives the lines.
  EXPECT_EQ(CreateDB_SendErrorMessages(), 1);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// An output function that calls the flush from inside a flush. It stores the inner result as a
// line of its own, because the outer caller cannot see it otherwise.
void FlushAgain(const char* text, int32_t kind) {
  OutputRecorder::Callback(text, kind);
  OutputRecorder::Lines().emplace_back("inner=" + std::to_string(CreateDB_SendErrorMessages()), 0);
}

TEST_F(FlushTest, ReentrantFlushIsRefused) {
  CreateDB_CloseAccess();
  CreateDB_OpenAccess(nullptr, &FlushAgain);
  Record("f()", "x", 1);
  EXPECT_EQ(CreateDB_SendErrorMessages(), 1);
  ASSERT_EQ(OutputRecorder::Lines().size(), 2u);
  EXPECT_EQ(OutputRecorder::Lines()[1].first, "inner=-1");
}

TEST_F(FlushTest, OpeningTwiceIsRefusedWithMessage8) {
  // The refused call passes a null output function, yet the first one stays in force and receives
  // the error when the access closes.
  EXPECT_EQ(CreateDB_OpenAccess(nullptr, nullptr), -2);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 1);
  CreateDB_CloseAccess();  // flushes to the first access's output function
  ASSERT_EQ(OutputRecorder::Lines().size(), 1u);
  EXPECT_NE(OutputRecorder::Lines()[0].first.find(
                "ERROR CreateDB_OpenAccess(): 'Function busy (processing in progress) : call it later.'"),
            std::string::npos);
}

TEST_F(FlushTest, BadAccessParametersAreRefusedAndLeaveTheAccessFree) {
  CreateDB_CloseAccess();
  struct Case {
    const char* database;
    int32_t level;
    const char* expected;
  } cases[] = {
      {"my\tdb", 1, "illegal blank character"},
      {"", 1, "'Bad function argument.'"},
      {"db", 4, "'Bad function argument.'"},
  };
  // Each refused opening reports through the output function passed with it, giving exactly one
  // line. Nothing is closed between the cases because a refusal holds no access.
  for (const auto& c : cases) {
    OutputRecorder::Lines().clear();
    ScriptParams params{};
    params.Database = c.database;
    params.StatusLevel = c.level;
    EXPECT_EQ(CreateDB_OpenAccess(&params, &OutputRecorder::Callback), -1) << c.database;
    ASSERT_EQ(OutputRecorder::Lines().size(), 1u) << c.database;
    EXPECT_NE(OutputRecorder::Lines()[0].first.find(c.expected), std::string::npos);
  }
  ScriptParams good{};
  good.Database = "VUDI";
  good.StatusLevel = 3;
  // Succeeds without a close before it, which proves that the refusals left the access free. Level
  // 3 is accepted where 4 was not.
  EXPECT_EQ(CreateDB_OpenAccess(&good, &OutputRecorder::Callback), 1);
}

TEST(StackTraceTest, NestedEntryAndExitLines) {
  OutputRecorder::Lines().clear();
  CreateDB_OpenAccess(nullptr, &OutputRecorder::Callback);
  OutputRecorder::Lines().clear();
  ResetWriterState();
  FaultLogDLL_TurnTraceOn(&Common_StackTrace);
  Common_StackTrace(nullptr, 0);
  APPEND(-1, "x");  // fails to write: the trace still nests and closes
  FaultLogDLL_TurnTraceOff();
  std::vector<std::string> lines;
  // Trace lines arrive as kind 0, which keeps them apart from error lines such as those of kind 2.
  for (auto& [text, kind] : OutputRecorder::Lines())
    if (kind == 0) lines.push_back(text);
  ASSERT_GE(lines.size(), 6u);
  // The first group is the indentation, one blank for each level of nesting, and the second is the
  // function name.
  const std::regex entry(R"(==>( *)(\w+)\(\) pr_schemagen\.cpp @\d+\r\n)");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, entry)) << lines[0];
  EXPECT_EQ(match[1].str(), "");
  EXPECT_EQ(match[2].str(), "APPEND");
  ASSERT_TRUE(std::regex_match(lines[1], match, entry)) << lines[1];
  EXPECT_EQ(match[1].str(), " ");
  EXPECT_EQ(match[2].str(), "CorrectScriptErrors");
  ASSERT_TRUE(std::regex_match(lines[2], match, entry)) << lines[2];
  EXPECT_EQ(match[1].str(), "  ");
  // Calls close in reverse order: the innermost leaves first with two blanks, then its caller with
  // one.
  EXPECT_TRUE(
      std::regex_match(lines[3], std::regex(R"(<==  Common_RemoveComments\(\) pr_schemagen\.cpp @\d+\r\n)")))
      << lines[3];
  EXPECT_EQ(lines[4], "<== CorrectScriptErrors() pr_schemagen.cpp @end-of-body\r\n");
  // The last line is checked instead of a fixed index, since APPEND may trace more calls before it
  // returns.
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex(R"(<==APPEND\(\) pr_schemagen\.cpp @\d+\r\n)")))
      << lines.back();
  // The failed write may have left errors, and closing would flush them to the recorder.
  DrainErrorNumbers();
  CreateDB_CloseAccess();
}

TEST(SqlTraceTest, PrefixAndSuffixPerKind) {
  CreateDB_OpenAccess(nullptr, &OutputRecorder::Callback);
  struct Case {
    uint32_t kind;
    const char* text;
    const char* expected;
  } cases[] = {
      {0x1, "VUDI", "DB-USE [VUDI]\r\n"},   {0x2, "SELECT 1", "SQL <<SELECT 1>>\r\n"},
      {0x4, nullptr, "REQ <<(NULL)>>\r\n"}, {0x8, "sp_who", "EXEC -> sp_who\r\n"},
      {0x10, "ret", "     <- ret\r\n"},     {0x40, "raw", "raw"},
  };
  // Each kind wraps the text differently: 0x2 turns SELECT 1 into SQL <<SELECT 1>> with CR LF,
  // while 0x40 passes it through unchanged. A null text prints as (NULL).
  for (const auto& c : cases) {
    OutputRecorder::Lines().clear();
    Common_SqlTraceCallback(c.kind, nullptr, c.text);
    EXPECT_EQ(OutputRecorder::All(), c.expected);
    for (auto& [text, kind] : OutputRecorder::Lines()) EXPECT_EQ(kind, 0);
  }
  CreateDB_CloseAccess();
}

}  // namespace
}  // namespace schemagen
