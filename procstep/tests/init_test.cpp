// Record initialisation: the checks in order, what a record inherits from
// its parent, the instruction array, the undoing of a failed initialisation,
// and the cells a child receives from the EXECUTE or statement it is started
// from.
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/tree_builder.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

// Runs QVdbg_Init and the cell builders behind it against a fake server connection, by way of the
// fixture's Init helper or by direct call. A test sets up a record, often with a parent standing
// on a chosen statement, then checks the record's fields, the messages sent out and the resources
// held. Resources are measured as differences in the connection's use count, the live global
// blocks and the live parses, so each is counted before the call under test. Output gathers in a
// shared recorder, and tests that check messages empty it first so that only the call in question
// is seen.
constexpr const char* kChild = "create procedure q @p int as return";

class InitTest : public TreeTest {
 protected:
  // The record's registry use count of the test's connection.
  int32_t UseCount() { return RegistryEntry(QVdbg_DBPgetIndex(connection_)).DbpUseCount; }

  // Makes the parent stand on its first statement of the label.
  void StandOn(sQVDBG* parent, uint32_t wanted) {
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
    // parent that stands nowhere useful.
    ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(parent, nullptr), 1);
    TSQL_ELT* node = FindNode(parent, wanted);
    ASSERT_NE(node, nullptr);
    // Position and signature are written by hand and have to agree: cell building compares them,
    // and a signature that does not fit the instruction at NextInstrNo makes the child's
    // initialisation fail.
    parent->NextInstrNo = parent->CurrentInstrNo = node->u.node.instrNo;
    parent->Signature = static_cast<int32_t>(wanted);
  }
};

// The dotted name is filled from the right: four parts give server, database, owner and object,
// three leave the server empty, and a single part is the object name alone.
TEST_F(InitTest, ARecordIsFilledFromItsArguments) {
  sQVDBG* record = Init("create procedure p as return", 3, 'P', nullptr, "srv.db.dbo.proc", 77);
  ASSERT_TRUE(record);
  EXPECT_STREQ(record->ServerName, "srv");
  EXPECT_STREQ(record->DatabaseName, "db");
  EXPECT_STREQ(record->OwnerName, "dbo");
  EXPECT_STREQ(record->ObjectName, "proc");
  EXPECT_EQ(record->Kind, 'P');
  EXPECT_EQ(record->ObjectId, 77);
  EXPECT_EQ(record->TSqlVersion, 3);
  EXPECT_EQ(record->DbProc, connection_);
  // Compares addresses: the record points at the caller's buffer and keeps no copy, so the buffer
  // has to outlive the record.
  EXPECT_EQ(record->ObjectText, texts_.back().data());
  EXPECT_EQ(record->MaxPrecision, 38);
  EXPECT_EQ(record->ParseResources, 1);
  EXPECT_NE(record->InstrArray, nullptr);
  EXPECT_NE(record->SymbolTable, nullptr);
  EXPECT_NE(record->UpdatedColumns, nullptr);
  EXPECT_EQ(UseCount(), 1);
  EXPECT_TRUE(Messages({}));

  sQVDBG* bare = Init("print 1", 2, 'P', nullptr, "proc");
  ASSERT_TRUE(bare);
  EXPECT_STREQ(bare->ObjectName, "proc");
  EXPECT_STREQ(bare->OwnerName, "");
  sQVDBG* three = Init("print 1", 2, 'P', nullptr, "db.dbo.proc");
  ASSERT_TRUE(three);
  EXPECT_STREQ(three->ServerName, "");
  EXPECT_STREQ(three->DatabaseName, "db");
  // Each successful initialisation on the same connection adds one use, hence 1 after the first
  // record and 3 after the third.
  EXPECT_EQ(UseCount(), 3);
}

