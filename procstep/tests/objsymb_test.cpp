// The symbols of a parsed object: its parameters with their kinds, numbers,
// datatypes and first values, its local variables, the remarks on text and
// image, DEFAULT and global look-alikes, and its @@-globals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbg_globlist.h"
#include "dbg_objsymb.h"
#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace fs = std::filesystem;

// Runs short CREATE PROCEDURE and CREATE TRIGGER texts through the parser and checks the symbols
// that two later steps enter: QVdbg_SQL_x_ParamsOrVariables for what the object declares,
// QVdbg_SQL_x_GlobalVariables for the @@ names it uses. The fixture writes this list into the test
// directory, so the datatypes of globals come from known lines. Collected supplies a parsed
// record, a step fills its SymbolTable, and the tests then ask for symbols by name and take the
// written lines. A name missing here, such as @@textsize, makes the global step fail.
constexpr const char* kList =
    "@@error/int/\n@@rowcount/int/\n@@trancount/int/\n@@procid/int/\n@@nestlevel/int/\n@@spid/int/\n"
    "@@textptr/text/\n";

// Keeps the working directory and the loaded global list private to one test. Both outlive a
// fixture object, so SetUp moves into the test directory, where the bare file name finds this
// copy, and TearDown undoes both before the base class finishes.
class ObjectSymbolsTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    previous_ = fs::current_path();
    fs::current_path(directory_);
    std::ofstream(fs::path(directory_) / kGlobVarListName, std::ios::binary) << kList;
    // Drops a list kept from an earlier test, so the next lookup has to read the new file. The
    // temporary stream above closes at the end of its own statement, so the file is complete by
    // now.
    ForgetGlobVarList();
  }
  void TearDown() override {
    fs::current_path(previous_);
    ForgetGlobVarList();
    TreeTest::TearDown();
  }
  // A record whose text is parsed and searched as its start does.
  sQVDBG* Collected(const std::string& text, sQVDBG* parent = nullptr, unsigned char kind = 'P',
                    int32_t version = 2) {
    sQVDBG* record = Init(text, version, kind, parent);
    if (!record) return nullptr;
    EXPECT_EQ(QVdbg_DoParsing(record, nullptr), 1);
    // Lines written by Init and the parse are dropped here, so a later TakeLines holds only what
    // the symbol steps wrote.
    TakeLines();
    return record;
  }
  static std::string Value(sQVDBG* record, const char* name) {
    const char* value = QVdbg_GetSymbolValue(record, name);
    return value ? value : "<none>";
  }
  static std::string Datatype(sQVDBG* record, const char* name) {
    const char* datatype = QVdbg_GetSymbolDatatype(record, name);
    return datatype ? datatype : "<none>";
  }
  fs::path previous_;
};

constexpr const char* kParameters =
    "create procedure p @a int, @b char(10) = 'x' OUTPUT, @c int = DEFAULT as\nreturn\n";

