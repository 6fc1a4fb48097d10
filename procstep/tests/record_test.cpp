/*
 * Checks how a debugger record gets its starting values, how its case map is chosen and reported,
 * and how such a map is applied to SQL text. Each fixture test starts from a record filled with
 * junk bytes whose output goes to the recorder, so both the fields and the exact lines sent to the
 * host can be compared. QVdbg_InitCaseSensitivity() leaves the record with no map, with the
 * invalid marker or with a usable map, and only the last may be applied or freed. The library's
 * trace flag and output callback are shared state, which the teardown puts back.
 */
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "dbg_main.h"
#include "dbg_misc.h"
#include "output_recorder.h"
#include "procstep_module.h"

using procstep::testing::DrainErrorNumbers;
using procstep::testing::OutputRecorder;

namespace procstep {
namespace {

// Owns one record on the heap. A test may leave any of the three kinds of map in it, and the
// teardown frees it when there is something to free.
class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrainErrorNumbers();
    OutputRecorder::Lines().clear();
    // No field expected after a reset has this byte pattern, so a field the reset forgets fails
    // its check instead of passing by luck.
    memset(record_.get(), 0x5A, sizeof(sQVDBG));
    // Both pointers are set after the fill, which would otherwise leave them as junk addresses:
    // the first is used for output, the second is looked at by the teardown.
    record_->OutputFnVar = OutputRecorder::Variable();
    record_->CaseMap = nullptr;
  }
  void TearDown() override {
    // Null and InvalidMap() are not real maps, so the test for a usable one has to come before the
    // free.
    if (IsUsableMap(record_->CaseMap)) _hmapfree(record_->CaseMap);
    Library().TraceFlag = 0;
    QVdbg_SelectOutputCallback(nullptr);
  }
  std::unique_ptr<sQVDBG> record_ = std::make_unique<sQVDBG>();
};

