// #tables of real parses: the symbols an object keeps, a caller's table
// saved under an alias and brought back by the copy or the reverse-
// engineering branch, the code-errors and the names passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "dbg_curs.h"
#include "dbg_tmptables.h"
#include "tree_fixture.h"

namespace procstep::testing {
namespace {

// The reverse-engineering library as a test scripts it.
struct ScriptedRetrofit {
  // The functions below are called through plain pointers that carry no object, so their script is
  // static. It would last from one test to the next if SetUp did not reset it.
  static inline int32_t supported = 0;
  static inline int32_t result = 0;
  static inline std::vector<std::string> calls;
  // The answer chooses the branch: 0 for code built from the catalogue's columns, 1 for text from
  // ReverseTable.
  static int32_t IsVersionSupported(int32_t) { return supported; }
  static int32_t ReverseTable(void*, int32_t, const char* table, const char* newName, int32_t withDrop,
                              int32_t withCopy, int32_t timestampColumn, const char* copyText, char** text) {
    // A call becomes one string: table, new name, the drop and copy flags, timestamp column and
    // copy text, with a dash for null. "#t>- 00 -1 -" is #t without a new name, both flags 0,
    // column -1 and no copy text.
    calls.push_back(std::string(table) + ">" + (newName ? newName : "-") + " " + std::to_string(withDrop) +
                    std::to_string(withCopy) + " " + std::to_string(timestampColumn) + " " +
                    (copyText ? copyText : "-"));
    // The caller gets a pointer into this buffer, so it must outlive the call. It is handed out
    // whatever the result, even a failing one.
    static char reversed[] = "REVERSED TEXT\r\ngo\r\n";
    *text = reversed;
    return result;
  }
};

class TmpTablesTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // The whole table of calls is copied first, so those that are not replaced below keep their
    // targets.
    scripted_ = Retrofit();
    scripted_.IsVersionSupported = &ScriptedRetrofit::IsVersionSupported;
    scripted_.ReverseTable = &ScriptedRetrofit::ReverseTable;
    ScriptedRetrofit::supported = 0;
    ScriptedRetrofit::result = 0;
    ScriptedRetrofit::calls.clear();
    // From here on the library calls through a member of this fixture, which must be withdrawn
    // before the fixture is destroyed.
    UseRetrofitCalls(&scripted_);
  }
  // The catalogue's columns of every table read from now on, until a rule
  // added earlier is used up.
  void AnswerColumns(const std::vector<tdsfake::Row>& rows = {{"a", "int", "0", "1"}}, int times = -1) {
    // A row gives name, type, identity and nulls. The default row is a nullable int column without
    // identity and appears in the generated code as "a int NULL".
    server_.OnLanguagePattern(kColumnsPattern,
                              Reply().Rows({{{"colname", ColumnType::VarChar, 30},
                                             {"type", ColumnType::VarChar, 30},
                                             {"idntity", ColumnType::Bit, 1, false},
                                             {"nulls", ColumnType::Bit, 1, false}},
                                            rows}),
                              times);
  }
  void TearDown() override {
    // Goes first, while the table of calls it withdraws still exists.
    UseRetrofitCalls(nullptr);
    FreeCodeBlocks();
    TreeTest::TearDown();
  }
  // A record of the statements, its tree loaded.
  sQVDBG* Load(const std::string& statements, sQVDBG* parent = nullptr, int32_t version = 2) {
    // The statements follow the heading on a line of their own, and the heading is not counted:
    // statement 1 is the first one passed in.
    sQVDBG* record = Init("create procedure p as\n" + statements, version, 'P', parent);
    EXPECT_NE(record, nullptr);
    if (record) {
      EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    }
    // Drops the lines printed while loading, so a test's first check sees only its own calls.
    TakeLines();
    return record;
  }
  // Makes the record current again before the lookup, because each Load leaves its own record as
  // the current one.
  static TSQL_ELT* Statement(sQVDBG* record, int32_t number) {
    EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    return QVdbg_GetNodeFromInstrNo(record, number);
  }
  static bool Holds(sQVDBG* record, const char* name) {
    // Only the record's own table is searched. With a wider scope a caller's #table of the same
    // name would count as held.
    return QVdbg_SymbolExists(record, name, SCOPE_OBJECT) != nullptr;
  }
  // A std::string must not be built from a null pointer, so code that was never written reads as
  // empty. A test that has to tell null from empty compares the pointer itself.
  static std::string Text(const char* code) { return code ? code : ""; }

