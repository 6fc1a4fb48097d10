// The loaded tree: one parse per current record, the drop at each switch
// and at another client's parse, the parse state and its positions, the
// refused clean-up callback and the release of every parse.
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/tree_builder.h>
#include <tokens49/tokens49.h>
#include <tokensm60/tokensm60.h>
#include <tokenss10/tokenss10.h>

#include <string>

#include "tree_fixture.h"

namespace procstep::testing {
namespace {

// The create line comes first and the body has several statements, so a parse of this text gives
// instruction 1 to look up and a print node to find.
constexpr const char* kProcedure = "create procedure p @a int as\nbegin\n  select @a = 1\n  print 'x'\nend\n";
constexpr const char* kOther = "create procedure q as\nprint 'q'\n";

// Counts parses from outside: with TraceFlag at 2 each parse sends a line that starts with its
// function name, and the tests count those lines. A test must call TraceParses() before the calls
// it wants counted.
class ParseTest : public TreeTest {
 protected:
  // The parses procstep ran since the last call (its trace lines).
  int TakeParseCount() {
    int count = 0;
    // rfind() with position 0 matches only at the start of the text, so a line that merely
    // mentions the function further on is not counted.
    for (auto& [text, kind] : OutputRecorder::Lines())
      if (text.rfind("QVdbg_DoParsing(", 0) == 0) ++count;
    // Clearing here makes each count start from zero, so the tests can check one switch at a time.
    OutputRecorder::Lines().clear();
    return count;
  }
  void TraceParses() { Library().TraceFlag = 2; }
  void TearDown() override {
    // The flag belongs to the library, not to the fixture, so it would stay on for later tests if
    // it were not put back.
    Library().TraceFlag = 0;
    TreeTest::TearDown();
  }
};

TEST_F(ParseTest, ACurrentRecordIsParsedOnceAndEachSwitchParsesAfterDroppingTheOther) {
  sQVDBG* a = Init(kProcedure);
  sQVDBG* b = Init(kOther);
  ASSERT_TRUE(a && b);
  TraceParses();
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  // The record is already current, so this second call finds its tree loaded. The count of 1 below
  // covers both calls.
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  EXPECT_EQ(TakeParseCount(), 1);
  EXPECT_EQ(Library().CurrentRecord, a);
  EXPECT_EQ(a->InstrNumbered, 1);

  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(b, nullptr), 1);
  EXPECT_EQ(TakeParseCount(), 1);
  // Only one record holds a tree at a time. Loading b takes a's tree and its instruction numbering
  // away, and ParseResources at 1 shows that the release went well.
  EXPECT_EQ(a->ParseInfo.TreeRoot, nullptr);
  EXPECT_EQ(a->InstrNumbered, 0);
  EXPECT_EQ(a->ParseResources, 1);
  EXPECT_EQ(Library().CurrentRecord, b);

  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  EXPECT_EQ(TakeParseCount(), 1);
  EXPECT_EQ(b->ParseInfo.TreeRoot, nullptr);
  EXPECT_EQ(Library().CurrentRecord, a);
  // The numbering was dropped with the first tree, so finding instruction 1 shows that the new
  // parse numbered the instructions again.
  EXPECT_NE(QVdbg_GetNodeFromInstrNo(a, 1), nullptr);
}

TEST_F(ParseTest, AnAdHocTextOfTheCurrentRecordIsNotParsed) {
  sQVDBG* a = Init(kProcedure);
  ASSERT_TRUE(a);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  // Kept to compare by address: the same root afterwards means the tree was neither replaced nor
  // rebuilt.
  TSQL_ELT* root = a->ParseInfo.TreeRoot;
  TraceParses();
  EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(a, "print 'other'"), 1);
  EXPECT_EQ(TakeParseCount(), 0);
  EXPECT_EQ(a->ParseInfo.TreeRoot, root);

  // With the loaded tree dropped, the same call now has to parse the ad hoc text. That gives a
  // tree with a print node but leaves InstrNumbered at 0, unlike a parse of the record's own text.
  QVdbg_R7AvoCleanup_Callback();
  EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(a, "print 'other'"), 1);
  EXPECT_EQ(TakeParseCount(), 1);
  EXPECT_EQ(a->InstrNumbered, 0);
  EXPECT_EQ(FindNode(a, parsecore::label::kPrint) != nullptr, true);
}