TEST_F(RecordTest, TheResetGivesEveryFieldItsValue) {
  char text[] = "create procedure p as return";
  sQVDBG& r = *record_;
  r.ObjectText = text;
  // Six different values, so that a field which is kept can be told from one that was cleared or
  // mixed up with its neighbour.
  r.ParseInfo.ParseCode = 32001;
  r.ParseInfo.ParseSubCode = 1;
  r.ParseInfo.ParseErrorFlag = 1;
  r.ParseInfo.ParseErrorPos1 = 11;
  r.ParseInfo.ParseErrorPos2 = 12;
  r.ParseInfo.ParseErrorPos3 = 13;
  ASSERT_EQ(QVdbg_Reset_QVDBG_Fields(&r), 1);

  EXPECT_EQ(r.Parent, nullptr);
  EXPECT_EQ(r.Depth, -1);
  for (const char* name :
       {r.ServerName, r.DatabaseName, r.OwnerName, r.ObjectName, r.ErrorAlias, r.RowCountAlias,
        r.TranCountAlias, r.CallableSPName, r.CallableSPBase, r.ReturnStatusVar, r.ModifiedTableName,
        r.FireableTRName, r.FireableTRBase, r.TriggerOps, r.TriggerList})
    EXPECT_STREQ(name, "");
  // The text pointer is one of the few things the full reset leaves alone, so it may be set before
  // the reset.
  EXPECT_EQ(r.ObjectText, text);
  EXPECT_EQ(r.ObjectId, -1);
  EXPECT_EQ(r.Kind, '*');
  EXPECT_EQ(r.DbProc, nullptr);
  EXPECT_EQ(r.TSqlVersion, -1);
  // The full reset also drops the record's way to the host's output, so it has to be set again
  // afterwards. QVdbg_ResetK7SQLfields() keeps it.
  EXPECT_EQ(r.OutputFnVar, nullptr);
  EXPECT_EQ(r.HasCaseMap, 0);
  EXPECT_EQ(r.CaseMap, nullptr);
  EXPECT_EQ(r.ProcId, -1);
  EXPECT_EQ(r.NestLevel, -1);
  EXPECT_EQ(r.SymbolTable, nullptr);

  EXPECT_EQ(r.Running, 0);
  EXPECT_EQ(r.CurrentInstrNo, 0);
  EXPECT_EQ(r.NextInstrNo, 0);
  // Compared as unsigned because 0x80000001 is above the largest int32_t value.
  EXPECT_EQ(static_cast<uint32_t>(r.Signature), 0x80000001u);
  EXPECT_EQ(r.NextPointFixed, 1);
  EXPECT_EQ(r.StartLine, -1);
  EXPECT_EQ(r.StartColumn, -1);
  EXPECT_EQ(r.EndLine, -1);
  EXPECT_EQ(r.EndColumn, -1);
  EXPECT_EQ(r.TestResult, 0);
  EXPECT_EQ(r.TestReceived, 0);
  EXPECT_EQ(r.ReturnStatus, -888);
  EXPECT_EQ(r.ReturnReceived, 0);
  EXPECT_EQ(r.ErrorRaised, 0);

  EXPECT_EQ(r.SPCellsBound, 0);
  EXPECT_EQ(r.StepIntoSPAllowed, 0);
  EXPECT_EQ(r.HasReturnStatusVar, 0);
  EXPECT_EQ(r.ChildReturnStatus, -888);
  EXPECT_EQ(r.ChildReturnReceived, 0);
  EXPECT_EQ(r.TRCellsBound, 0);
  EXPECT_EQ(r.StepIntoTRAllowed, 0);
  EXPECT_EQ(r.ModifiedTableId, -1);
  EXPECT_EQ(r.FakeTriggerNo, -1);
  EXPECT_EQ(r.UpdatedColumns, nullptr);
  EXPECT_EQ(r.OnInsertExecute, 0);
  EXPECT_EQ(r.InTrigger, 0);

  EXPECT_EQ(r.NestedTriggersAllowed, 1);
  EXPECT_EQ(r.SelfRecursion, 0);
  EXPECT_EQ(r.TriggersSet, 1);
  EXPECT_EQ(r.RowCountSet, 0);
  EXPECT_EQ(r.TrRowCount, -1);
  EXPECT_EQ(r.StepIntoAborted, 0);
  EXPECT_EQ(r.CellsHead, nullptr);
  EXPECT_EQ(r.CellsTail, nullptr);

  EXPECT_EQ(r.InstrNumbered, 0);
  EXPECT_EQ(r.InstrArrayHandle, nullptr);
  EXPECT_EQ(r.InstrArray, nullptr);
  EXPECT_EQ(r.ParseState, -1);
  // These are the record's own copies of the error positions and go to -1, while the fields of the
  // same name inside ParseInfo keep 11, 12 and 13.
  EXPECT_EQ(r.ParseErrorPos1, -1);
  EXPECT_EQ(r.ParseErrorPos2, -1);
  EXPECT_EQ(r.ParseErrorPos3, -1);
  EXPECT_EQ(r.ParseResources, -1);
  EXPECT_EQ(r.ParseInfo.ParseSymbols, nullptr);
  EXPECT_EQ(r.ParseInfo.TreeRoot, nullptr);
  EXPECT_EQ(r.ParseInfo.CommentList, nullptr);
  EXPECT_EQ(r.ParseInfo.LeafList, nullptr);
  EXPECT_EQ(r.ParseInfo.TreeList, nullptr);
  for (int32_t handler : r.ParseInfo.ParseMemHandlers) EXPECT_EQ(handler, -1);
  // The parser's codes and error positions are kept.
  EXPECT_EQ(r.ParseInfo.ParseCode, 32001);
  EXPECT_EQ(r.ParseInfo.ParseSubCode, 1);
  EXPECT_EQ(r.ParseInfo.ParseErrorFlag, 1);
  EXPECT_EQ(r.ParseInfo.ParseErrorPos1, 11);
  EXPECT_EQ(r.ParseInfo.ParseErrorPos2, 12);
  EXPECT_EQ(r.ParseInfo.ParseErrorPos3, 13);

  for (HGLOBAL handle : {r.BeforeCodeHandle, r.AfterCodeHandle, r.FinishCodeHandle})
    EXPECT_EQ(handle, nullptr);
  for (uint32_t size : {r.BeforeCodeSize, r.AfterCodeSize, r.FinishCodeSize}) EXPECT_EQ(size, 0u);
  for (char* code : {r.BeforeCode, r.AfterCode, r.FinishCode}) EXPECT_EQ(code, nullptr);
  EXPECT_EQ(r.MaxPrecision, -1);
  EXPECT_EQ(r.CursorCount, -1);
}

TEST_F(RecordTest, TheParseFieldResetKeepsCodesAndState) {
  sQVDBG& r = *record_;
  r.ParseInfo.ParseCode = 32002;
  r.ParseState = 1;
  ASSERT_EQ(QVdbg_ResetK7SQLfields(&r), 1);
  EXPECT_EQ(r.ParseInfo.TreeRoot, nullptr);
  EXPECT_EQ(r.ParseInfo.ParseSymbols, nullptr);
  // The last of the three handlers stands for the whole array: if it is -1, the loop reached the
  // end.
  EXPECT_EQ(r.ParseInfo.ParseMemHandlers[2], -1);
  EXPECT_EQ(r.ParseInfo.ParseCode, 32002);
  EXPECT_EQ(r.ParseState, 1);
  EXPECT_EQ(r.OutputFnVar, OutputRecorder::Variable());
}