  RetrofitCalls scripted_{};
};

// No caller holds a #t, so there is nothing to save: the symbol is made and no code is written to
// run before the object.
TEST_F(TmpTablesTest, ACreationWithoutCallersTableMakesOnlyTheSymbol) {
  sQVDBG* record = Load("create table #t (a int)\n");
  ASSERT_NE(record, nullptr);
  // A null statement stands for all the statements of the record.
  EXPECT_EQ(QVdbg_SQL_x_TmpTablesCreate(record, nullptr), 1);
  EXPECT_TRUE(Holds(record, "#t"));
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "#t"), SYMB_TMP_TABLE);
  EXPECT_EQ(record->BeforeCode, nullptr);
  EXPECT_TRUE(Messages({}));
}

// The child's creation would clash with the caller's #t. The code that runs before the child
// therefore moves the table to an alias, and the code for its end moves it back. The alias is kept
// with the caller's symbol, where the child's drop finds it.
TEST_F(TmpTablesTest, ACallersTableIsSavedUnderAnAliasAndComesBackAtTheDrop) {
  AnswerColumns();
  sQVDBG* parent = Load("create table #t (a int)\n");
  ASSERT_NE(parent, nullptr);
  // The parent's own creation is not run here, so its symbol is added by hand.
  Add(parent, "#t", SYMB_TMP_TABLE);
  sQVDBG* child = Load("create table #t (a int)\ndrop table #t\n", parent);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesCreate(child, Statement(child, 1)), 1);
  const std::string alias = Text(QVdbg_GetSymbolAlias(parent, "#t"));
  // A search from position 0 can match only there, so this checks the first character. The rest of
  // the alias is generated and is taken as it comes.
  ASSERT_EQ(alias.rfind('#', 0), 0u);
  EXPECT_TRUE(Holds(child, "#t"));
  // The order matters: the alias is created, the rows are copied, and only then is #t dropped,
  // which frees the name for the child.
  EXPECT_EQ(Text(child->BeforeCode), "CREATE TABLE " + alias + "\r\n(\r\na int NULL\r\n)\r\nINSERT INTO " +
                                         alias + "(a) SELECT a FROM #t\r\nDROP TABLE #t\r\ngo\r\n");
  EXPECT_EQ(QVdbg_GetSymbolAlias(child, "#t"), nullptr);
  // The child drops its own: the caller's comes back at the child's end.
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesDrop(child, Statement(child, 2)), 1);
  EXPECT_FALSE(Holds(child, "#t"));
  // The cleared alias marks the caller's table as no longer saved.
  EXPECT_EQ(QVdbg_GetSymbolAlias(parent, "#t"), nullptr);
  EXPECT_EQ(Text(child->FinishCode),
            "CREATE TABLE #t\r\n(\r\na int NULL\r\n)\r\nINSERT INTO #t(a) SELECT a FROM " + alias +
                "\r\nDROP TABLE " + alias + "\r\ngo\r\n");
  EXPECT_TRUE(Messages({}));
}

