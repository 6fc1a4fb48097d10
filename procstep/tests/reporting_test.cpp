/*
 * Checks how recorded failures, call-marker traces and remarks turn into text lines for a host's
 * output function. The fixture selects a recorder as that function, so a test makes something
 * happen and then reads back pairs of text and kind. Failures enter the store through the return
 * and record macros or a direct RecordError, and QVdbg_SendErrorMessages empties it with a result
 * of 1, 0, -1 or -2. The selected output, the store and the trace depth outlive a single test, so
 * the fixture puts the first two back and the trace tests bring the depth to zero themselves.
 */
#include <faultlog/call_markers.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

#include "dbg_misc.h"
#include "output_recorder.h"
#include "procstep_module.h"

using procstep::testing::DrainErrorNumbers;
using procstep::testing::OutputRecorder;

PROCSTEP_SOURCE_FILE();

namespace procstep {
namespace {

// Fails on purpose with the value 0, which is what FailingCaller tests for.
int32_t FailingCallee() {
  FAULTLOG_MARK_FUNCTION("FailingCallee()");
  PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
}

// The callee returns 0, so this function adds its own failure on top and also returns 0. That
// leaves a chain of two records; the return of 1 is not reached.
int32_t FailingCaller() {
  FAULTLOG_MARK_FUNCTION("FailingCaller()");
  if (!FailingCallee()) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  FAULTLOG_RETURN(1);
}

class ReportingTest : public ::testing::Test {
 protected:
  // Draining comes first so that records left by an earlier test can't turn up as lines of this
  // one. Then the list is emptied and the recorder selected.
  void SetUp() override {
    DrainErrorNumbers();
    OutputRecorder::Lines().clear();
    QVdbg_SelectOutputCallback(OutputRecorder::Variable());
  }
  // Tracing is switched off here as well as in the test that uses it, because a failed ASSERT
  // leaves a test body early and would skip the test's own call. The output is deselected before
  // the last drain.
  void TearDown() override {
    FaultLogDLL_TurnTraceOff();
    QVdbg_SelectOutputCallback(nullptr);
    DrainErrorNumbers();
  }
  // The process id as the error line shows it: at least eight hex digits, padded with zeros.
  // Process 4660 gives 0x00001234.
  static std::string Pid() {
    char text[32];
    snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(getpid()));
    return text;
  }
};

TEST_F(ReportingTest, ARecordedFailureIsOneErrorLineAndLeavesTheStoreEmpty) {
  // Freezing the tick count makes the "@4321" part of the stamp predictable. UseRealClock at the
  // end has to undo it, or later tests would see the frozen value.
  win::SetTickCountForTesting(4321);
  // No flush follows this call, yet the line is already there and the store counts 0 records. A
  // failure made through the macro is thus both recorded and written by the time the function has
  // returned.
  FailingCallee();
  ASSERT_EQ(OutputRecorder::Lines().size(), 1u);
  // regex_match compares the whole text, so the closing CR LF is part of the check. Only the line
  // number and the first number of the stamp are left open.
  const std::regex line(
      "ERROR FailingCallee\\(\\): 'Bad function argument.' \\[ File reporting_test \\(line [0-9]+\\), "
      "Stamp=\\([0-9]+,@4321\\), Pss#=" +
      Pid() + " \\]\r\n");
  EXPECT_TRUE(std::regex_match(OutputRecorder::Lines()[0].first, line)) << OutputRecorder::Lines()[0].first;
  EXPECT_EQ(OutputRecorder::Lines()[0].second, 2);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  win::UseRealClock();
}

TEST_F(ReportingTest, AChainOfFailuresIsWrittenCalleeFirst) {
  // The callee's line comes first because its failure is written before the caller sees the 0 and
  // records its own.
  EXPECT_EQ(FailingCaller(), 0);
  ASSERT_EQ(OutputRecorder::Lines().size(), 2u);
  // rfind with start position 0 can match at the beginning only, so a result of 0 means "starts
  // with this text" and the variable tail is ignored.
  EXPECT_EQ(OutputRecorder::Lines()[0].first.rfind("ERROR FailingCallee(): 'Bad function argument.'", 0), 0u);
  EXPECT_EQ(OutputRecorder::Lines()[1].first.rfind(
                "ERROR FailingCaller(): 'Internal error / Error spread out through functions stack.'", 0),
            0u);
}

TEST_F(ReportingTest, ARecordWithoutFunctionOrTextsUsesTheSecondFormat) {
  // Unlike the macros, a direct RecordError writes nothing by itself; both records wait for the
  // flush. With no function name the line goes straight from ERROR to the quoted text, and
  // "/src/dbg_main.cpp" is reduced to "dbg_main".
  faultlog::RecordError(12, "/src/dbg_main.cpp", nullptr, 3, "plain");
  faultlog::RecordError(40, nullptr, nullptr, 3, nullptr);
  EXPECT_EQ(QVdbg_SendErrorMessages(), 1);
  ASSERT_EQ(OutputRecorder::Lines().size(), 2u);
  EXPECT_TRUE(std::regex_match(
      OutputRecorder::Lines()[0].first,
      std::regex("ERROR 'plain' \\[ File dbg_main \\(line 12\\), Stamp=\\([0-9]+,@[0-9]+\\), "
                 "Pss#=0x[0-9a-f]{8} \\]\r\n")))
      << OutputRecorder::Lines()[0].first;
  EXPECT_EQ(OutputRecorder::Lines()[1].first.rfind("ERROR '<none>' [ File <none> (line 40), Stamp=(", 0), 0u);
}

TEST_F(ReportingTest, WithoutOutputRecordsAreDrainedSilently) {
  // Without an output function the lines are lost but the store is emptied all the same. The flush
  // returns 1 here too, so 1 means that records were taken out, not that anybody saw them.
  QVdbg_SelectOutputCallback(nullptr);
  FailingCaller();
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  faultlog::RecordError(1, "x.cpp", "f()", 1, "text");
  EXPECT_EQ(QVdbg_SendErrorMessages(), 1);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

TEST_F(ReportingTest, NothingPendingWritesNothing) {
  // 0 tells an empty store apart from a finished run, which gives 1.
  EXPECT_EQ(QVdbg_SendErrorMessages(), 0);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

// An output function that calls the flush while a flush is running. The recorded flag lets it add
// a single record, so the outer run comes to an end; the start value 99 shows whether innerResult
// was ever written.
struct ReentrantHost {
  static inline int innerResult = 99;
  static inline bool recorded = false;
  static void Callback(const char* text, int32_t kind) {
    OutputRecorder::Callback(text, kind);
    if (!recorded) {
      recorded = true;
      faultlog::RecordError(7, "host.cpp", "Host()", 1, "from the host");
    }
    innerResult = QVdbg_SendErrorMessages();
  }
};

TEST_F(ReportingTest, AFlushFromTheOutputFunctionReturnsMinusOneAndTheOuterRunTakesItsRecords) {
  static OutputCallback host = &ReentrantHost::Callback;
  QVdbg_SelectOutputCallback(&host);
  faultlog::RecordError(5, "x.cpp", "First()", 1, "first");
  // The outer run writes "first"; during that call the host adds its record and its own flush is
  // turned away with -1. The outer run then finds the new record and writes it too, which makes
  // two lines and a normal result of 1.
  EXPECT_EQ(QVdbg_SendErrorMessages(), 1);
  EXPECT_EQ(ReentrantHost::innerResult, -1);
  ASSERT_EQ(OutputRecorder::Lines().size(), 2u);
  EXPECT_NE(OutputRecorder::Lines()[1].first.find("'from the host'"), std::string::npos);
}

// Adds a new record for each line it receives, so writing can never empty the store.
struct RecordingHost {
  static void Callback(const char* text, int32_t kind) {
    OutputRecorder::Callback(text, kind);
    faultlog::RecordError(9, "host.cpp", "Host()", 1, "again");
  }
};

TEST_F(ReportingTest, RecordsLeftAfterTheDrainGiveTheWarningAndStayPending) {
  static OutputCallback host = &RecordingHost::Callback;
  QVdbg_SelectOutputCallback(&host);
  faultlog::RecordError(5, "x.cpp", "First()", 1, "first");
  // The flush has to give up by itself here, or it would run forever. It returns -2 after writing
  // the warning as its last line.
  EXPECT_EQ(QVdbg_SendErrorMessages(), -2);
  ASSERT_FALSE(OutputRecorder::Lines().empty());
  EXPECT_EQ(OutputRecorder::Lines().back().first, "Warning: Errors handler still contain error(s).\r\n");
  EXPECT_EQ(OutputRecorder::Lines().back().second, 2);
  // The host records once more while it receives the warning, and nothing drains after that, so at
  // least this record is still pending.
  EXPECT_GT(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// The "other:" mark shows which of the two functions received a text.
void OtherHost(const char* text, int32_t kind) {
  OutputRecorder::Callback((std::string("other:") + text).c_str(), kind);
}

TEST_F(ReportingTest, TheSelectionIsCachedByVariableAddress) {
  OutputCallback variable = &OutputRecorder::Callback;
  QVdbg_SelectOutputCallback(&variable);
  // Selecting the same address again does not read the variable anew, so "one" still reaches the
  // old function, without the "other:" mark. A host that changes its variable must select nullptr
  // first; after that the same address gives the new function, as "two" shows.
  variable = &OtherHost;
  QVdbg_SelectOutputCallback(&variable);
  Output("one", 0);
  EXPECT_EQ(OutputRecorder::Lines().back().first, "one");
  QVdbg_SelectOutputCallback(nullptr);
  Output("silent", 0);
  // "silent" was sent while nothing was selected, so it is dropped and not kept for later.
  EXPECT_EQ(OutputRecorder::Lines().size(), 1u);
  QVdbg_SelectOutputCallback(&variable);
  Output("two", 0);
  EXPECT_EQ(OutputRecorder::Lines().back().first, "other:two");
}

// Marks itself and calls a library function that has a marker too, which gives two nested levels
// and four trace lines.
void Outer() {
  FAULTLOG_MARK_FUNCTION("Outer()");
  QVdbg_GetRAMusage();
}

TEST_F(ReportingTest, MarkerTraceLinesShowDepthAndReturnLines) {
  FaultLogDLL_TurnTraceOn(&QVdbg_TraceMarker);
  // A pop with a null marker sets the depth to zero and writes no line, so the indentation below
  // does not depend on what ran before.
  QVdbg_TraceMarker(nullptr, 0);
  Outer();
  FaultLogDLL_TurnTraceOff();
  ASSERT_EQ(OutputRecorder::Lines().size(), 4u);
  EXPECT_TRUE(std::regex_match(OutputRecorder::Lines()[0].first,
                               std::regex("==>Outer\\(\\) reporting_test.cpp @[0-9]+\r\n")))
      << OutputRecorder::Lines()[0].first;
  // The nested call is one level deep and gets a space after the arrow; Outer, at depth zero, gets
  // none.
  EXPECT_TRUE(std::regex_match(OutputRecorder::Lines()[1].first,
                               std::regex("==> QVdbg_GetRAMusage\\(\\) proc_step.cpp @[0-9]+\r\n")))
      << OutputRecorder::Lines()[1].first;
  EXPECT_TRUE(std::regex_match(OutputRecorder::Lines()[2].first,
                               std::regex("<== QVdbg_GetRAMusage\\(\\) proc_step.cpp @[0-9]+\r\n")))
      << OutputRecorder::Lines()[2].first;
  // Outer ends without a marked return, so there is no line number to show and the text is
  // "end-of-body". The nested function's leave line above shows a number instead.
  EXPECT_TRUE(std::regex_match(OutputRecorder::Lines()[3].first,
                               std::regex("<==Outer\\(\\) reporting_test.cpp @end-of-body\r\n")))
      << OutputRecorder::Lines()[3].first;
  for (const auto& [text, kind] : OutputRecorder::Lines()) EXPECT_EQ(kind, 0);
}

TEST_F(ReportingTest, AnEmptyStackPopResetsTheDepthAndMissingTextsAreUnknown) {
  // The directory is dropped and the file name put in lower case: "/src/DBG_MAIN.CPP" is shown as
  // "dbg_main.cpp".
  CMarkerDescription marker(10, "/src/DBG_MAIN.CPP", "Step()", 0);
  CMarkerDescription bare(3, nullptr, nullptr, 0);
  // Depth by step: 0 to 1, 1 to 2, back to 0 by the null pop, then 0 to 1 for the bare marker, 0,
  // and still 0. Only the second push is therefore indented, and six calls give five lines.
  QVdbg_TraceMarker(&marker, 1);
  QVdbg_TraceMarker(&marker, 1);
  QVdbg_TraceMarker(nullptr, 0);
  QVdbg_TraceMarker(&bare, 1);
  QVdbg_TraceMarker(&bare, 0);
  QVdbg_TraceMarker(&bare, 0);  // below zero stays at zero
  const std::vector<OutputRecorder::Line> expected = {{"==>Step() dbg_main.cpp @10\r\n", 0},
                                                      {"==> Step() dbg_main.cpp @10\r\n", 0},
                                                      {"==><unknown> <unknown> @3\r\n", 0},
                                                      {"<==<unknown> <unknown> @end-of-body\r\n", 0},
                                                      {"<==<unknown> <unknown> @end-of-body\r\n", 0}};
  EXPECT_EQ(OutputRecorder::Lines(), expected);
  QVdbg_SelectOutputCallback(nullptr);
  QVdbg_TraceMarker(&marker, 1);  // no output: the depth does not change
  QVdbg_SelectOutputCallback(OutputRecorder::Variable());
  // This line has no space after the arrow, which proves that the silent push before it was not
  // counted.
  QVdbg_TraceMarker(&marker, 1);
  EXPECT_EQ(OutputRecorder::Lines().back().first, "==>Step() dbg_main.cpp @10\r\n");
}

TEST_F(ReportingTest, LongLinesAreCutAtTheirBuffers) {
  // 5000 characters are more than a line may hold, so the trace line, the formatted text and the
  // error line are all cut. The trace line is held to 1023 characters, the other two to
  // kLineBufferSize - 1, which leaves one place for the closing null.
  const std::string longText(5000, 'x');
  CMarkerDescription marker(1, "a.cpp", longText.c_str(), 0);
  QVdbg_TraceMarker(&marker, 1);
  ASSERT_EQ(OutputRecorder::Lines().size(), 1u);
  EXPECT_EQ(OutputRecorder::Lines()[0].first.size(), 1023u);
  EXPECT_EQ(std::string(FormatLine("%s", longText.c_str())).size(), kLineBufferSize - 1);
  faultlog::RecordError(1, "a.cpp", longText.c_str(), 1, longText.c_str());
  QVdbg_SendErrorMessages();
  EXPECT_EQ(OutputRecorder::Lines().back().first.size(), kLineBufferSize - 1);
}

struct RemarkCase {
  RemarkPrefix prefix;
  const char* text;
};

TEST_F(ReportingTest, RemarksIndentTheirContinuationUnderTheText) {
  const RemarkCase cases[] = {{RemarkPrefix::kMessage, "Debugger (message): "},
                              {RemarkPrefix::kMessageSpaced, "Debugger (message) : "},
                              {RemarkPrefix::kWarning, "Debugger (warning): "},
                              {RemarkPrefix::kError, "Debugger (error): "},
                              {RemarkPrefix::kCodeWarning, "Debugger (code-warning): "},
                              {RemarkPrefix::kCodeError, "Debugger (code-error): "},
                              {RemarkPrefix::kPlain, "Debugger: "},
                              {RemarkPrefix::kNotice, "Warning: "}};
  // The length of each prefix in the order of cases, so both lists must change together:
  // "Debugger: " has 10 characters and "Warning: " has 9.
  const size_t widths[] = {20, 21, 20, 18, 25, 23, 10, 9};
  for (size_t i = 0; i < std::size(cases); ++i) {
    OutputRecorder::Lines().clear();
    EXPECT_STREQ(RemarkPrefixText(cases[i].prefix), cases[i].text);
    ASSERT_TRUE(SendRemark(cases[i].prefix, {"first\r\n", "second\r\n", "third\r\n"}));
    const std::string indent(widths[i], ' ');
    // Only the first piece carries the prefix and kind 2. The later ones are indented by its width
    // and go out with kind 0.
    const std::vector<OutputRecorder::Line> expected = {
        {std::string(cases[i].text) + "first\r\n", 2}, {indent + "second\r\n", 0}, {indent + "third\r\n", 0}};
    EXPECT_EQ(OutputRecorder::Lines(), expected) << cases[i].text;
  }
  OutputRecorder::Lines().clear();
  // The third argument replaces the kind of the first piece: 0 here instead of 2.
  SendRemark(RemarkPrefix::kMessage, {"option\r\n"}, kPlainText);
  EXPECT_EQ(OutputRecorder::Lines()[0], OutputRecorder::Line("Debugger (message): option\r\n", 0));
  QVdbg_SelectOutputCallback(nullptr);
  // With no output selected the remark is not kept anywhere; the false result is the caller's only
  // sign of it.
  EXPECT_FALSE(SendRemark(RemarkPrefix::kWarning, {"dropped\r\n"}));
  EXPECT_EQ(OutputRecorder::Lines().size(), 1u);
}

TEST(MessageTableTest, EveryIdHasItsText) {
  char text[512];
  // The ids run from 0 to 138 without a gap, and 139 must stay free. A new message at the end
  // means moving both bounds.
  for (UINT id = 0; id <= 138; ++id) EXPECT_GT(LoadString(Module(), id, text, sizeof text), 0) << id;
  EXPECT_EQ(LoadString(Module(), 139, text, sizeof text), 0);
  // Compared character for character, including spelling and inner line breaks. The escaped
  // question marks yield plain ones and keep the compiler from reading a trigraph.
  const std::pair<UINT, const char*> spots[] = {
      {0, "RETROFIT.DLL: InitLib() not called first."},
      {16, "Internal error / Error spread out through functions stack."},
      {41,
       "Unable to obtain previoulsy installed pattern. Check you're not using several QV products with "
       "different "
       "versions at the same time ! (You are strongly recommanded to quit the debugger now...)"},
      {87,
       "A problem occured while dealing with 'deleted' or 'deleted' or a debugger-alias used for one of "
       "these "
       "tables.\r\nThus, this instruction may return incorrect results or else raise a SQL Server error, "
       "sorry."},
      {97,
       "Warning: Debugger could not declare a variable because its datatype was unknown (look for '?\?\?' in "
       "the "
       "text sent to SQL Server)."},
      {134,
       "Warning: Cannot create the UDTs-cache table, sorry.\r\n         Objects involving a lot of UDTs will "
       "take "
       "some time to be initialized..."},
      {138,
       "Code-error: Debugger met a symbol (variable/parameter) which value is not visible from the body of "
       "current "
       "object (procedure/trigger). Debugger cannot evaluate value used by SET ROWCOUNT instruction !"},
  };
  for (const auto& [id, expected] : spots) {
    LoadString(Module(), id, text, sizeof text);
    EXPECT_STREQ(text, expected) << id;
  }
}

TEST_F(ReportingTest, AnIdWithoutTextIsRecordedAsABadResource) {
  // An id the table has no text for must not swallow the failure: the line is still written and
  // names the id, negative ones included.
  PROCSTEP_RECORD(900);
  PROCSTEP_RECORD(-3);
  ASSERT_EQ(OutputRecorder::Lines().size(), 2u);
  EXPECT_NE(OutputRecorder::Lines()[0].first.find("'<Bad resource ID=900>'"), std::string::npos);
  EXPECT_NE(OutputRecorder::Lines()[1].first.find("'<Bad resource ID=-3>'"), std::string::npos);
}

}  // namespace
}  // namespace procstep