TEST_F(RecordTest, ANullRecordIsRefusedWithMessage33) {
  // A null record has no output variable of its own, so the messages can only arrive through a
  // callback chosen for the library.
  QVdbg_SelectOutputCallback(OutputRecorder::Variable());
  EXPECT_EQ(QVdbg_Reset_QVDBG_Fields(nullptr), 0);
  EXPECT_EQ(QVdbg_ResetK7SQLfields(nullptr), 0);
  EXPECT_EQ(QVdbg_InitCaseSensitivity(nullptr, "v", 1, ""), 0);
  ASSERT_EQ(OutputRecorder::Lines().size(), 3u);
  // Only the start of the line is compared, so whatever follows the quoted message does not matter
  // here.
  EXPECT_EQ(
      OutputRecorder::Lines()[0].first.rfind(
          "ERROR QVdbg_Reset_QVDBG_Fields(): 'The object's QV-debugger structure pointer given in argument "
          "must not be NULL, sorry.'",
          0),
      0u);
  EXPECT_EQ(OutputRecorder::Lines()[2].first.rfind("ERROR QVdbg_InitCaseSensitivity(): ", 0), 0u);
}

TEST_F(RecordTest, ACaseSensitiveServerWithoutMapTextGetsNoMapAndNoRemark) {
  // The third argument is 0 for a case-sensitive server and 1 for a case-insensitive one. With 0
  // and no map text there is nothing to map, so the record goes without a map.
  ASSERT_EQ(QVdbg_InitCaseSensitivity(record_.get(), "SQL Server/11.0", 0, ""), 1);
  EXPECT_EQ(record_->CaseMap, nullptr);
  EXPECT_EQ(record_->HasCaseMap, 0);
  // A null map text is treated like an empty one.
  ASSERT_EQ(QVdbg_InitCaseSensitivity(record_.get(), "SQL Server/11.0", 0, nullptr), 1);
  EXPECT_EQ(record_->CaseMap, nullptr);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

TEST_F(RecordTest, ACaseSensitiveServerWithAMapGetsTheCouldEstablishReport) {
  // Counted before the call to show that the map built from the text does not stay allocated once
  // it is given up.
  const size_t blocks = win::LiveGlobalBlocks();
  ASSERT_EQ(QVdbg_InitCaseSensitivity(record_.get(), "SQL Server/11.0", 0, "a-z=A-Z"), 1);
  // HasCaseMap is 1 although the map is only the invalid marker. Code that wants to apply the map
  // must therefore ask IsUsableMap() and not rely on the flag.
  EXPECT_EQ(record_->CaseMap, InvalidMap());
  EXPECT_EQ(record_->HasCaseMap, 1);
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks);  // the map given up is released
  // The whole report is compared, order and kinds included: the headline has kind 2 and the lines
  // after it have kind 0.
  const std::vector<OutputRecorder::Line> expected = {
      {"Debugger: Could establish case-sensitivity map.\r\n", 2},
      {"       => This won't prevent the debugger from working accurately.\r\n", 0},
      {"       => In order that the debugger can handle more efficiently case-insensitivity,\r\n", 0},
      {"          please report the following messages to Tavrel Software:\r\n", 0},
      {"          SQL Server version = 'SQL Server/11.0'.\r\n", 0},
      {"          SQL Server is case-sensitive.\r\n", 0},
      {"          Map is non-empty.\r\n", 0},
      {"M#2=", 0},
      {"[a-z=A-Z]\r\n    ", 0},
      {"\r\n", 0}};
  EXPECT_EQ(OutputRecorder::Lines(), expected);
}