TEST_F(InitTest, ARecordInitialisedAgainWhileLoadedGivesItsTreeUp) {
  sQVDBG* record = Init(kChild);
  ASSERT_TRUE(record);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  // Parses already released are dropped from the list before either count, so the two sizes differ
  // only by what happens to this record's tree.
  parsecore::ForgetReleasedParses();
  const size_t live = parsecore::LiveParses().size();
  // The record leaves initialised_ together with its release and returns only once QVdbg_Init has
  // succeeded again, so the list names it only while it is initialised.
  Release(record);
  initialised_.pop_back();
  // Released as its exit would, but still the loaded record.
  texts_.push_back(kChild);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  ASSERT_EQ(QVdbg_Init(record, OutputRecorder::Variable(), connection_, 2, 'P', "proc", 1,
                       texts_.back().data(), nullptr, 38, nullptr, 0, nullptr),
            1);
  initialised_.push_back(record);
  // Initialising the loaded record unloads it. The earlier count included its tree, so live - 1
  // shows that the tree went and that no new parse took its place.
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  parsecore::ForgetReleasedParses();
  EXPECT_EQ(parsecore::LiveParses().size(), live - 1);
}

TEST_F(InitTest, ParentsHandDownTheirIdentity) {
  struct Case {
    unsigned char kind;
    int parent;  // index of an earlier case, or -1
    int32_t procId, nestLevel, depth, inTrigger;
  };
  // ProcId is the record's own object id for a procedure, the parent's ProcId for a trigger, and 0
  // for a trigger without parent. Ids run from 101, so row 3 has object id 104 but reports 101
  // from row 0, while row 4 reports its own 105. InTrigger, once set, passes to all descendants:
  // row 4 is a procedure two levels below the trigger and still has 1.
  const Case cases[] = {
      {'P', -1, 101, 1, 1, 0},  // 0: a procedure started without parent
      {'T', -1, 0, 1, 1, 1},    // 1: a trigger without parent
      {'P', 1, 103, 2, 2, 1},   // 2: a procedure called from a trigger
      {'T', 0, 101, 2, 2, 1},   // 3: a trigger fired from a procedure
      {'P', 2, 105, 3, 3, 1},   // 4: and one level further
  };
  std::vector<sQVDBG*> made;
  int32_t objectId = 101;
  for (const Case& c : cases) {
    sQVDBG* parent = c.parent >= 0 ? made[c.parent] : nullptr;
    // Has to be set before the child is initialised, because the child takes the value over during
    // that call; records without parent are expected to have 0.
    if (parent) parent->RowCountSet = 1;
    sQVDBG* record = Init("print 1", 2, c.kind, parent, "proc", objectId++);
    ASSERT_TRUE(record);
    made.push_back(record);
    EXPECT_EQ(record->Parent, parent);
    // The size printed on failure is taken after the push, so it is one higher than the row
    // number: row 0 reports 1.
    EXPECT_EQ(record->ProcId, c.procId) << made.size();
    EXPECT_EQ(record->NestLevel, c.nestLevel) << made.size();
    EXPECT_EQ(record->Depth, c.depth) << made.size();
    EXPECT_EQ(record->InTrigger, c.inTrigger) << made.size();
    EXPECT_EQ(record->RowCountSet, parent ? 1 : 0);
  }
}

