// Instruction numbering and its look-ups on real parses: text order without
// gaps, the array and the node-list fallback, climbs, the label maps, GOTO
// targets, step points, and the driver scheme's nesting and failures.
#include <gtest/gtest.h>
#include <parsecore/labels.h>
#include <parsecore/parsecore.h>
#include <win/testing/scripted_message_boxes.h>

#include <string>
#include <vector>

#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

// Holds nine instructions: BEGIN, DECLARE, SELECT, IF, two PRINTs, WHILE, the inner SELECT and
// END. BEGIN and END have numbers of their own, ELSE has none. The tests below rely on 3 being the
// first SELECT, 8 the one inside the loop and 9 the END.
constexpr const char* kBody =
    "create procedure p @a int as\n"
    "begin\n"
    "  declare @b int\n"
    "  select @b = 1\n"
    "  if @b = 1 print 'one' else print 'other'\n"
    "  while @b < 3\n"
    "    select @b = @b + 1\n"
    "end\n";

// Line and column of a node's first leaf.
std::pair<int32_t, int32_t> StartOf(TSQL_ELT* node) {
  // Pairs compare by line first and then by column, so a plain "greater" between two results means
  // "later in the text".
  int32_t line = 0, column = 0;
  ParsecoreDLL_GetLeaf1stCharPos(TreeWalkDLL_Find1stLeaf(node), &line, &column);
  return {line, column};
}

// One statement stands on each line and there is no procedure header, so instruction n starts on
// line n.
std::string Statements(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "print 'x'\n";
  return text;
}

// Adds to the tree fixture a record that is already current, since making it current is what
// numbers its instructions.
class NumberingTest : public TreeTest {
 protected:
  sQVDBG* Current(const std::string& text, int32_t version = 2) {
    sQVDBG* record = Init(text, version);
    EXPECT_TRUE(record);
    if (record) {
      EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    }
    return record;
  }
};

TEST_F(NumberingTest, InstructionsAreNumberedInTextOrderWithoutGaps) {
  sQVDBG* record = Current(kBody);
  ASSERT_TRUE(record);
  // Labels in the order of the text. The two PRINTs of the IF follow it directly, and the SELECT
  // of the loop comes after its WHILE.
  const uint32_t expected[] = {label::kBegin, label::kDeclare, label::kSelect, label::kIfElse, label::kPrint,
                               label::kPrint, label::kWhile,   label::kSelect, label::kEnd};
  std::pair<int32_t, int32_t> previous{0, 0};
  int32_t number = 1;
  for (uint32_t wanted : expected) {
    TSQL_ELT* node = QVdbg_GetNodeFromInstrNo(record, number);
    ASSERT_NE(node, nullptr) << number;
    EXPECT_EQ(node->value.label, wanted) << number;
    EXPECT_EQ(node->u.node.instrNo, number);
    EXPECT_GT(StartOf(node), previous) << number;
    previous = StartOf(node);
    ++number;
  }
  // The counter stands at 10 now, one past the last instruction, so any further node would be a
  // surplus number.
  EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, number), nullptr);
  // No node that is not an instruction carries a number.
  for (TSQL_ELT* node = record->ParseInfo.TreeList; node; node = node->next) {
    if (!QVdbg_LabelIsInstruction(static_cast<int32_t>(node->value.label))) {
      EXPECT_EQ(node->u.node.instrNo, 0);
    }
  }
  EXPECT_TRUE(Messages({}));
}

TEST_F(NumberingTest, AnObjectWithoutInstructionsNumbersNothing) {
  sQVDBG* record = Current("   ");
  ASSERT_TRUE(record);
  // A text without statements still counts as numbered, so the flag says that the array is usable
  // and not that it has entries.
  EXPECT_EQ(record->InstrNumbered, 1);
  EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, 1), nullptr);
}

TEST_F(NumberingTest, TheArrayServes8191InstructionsAndTheNodeListMore) {
  // The two counts lie on either side of the limit. 8191 instructions fit into the array; with
  // 8192 the flag stays 0 and look-ups search the node list, with the same answers for the caller.
  for (int count : {8191, 8192}) {
    sQVDBG* record = Current(Statements(count));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->InstrNumbered, count < 8192 ? 1 : 0) << count;
    for (int32_t number : {1, 4000, count}) {
      TSQL_ELT* node = QVdbg_GetNodeFromInstrNo(record, number);
      ASSERT_NE(node, nullptr) << count << " " << number;
      EXPECT_EQ(node->u.node.instrNo, number);
      // The line equals the number in this text, which proves that the node found is the right one
      // and not merely one carrying that number.
      EXPECT_EQ(StartOf(node).first, number);
    }
    EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, count + 1), nullptr);
    EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, 0), nullptr);
  }
}