// With a supported version the table's text comes from ReverseTable instead of being built from
// the columns.
TEST_F(TmpTablesTest, TheReverseEngineeringBranchWorksInTempdb) {
  // The columns are needed in this branch too: the copy text handed to the library names them.
  AnswerColumns();
  ScriptedRetrofit::supported = 1;
  sQVDBG* parent = Load("print 1\n");
  Add(parent, "#t", SYMB_TMP_TABLE);
  sQVDBG* child = Load("create table #t (a int)\ndrop table #t\n", parent);
  ASSERT_NE(child, nullptr);
  // Loading sends requests as well. They are cleared so that the switches counted below belong to
  // the creation and the drop.
  server_.ClearRequests();
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesCreate(child, Statement(child, 1)), 1);
  const std::string alias = Text(QVdbg_GetSymbolAlias(parent, "#t"));
  EXPECT_EQ(Text(child->BeforeCode), "REVERSED TEXT\r\ngo\r\n");
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesDrop(child, Statement(child, 2)), 1);
  EXPECT_EQ(Text(child->FinishCode), "REVERSED TEXT\r\ngo\r\n");
  // Saving passes the drop flag and no copy flag (10), the return the reverse (01). The -1 goes
  // with a table that has no timestamp column.
  EXPECT_EQ(
      ScriptedRetrofit::calls,
      (std::vector<std::string>{"#t>" + alias + " 10 -1 INSERT INTO " + alias + "(a) SELECT a FROM #t\r\n",
                                alias + ">#t 01 -1 INSERT INTO #t(a) SELECT a FROM " + alias + "\r\n"}));
  std::vector<std::string> uses;
  for (const std::string& text : server_.LanguageTexts())
    if (text.rfind("use ", 0) == 0) uses.push_back(text);
  // Each of the two operations switches to tempdb and back to master, which makes two pairs.
  EXPECT_EQ(uses, (std::vector<std::string>{"use tempdb", "use master", "use tempdb", "use master"}));
  EXPECT_TRUE(Messages({}));
  // A failure of the library fails the statement.
  ScriptedRetrofit::result = -2;
  // The drop above cleared the alias, so the caller's #t has to be saved anew for this second
  // child.
  sQVDBG* other = Load("create table #t (a int)\n", parent);
  // The scripted library still hands out its text, so it is the result of -2 alone that makes the
  // statement fail.
  EXPECT_EQ(QVdbg_SQL_x_TmpTablesCreate(other, Statement(other, 1)), 0);
  EXPECT_TRUE(Messages({1, 16}));
}

// Mistakes in the debugged code are reported as code-errors, but the functions return 1, because
// the statement still goes to the server.
TEST_F(TmpTablesTest, CodeErrorsForATableCreatedTwiceOrDroppedWithoutCreation) {
  sQVDBG* parent = Load("print 1\n");
  Add(parent, "#p", SYMB_TMP_TABLE);
  sQVDBG* record =
      Load("create table #t (a int)\ncreate table #t (a int)\ndrop table #u\ndrop table #p\n", parent);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesCreate(record, Statement(record, 1)), 1);
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesCreate(record, Statement(record, 2)), 1);
  EXPECT_EQ(TakeLines(),
            std::vector<std::string>{"Debugger (code-error): Attempt to create an already existing "
                                     "#table: '#t' (debugger will however send this instruction to "
                                     "SQL Server).\r\n"});
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesDrop(record, Statement(record, 3)), 1);
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesDrop(record, Statement(record, 4)), 1);
  const std::vector<std::string> lines = TakeLines();
  // Each drop gives one line. The second shows that #p counts as non-existent although a caller
  // holds it, and the caller's symbol must survive the attempt.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1],
            "Debugger (code-error): Attempt to drop an non-existent #table: '#p' (debugger will however "
            "send this instruction to SQL Server).\r\n");
  EXPECT_TRUE(Holds(parent, "#p"));
  // Without an output function: the messages.
  EXPECT_EQ(RecordedWithoutOutput(record,
                                  [&] {
                                    QVdbg_SQL_x_TmpTablesCreate(record, Statement(record, 2));
                                    QVdbg_SQL_x_TmpTablesDrop(record, Statement(record, 3));
                                  }),
            (std::vector<int>{130, 129}));
}

// An owner or database in front of the name is cut off, so dbo.#a and tempdb..#b are kept as #a
// and #b. A select with into counts as a creation; a plain table and the into of a fetch do not.
TEST_F(TmpTablesTest, NamesAreTakenFromListsAndQualifiedNamesAndOthersPassedOver) {
  sQVDBG* record = Load(
      "create table dbo.#a (a int)\ncreate table tempdb..#b (a int)\nselect 1 x into #c\ncreate table t (a "
      "int)\n"
      "create table ##g (a int)\ndeclare c cursor for select 1\nfetch c into @v\n");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(QVdbg_SQL_x_TmpTablesCreate(record, nullptr), 1);
  for (const char* name : {"#a", "#b", "#c", "##g"}) EXPECT_TRUE(Holds(record, name)) << name;
  EXPECT_FALSE(Holds(record, "t"));
  sQVDBG* dropper = Load("drop table #a,#b\n");
  Add(dropper, "#a", SYMB_TMP_TABLE);
  Add(dropper, "#b", SYMB_TMP_TABLE);
  // A single drop statement may name several tables, and each loses its symbol.
  EXPECT_EQ(QVdbg_SQL_x_TmpTablesDrop(dropper, nullptr), 1);
  EXPECT_FALSE(Holds(dropper, "#a"));
  EXPECT_FALSE(Holds(dropper, "#b"));
  EXPECT_TRUE(Messages({}));
  // On a Microsoft server ## tables are global and passed over.
  sQVDBG* microsoft = Load("create table ##g (a int)\n", nullptr, 3);
  ASSERT_NE(microsoft, nullptr);
  EXPECT_EQ(QVdbg_SQL_x_TmpTablesCreate(microsoft, nullptr), 1);
  EXPECT_FALSE(Holds(microsoft, "##g"));
  EXPECT_EQ(QVdbg_SQL_x_TmpTablesCreate(nullptr, nullptr), 0);
  EXPECT_TRUE(Messages({33}));
}