TEST_F(InitTest, BadArgumentsAreRefusedInOrderAndLeaveTheRecordReset) {
  char text[] = "print 1";
  char empty[] = "";
  struct Case {
    const char* what;
    bool outputAddress, connection;
    int32_t version;
    unsigned char kind;
    const char* name;
    char* text;
    int message;
  };
  // The last row is wrong in both kind and version and expects the argument message, which fixes
  // the order: arguments are checked before the version.
  const Case cases[] = {
      {"no output address", false, true, 2, 'P', "proc", text, kMsgBadArgument},
      {"no connection", true, false, 2, 'P', "proc", text, kMsgBadArgument},
      {"no name", true, true, 2, 'P', nullptr, text, kMsgBadArgument},
      {"empty name", true, true, 2, 'P', "", text, kMsgBadArgument},
      {"no text", true, true, 2, 'P', "proc", nullptr, kMsgBadArgument},
      {"empty text", true, true, 2, 'P', "proc", empty, kMsgBadArgument},
      {"kind", true, true, 2, 'X', "proc", text, kMsgBadArgument},
      {"version 0", true, true, 0, 'P', "proc", text, kMsgBadVersion},
      {"version 6", true, true, 6, 'P', "proc", text, kMsgBadVersion},
      {"name before version", true, true, 6, 'X', "proc", text, kMsgBadArgument},
  };
  // Static so that the lambda below can reach it without a capture; a lambda with captures would
  // not convert to a plain function pointer.
  static std::vector<int> recorded;
  FaultLogDLL_SetCallbackOnErrorFct(
      [](CErrorDescription* error) { recorded.push_back(error->GetErrorNo()); });
  for (const Case& c : cases) {
    sQVDBG record{};
    // Preset to a valid kind, so that the '*' found afterwards must have been written by the
    // refused call and is not just left from the zeroed record.
    record.Kind = 'P';
    recorded.clear();
    EXPECT_EQ(QVdbg_Init(&record, c.outputAddress ? OutputRecorder::Variable() : nullptr,
                         c.connection ? connection_ : nullptr, c.version, c.kind, c.name, 5, c.text, nullptr,
                         38, nullptr, 0, nullptr),
              0)
        << c.what;
    EXPECT_EQ(record.Kind, '*') << c.what;
    EXPECT_EQ(record.SymbolTable, nullptr);
    // Exactly one number is expected, so checking stops at the first bad argument even where a row
    // has two.
    EXPECT_EQ(recorded, std::vector<int>{c.message}) << c.what;
  }
  FaultLogDLL_SetCallbackOnErrorFct(nullptr);
  // The rows reported through the callback, and one of them passed no output address. The recorder
  // is therefore selected again and emptied before the null record's message is checked through
  // it.
  QVdbg_SelectOutputCallback(OutputRecorder::Variable());
  OutputRecorder::Lines().clear();
  // An index of -1 means the connection is not in the registry: no refused call may leave an entry
  // or a use behind.
  EXPECT_EQ(QVdbg_DBPgetIndex(connection_), -1);
  EXPECT_EQ(QVdbg_Init(nullptr, OutputRecorder::Variable(), connection_, 2, 'P', "proc", 5, text, nullptr, 38,
                       nullptr, 0, nullptr),
            0);
  EXPECT_TRUE(Messages({kMsgNullRecord}));
}

TEST_F(InitTest, ADroppedConnectionIsRefused) {
  server_.OnLanguage("select 1", tdsfake::Reply().Drop());
  dbcallrequest(connection_, "select 1");
  ASSERT_TRUE(dbisdead(connection_));
  // The drop itself raises library errors; they are drained here so that the message check sees
  // only what the refused initialisation reports.
  DrainErrorNumbers();
  OutputRecorder::Lines().clear();
  EXPECT_EQ(Init("print 1"), nullptr);
  // The helper returns null on failure but still keeps the record in records_, which is how its
  // reset state can be looked at.
  EXPECT_EQ(records_.back()->Kind, '*');
  EXPECT_TRUE(Messages({kMsgBadArgument}));
}

TEST_F(InitTest, AnArrayThatCannotBeLockedIsGivenUp) {
  win::FailGlobalMemoryForTesting(win::GlobalOp::Lock, 1);
  // Counted after the failure is armed but before the call. The array's block is allocated first
  // and then fails to lock, so an equal count afterwards shows that it was freed.
  const size_t blocks = win::LiveGlobalBlocks();
  sQVDBG* record = Init(kChild);
  ASSERT_TRUE(record);
  EXPECT_TRUE(Messages({kMsgNoInstrArray}));
  EXPECT_EQ(record->InstrArray, nullptr);
  EXPECT_EQ(record->InstrArrayHandle, nullptr);
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks);
  // Losing the array does not fail the initialisation: the record is still usable, and node lookup
  // by instruction number gives the right node without it.
  EXPECT_EQ(record->ParseResources, 1);
  // Stepping goes on through the node list.
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  EXPECT_EQ(QVdbg_GetNodeFromInstrNo(record, 1)->value.label, label::kReturn);

  // A failed allocation is passed over without a message, unlike the failed lock above; both leave
  // a working record with no array.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  sQVDBG* silent = Init(kChild);
  ASSERT_TRUE(silent);
  EXPECT_EQ(silent->InstrArray, nullptr);
  EXPECT_TRUE(Messages({}));
}