TEST_F(NumberingTest, NumbersOutsideTheArrayFindNothing) {
  sQVDBG* record = Current(kBody);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->InstrNumbered, 1);
  // 0 and negative numbers, and those from 8192 up, must be caught before they are used as an
  // index.
  for (int32_t number : {0, -1, 8192, 9000}) EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, number), nullptr);
  // Without the array the node list answers the same.
  record->InstrNumbered = 0;
  for (int32_t number : {0, -1, 8192}) EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, number), nullptr);
  EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, 3)->value.label, label::kSelect);
  // The flag is put back so that it agrees with the filled array again.
  record->InstrNumbered = 1;
}

TEST_F(NumberingTest, ARecordWithoutArrayIsNumberedThroughTheNodeList) {
  // The record is only initialised here. Its array has to go before it is made current, because
  // that step would fill it.
  sQVDBG* record = Init(kBody);
  ASSERT_TRUE(record);
  GlobalUnlock(record->InstrArrayHandle);
  GlobalFree(record->InstrArrayHandle);
  // Handle and pointer are cleared together, so that nothing uses or frees the released memory
  // again.
  record->InstrArrayHandle = nullptr;
  record->InstrArray = nullptr;
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  // The nodes have still received their numbers, so the END is found as instruction 9 through the
  // list.
  EXPECT_EQ(record->InstrNumbered, 0);
  EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, 9)->value.label, label::kEnd);
}

TEST_F(NumberingTest, ClimbsStartAtTheNodeOrAtALeafsParent) {
  sQVDBG* record = Current(kBody);
  ASSERT_TRUE(record);
  TSQL_ELT* block = FindNode(record, label::kBlock);
  TSQL_ELT* loop = FindNode(record, label::kWhile);
  ASSERT_TRUE(block && loop);
  // A climb tests the starting node first, so a block that matches is its own answer.
  EXPECT_EQ(QVdbg_ClimbUpToSignature(record, block, BlockSignatures), block);
  EXPECT_EQ(QVdbg_ClimbUpToSignature(record, block, BeginSignature), block);
  // The SELECT inside the loop. Both sets lead to the WHILE, because the climb stops at the
  // nearest match and the outer block is not reached.
  TSQL_ELT* inner = QVdbg_GetNodeFromInstrNo(record, 8);
  EXPECT_EQ(QVdbg_ClimbUpToSignature(record, inner, BlockSignatures), loop);
  EXPECT_EQ(QVdbg_ClimbUpToSignature(record, inner, WhileSignature), loop);
  // From a leaf: its parent first; the WHILE keyword's parent is the WHILE.
  EXPECT_EQ(QVdbg_ClimbUpToSignature(record, TreeWalkDLL_Find1stLeaf(loop), WhileSignature), loop);
  // A climb must not leave the shared signature map active, or the next user would find itself
  // nested.
  EXPECT_FALSE(SignatureMapActive());

  sQVDBG* plain = Current("create procedure q as\nprint 'x'\n");
  ASSERT_TRUE(plain);
  // No enclosing block exists in this procedure, so the climb runs out at the top and gives null.
  EXPECT_EQ(QVdbg_ClimbUpToSignature(plain, QVdbg_GetNodeFromInstrNo(plain, 1), BeginSignature), nullptr);
  EXPECT_EQ(QVdbg_ClimbUpToSignature(plain, nullptr, BeginSignature), nullptr);
  EXPECT_EQ(QVdbg_ClimbUpToSignature(plain, QVdbg_GetNodeFromInstrNo(plain, 1), nullptr), nullptr);
  EXPECT_EQ(QVdbg_ClimbUpToSignature(nullptr, nullptr, BeginSignature), nullptr);
  // Four calls returned null but only two messages came, so a null result alone does not mean that
  // an error was reported.
  EXPECT_TRUE(Messages({kMsgBadArgument, kMsgNullRecord}));
}