TEST_F(RecordTest, ACaseInsensitiveServerWithAnIdentityMapIsReportedAndGetsTheLowerCaseMap) {
  // A map that turns a into a changes nothing, so it counts as no map at all. The problem is
  // reported and the lower-case map takes its place.
  ASSERT_EQ(QVdbg_InitCaseSensitivity(record_.get(), nullptr, 1, "a=a"), 1);
  ASSERT_TRUE(IsUsableMap(record_->CaseMap));
  EXPECT_EQ(_hmapchrapply(record_->CaseMap, 'Q'), 'q');
  const std::string all = OutputRecorder::All();
  EXPECT_EQ(OutputRecorder::Lines()[0].first, "Debugger: No case-sensitivity map could be established.\r\n");
  // A null version is printed as a word of its own, so the report works without one.
  EXPECT_NE(all.find("          SQL Server version = '<NULL>'.\r\n"), std::string::npos);
  EXPECT_NE(all.find("          SQL Server is case-insensitive.\r\n"), std::string::npos);
  EXPECT_NE(all.find("          Map is unexisting.\r\n"), std::string::npos);
  // The report was needed, so the lower-case map is announced.
  EXPECT_NE(all.find("Debugger: SQL Server is case/accent-insensitive (no case-sensitivity map built).\r\n"
                     "       => Upper-case letters will be mapped to lower-case letters.\r\n"),
            std::string::npos);
}

TEST_F(RecordTest, AnUnreadableMapIsReportedWithItsEscapedTextInPieces) {
  // Escaping turns the tab, the return and the line feed into two characters each: 4 for the
  // start, 70 letters and 4 for the end make 78. Cut at 64, that gives pieces of 64 and 14
  // characters.
  const std::string text = "x=\t" + std::string(70, 'k') + "\r\n";
  ASSERT_EQ(QVdbg_InitCaseSensitivity(record_.get(), "6.50", 0, text.c_str()), 1);
  EXPECT_EQ(record_->CaseMap, InvalidMap());
  const auto& lines = OutputRecorder::Lines();
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], OutputRecorder::Line("Debugger: Couldn't establish case-sensitivity map.\r\n", 2));
  EXPECT_EQ(lines[1], OutputRecorder::Line("          SQL Server is case-sensitive.\r\n", 2));
  EXPECT_EQ(lines[5], OutputRecorder::Line("          SQL Server version = '6.50'.\r\n", 0));
  // The character map's own error record comes next, then the text.
  size_t at = 6;
  while (at < lines.size() && lines[at].first.rfind("ERROR ", 0) == 0) ++at;
  // At least one error record must have been passed on between the fixed lines and the map text.
  EXPECT_GT(at, 6u);
  // The four lines left are the heading, the two pieces and the closing line break.
  ASSERT_EQ(lines.size(), at + 4);
  const std::string escaped = "x=\\t" + std::string(70, 'k') + "\\r\\n";
  EXPECT_EQ(lines[at].first, "M#1=");
  EXPECT_EQ(lines[at + 1].first, "[" + escaped.substr(0, 64) + "]\r\n    ");
  EXPECT_EQ(lines[at + 2].first, "[" + escaped.substr(64) + "]\r\n    ");
  EXPECT_EQ(lines[at + 3].first, "\r\n");
}

// Here the lower-case map is the normal result and not a fallback, so nothing is reported unless
// tracing is on.
TEST_F(RecordTest, ACaseInsensitiveServerWithoutMapTextGetsTheLowerCaseMapQuietly) {
  ASSERT_EQ(QVdbg_InitCaseSensitivity(record_.get(), "v", 1, ""), 1);
  ASSERT_TRUE(IsUsableMap(record_->CaseMap));
  EXPECT_EQ(record_->HasCaseMap, 1);
  EXPECT_EQ(_hmapchrapply(record_->CaseMap, 'A'), 'a');
  EXPECT_EQ(_hmapchrapply(record_->CaseMap, 'a'), 'a');
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

TEST_F(RecordTest, WithTracingTheMapIsAnnouncedAndDumpedInFull) {
  Library().TraceFlag = 2;
  ASSERT_EQ(QVdbg_InitCaseSensitivity(record_.get(), "v", 1, ""), 1);
  const auto& lines = OutputRecorder::Lines();
  // Two lines of announcement, one heading, two lines for each of the 256 characters and a closing
  // line break, 516 in all.
  ASSERT_EQ(lines.size(), 2u + 1u + 512u + 1u);
  EXPECT_EQ(lines[0],
            OutputRecorder::Line(
                "Debugger: SQL Server is case/accent-insensitive (no case-sensitivity map built).\r\n", 2));
  EXPECT_EQ(lines[1], OutputRecorder::Line(
                          "       => Upper-case letters will be mapped to lower-case letters.\r\n", 0));
  EXPECT_EQ(lines[2].first, "Transcription map:\r\n");
  EXPECT_EQ(lines[3].first, "map[  0] = ");
  EXPECT_EQ(lines[4].first, "0\r\n");
  EXPECT_EQ(lines[3 + 2 * 9].first, "map[  9] = ");
  EXPECT_EQ(lines[3 + 2 * 9 + 1].first, "9\r\n");
  // An arrow marks a character the map changes, and an equals sign one that it leaves as it is.
  EXPECT_EQ(lines[3 + 2 * 'A'].first, "map['A']-->");
  EXPECT_EQ(lines[3 + 2 * 'A' + 1].first, "'a'\r\n");
  EXPECT_EQ(lines[3 + 2 * 'a'].first, "map['a'] = ");
  EXPECT_EQ(lines[3 + 2 * 'a' + 1].first, "'a'\r\n");
  EXPECT_EQ(lines.back().first, "\r\n");
  // Only the first line has kind 2; the second was compared above, so this starts at the heading.
  for (size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].second, 0);
}