TEST_F(InitTest, AFailedTableTakesEverythingBack) {
  // This first record keeps the connection registered, so UseCount still finds an entry after the
  // second one fails, and a nonzero count shows that only the failed record's use is given back.
  ASSERT_TRUE(Init(kChild));
  const int32_t uses = UseCount();
  const size_t blocks = win::LiveGlobalBlocks();
  heapkeep::FailAllocationsForTesting(1);
  EXPECT_EQ(Init(kChild), nullptr);
  // Switched off directly after the call, so that the checks and the fixture's own work do not run
  // with a failing heap.
  heapkeep::FailAllocationsForTesting(0);
  EXPECT_TRUE(Messages({kMsgNoSymbolTable}));
  sQVDBG* record = records_.back().get();
  EXPECT_EQ(record->Kind, '*');
  EXPECT_EQ(record->SymbolTable, nullptr);
  EXPECT_EQ(record->InstrArray, nullptr);
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks);
  EXPECT_EQ(UseCount(), uses);
}

TEST_F(InitTest, TheTextIsMappedInPlaceAndTracedBeforeAndAfter) {
  Library().TraceFlag = 2;
  texts_.push_back("Print 'Abc' -- Keep\nPRINT x");
  records_.push_back(std::make_unique<sQVDBG>());
  sQVDBG* record = records_.back().get();
  char* text = texts_.back().data();
  // The 1 in the twelfth argument asks for the mapping, which the fixture's Init helper is not
  // used for here.
  ASSERT_EQ(QVdbg_Init(record, OutputRecorder::Variable(), connection_, 2, 'P', "proc", 1, text, nullptr, 38,
                       "version", 1, nullptr),
            1);
  initialised_.push_back(record);
  Library().TraceFlag = 0;
  // Read through the caller's own pointer: keywords are lowered in the same buffer, while the
  // string literal 'Abc' and the comment's Keep stay as written.
  EXPECT_STREQ(text, "print 'Abc' -- Keep\nprint x");
  // Copied out before the recorder is emptied, since the iterators below walk this vector and
  // compare neighbouring entries.
  std::vector<std::pair<std::string, int32_t>> lines(OutputRecorder::Lines().begin(),
                                                     OutputRecorder::Lines().end());
  OutputRecorder::Lines().clear();
  auto at = std::find(lines.begin(), lines.end(),
                      std::pair<std::string, int32_t>{"QVdbg_Init(): Text before mapping:\r\n", 0});
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, 8);
  // The rule is as long as the heading above it: 34 characters for the "before" line, 33 for the
  // "after" line, which is one letter shorter.
  EXPECT_EQ(at[1], (std::pair<std::string, int32_t>{std::string(34, '=') + "\r\n", 0}));
  EXPECT_EQ(at[2], (std::pair<std::string, int32_t>{"Print 'Abc' -- Keep\nPRINT x", 0}));
  EXPECT_EQ(at[3], (std::pair<std::string, int32_t>{"\r\n", 1}));
  auto after =
      std::find(at, lines.end(), std::pair<std::string, int32_t>{"QVdbg_Init(): Text after mapping:\r\n", 0});
  ASSERT_GE(lines.end() - after, 4);
  EXPECT_EQ(after[1], (std::pair<std::string, int32_t>{std::string(33, '=') + "\r\n", 0}));
  EXPECT_EQ(after[2], (std::pair<std::string, int32_t>{"print 'Abc' -- Keep\nprint x", 0}));
  EXPECT_EQ(after[3], (std::pair<std::string, int32_t>{"\r\n", 1}));
}