TEST_F(ParseTest, AnotherClientsParseDropsTheLoadedTree) {
  sQVDBG* a = Init(kProcedure);
  ASSERT_TRUE(a);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  // The second client calls the parser directly with its own info block, so procstep hears of it
  // only through the clean-up callback it left with the parser.
  TSQLinfo other{};
  const std::string text = "print 'another client'";
  ASSERT_EQ(ParseForestDLL_AnalyzeTSQL(2, &other, nullptr, 0, text.c_str(),
                                       static_cast<uint32_t>(text.size()), 2, 1, 1, 1, 0, 0, 0),
            1);
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  EXPECT_EQ(a->ParseInfo.TreeRoot, nullptr);
  EXPECT_EQ(a->ParseResources, 1);
  EXPECT_TRUE(Messages({}));
  // The other client's parse is its own to release.
  if (other.CommentList) {
    EXPECT_EQ(ParsecoreDLL_DelCommentList(other.CommentList), 1);
  }
  EXPECT_EQ(TreeWalkDLL_DeleteTree(TreeWalkDLL_GetTsqlTreeId(), other.TreeRoot), 1);
  EXPECT_EQ(SymStoreDLL_Delete(other.ParseSymbols), 1);
  for (int32_t handler : other.ParseMemHandlers) EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(handler), 1);

  // Losing the tree to another client is not final: the next switch parses the record again and
  // makes it current.
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  EXPECT_EQ(Library().CurrentRecord, a);
}

TEST_F(ParseTest, TheParseStateMapsTheParserCodes) {
  struct Case {
    int32_t code, subCode, flag;
    bool errorsRecorded;
    int32_t state;
  };
  // A parser record made during the parse gives state 2 whatever the codes say. Without one, state
  // 1 needs the error flag at 0 and both codes at zero or OK, and everything else gives 3. So OK,
  // OK with flag 1 gives 3, while 0, 0 with flag 0 gives 1.
  const Case cases[] = {
      {PARSEFOREST_CODE_OK, PARSEFOREST_SUBCODE_OK, 0, false, 1},
      {0, PARSEFOREST_SUBCODE_OK, 0, false, 1},
      {0, 0, 0, false, 1},
      {PARSEFOREST_CODE_SYNTAX, PARSEFOREST_SUBCODE_SYNTAX, 1, false, 3},
      {PARSEFOREST_CODE_FAILED, PARSEFOREST_SUBCODE_OK, 0, false, 3},
      {0, PARSEFOREST_SUBCODE_TOO_DEEP, 0, false, 3},
      {PARSEFOREST_CODE_OK, PARSEFOREST_SUBCODE_OK, 1, false, 3},
      {PARSEFOREST_CODE_OK, PARSEFOREST_SUBCODE_OK, 0, true, 2},
      {PARSEFOREST_CODE_FAILED, PARSEFOREST_SUBCODE_FAILED, 1, true, 2},
  };
  for (const Case& c : cases) {
    TSQLinfo info{};
    info.ParseCode = c.code;
    info.ParseSubCode = c.subCode;
    info.ParseErrorFlag = c.flag;
    EXPECT_EQ(ParseStateOf(info, c.errorsRecorded), c.state) << c.code << " " << c.subCode << " " << c.flag;
  }
}

TEST_F(ParseTest, ASyntaxErrorGivesItsPositionsUntilTheNextGoodParse) {
  sQVDBG* a = Init("create procedure p as\nselect from where\n");
  ASSERT_TRUE(a);
  EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 0);
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  int32_t state = 0, line = 0, column = 0, offset = 0, resources = 0;
  ASSERT_EQ(QVdbg_GetParsingSentence(a, &state, &line, &column, &offset, &resources), 1);
  EXPECT_EQ(state, 3);
  EXPECT_EQ(line, 2);
  EXPECT_GT(column, 0);
  EXPECT_GT(offset, 0);
  EXPECT_EQ(resources, 1);
  EXPECT_EQ(a->ParseInfo.TreeRoot, nullptr);
  EXPECT_TRUE(Messages({}));

  // The record only points into the string held by texts_. Assigning a longer text may move its
  // buffer, so ObjectText has to be set again before the next parse.
  texts_.back() = kProcedure;
  a->ObjectText = texts_.back().data();
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  ASSERT_EQ(QVdbg_GetParsingSentence(a, &state, &line, &column, &offset, &resources), 1);
  EXPECT_EQ(state, 1);
  // A good parse overwrites the old positions with -1, so positions from an earlier failure can't
  // be taken for current ones.
  EXPECT_EQ(line, -1);
  EXPECT_EQ(column, -1);
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(resources, 1);
}

TEST_F(ParseTest, OnlyAParserRecordMadeDuringTheParseGivesState2) {
  sQVDBG* a = Init(kProcedure);
  ASSERT_TRUE(a);
  // A record left pending by an earlier refused check.
  EXPECT_EQ(ParseForestDLL_CheckTextSyntax(999, "1", 2, nullptr, nullptr, nullptr, nullptr), 0);
  ASSERT_GE(FaultLogDLL_GetErrorsCount("PARSEFOREST", 15), 1);
  // The older parser record is still pending here, yet the state must be 1. Looking only at
  // whether such records exist would wrongly give 2.
  EXPECT_EQ(QVdbg_DoParsing(a, nullptr), 1);
  EXPECT_EQ(a->ParseState, 1);
  // QVdbg_DoParsing() was called directly, so the test releases this tree itself before it parses
  // the record again.
  EXPECT_EQ(QVdbg_CleanSyntaxicTree(a), 1);

  // A failed allocation makes the parser file a record of its own during this parse, which is what
  // leads to state 2. The setting is taken back right after the call so that nothing later fails.
  heapkeep::FailAllocationsForTesting(1);
  EXPECT_EQ(QVdbg_DoParsing(a, nullptr), 0);
  heapkeep::FailAllocationsForTesting(0);
  EXPECT_EQ(a->ParseState, 2);
  EXPECT_EQ(a->ParseResources, 1);
  EXPECT_EQ(a->ParseInfo.TreeRoot, nullptr);
  DrainErrorNumbers();
}