TEST_F(RecordTest, AUsableMapIsMadeToGiveLowerCase) {
  Library().TraceFlag = 1;
  // The lower-case side is written first, and the result maps M to m. The space after the second
  // escape is needed: the a that follows is a hex digit and would otherwise be read as part of the
  // escape.
  ASSERT_EQ(QVdbg_InitCaseSensitivity(record_.get(), "v", 1, "\xE9=\xC9 a-z=A-Z"), 1);
  ASSERT_TRUE(IsUsableMap(record_->CaseMap));
  EXPECT_EQ(_hmapchrapply(record_->CaseMap, 'M'), 'm');
  EXPECT_EQ(
      OutputRecorder::Lines()[0],
      OutputRecorder::Line("Debugger: Could successfully establish case-sensitivity overriden map.\r\n", 2));
  EXPECT_EQ(
      OutputRecorder::Lines()[1],
      OutputRecorder::Line("       => SQL Server has been detected to be case/accent-insensitive.\r\n", 2));
  EXPECT_EQ(OutputRecorder::Lines()[2].second, 0);
  EXPECT_EQ(OutputRecorder::Lines()[3].first, "Transcription map:\r\n");
}

// One text, the server version whose comment rules apply, and the text expected after mapping.
struct MappingCase {
  const char* text;
  int32_t version;
  const char* expected;
};

TEST(ApplyMapTest, TextOutsideStringsAndCommentsIsMapped) {
  hmap_handle map = _hmapdefine("a-z=A-Z");
  ASSERT_NE(map, nullptr);
  // Version 1 has no comments that start with two dashes. In the fifth text the quote before C
  // therefore opens a string that runs to the quote before E, so D is kept and E is mapped. Under
  // version 2 the comment hides that quote up to the line end, so D is mapped and 'E' is a string.
  // Block comments nest, so D in the sixth text is still inside one. A string or comment left open
  // runs to the end of the text.
  const MappingCase cases[] = {
      {"SELECT 'ABC' FROM T", 2, "select 'ABC' from t"},
      {"PRINT 'IT''S' X", 2, "print 'IT''S' x"},
      {"SELECT \"AB'C\" X", 3, "select \"AB'C\" x"},
      {"A -- B 'C\nD 'E'", 2, "a -- B 'C\nd 'E'"},
      {"A -- B 'C\nD 'E'", 1, "a -- b 'C\nD 'e'"},
      {"A /* B /* C */ D */ E", 2, "a /* B /* C */ D */ e"},
      {"A /*/ B */ C", 2, "a /*/ B */ c"},
      {"A /* B */*/ C", 2, "a /* B */*/ c"},
      {"A - B / C", 2, "a - b / c"},
      {"X 'OPEN ABC", 2, "x 'OPEN ABC"},
      {"X /* OPEN /* ABC */ DEF", 2, "x /* OPEN /* ABC */ DEF"},
      {"X -- TO THE END", 5, "x -- TO THE END"},
  };
  for (const MappingCase& c : cases) {
    // The mapping works in place, so each literal is copied into a string that may be written to.
    std::string text = c.text;
    QVdbg_ApplyMapToTSqlText(text.data(), c.version, map);
    EXPECT_EQ(text, c.expected) << c.text << " version " << c.version;
  }
  std::string unchanged = "SELECT X";
  // Neither a null map nor the invalid marker changes the text, so callers may pass a record's map
  // without checking it.
  QVdbg_ApplyMapToTSqlText(unchanged.data(), 2, nullptr);
  QVdbg_ApplyMapToTSqlText(unchanged.data(), 2, InvalidMap());
  EXPECT_EQ(unchanged, "SELECT X");
  QVdbg_ApplyMapToTSqlText(nullptr, 2, map);
  char empty[1] = "";
  QVdbg_ApplyMapToTSqlText(empty, 2, map);
  // Null text, empty text and both unusable maps were accepted without an error record.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  _hmapfree(map);
}

}  // namespace
}  // namespace procstep