TEST_F(InitTest, AChildOfAnExecuteReceivesItsArgumentsAndGlobals) {
  // Covers the parts of an EXECUTE at once: a status variable, a positional variable, a named
  // literal, and a clause that stepping in cannot honour and only warns about.
  sQVDBG* parent = Init("create procedure p @a int as\nexec @status = db..q @a, @p = 5 with recompile\n");
  ASSERT_TRUE(parent);
  Add(parent, "@a", PARAM_IN);
  Add(parent, "@status", SYMB_LOCVAR);
  Add(parent, "@@error", SYMB_GLBVAR);
  Add(parent, "@@rowcount", SYMB_GLBVAR);
  char value[] = "4";
  ASSERT_EQ(QVdbg_SetSymbolValue(parent, "@a", value), 1);
  char error[] = "0";
  ASSERT_EQ(QVdbg_SetSymbolValue(parent, "@@error", error), 1);
  StandOn(parent, label::kExecute);
  TakeLines();
  sQVDBG* child = Init(kChild, 2, 'P', parent, "db.dbo.q");
  ASSERT_TRUE(child);
  EXPECT_EQ(parent->SPCellsBound, 1);
  EXPECT_EQ(parent->HasReturnStatusVar, 1);
  EXPECT_STREQ(parent->ReturnStatusVar, "@status");
  std::vector<std::string> lines = TakeLines();
  // One warning arrives as three output calls, with the clause's text as a piece of its own.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Debugger (warning): EXEC instruction contains a '", "WITH recompile",
                                      "' clause not taken in account while performing the 'step into' "
                                      "operation.\r\n"}));
  std::vector<std::pair<std::string, std::string>> cells;
  // Variable names win over parameter names here, so the first cell shows as @a with its current
  // value 4, and the literal, having no variable, shows as @p with 5.
  for (sSTEPINTOcell* c = child->CellsHead; c; c = c->CellNext)
    cells.emplace_back(c->ArgVarName   ? c->ArgVarName
                       : c->GlbVarName ? c->GlbVarName
                                       : c->ParamName,
                       c->ArgValue      ? c->ArgValue
                       : c->GlbVarValue ? c->GlbVarValue
                                        : "<null>");
  // Two arguments and two globals; @status only receives the result and gets no cell. @@rowcount
  // was never given a value, so its cell carries null.
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], (std::pair<std::string, std::string>{"@a", "4"}));
  EXPECT_EQ(cells[1], (std::pair<std::string, std::string>{"@p", "5"}));
  // The globals follow in the enumeration's order.
  std::vector<std::pair<std::string, std::string>> globals(cells.begin() + 2, cells.end());
  // Sorted because the order of the globals among themselves is not part of what is promised, only
  // that they come after the arguments.
  std::sort(globals.begin(), globals.end());
  EXPECT_EQ(globals,
            (std::vector<std::pair<std::string, std::string>>{{"@@error", "0"}, {"@@rowcount", "<null>"}}));
  EXPECT_EQ(child->CellsTail->CellNext, nullptr);
}

TEST_F(InitTest, TheReturnStatusVariableIsClearedOrCut) {
  struct Case {
    const char* statement;
    int32_t has;
    const char* variable;
  };
  // Each parent starts with a stale "@old", so the first row proves clearing. The last name has 32
  // characters and is cut to 30, with the @ counted.
  const Case cases[] = {
      {"exec q 1", 0, ""},
      {"exec @r = q 1", 1, "@r"},
      {"exec @r = @proc 1", 1, "@r"},
      {"exec @a234567890123456789012345678901 = q", 1, "@a2345678901234567890123456789"},
  };
  for (const Case& c : cases) {
    sQVDBG* parent = Init(c.statement);
    ASSERT_TRUE(parent);
    StandOn(parent, label::kExecute);
    parent->HasReturnStatusVar = 1;
    snprintf(parent->ReturnStatusVar, sizeof parent->ReturnStatusVar, "@old");
    TakeLines();
    sQVDBG* child = Init(kChild, 2, 'P', parent);
    ASSERT_TRUE(child) << c.statement;
    EXPECT_EQ(parent->HasReturnStatusVar, c.has) << c.statement;
    EXPECT_STREQ(parent->ReturnStatusVar, c.variable) << c.statement;
    EXPECT_TRUE(Messages({}));
  }
}