TEST_F(NumberingTest, TheInstructionSetIsTheStatementListInItsOrder) {
  // The order is part of the check: 30038 stands before 30003, so the list is not sorted by value
  // and must not be searched as if it were.
  const uint32_t expected[] = {
      2011,  2012,  2013,  2015,  2030,  2061,  2077,  2078,  2087,  2112,  2113,  2164,  30038, 30003, 30004,
      30005, 30008, 30009, 30010, 30012, 30013, 30014, 30016, 30017, 30018, 30020, 30021, 30022, 30024, 30025,
      30026, 30027, 30028, 30029, 30030, 30031, 30032, 30033, 30034, 30035, 30036, 30037, 30039, 30041, 30043,
      30044, 30046, 30047, 30048, 30049, 30050, 30051, 30052, 30053, 30054, 30055, 30057, 30058, 30059, 30060,
      30061, 30062, 30063, 30064, 30065, 30066, 30067, 30068, 30069, 30070, 30072};
  size_t i = 0;
  for (; InstructionLabels[i] != TSQL_LABEL_END; ++i) {
    // Stops the loop before it reads past the expected values if the library's list has grown. The
    // comparison after the loop catches a list that has become shorter.
    ASSERT_LT(i, std::size(expected));
    EXPECT_EQ(InstructionLabels[i], expected[i]);
    EXPECT_EQ(QVdbg_LabelIsInstruction(static_cast<int32_t>(expected[i])), 1);
  }
  EXPECT_EQ(i, std::size(expected));
  // Values between and beyond the statement labels, including some that need more than 16 bits.
  // All must be answered with 0 and not used as an index outside the map.
  for (int32_t outside :
       {0, 2010, 2200, 2240, 2241, 65535, 65536, 70000, static_cast<int32_t>(TSQL_LABEL_ABSTRACT)})
    EXPECT_EQ(QVdbg_LabelIsInstruction(outside), 0) << outside;
}

TEST_F(NumberingTest, ANestedSignatureSetSearchesItsOwnSetAndLeavesTheOuterMap) {
  const uint32_t inner[] = {label::kPrint, label::kSelect, TSQL_LABEL_END};
  // Entering a set builds a map for it, and every entry needs its own leaving call, the inner set
  // before the outer one. Depth 0 means one active set without nesting.
  ASSERT_EQ(QVdbg_LabelInSignatureSet(kEnterSet, BlockSignatures), 1);
  EXPECT_EQ(SignatureMapDepth(), 0);
  EXPECT_EQ(QVdbg_LabelInSignatureSet(static_cast<int32_t>(label::kWhile), BlockSignatures), 1);
  ASSERT_EQ(QVdbg_LabelInSignatureSet(kEnterSet, inner), 1);
  EXPECT_EQ(SignatureMapDepth(), 1);
  EXPECT_EQ(QVdbg_LabelInSignatureSet(static_cast<int32_t>(label::kPrint), inner), 1);
  // WHILE belongs to the outer set only. An answer of 1 would mean that the nested look-up still
  // read the outer map.
  EXPECT_EQ(QVdbg_LabelInSignatureSet(static_cast<int32_t>(label::kWhile), inner), 0);
  // A climb over a set while the map is active nests too.
  EXPECT_EQ(QVdbg_LabelInSignatureSet(kLeaveSet, inner), 1);
  // Back at depth 0 the outer set is still active and answers as before: WHILE is in it and PRINT
  // is not.
  EXPECT_EQ(SignatureMapDepth(), 0);
  EXPECT_TRUE(SignatureMapActive());
  EXPECT_EQ(QVdbg_LabelInSignatureSet(static_cast<int32_t>(label::kWhile), BlockSignatures), 1);
  EXPECT_EQ(QVdbg_LabelInSignatureSet(static_cast<int32_t>(label::kPrint), BlockSignatures), 0);
  EXPECT_EQ(QVdbg_LabelInSignatureSet(70000, BlockSignatures), 0);
  EXPECT_EQ(QVdbg_LabelInSignatureSet(kLeaveSet, BlockSignatures), 1);
  EXPECT_FALSE(SignatureMapActive());
  // Entered again, the map built for the set serves at once.
  ASSERT_EQ(QVdbg_LabelInSignatureSet(kEnterSet, BlockSignatures), 1);
  EXPECT_TRUE(SignatureMapActive());
  EXPECT_EQ(QVdbg_LabelInSignatureSet(static_cast<int32_t>(label::kTrigger), BlockSignatures), 1);
  EXPECT_EQ(QVdbg_LabelInSignatureSet(kLeaveSet, BlockSignatures), 1);
  // A null set cannot be entered.
  EXPECT_EQ(QVdbg_LabelInSignatureSet(kEnterSet, nullptr), 0);
}