// The cleanup works from the symbols the object still holds, not from its drop statements. For
// each it writes a drop and, where a caller's table was saved under an alias, the code that brings
// that table back.
TEST_F(TmpTablesTest, TheCleanupDropsTheObjectsTablesAndBringsBackTheCallers) {
  AnswerColumns();
  sQVDBG* parent = Load("print 1\n");
  Add(parent, "#t", SYMB_TMP_TABLE);
  sQVDBG* child = Load("create table #t (a int)\ncreate table #u (a int)\n", parent);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesCreate(child, nullptr), 1);
  const std::string alias = Text(QVdbg_GetSymbolAlias(parent, "#t"));
  // This value is never read through. That it comes back unchanged shows that the code went to
  // FinishCode and not to this pointer.
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(QVdbg_BuildTablesCleanupCode(child, &text, 1), 1);
  EXPECT_EQ(text, reinterpret_cast<char*>(1));
  // The child's #t is dropped before the caller's is created again, since both have the same name.
  // No caller had a #u, so it is just dropped.
  EXPECT_EQ(Text(child->FinishCode),
            "DROP TABLE #t\r\ngo\r\nCREATE TABLE #t\r\n(\r\na int NULL\r\n)\r\nINSERT INTO "
            "#t(a) SELECT a FROM " +
                alias + "\r\nDROP TABLE " + alias + "\r\ngo\r\nDROP TABLE #u\r\ngo\r\n");
  EXPECT_FALSE(Holds(child, "#t"));
  EXPECT_FALSE(Holds(child, "#u"));
  EXPECT_EQ(QVdbg_GetSymbolAlias(parent, "#t"), nullptr);
  // Only the alias is cleared; the caller keeps its symbol, as its table exists again.
  EXPECT_TRUE(Holds(parent, "#t"));
  // Nothing left to clean; other modes do nothing.
  EXPECT_EQ(QVdbg_BuildTablesCleanupCode(child, &text, 0), 1);
  // Mode 2 returns 1 without doing anything. The calls after it fail on a missing argument: 33 for
  // the record, 17 for the address of the text.
  EXPECT_EQ(QVdbg_BuildTablesCleanupCode(child, &text, 2), 1);
  EXPECT_EQ(QVdbg_BuildTablesCleanupCode(nullptr, &text, 0), 0);
  EXPECT_EQ(QVdbg_BuildTablesCleanupCode(child, nullptr, 0), 0);
  EXPECT_TRUE(Messages({33, 17}));
}

// Losing the connection at the first table does not end the cleanup. The second table is handled
// too, both symbols go and both texts are kept, but the result is 0.
TEST_F(TmpTablesTest, TheCleanupOfTheReverseBranchAndOnADeadConnection) {
  ScriptedRetrofit::supported = 1;
  sQVDBG* record = Load("create table #t (a int)\ncreate table #u (a int)\n");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesCreate(record, nullptr), 1);
  char* text = nullptr;
  // The first table's switch to tempdb loses the connection.
  server_.OnLanguage("use tempdb", Reply().Drop(), 1);
  EXPECT_EQ(QVdbg_BuildTablesCleanupCode(record, &text, 1), 0);
  // No caller's table is involved, so the library gets neither a new name nor a copy text.
  EXPECT_EQ(ScriptedRetrofit::calls, (std::vector<std::string>{"#t>- 00 -1 -", "#u>- 00 -1 -"}));
  EXPECT_TRUE(Messages({14, 15, 14, 15, 40}));
  EXPECT_FALSE(Holds(record, "#t"));
  EXPECT_FALSE(Holds(record, "#u"));
  EXPECT_EQ(Text(record->FinishCode), "REVERSED TEXT\r\ngo\r\nREVERSED TEXT\r\ngo\r\n");
}