TEST_F(InitTest, AChildThatCannotGetItsCellsIsNotInitialised) {
  // A positional argument after a named one cannot be matched to a parameter, so the build breaks
  // off at parameter number 2.
  sQVDBG* parent = Init("print 1\nexec q @x = 1, 2\n");
  ASSERT_TRUE(parent);
  StandOn(parent, label::kExecute);
  TakeLines();
  const int32_t uses = UseCount();
  EXPECT_EQ(Init(kChild, 2, 'P', parent), nullptr);
  sQVDBG* child = records_.back().get();
  EXPECT_EQ(child->Kind, '*');
  EXPECT_EQ(child->CellsHead, nullptr);
  // The parent must not be marked as having handed its cells down when the child failed, and the
  // child's use of the connection is returned as well.
  EXPECT_EQ(parent->SPCellsBound, 0);
  EXPECT_EQ(UseCount(), uses);
  std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("Debugger (code-error): Must pass parameter number 2", 0), 0u);
  EXPECT_NE(lines[2].find(std::string("'") + "An error occured while building parameters' list"),
            std::string::npos);

  // A child whose text was mapped gives its map back too.
  texts_.push_back(kChild);
  records_.push_back(std::make_unique<sQVDBG>());
  const size_t blocks = win::LiveGlobalBlocks();
  EXPECT_EQ(QVdbg_Init(records_.back().get(), OutputRecorder::Variable(), connection_, 2, 'P', "q", 1,
                       texts_.back().data(), parent, 38, nullptr, 1, nullptr),
            0);
  EXPECT_EQ(records_.back()->CaseMap, nullptr);
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks);
  TakeLines();

  // A parent whose instruction is no EXECUTE although its signature says so.
  parent->NextInstrNo = 1;
  // Instruction 1 is the print while the signature still says EXECUTE. The builder reports the
  // mismatch, and the initialisation then adds its own message.
  EXPECT_EQ(Init(kChild, 2, 'P', parent), nullptr);
  EXPECT_TRUE(Messages({kMsgSignatureMismatch, kMsgCellsNotBuilt}));
  EXPECT_EQ(QVdbg_BuildSPparamsCellsList(parent, nullptr), 0);
  parent->Signature = static_cast<int32_t>(label::kPrint);
  // Position and signature agree now, both on the print, but the builder still refuses since it
  // serves only an EXECUTE.
  EXPECT_EQ(QVdbg_BuildSPparamsCellsList(parent, records_.back().get()), 0);
  EXPECT_TRUE(Messages({kMsgNullRecord, kMsgSignatureMismatch}));
}

TEST_F(InitTest, AFiredTriggerReceivesOnlyTheGlobals) {
  for (uint32_t statement : {label::kInsertStatement, label::kUpdateStatement, label::kDeleteStatement}) {
    sQVDBG* parent =
        Init("create procedure p @a int as\ninsert t values (@a)\nupdate t set c = 1\ndelete t\n");
    ASSERT_TRUE(parent);
    Add(parent, "@a", PARAM_IN);
    Add(parent, "@@trancount", SYMB_GLBVAR);
    StandOn(parent, statement);
    sQVDBG* trigger = Init("create trigger tr on t for insert as print 'x'", 2, 'T', parent, "tr");
    ASSERT_TRUE(trigger);
    EXPECT_EQ(parent->TRCellsBound, 1);
    EXPECT_EQ(parent->SPCellsBound, 0);
    ASSERT_NE(trigger->CellsHead, nullptr);
    // Head and tail being the same cell means exactly one was made: the global's. The parent's
    // parameter @a gets none, as a trigger takes no arguments.
    EXPECT_EQ(trigger->CellsHead, trigger->CellsTail);
    EXPECT_STREQ(trigger->CellsHead->GlbVarName, "@@trancount");
    EXPECT_EQ(trigger->CellsHead->GlbVarValue, nullptr);
  }
  // A parent on another statement hands nothing down.
  sQVDBG* parent = Init("print 1");
  ASSERT_TRUE(parent);
  Add(parent, "@@error", SYMB_GLBVAR);
  StandOn(parent, label::kPrint);
  sQVDBG* trigger = Init("create trigger tr on t for insert as print 'x'", 2, 'T', parent, "tr");
  ASSERT_TRUE(trigger);
  // Having nothing to hand down is no failure: the trigger is initialised, only without cells and
  // without the parent being marked.
  EXPECT_EQ(trigger->CellsHead, nullptr);
  EXPECT_EQ(parent->TRCellsBound, 0);
  sQVDBG* empty = Init("print 2");
  ASSERT_TRUE(empty);
  // A parent without globals also counts as success, so the return value alone does not tell
  // whether a cell was added.
  EXPECT_EQ(QVdbg_BuildGlbVarsCellsList(empty, trigger), 1);
  EXPECT_EQ(trigger->CellsHead, nullptr);
}

}  // namespace
}  // namespace procstep::testing