TEST_F(ParseTest, EachVersionSwitchesMetaSqlOffInItsGrammar) {
  struct Case {
    int32_t version;
    int32_t (*grammar)(int32_t);
  };
  // Versions 2 and 4 share one grammar, and so do 3 and 5; version 1 has its own.
  const Case cases[] = {{1, &Tokens_49x_DLL_EnableMetaSQL},
                        {2, &Tokens_s10_DLL_EnableMetaSQL},
                        {3, &Tokens_m60_DLL_EnableMetaSQL},
                        {4, &Tokens_s10_DLL_EnableMetaSQL},
                        {5, &Tokens_m60_DLL_EnableMetaSQL}};
  int32_t (*grammars[])(int32_t) = {&Tokens_49x_DLL_EnableMetaSQL, &Tokens_s10_DLL_EnableMetaSQL,
                                    &Tokens_m60_DLL_EnableMetaSQL};
  for (const Case& c : cases) {
    sQVDBG* record = Init("print 'x'", c.version);
    ASSERT_TRUE(record);
    // All three switches are turned on first, so that after the parse only the grammar it used
    // reads 0.
    for (auto grammar : grammars) grammar(1);
    ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    // The call returns the setting it replaces, so reading a switch also turns it off. The next
    // round turns all of them on again.
    for (auto grammar : grammars) EXPECT_EQ(grammar(0), grammar == c.grammar ? 0 : 1) << c.version;
  }
}

TEST_F(ParseTest, ARefusedCallbackKeepsTheTreeUntilTheNextParseReleasesIt) {
  sQVDBG* a = Init(kProcedure);
  ASSERT_TRUE(a);
  // Parses already released are forgotten first, so the size taken next is a clean baseline.
  parsecore::ForgetReleasedParses();
  const size_t liveBefore = parsecore::LiveParses().size();
  RefuseCleanupCallbackForTesting(true);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  // Without its callback procstep could not learn that the tree had been dropped, so the record is
  // not made current. The call still returns 1 and the tree can be used.
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  EXPECT_NE(QVdbg_GetNodeFromInstrNo(a, 1), nullptr);
  EXPECT_EQ(parsecore::LiveParses().size(), liveBefore + 1);

  RefuseCleanupCallbackForTesting(false);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  EXPECT_EQ(Library().CurrentRecord, a);
  parsecore::ForgetReleasedParses();
  // The kept parse was released and a new one made, so the total is still one above the baseline.
  // A leak would show as two.
  EXPECT_EQ(parsecore::LiveParses().size(), liveBefore + 1);
  EXPECT_EQ(a->ParseResources, 1);
  DrainErrorNumbers();
  OutputRecorder::Lines().clear();
}

TEST_F(ParseTest, TheReleaseFreesEveryHandlerWithZeroBalance) {
  sQVDBG* a = Init(kProcedure);
  ASSERT_TRUE(a);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(a, nullptr), 1);
  // The release overwrites the record's handler numbers with -1, so they are copied beforehand to
  // ask heapkeep about them afterwards.
  int32_t handlers[3];
  memcpy(handlers, a->ParseInfo.ParseMemHandlers, sizeof handlers);
  QVdbg_R7AvoCleanup_Callback();
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  EXPECT_EQ(a->ParseResources, 1);
  for (int32_t handler : handlers) EXPECT_FALSE(HeapKeepDLL_GoodMemHandlerNo(handler));
  for (int32_t handler : a->ParseInfo.ParseMemHandlers) EXPECT_EQ(handler, -1);
  EXPECT_TRUE(Messages({}));
}

TEST_F(ParseTest, NullRecordsAndNullPointers) {
  EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(nullptr, nullptr), 0);
  EXPECT_EQ(QVdbg_DoParsing(nullptr, nullptr), 0);
  EXPECT_EQ(QVdbg_CleanSyntaxicTree(nullptr), 0);
  EXPECT_EQ(QVdbg_GetParsingSentence(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  // One message for each of the four calls above, in order.
  EXPECT_TRUE(Messages({kMsgNullRecord, kMsgNullRecord, kMsgNullRecord, kMsgNullRecord}));
  sQVDBG* a = Init(kProcedure);
  ASSERT_TRUE(a);
  // Each output pointer may be null on its own account; the call succeeds and simply has nowhere
  // to write.
  EXPECT_EQ(QVdbg_GetParsingSentence(a, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  // No record current: the callback only takes itself back.
  QVdbg_R7AvoCleanup_Callback();
  EXPECT_TRUE(Messages({}));
}

}  // namespace
}  // namespace procstep::testing