TEST_F(NumberingTest, ASetHoldingTheAbstractElementIsRefusedWithItsBox) {
  win::testing::ScriptedMessageBoxes boxes;
  // The answer is scripted first because the refusal opens a box.
  boxes.Answer(IDOK);
  const uint32_t abstract[] = {label::kPrint, TSQL_LABEL_ABSTRACT, TSQL_LABEL_END};
  // The refusal leaves the map inactive, so no leaving call follows.
  EXPECT_EQ(QVdbg_LabelInSignatureSet(kEnterSet, abstract), 0);
  EXPECT_FALSE(SignatureMapActive());
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "ERROR: Array cannot contain the 'ABSTRACT' element");
  EXPECT_EQ(boxes.boxes()[0].caption, "dbg_misc.labels.cpp");
  // Even asked directly, without an active map, the abstract label is not reported as a member,
  // although the array lists it.
  EXPECT_EQ(QVdbg_LabelInSignatureSet(static_cast<int32_t>(TSQL_LABEL_ABSTRACT), abstract), 0);
}

TEST_F(NumberingTest, GotoTargetsAreFoundByTheLabelsEntry) {
  // The label "back" is set twice, as instructions 3 and 8. Both a GOTO forward and one backward
  // are covered, and "nowhere" is not set at all.
  sQVDBG* record = Current(
      "create procedure p as\n"
      "begin\n"
      "  goto ahead\n"         // 2
      "back: print 'b'\n"      // 3, 4
      "ahead: print 'a'\n"     // 5, 6
      "  goto back\n"          // 7
      "back: print 'again'\n"  // 8, 9
      "  goto nowhere\n"       // 10
      "end\n");
  ASSERT_TRUE(record);
  auto target = [&](int32_t gotoNumber) {
    TSQL_ELT* statement = QVdbg_GetNodeFromInstrNo(record, gotoNumber);
    EXPECT_EQ(statement->value.label, label::kGoto);
    // This son of the GOTO is the leaf with the label's name. The look-up needs the name pointer
    // of its entry, as it compares entries and not spellings.
    TSQL_ELT* leaf = SonOf(statement, 1);
    return QVdbg_GetInstrNoFromGotoLabel(record, leaf->value.entry->name);
  };
  EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, 3)->value.label, label::kLabelStatement);
  EXPECT_EQ(target(2), 5);
  // Of the two places with this label the first in the text is the target, although the second one
  // follows the GOTO directly.
  EXPECT_EQ(target(7), 3);
  EXPECT_EQ(target(10), 0);
  // The same spelling in another entry is no match.
  EXPECT_EQ(QVdbg_GetInstrNoFromGotoLabel(record, "ahead"), 0);
  // An empty name is a bad argument and gives -1, while a label that is not found gives 0 without
  // a message.
  EXPECT_EQ(QVdbg_GetInstrNoFromGotoLabel(record, ""), -1);
  EXPECT_TRUE(Messages({kMsgBadArgument}));

  // The GOTO is the last thing in this text, so the search for its label has to end cleanly where
  // the leaves end.
  sQVDBG* last = Current("print 'x'\ngoto missing");
  ASSERT_TRUE(last);
  TSQL_ELT* leaf = SonOf(QVdbg_GetNodeFromInstrNo(last, 2), 1);
  EXPECT_EQ(QVdbg_GetInstrNoFromGotoLabel(last, leaf->value.entry->name), 0);
  // Only the loaded record answers.
  EXPECT_EQ(QVdbg_GetInstrNoFromGotoLabel(record, "x"), -1);
  EXPECT_EQ(QVdbg_GetInstrNoFromLeaf(record, nullptr), -1);
  EXPECT_TRUE(Messages({kMsgInconsistentArguments, kMsgInconsistentArguments}));
  // For the loaded record a null leaf simply has no instruction and gives 0. The same call with
  // another record is an error and gives -1.
  EXPECT_EQ(QVdbg_GetInstrNoFromLeaf(last, nullptr), 0);
  EXPECT_EQ(QVdbg_GetInstrNoFromLeaf(last, leaf), 2);
}