TEST_F(ObjectSymbolsTest, TheParameterExampleAtTopLevel) {
  sQVDBG* record = Collected(kParameters);
  ASSERT_TRUE(record);
  ASSERT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
  struct Expected {
    const char* name;
    uint32_t kind;
    int32_t number;
    const char* datatype;
    const char* value;
  };
  // Read with the 0x90 of EveryOutputWordCounts, the kinds form a grid: plain 0x50, default only
  // 0x68, OUTPUT only 0x90, both 0xA8. @a and @c both hold the text NULL, so only the kind shows
  // that @c was given a default.
  const Expected expected[] = {
      {"@a", 0x50, 1, "int", "NULL"}, {"@b", 0xA8, 2, "char(10)", "'x'"}, {"@c", 0x68, 3, "int", "NULL"}};
  for (const Expected& e : expected) {
    EXPECT_EQ(QVdbg_GetSymbolKind(record, e.name), e.kind) << e.name;
    EXPECT_EQ(QVdbg_GetParamNumber(record, e.name), e.number) << e.name;
    EXPECT_EQ(Datatype(record, e.name), e.datatype) << e.name;
    EXPECT_EQ(Value(record, e.name), e.value) << e.name;
  }
  EXPECT_EQ(TakeLines(),
            (std::vector<std::string>{
                "Debugger (code-warning): Parameter '@c' of procedure 'proc' initialized with 'DEFAULT' "
                "as default value (undocumented).\r\n",
                "                         As SQL Server behaves, this 'DEFAULT' default value is "
                "replaced by 'NULL' as default value.\r\n"}));
  // The walk must leave the shared search state reset. Were the counter still at 3, the next
  // object's first parameter would get number 4.
  EXPECT_EQ(Search().ParamCounter, 0);
  EXPECT_EQ(Search().SearchRecord, nullptr);
  // A second start numbers from 1 again.
  QVdbg_CleanAndDeleteSymbolsTS(record, record->SymbolTable);
  record->SymbolTable = SymStoreDLL_Create(kObjectTableSize, 1, Library().SymbolsRamHandler);
  ASSERT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
  EXPECT_EQ(QVdbg_GetParamNumber(record, "@a"), 1);
  EXPECT_EQ(QVdbg_GetParamNumber(record, "@c"), 3);
}

// With a parent, the remark says 'declared with' in place of 'initialized with', and the second
// line about replacement by NULL is absent.
TEST_F(ObjectSymbolsTest, TheParameterExampleSteppedInto) {
  sQVDBG* parent = Init("print 1");
  ASSERT_TRUE(parent);
  sQVDBG* record = Collected(kParameters, parent);
  ASSERT_TRUE(record);
  ASSERT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
  EXPECT_EQ(TakeLines(),
            (std::vector<std::string>{"Debugger (code-warning): Parameter '@c' of procedure 'proc' "
                                      "declared with 'DEFAULT' as default value (undocumented).\r\n"}));
  // The table is emptied and rebuilt so that the same record can be run again, this time without
  // an output function: the remark then arrives as a message number.
  std::vector<int> recorded =
      RecordedWithoutOutput(record, [&] { QVdbg_CleanAndDeleteSymbolsTS(record, record->SymbolTable); });
  record->SymbolTable = SymStoreDLL_Create(kObjectTableSize, 1, Library().SymbolsRamHandler);
  recorded = RecordedWithoutOutput(record, [&] { EXPECT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1); });
  EXPECT_EQ(recorded, std::vector<int>{kMsgDefaultDeclared});
}

// OUT and OUTPUT count in upper, lower and mixed case, also behind a default value. The lower-case
// default of @f is taken as the DEFAULT word too: its value is NULL, its kind that of an OUTPUT
// parameter with a default.
TEST_F(ObjectSymbolsTest, EveryOutputWordCounts) {
  sQVDBG* record = Collected(
      "create procedure p @a int out, @b int Output, @c int OUT, @d int OUTPUT, @e int = 1 out, @f int = "
      "default "
      "Output as return");
  ASSERT_TRUE(record);
  ASSERT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
  for (const char* name : {"@a", "@b", "@c", "@d"})
    EXPECT_EQ(QVdbg_GetSymbolKind(record, name), 0x90u) << name;
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@e"), 0xA8u);
  EXPECT_EQ(Value(record, "@e"), "1");
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@f"), 0xA8u);
  EXPECT_EQ(Value(record, "@f"), "NULL");
  EXPECT_EQ(QVdbg_GetParamNumber(record, "@f"), 6);
}