// Without columns no copy can be written. The statement must then fail before any drop of the
// caller's #t is written, or its rows would be lost.
TEST_F(TmpTablesTest, ACallersTableWhoseCopyCannotBeBuiltIsNotDropped) {
  AnswerColumns({});
  sQVDBG* parent = Load("print 1\n");
  Add(parent, "#t", SYMB_TMP_TABLE);
  sQVDBG* child = Load("create table #t (a int)\n", parent);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(QVdbg_SQL_x_TmpTablesCreate(child, Statement(child, 1)), 0);
  // A null pointer and an empty text both pass here; either way no code is left that could drop
  // the table.
  EXPECT_EQ(Text(child->BeforeCode), "");
  const std::vector<std::string> lines = TakeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].rfind("Debugger (error): No columns could be retrieved for table '#t'", 0), 0u);
}

// A timestamp column is saved as varbinary(8), so the alias no longer shows its real type. The
// number of the column is kept with the caller's symbol, so the drop can declare it properly
// again.
TEST_F(TmpTablesTest, AReturnAtTheDropDeclaresTheSavedTimestampAgain) {
  // The first rule answers one read, that of the caller's #t. The second answers the later read of
  // the alias, whose ts is varbinary(8) by then.
  AnswerColumns({{"a", "int", "0", "1"}, {"ts", "timestamp", "0", "0"}}, 1);
  AnswerColumns({{"a", "int", "0", "1"}, {"ts", "varbinary(8)", "0", "0"}});
  sQVDBG* parent = Load("print 1\n");
  Add(parent, "#t", SYMB_TMP_TABLE);
  sQVDBG* child = Load("create table #t (a int)\ndrop table #t\n", parent);
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesCreate(child, Statement(child, 1)), 1);
  const std::string alias = Text(QVdbg_GetSymbolAlias(parent, "#t"));
  // Columns are counted from 1, so ts is number 2. The other tests here pass -1 for a table
  // without such a column.
  EXPECT_EQ(*QVdbg_GetTimestampColNoAddr(parent, "#t"), 2);
  EXPECT_NE(Text(child->BeforeCode).find("SELECT a,convert(varbinary(8),ts) FROM #t"), std::string::npos);
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesDrop(child, Statement(child, 2)), 1);
  // The type is timestamp again although the catalogue answered varbinary(8). The column is left
  // out of the INSERT because the server generates its values itself.
  EXPECT_EQ(Text(child->FinishCode),
            "CREATE TABLE #t\r\n(\r\na int NULL,\r\nts timestamp NOT NULL\r\n)\r\nINSERT INTO "
            "#t(a) SELECT a FROM " +
                alias + "\r\nDROP TABLE " + alias + "\r\ngo\r\n");
}

// A list of 1,239 characters is accepted and one of 1,240 makes the statement return 0 with 23.
TEST_F(TmpTablesTest, ANameListOneByteTooLargeFailsItsStatement) {
  // Names of 30 and 29 characters joined by commas: 40 of 30 make 1,239
  // characters, 11 of 30 and 30 of 29 make 1,240.
  auto names = [](int longer, int shorter) {
    std::string list;
    // The first names get 30 characters and the others 29. Commas included, that is 40 * 30 + 39 =
    // 1,239 and 11 * 30 + 30 * 29 + 40 = 1,240.
    for (int i = 0; i < longer + shorter; ++i)
      list += (list.empty() ? "" : ",") + std::string(i < longer ? 30 : 29, 'a');
    return list;
  };
  ASSERT_EQ(names(40, 0).size(), 1239u);
  ASSERT_EQ(names(11, 30).size(), 1240u);
  sQVDBG* record = Load("drop table " + names(40, 0) + "\ndrop table " + names(11, 30) + "\n");
  ASSERT_NE(record, nullptr);
  // None of these names starts with #, so they are passed over without a message once the list has
  // been read.
  EXPECT_EQ(QVdbg_SQL_x_TmpTablesDrop(record, Statement(record, 1)), 1);
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_SQL_x_TmpTablesDrop(record, Statement(record, 2)), 0);
  EXPECT_TRUE(Messages({23}));
}

}  // namespace
}  // namespace procstep::testing