TEST_F(NumberingTest, StepPointsOfConditionsEndWithTheCondition) {
  sQVDBG* record = Current(
      "create procedure p as\n"
      "if 1 = 1\n"
      "  print 'then'\n"
      "if 2 = 2 print 'a' else\n"
      "  print 'b'\n"
      "while 3 = 3\n"
      "  break\n"
      "select 1,\n"
      "  2\n");
  ASSERT_TRUE(record);
  // One instruction with the range expected for it; lines and columns count from 1, and the end is
  // the last character itself.
  struct Case {
    int32_t number;
    uint32_t label;
    int32_t startLine, startColumn, endLine, endColumn;
  };
  const Case cases[] = {{1, label::kIf, 2, 1, 2, 8},
                        {3, label::kIfElse, 4, 1, 4, 8},
                        {6, label::kWhile, 6, 1, 6, 11},
                        {7, label::kBreak, 7, 3, 7, 7},
                        {8, label::kSelect, 8, 1, 9, 3}};
  for (const Case& c : cases) {
    ASSERT_EQ(QVdbg_UpdatePointsPosFromNo(record, c.number), 1) << c.number;
    EXPECT_EQ(record->Signature, static_cast<int32_t>(c.label)) << c.number;
    EXPECT_EQ(record->StartLine, c.startLine) << c.number;
    EXPECT_EQ(record->StartColumn, c.startColumn) << c.number;
    EXPECT_EQ(record->EndLine, c.endLine) << c.number;
    EXPECT_EQ(record->EndColumn, c.endColumn) << c.number;
  }
  // A number without node changes nothing; 0 is the end.
  ASSERT_EQ(QVdbg_UpdatePointsPosFromNo(record, 50), 1);
  // The 8 is left from the SELECT, the last case of the loop. The call succeeds without moving the
  // step point.
  EXPECT_EQ(record->StartLine, 8);
  // Both numbers are set to 5 first, so that their reset to 0 can be seen.
  record->CurrentInstrNo = record->NextInstrNo = 5;
  ASSERT_EQ(QVdbg_UpdatePointsPosFromNo(record, 0), 1);
  EXPECT_EQ(record->Signature, kNoSignature);
  EXPECT_EQ(record->CurrentInstrNo, 0);
  EXPECT_EQ(record->NextInstrNo, 0);
  for (int32_t position : {record->StartLine, record->StartColumn, record->EndLine, record->EndColumn})
    EXPECT_EQ(position, -1);
  // A null node is a failure here, unlike a number that has no node.
  EXPECT_EQ(QVdbg_UpdatePointsPosForNode(record, nullptr), 0);
}

// The module's search callback of the nesting test: renumbers the loaded
// tree from inside another search, then counts the match.
int nestedMatches = 0;
// The search pattern gives this function by name as a string, so it needs C linkage and default
// visibility to be found under exactly that name.
extern "C" __attribute__((visibility("default"))) int32_t ProcstepTest_Nesting_Callback(TSQL_ELT* element,
                                                                                        signed char) {
  // A call without an element is no match, so it is neither counted nor used to start a
  // renumbering.
  if (!element) return 0;
  ++nestedMatches;
  // Renumbering runs a driver search of its own. A failure is turned into -1 so that the outer
  // search learns of it.
  return QVdbg_FixInstructionsNo(Library().CurrentRecord) == 1 ? 1 : -1;
}

TEST_F(NumberingTest, ADriverRunFromACallbackGivesTheOuterSearchBack) {
  sQVDBG* record = Current(kBody);
  ASSERT_TRUE(record);
  nestedMatches = 0;
  const uint32_t prints[] = {label::kPrint, TSQL_LABEL_END};
  const SearchPattern outer{"ProcstepTest_Nesting_Callback", prints, SearchSuccess::kCompleted};
  // The outer search looks for the two PRINTs, and the callback starts an inner search at each. If
  // the inner one did not restore the outer pattern, the second PRINT would be missed and the
  // count would stay below 2.
  EXPECT_EQ(RunSearchDriver(outer, record->ParseInfo.TreeRoot, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(nestedMatches, 2);
  EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, 9)->value.label, label::kEnd);
  // After the outermost search no pattern may be left, and the shared record and counter must be
  // cleared, or the next search would start with old values.
  EXPECT_EQ(TreeWalkDLL_GetCurrentPattern(TreeWalkDLL_GetTsqlTreeId(), nullptr), 0);
  EXPECT_EQ(Search().SearchRecord, nullptr);
  EXPECT_EQ(Search().InstrCounter, 0);
}

TEST_F(NumberingTest, CallbacksAnswerTheLibrarysFailureWithMessage42) {
  using Callback = int32_t (*)(TSQL_ELT*, signed char);
  // Both callbacks treat a missing element alike: the code -4 is reported with a message, while -3
  // is accepted in silence. Both return 0.
  for (Callback callback : {&QVdbg_NthInstruction_Callback, &QVdbg_ParametersAtSPexec_Callback}) {
    EXPECT_EQ(callback(nullptr, -4), 0);
    EXPECT_TRUE(Messages({kMsgTreeWalkFailure}));
    EXPECT_EQ(callback(nullptr, -3), 0);
    EXPECT_TRUE(Messages({}));
  }
  sQVDBG* record = Current("print 'x'");
  ASSERT_TRUE(record);
  // The callback gets a leaf, not an instruction node, and no search is running. It answers -1 and
  // reports a failed callee.
  EXPECT_EQ(QVdbg_NthInstruction_Callback(record->ParseInfo.LeafList, 0), -1);
  EXPECT_TRUE(Messages({kMsgCalleeFailed}));
}

}  // namespace
}  // namespace procstep::testing