// The match ignores case and a length in brackets, as Text, TEXT and image(16) show, while the
// stored datatype keeps the spelling of the source. The step still returns 1, and numeric(10,2)
// draws no remark.
TEST_F(ObjectSymbolsTest, TextAndImageAreEnteredWithAWarning) {
  sQVDBG* record =
      Collected("create procedure p @t Text, @i image(16) as\ndeclare @l TEXT, @n numeric(10,2)\n");
  ASSERT_TRUE(record);
  ASSERT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
  EXPECT_EQ(Datatype(record, "@t"), "Text");
  EXPECT_EQ(Datatype(record, "@i"), "image(16)");
  EXPECT_EQ(Datatype(record, "@l"), "TEXT");
  EXPECT_EQ(Datatype(record, "@n"), "numeric(10,2)");
  EXPECT_EQ(
      TakeLines(),
      (std::vector<std::string>{
          "Debugger (warning): T-SQL datatype 'Text' for parameter '@t' of object 'proc' is not handled in "
          "this version of the debugger...\r\n",
          "Debugger (warning): T-SQL datatype 'image(16)' for parameter '@i' of object 'proc' is not handled "
          "in this version of the debugger...\r\n",
          "Debugger (warning): T-SQL datatype 'TEXT' for local variable '@l' of object 'proc' is not handled "
          "in this version of the debugger...\r\n"}));
}

// Locals get number 0, whereas parameters count from 1. @x has a null value in spite of 'select @x
// = 1', because entering symbols does not run the object's statements.
TEST_F(ObjectSymbolsTest, ATriggerHasOnlyLocalVariables) {
  sQVDBG* record = Collected(
      "create trigger tr on t for insert as\ndeclare @x int, @y varchar(20)\nselect @x = 1\n", nullptr, 'T');
  ASSERT_TRUE(record);
  ASSERT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
  for (const char* name : {"@x", "@y"}) {
    EXPECT_EQ(QVdbg_GetSymbolKind(record, name), SYMB_LOCVAR) << name;
    EXPECT_EQ(QVdbg_GetParamNumber(record, name), 0) << name;
    EXPECT_EQ(QVdbg_GetSymbolValue(record, name), nullptr);
  }
  EXPECT_EQ(Datatype(record, "@y"), "varchar(20)");
  EXPECT_TRUE(Messages({}));
}

// The look-alike mark is or-ed onto the usual kind, so @@rowcount still reads as OUTPUT with a
// default. @error, with a single @, keeps its plain 0x50.
TEST_F(ObjectSymbolsTest, NamesLikeServerGlobalsAreMarked) {
  sQVDBG* record = Collected(
      "create procedure p @@spid int, @@rowcount int = 1 OUTPUT, @error int as\ndeclare @@error int\n"
      "select @@error = @@trancount\n",
      nullptr, 'P', 5);
  ASSERT_TRUE(record);
  ASSERT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@@spid"), 0x50u | SYMB_LOOKS_GLB);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@@rowcount"), 0xA8u | SYMB_LOOKS_GLB);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@error"), 0x50u);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@@error"), SYMB_LOCVAR | SYMB_LOOKS_GLB);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Debugger (code-warning): Input parameter '@@spid' of "
                                                   "procedure 'proc' has a name very similar to a "
                                                   "SQL Server global variable.\r\n",
                                                   "Debugger (code-warning): OUTPUT parameter '@@rowcount' "
                                                   "of procedure 'proc' has a name very similar "
                                                   "to a SQL Server global variable.\r\n",
                                                   "Debugger (code-warning): Local variable '@@error' of "
                                                   "object 'proc' has a name very similar to a SQL "
                                                   "Server global variable.\r\n"}));
  // The global step then leaves the local @@error alone.
  ASSERT_EQ(QVdbg_SQL_x_GlobalVariables(record, nullptr), 1);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@@error"), SYMB_LOCVAR | SYMB_LOOKS_GLB);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@@trancount"), SYMB_GLBVAR);
}

// Each spelling used in the text gets its own symbol, but the lookup in the list ignores case:
// @@NestLevel finds the line for @@nestlevel.
TEST_F(ObjectSymbolsTest, CaseVariantsOfAGlobalShareOneValue) {
  sQVDBG* record = Collected("create procedure p as\nselect @@rowcount, @@ROWCOUNT, @@procid, @@NestLevel\n");
  ASSERT_TRUE(record);
  ASSERT_EQ(QVdbg_SQL_x_GlobalVariables(record, nullptr), 1);
  for (const char* name : {"@@rowcount", "@@ROWCOUNT", "@@procid", "@@NestLevel"}) {
    EXPECT_EQ(QVdbg_GetSymbolKind(record, name), SYMB_GLBVAR) << name;
    EXPECT_EQ(Datatype(record, name), "int") << name;
  }
  // The sum leaves open which spelling owns the value but demands exactly one owner: 0 would mean
  // that neither does, 2 that both claim it.
  const int owners =
      QVdbg_SymbolOwnsItsValue(record, "@@rowcount") + QVdbg_SymbolOwnsItsValue(record, "@@ROWCOUNT");
  EXPECT_EQ(owners, 1);
  char value[] = "7";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@@ROWCOUNT", value), 1);
  EXPECT_EQ(Value(record, "@@rowcount"), "7");
  // @@procid and @@nestlevel hold no text of their own: the record's numbers.
  EXPECT_EQ(QVdbg_Symbol_2_Data(record, "@@procid")->Value, nullptr);
  EXPECT_EQ(Value(record, "@@procid"), "77");
  EXPECT_EQ(Value(record, "@@NestLevel"), "1");
  EXPECT_TRUE(Messages({}));
}

// An unknown datatype makes the step return 0 and leaves the name without one. @@version is passed
// by name and does not occur in the text, so both ways in are covered; without an output function
// one message number replaces the three lines.
TEST_F(ObjectSymbolsTest, AnUnlistedGlobalFailsWithItsRemark) {
  sQVDBG* record = Collected("create procedure p as\nselect @@textsize\n");
  ASSERT_TRUE(record);
  EXPECT_EQ(QVdbg_SQL_x_GlobalVariables(record, nullptr), 0);
  EXPECT_EQ(
      TakeLines(),
      (std::vector<std::string>{
          "Debugger (error): T-SQL datatype of global variable '@@textsize' cannot be retrieved by debugger "
          "from its internal global variables list.\r\n",
          "                  Refer to documentation to see how you can easily update this list (it's a file "
          "named 'GLOB_VAR.LST' on your hard disk).\r\n",
          "                  Please contact Tavrel Software so that next release of debugger will include "
          "this "
          "missing T-SQL datatype.\r\n"}));
  EXPECT_EQ(QVdbg_GetSymbolDatatype(record, "@@textsize"), nullptr);
  std::vector<int> recorded =
      RecordedWithoutOutput(record, [&] { EXPECT_EQ(QVdbg_SQL_x_GlobalVariables(record, "@@version"), 0); });
  EXPECT_EQ(recorded, std::vector<int>{kMsgGlobVarUnlisted});
}

// A null name makes the step go through the parse tree, whereas a given name is entered even when
// the text does not use it, as @@error is here. Repeating it succeeds again. A name with one @
// also returns 1, but an empty name or a null record gives 0 with a message.
TEST_F(ObjectSymbolsTest, GivenNamesAndNamesThatAreNoGlobals) {
  sQVDBG* record = Collected("create procedure p @a int as\nselect @a\n");
  ASSERT_TRUE(record);
  ASSERT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
  ASSERT_EQ(QVdbg_SQL_x_GlobalVariables(record, nullptr), 1);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@a"), 0x50u);
  EXPECT_EQ(QVdbg_SymbolExists(record, "p", SCOPE_ALL), nullptr);
  EXPECT_EQ(QVdbg_SQL_x_GlobalVariables(record, "@a"), 1);
  EXPECT_EQ(QVdbg_SQL_x_GlobalVariables(record, "@@error"), 1);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@@error"), SYMB_GLBVAR);
  EXPECT_EQ(QVdbg_SQL_x_GlobalVariables(record, "@@error"), 1);
  EXPECT_EQ(QVdbg_SQL_x_GlobalVariables(record, ""), 0);
  EXPECT_EQ(QVdbg_SQL_x_GlobalVariables(nullptr, nullptr), 0);
  EXPECT_EQ(QVdbg_SQL_x_ParamsOrVariables(nullptr), 0);
  EXPECT_TRUE(Messages({kMsgBadArgument, kMsgNullRecord, kMsgNullRecord}));
  // A text global gets its warning and is entered all the same.
  EXPECT_EQ(QVdbg_SQL_x_GlobalVariables(record, "@@textptr"), 1);
  EXPECT_EQ(TakeLines(),
            (std::vector<std::string>{"Debugger (warning): T-SQL datatype 'text' for global variable "
                                      "'@@textptr' of object 'proc' is not handled in this version "
                                      "of the debugger...\r\n"}));
  // Without a parse there is nothing to enter.
  QVdbg_CleanSyntaxicTree(record);
  EXPECT_EQ(QVdbg_SQL_x_GlobalVariables(record, nullptr), 1);
}

TEST_F(ObjectSymbolsTest, ADefaultValueThatDoesNotFitTheScratchTextFailsItsDeclaration) {
  // With its quotes the value is 70002 characters long, too much for the shared scratch text.
  const std::string longValue = "'" + std::string(70000, 'v') + "'";
  sQVDBG* record =
      Collected("create procedure p @a int, @b varchar(255) = " + longValue + ", @c int = 3 as return");
  ASSERT_TRUE(record);
  // The failure comes at the second declaration: @a, entered before it, keeps its NULL value, @b
  // has no value, and the scratch text is left empty for its next user.
  EXPECT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 0);
  EXPECT_TRUE(Messages({kMsgOverflow}));
  EXPECT_EQ(QVdbg_GetSymbolValue(record, "@b"), nullptr);
  EXPECT_EQ(Value(record, "@a"), "NULL");
  EXPECT_EQ(WorkText()[0], 0);
}

// Each remark has a message number that takes its place when no output function is set, and the
// step returns 1 all the same. For DEFAULT at top level that is kMsgDefaultAsDefault, not the
// kMsgDefaultDeclared of a record with a parent.
TEST_F(ObjectSymbolsTest, WithoutOutputTheRemarksAreRecordedAsMessages) {
  struct Case {
    const char* text;
    std::vector<int> messages;
  };
  const Case cases[] = {
      {"create procedure p @t text as return", {kMsgTextOrImage}},
      {"create procedure p @c int = DEFAULT as return", {kMsgDefaultAsDefault}},
      {"create procedure p @@spid int as return", {kMsgParamLooksGlobal}},
      {"create procedure p as declare @@error int", {kMsgLocalLooksGlobal}},
  };
  for (const Case& c : cases) {
    sQVDBG* record = Collected(c.text, nullptr, 'P', 5);
    ASSERT_TRUE(record) << c.text;
    std::vector<int> recorded =
        RecordedWithoutOutput(record, [&] { EXPECT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1) << c.text; });
    EXPECT_EQ(recorded, c.messages) << c.text;
  }
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

TEST_F(ObjectSymbolsTest, TheCallbackRefusesWhatIsNoDeclaration) {
  sQVDBG* record = Collected("create procedure p @a int as return");
  ASSERT_TRUE(record);
  // A direct call to the callback has no search around it, so the record it works on is set by
  // hand here and cleared again afterwards.
  Search().SearchRecord = record;
  // The root of the tree is not a declaration, hence -1. The codes -4 and -3 come without a node
  // and answer 0.
  EXPECT_EQ(QVdbg_ParamOrVar_Callback(record->ParseInfo.TreeRoot, 0), -1);
  EXPECT_EQ(QVdbg_ParamOrVar_Callback(nullptr, -4), 0);
  EXPECT_EQ(QVdbg_ParamOrVar_Callback(nullptr, -3), 0);
  Search().SearchRecord = nullptr;
  EXPECT_TRUE(Messages({kMsgUnexpectedLabel, kMsgTreeWalkFailure}));
}

}  // namespace
}  // namespace procstep::testing
