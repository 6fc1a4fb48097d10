/*
 * Checks the in-memory lists of tables, user datatypes and constraints, and the writers that
 * append T-SQL for foreign and common keys to a script file. The first fixture drives the list
 * functions and compares the raw list text. The second gives each test a temporary file, hands it
 * to the writers through params_, and compares the bytes written with the expected script. The two
 * halves meet in the common key writers, whose wording depends on whether a table was listed
 * beforehand. Errors collect on the side as numbers, so both fixtures drain them before a test
 * begins.
 */
#include <bigtext/maps.h>
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_contents.h"
#include "output_recorder.h"
#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "syb_tbls.h"

using schemagen::testing::DrainErrorNumbers;

namespace schemagen {
namespace {

// « and » as the lists write them.
const std::string kOpen = "\xAB", kClose = "\xBB";

// Builds one table entry as it stands in the list text: '+' and "Orders" give (+|T=«Orders»), and
// entries follow each other without a separator. The first operand must be a std::string, because
// adding a char to a bare literal would move a pointer instead of appending. The quote marks are
// the single bytes AB and BB, not their two-byte UTF-8 forms.
std::string TableEntry(char sign, const std::string& name) {
  return std::string("(") + sign + "|T=" + kOpen + name + kClose + ")";
}

// The lists live outside this fixture, so the expected texts hold only if the lists are empty when
// a test starts. SetUp itself just builds the folding map and drains old error numbers.
class ScriptListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes lower and upper case letters compare equal for the calls that are given this map.
    // Calls given nullptr compare names exactly.
    foldingMap_ = _hmapdefine("a-z=A-Z");
    ASSERT_NE(foldingMap_, nullptr);
    DrainErrorNumbers();
  }
  void TearDown() override { _hmapfree(foldingMap_); }
  hmap_handle foldingMap_ = nullptr;
};

// An empty list reads as "" rather than null, and a lookup in it answers 0 for not found, which is
// distinct from the -1 that a refused name gets.
TEST_F(ScriptListsTest, ListsAreEmptyAfterLoad) {
  EXPECT_STREQ(TableListText(), "");
  EXPECT_STREQ(UdtListText(), "");
  EXPECT_STREQ(ConstraintListText(), "");
  EXPECT_EQ(SybTbls_IsTableInTablesSet("Orders", nullptr), 0);
}

// A result of 1 means the call changed the list; 0 means the name was already there with the same
// sign. A name has one entry whatever its sign, so '-' after '+' rewrites the sign instead of
// adding a second entry.
TEST_F(ScriptListsTest, AddingTwiceKeepsOneEntryAndTheOtherSignTurnsIt) {
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', "Orders", nullptr), 1);
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', "Orders", nullptr), 0);
  EXPECT_EQ(TableListText(), TableEntry('+', "Orders"));
  EXPECT_EQ(SybTbls_AddOrDropTableInList('-', "Orders", nullptr), 1);
  EXPECT_EQ(TableListText(), TableEntry('-', "Orders"));
  // Turning the sign back leaves the entry in its place, so Orders still stands ahead of Lines,
  // which is appended after it.
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', "Orders", nullptr), 1);
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', "Lines", nullptr), 1);
  EXPECT_EQ(TableListText(), TableEntry('+', "Orders") + TableEntry('+', "Lines"));
  // 'R' empties the whole list and therefore takes no name, whereas '-' with a null name is
  // refused.
  EXPECT_EQ(SybTbls_AddOrDropTableInList('R', nullptr, nullptr), 1);
  EXPECT_STREQ(TableListText(), "");
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(ScriptListsTest, SortMapFoldsNamesTogether) {
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', "Orders", foldingMap_), 1);
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', "ORDERS", foldingMap_), 0);
  // The map lets "orders" find the stored "Orders", and only the sign of that entry changes.
  EXPECT_EQ(SybTbls_AddOrDropTableInList('-', "orders", foldingMap_), 1);
  EXPECT_EQ(TableListText(), TableEntry('-', "Orders")) << "the stored spelling stays";
  // Without the map "ORDERS" matches nothing stored, so it becomes a second entry beside "Orders".
  // The lookups below differ for the same reason: "oRdErS" is found with folding and missed
  // without it.
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', "ORDERS", nullptr), 1);
  EXPECT_EQ(TableListText(), TableEntry('-', "Orders") + TableEntry('+', "ORDERS"));
  EXPECT_EQ(SybTbls_IsTableInTablesSet("oRdErS", foldingMap_), 1);
  EXPECT_EQ(SybTbls_IsTableInTablesSet("oRdErS", nullptr), 0);
}

TEST_F(ScriptListsTest, DatatypeListKeepsItsOwnEntries) {
  EXPECT_EQ(SybTbls_AddOrDropUdtInList('+', "ssn_type", nullptr), 1);
  // The result is 1 although the datatype list already holds this name, which shows that neither
  // list looks into the other. The 'R' further down must likewise empty the datatype list alone.
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', "ssn_type", nullptr), 1);
  EXPECT_EQ(SybTbls_AddOrDropUdtInList('+', "ssn_type", nullptr), 0);
  EXPECT_EQ(UdtListText(), "(+|U=" + kOpen + "ssn_type" + kClose + ")");
  EXPECT_EQ(SybTbls_AddOrDropUdtInList('R', nullptr, nullptr), 1);
  EXPECT_STREQ(UdtListText(), "");
  EXPECT_EQ(TableListText(), TableEntry('+', "ssn_type"));
}

// A plain substring search for "Orders" would hit both stored names, one with a character after it
// and one with a character before it. The lookup has to match the whole name.
TEST_F(ScriptListsTest, TableSetSearchIsExact) {
  SybTbls_AddOrDropTableInList('+', "Orders2", nullptr);
  SybTbls_AddOrDropTableInList('-', "XOrders", nullptr);
  EXPECT_EQ(SybTbls_IsTableInTablesSet("Orders", nullptr), 0);
  EXPECT_EQ(SybTbls_IsTableInTablesSet("Orders2", nullptr), 1);
  EXPECT_EQ(SybTbls_IsTableInTablesSet("XOrders", nullptr), 1) << "the sign does not matter";
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// Thirty characters is the longest name accepted, and the lookup enforces the same limit as the
// two add calls. An overlong name gives -1 there, not 0, so callers can tell a refusal from a name
// that is absent.
TEST_F(ScriptListsTest, NamesOfThirtyCharactersFitAndLongerOnesAreRefused) {
  const std::string thirty(30, 'n'), thirtyOne(31, 'n');
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', thirty.c_str(), nullptr), 1);
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', thirtyOne.c_str(), nullptr), -1);
  EXPECT_EQ(SybTbls_AddOrDropUdtInList('+', thirtyOne.c_str(), nullptr), -1);
  EXPECT_EQ(SybTbls_IsTableInTablesSet(thirty.c_str(), nullptr), 1);
  EXPECT_EQ(SybTbls_IsTableInTablesSet(thirtyOne.c_str(), nullptr), -1);
  // One number for each of the three refusals above: table add, datatype add and lookup.
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(TableListText(), TableEntry('+', thirty));
}

TEST_F(ScriptListsTest, BadArgumentsAreRefusedWithoutTouchingTheList) {
  // Gives the list known content, so that the check at the end can show the refused calls left it
  // alone.
  SybTbls_AddOrDropTableInList('+', "Orders", nullptr);
  // The calls run while the array is being filled, and a braced list is evaluated from left to
  // right, so the error numbers arrive in the order of the rows. A new row must raise exactly one
  // number or the pairing below shifts. Among the constraint rows, a null owner is refused
  // although an empty one is allowed, and a name with a dot gets its own number, 26.
  struct Case {
    int32_t result;
    int message;
  } cases[] = {
      {SybTbls_AddOrDropTableInList('*', "Orders", nullptr), 1},
      {SybTbls_AddOrDropTableInList('+', "", nullptr), 1},
      {SybTbls_AddOrDropTableInList('-', nullptr, nullptr), 1},
      {SybTbls_AddOrDropConstraintInList('+', "", "", "", "T", "", "", "P", nullptr), 1},
      {SybTbls_AddOrDropConstraintInList('+', "FK", "", nullptr, "T", "", "", "P", nullptr), 1},
      {SybTbls_AddOrDropConstraintInList('+', "FK", "", "", "T", "", "", std::string(31, 'p').c_str(),
                                         nullptr),
       1},
      {SybTbls_IsTableInTablesSet("", nullptr), 1},
      {SybTbls_IsTableInTablesSet(nullptr, nullptr), 1},
      {SybTbls_IsTableInTablesSet("dbo.Orders", nullptr), 26},
  };
  std::vector<int> messages = DrainErrorNumbers();
  // Stops the test on a wrong count, because the loop indexes both sequences with the same i.
  ASSERT_EQ(messages.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].result, -1) << i;
    EXPECT_EQ(messages[i], cases[i].message) << i;
  }
  EXPECT_EQ(TableListText(), TableEntry('+', "Orders"));
  EXPECT_STREQ(ConstraintListText(), "");
}

// After the sign and the constraint name come database, owner and table of the referencing side,
// then the same three for the referenced side. An empty part is stored as '@', so "Shop", "",
// "OrderLine" becomes Shop.@.OrderLine.
TEST_F(ScriptListsTest, ConstraintWithEmptyPartsIsStoredWithAtSignsAndFoundAgain) {
  EXPECT_EQ(SybTbls_AddOrDropConstraintInList('-', "FK_Line_Order", "Shop", "", "OrderLine", "Shop", "",
                                              "Orders", nullptr),
            1);
  EXPECT_STREQ(ConstraintListText(), "(-|C='FK_Line_Order',FK='Shop.@.OrderLine',PK='Shop.@.Orders')");
  // The same arguments give 0, so an empty part has to match the '@' that was stored for it.
  // Otherwise each repeat would add another entry.
  EXPECT_EQ(SybTbls_AddOrDropConstraintInList('-', "FK_Line_Order", "Shop", "", "OrderLine", "Shop", "",
                                              "Orders", nullptr),
            0);
  // Written again by the script: it is no longer one to put back.
  EXPECT_EQ(SybTbls_AddOrDropConstraintInList('+', "FK_LINE_ORDER", "shop", "", "orderline", "SHOP", "",
                                              "orders", foldingMap_),
            1);
  // Folding applies to all the name parts, and as with tables the stored spelling stays while the
  // sign turns.
  EXPECT_STREQ(ConstraintListText(), "(+|C='FK_Line_Order',FK='Shop.@.OrderLine',PK='Shop.@.Orders')");
  // All seven names at the limit of 30 make 210 characters of names in one entry, the largest that
  // can be asked for.
  const std::string thirty(30, 'x');
  EXPECT_EQ(
      SybTbls_AddOrDropConstraintInList('+', thirty.c_str(), thirty.c_str(), thirty.c_str(), thirty.c_str(),
                                        thirty.c_str(), thirty.c_str(), thirty.c_str(), nullptr),
      1);
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// The list readers must still give "" once the lists have been given back, not null or old text.
// Adding "Orders" after the new attach returns 1, which proves that the entry from before the
// detach is gone.
TEST_F(ScriptListsTest, LastDetachGivesBackTheListsAndFirstAttachEmptiesThemAgain) {
  SybTbls_AddOrDropTableInList('+', "Orders", nullptr);
  SybTbls_AddOrDropUdtInList('+', "ssn_type", nullptr);
  SybTbls_AddOrDropConstraintInList('-', "FK", "", "", "T", "", "", "P", nullptr);
  RunLastDetachDuties();
  EXPECT_STREQ(TableListText(), "");
  EXPECT_STREQ(UdtListText(), "");
  EXPECT_STREQ(ConstraintListText(), "");
  RunFirstAttachDuties();
  EXPECT_EQ(SybTbls_AddOrDropTableInList('+', "Orders", nullptr), 1);
  EXPECT_EQ(TableListText(), TableEntry('+', "Orders"));
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// A script file on disk that the writers append to.
class ScriptWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp replaces the six X characters in place, so the template needs a writable buffer;
    // path_ then holds the real name that Contents and TearDown use.
    snprintf(path_, sizeof path_, "/tmp/schemagen-lists-XXXXXX");
    int fd = mkstemp(path_);
    ASSERT_GE(fd, 0);
    // Clears the settings left out below. PrintConfirmations and UseDatabase are among them, so a
    // test that wants confirmations or a qualified database name switches them on itself.
    params_ = {};
    params_.TSqlVersion = 4;
    params_.ScriptFile = fd;
    params_.Database = "Shop";
    params_.StatusLevel = 3;
    // Every expected error block carries marker 1, so numbering from an earlier test must not
    // reach this one. Both calls come before any writer runs.
    ResetWriterState();
    CreateDB_AddTSQLForErrors(nullptr, 0);
    DrainErrorNumbers();
  }
  void TearDown() override {
    close(params_.ScriptFile);
    unlink(path_);
  }
  // Reads through the path and not through the descriptor the writers hold, so a test can look at
  // the file between two writes.
  std::string Contents() const { return schemagen::testing::ReadFileContents(path_); }
  // The error block at `indent` blanks with marker number `marker`.
  static std::string ErrorBlock(int indent, int marker) {
    // The block leaves @@trancount at 2 after a failure: it rolls back to 0, then opens two
    // transactions. That count serves as the failure mark, because later steps start with IF
    // (@@trancount<2) and are then skipped. Inner lines stand two blanks deeper than `indent`.
    std::string blanks(static_cast<size_t>(indent), ' ');
    return blanks + "IF (@@error!=0) OR (@@trancount=2)\r\n" + blanks + "BEGIN\r\n" + blanks +
           "  WHILE ( @@trancount > 0 ) ROLLBACK TRAN\r\n" + blanks +
           "  PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #" + std::to_string(marker) +
           "]'\r\n" + blanks + "  WHILE ( @@trancount < 2 ) BEGIN TRAN\r\n" + blanks + "END\r\n";
  }
  char path_[64];
  ScriptParams params_;
};

// 245 is the longest message that passes unchanged; the next tests go beyond it.
TEST_F(ScriptWritersTest, PrintMessagesUpTo245CharactersAreWrittenAsTheyAre) {
  std::string message(245, 'm');
  SybTbls_ApndPrintMsg(params_.ScriptFile, message.data());
  EXPECT_EQ(Contents(), "PRINT '" + std::string(245, 'm') + "'\r\n");
}

TEST_F(ScriptWritersTest, LongPrintMessageIsShortenedInsideItsColumnList) {
  // The names are wrapped in doubled quotes because the message ends up inside a quoted PRINT
  // literal. The shortening has to find the column list between such a pair and leave the text on
  // both sides whole.
  const std::string head = "  FK constraint ''FK_x'' added on table ''..Lines'' - defined as column(s) ''";
  const std::string list = std::string(200, 'c') + "," + std::string(19, 'd');
  const std::string tail = "'' referencing ''..Orders(Id)''.";
  std::string message = head + list + tail;
  ASSERT_GT(message.size(), 300u);
  SybTbls_ApndPrintMsg(params_.ScriptFile, message.data());
  // The head has 77 characters, the tail 32 and the dots 3, so 133 of the 220 list characters are
  // kept and the result is exactly 245 long.
  const size_t kept = 245 - (head.size() + 3 + tail.size());
  const std::string expected = head + list.substr(0, kept) + "..." + tail;
  EXPECT_EQ(expected.size(), 245u);
  // The writer shortens the caller's buffer, so it needs writable memory. The std::string still
  // reports its old size afterwards, which is why the comparison goes through c_str() and stops at
  // the terminator.
  EXPECT_STREQ(message.c_str(), expected.c_str()) << "shortened in place";
  EXPECT_EQ(Contents(), "PRINT '" + expected + "'\r\n");
}

// When cutting the column list cannot do the job, the message is cut at its end: 242 characters
// and three dots make 245 again.
TEST_F(ScriptWritersTest, LongPrintMessageWithoutAListIsCutWithDots) {
  struct Case {
    std::string message;
  } cases[] = {
      {std::string(300, 'x')},
      {"defined as columns ''a'' " + std::string(250, 'y') + "''"},  // the list would not help enough
      {"column(s) ''" + std::string(260, 'z')},                      // the list never closes
  };
  for (auto& c : cases) {
    std::string message = c.message;
    SybTbls_ApndPrintMsg(params_.ScriptFile, message.data());
    EXPECT_STREQ(message.c_str(), (c.message.substr(0, 242) + "...").c_str());
  }
}

TEST_F(ScriptWritersTest, ForeignKeyConstraintAddedByTheAlterStep) {
  params_.PrintConfirmations = 1;
  // The referenced database is "Shop", the same as params_.Database, and UseDatabase is off, so
  // the script writes ..Orders without a database name. Of the two existence flags only the second
  // is set, so the guard tests Orders and not OrderLine.
  EXPECT_EQ(SybTbls_MakeTSQL_Add_1_FK_Constr(&params_, 2, "", "OrderLine", 0, "FK_Line_Order", "OrderId",
                                             "Shop", "Orders", "Id", 0, 1, 0),
            1);
  // The confirmation starts with ELSE because it hangs on the IF of the error block. It must
  // follow that block's END directly, and it prints only when the ALTER succeeded.
  EXPECT_EQ(
      Contents(),
      "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='Orders') AND (type='U') AND "
      "(uid=user_id()) )\r\n"
      "  BEGIN\r\n"
      "    ALTER TABLE ..OrderLine ADD CONSTRAINT FK_Line_Order FOREIGN KEY (OrderId) REFERENCES "
      "..Orders(Id)\r\n" +
          ErrorBlock(4, 1) +
          "    ELSE PRINT '  FK constraint ''FK_Line_Order'' added on table ''..OrderLine'' - defined as "
          "column(s) ''OrderId'' referencing ''..Orders(Id)''.'\r\n"
          "  END\r\n");
}

// The 1 after the table name marks the constraint name as made by the server, so ADD FOREIGN KEY
// is written without a name and the server picks a new one. An empty referenced column list is
// allowed and leaves a comment where the columns would stand; a null one is refused.
TEST_F(ScriptWritersTest, ForeignKeyConstraintPutBackWithAServerGeneratedName) {
  params_.UseDatabase = 1;
  EXPECT_EQ(SybTbls_MakeTSQL_Add_1_FK_Constr(&params_, 0, "Shop", "OrderLine", 1, "FK_Line_Order", "OrderId",
                                             "Shop", "Orders", "", 1, 1, 1),
            1);
  EXPECT_EQ(Contents(),
            "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM Shop..sysobjects WHERE (name='OrderLine') AND "
            "(type='U') "
            "AND (uid=user_id()) ) AND EXISTS ( SELECT 1 FROM Shop..sysobjects WHERE (name='Orders') AND "
            "(type='U') "
            "AND (uid=user_id()) )\r\n"
            "BEGIN\r\n"
            "  ALTER TABLE Shop..OrderLine ADD FOREIGN KEY (OrderId) REFERENCES Shop..Orders /* references "
            "table PK "
            "column(s) */\r\n" +
                ErrorBlock(2, 1) + "END\r\n");
}

TEST_F(ScriptWritersTest, ForeignKeyConstraintToAnotherDatabaseQualifiesItAndDoublesQuotesInLiterals) {
  params_.PrintConfirmations = 1;
  // "Archive" differs from params_.Database, so it is written out even though UseDatabase is off.
  // The final 1 changes the wording from "added" to "put back".
  EXPECT_EQ(SybTbls_MakeTSQL_Add_1_FK_Constr(&params_, 0, "", "Line", 0, "FK_L", "OrderId", "Archive",
                                             "O'Orders", "Id", 0, 1, 1),
            1);
  const std::string text = Contents();
  // A quote in a name is doubled inside literals, here and in the PRINT text, but stays single in
  // the REFERENCES clause, where the name is an identifier.
  EXPECT_NE(text.find("FROM Archive..sysobjects WHERE (name='O''Orders')"), std::string::npos) << text;
  EXPECT_NE(text.find("REFERENCES Archive..O'Orders(Id)"), std::string::npos) << text;
  EXPECT_NE(text.find("''FK_L'' put back on table ''..Line''"), std::string::npos) << text;
  EXPECT_NE(text.find("referencing ''Archive..O''Orders(Id)''.'"), std::string::npos) << text;
}

// Arguments are checked before the first byte is written, which the empty file at the end
// confirms. Kinds other than 'A' and 'V' are refused, as are empty table or constraint names and
// null pointers.
TEST_F(ScriptWritersTest, WritersRefuseMissingArgumentsAndWriteNothing) {
  const int32_t results[] = {
      SybTbls_MakeTSQL_Add_1_FK_Constr(nullptr, 0, "", "T", 0, "FK", "c", "", "P", "", 0, 0, 0),
      SybTbls_MakeTSQL_Add_1_FK_Constr(&params_, 0, nullptr, "T", 0, "FK", "c", "", "P", "", 0, 0, 0),
      SybTbls_MakeTSQL_Add_1_FK_Constr(&params_, 0, "", "T", 0, "", "c", "", "P", "", 0, 0, 0),
      SybTbls_MakeTSQL_Add_1_FK_Constr(&params_, 0, "", "T", 0, "FK", "c", "", "P", nullptr, 0, 0, 0),
      SybTbls_MakeTSQL_Dcl_1_ForeignKey(&params_, 2, 'X', 'A', "T", "P", "c", "", 0, 0, 0),
      SybTbls_MakeTSQL_Dcl_1_ForeignKey(&params_, 2, 'A', 'V', "T", "", "c", "", 0, 0, 0),
      SybTbls_MakeTSQL_Dcl_1_CommonKey(&params_, 2, "A", "B", "", 0, 0, 0),
      SybTbls_MakeTSQL_Dcl60_No_ForeignKey(&params_, 2, "T", nullptr, "c", "p"),
      SybTbls_MakeTSQL_Dcl60_No_CommonKey(&params_, 2, "", "B", "c"),
  };
  for (int32_t result : results) EXPECT_EQ(result, -1);
  // The parentheses matter: this makes a vector of nine ones, one per call, while braces would
  // make the two elements 9 and 1.
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>(std::size(results), 1));
  EXPECT_EQ(Contents(), "");
}

// Eight columns is the most that sp_foreignkey takes, so this is the last size that is still
// executed. Kind 'A' makes the guard look for type 'U', and an empty list of referenced columns
// adds no comment.
TEST_F(ScriptWritersTest, LogicalForeignKeyOfEightColumnsIsDeclared) {
  EXPECT_EQ(SybTbls_MakeTSQL_Dcl_1_ForeignKey(&params_, 2, 'A', 'A', "OrderLine", "Orders",
                                              "c1,c2,c3,c4,c5,c6,c7,c8", "", 1, 1, 0),
            1);
  EXPECT_EQ(
      Contents(),
      "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='OrderLine') AND (type='U') "
      "AND "
      "(uid=user_id()) ) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='Orders') AND (type='U') AND "
      "(uid=user_id()) )\r\n"
      "  BEGIN\r\n"
      "    EXECUTE sp_foreignkey OrderLine,Orders,c1,c2,c3,c4,c5,c6,c7,c8\r\n" +
          ErrorBlock(4, 1) + "  END\r\n");
}

TEST_F(ScriptWritersTest, LogicalForeignKeyTowardsAViewThatMayFail) {
  params_.PrintConfirmations = 1;
  params_.UseDatabase = 1;
  // Kind 'V' makes the guard look for a view. The final 1 says the declaration may fail, which
  // adds the warning comment and the word "perhaps". The database name goes into the sysobjects
  // test only, not into the sp_foreignkey arguments.
  EXPECT_EQ(SybTbls_MakeTSQL_Dcl_1_ForeignKey(&params_, 2, 'V', 'A', "LinesView", "Orders", "OrderId", "Id",
                                              1, 0, 1),
            1);
  EXPECT_EQ(
      Contents(),
      "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM Shop..sysobjects WHERE (name='LinesView') AND "
      "(type='V') "
      "AND (uid=user_id()) )\r\n"
      "  BEGIN\r\n"
      "    /* The following FK declaration may fail because one of involved objects hasn't been generated in "
      "this script. */\r\n"
      "    EXECUTE sp_foreignkey LinesView,Orders,OrderId /* Underlying PK column(s): Id */\r\n" +
          ErrorBlock(4, 1) +
          "    ELSE PRINT '  FK declaration perhaps added between FK view ''LinesView'' and PK table "
          "''Orders'' - "
          "defined as column(s) ''OrderId''.'\r\n"
          "  END\r\n");
}

// One column more than the procedure takes, so the call survives only inside a comment. Nothing is
// executed, hence no guard and no error block although both existence flags are set, and the PRINT
// lines stand alone without ELSE.
TEST_F(ScriptWritersTest, LogicalForeignKeyOfNineColumnsIsOnlyACommentAndTwoPrints) {
  params_.PrintConfirmations = 1;
  EXPECT_EQ(
      SybTbls_MakeTSQL_Dcl_1_ForeignKey(&params_, 2, 'A', 'V', "OrderLine", "OrdersView",
                                        "c1,c2,c3,c4,c5,c6,c7,c8,c9", "p1,p2,p3,p4,p5,p6,p7,p8,p9", 1, 1, 1),
      1);
  EXPECT_EQ(Contents(),
            "  /* Cannot declare ''sp_foreignkey OrderLine,OrdersView,c1,c2,c3,c4,c5,c6,c7,c8,c9'' because "
            "it involves "
            "more than 8 columns: p1,p2,p3,p4,p5,p6,p7,p8,p9 */\r\n"
            "  PRINT '  FK declaration perhaps not added between FK table ''OrderLine'' and PK view "
            "''OrdersView'' - "
            "defined as column(s) ''c1,c2,c3,c4,c5,c6,c7,c8,c9'''\r\n"
            "  PRINT '  because referenced PK involves more than 8 columns.'\r\n");
}

TEST_F(ScriptWritersTest, CommonKeyTellsScriptTablesFromOtherObjects) {
  params_.PrintConfirmations = 1;
  // Has to come before the writer runs, because the writer looks the names up in the table list.
  // Orders is found and tested as type 'U'; Customers is not, so it may be a table or a view and
  // is tested against both types.
  SybTbls_AddOrDropTableInList('+', "Orders", nullptr);
  EXPECT_EQ(SybTbls_MakeTSQL_Dcl_1_CommonKey(&params_, 2, "Orders", "Customers", "CustId,Id", 1, 1, 1), 1);
  EXPECT_EQ(Contents(),
            "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='Orders') AND (type = "
            "'U') AND "
            "(uid=user_id()) ) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='Customers') AND (type in "
            "('U','V')) AND (uid=user_id()) )\r\n"
            "  BEGIN\r\n"
            "    /* The following CK declaration may fail because one of tables/views hasn't been generated "
            "in this "
            "script. */\r\n"
            "    EXECUTE sp_commonkey Orders,Customers,CustId,Id\r\n" +
                ErrorBlock(4, 1) +
                "    ELSE PRINT '  CK declaration perhaps added between table ''Orders'' and table/view "
                "''Customers'' - "
                "defined as column(s) ''CustId,Id''.'\r\n"
                "  END\r\n");
}

TEST_F(ScriptWritersTest, CommonKeyWithoutTestsOrConfirmation) {
  // With both existence flags off the guard shrinks to the transaction count, which always stays
  // so that a failed script skips this step too.
  EXPECT_EQ(SybTbls_MakeTSQL_Dcl_1_CommonKey(&params_, 0, "Orders", "Customers", "CustId,Id", 0, 0, 0), 1);
  EXPECT_EQ(Contents(),
            "IF (@@trancount<2)\r\nBEGIN\r\n  EXECUTE sp_commonkey Orders,Customers,CustId,Id\r\n" +
                ErrorBlock(2, 1) + "END\r\n");
}

TEST_F(ScriptWritersTest, OmittedForeignKeyForMicrosoftServers) {
  params_.PrintConfirmations = 1;
  EXPECT_EQ(SybTbls_MakeTSQL_Dcl60_No_ForeignKey(&params_, 2, "OrderLine", "Orders", "OrderId", "Id"), 1);
  // A null list of referenced columns is accepted here and drops the "Underlying PK" remark,
  // although a null table name is refused.
  EXPECT_EQ(SybTbls_MakeTSQL_Dcl60_No_ForeignKey(&params_, 0, "OrderLine", "Orders", "OrderId", nullptr), 1);
  EXPECT_EQ(
      Contents(),
      "  /* The following FK declaration is omitted because one of columns have a wrong datatype (according "
      "to "
      "MS-SQL Server restriction). */\r\n"
      "  /* EXECUTE sp_foreignkey OrderLine,Orders,OrderId - Underlying PK column(s): Id */\r\n"
      "  PRINT '  FK declaration omitted (due to MS-SQL Server restriction on column datatypes) between FK "
      "table "
      "''OrderLine'' and PK table ''Orders'' - defined as column(s) ''OrderId''.'\r\n"
      "\r\n"
      "/* The following FK declaration is omitted because one of columns have a wrong datatype (according to "
      "MS-SQL Server restriction). */\r\n"
      "/* EXECUTE sp_foreignkey OrderLine,Orders,OrderId */\r\n"
      "PRINT '  FK declaration omitted (due to MS-SQL Server restriction on column datatypes) between FK "
      "table "
      "''OrderLine'' and PK table ''Orders'' - defined as column(s) ''OrderId''.'\r\n"
      "\r\n");
}

TEST_F(ScriptWritersTest, OmittedCommonKeyPutsThePrintOnTheCommentLine) {
  params_.PrintConfirmations = 1;
  SybTbls_AddOrDropTableInList('+', "Customers", nullptr);
  EXPECT_EQ(SybTbls_MakeTSQL_Dcl60_No_CommonKey(&params_, 2, "Orders", "Customers", "CustId,Id"), 1);
  // Without confirmations the PRINT and the blank line after it both disappear, and the line ends
  // right after the comment. The earlier list entry makes Customers a "table" in the PRINT while
  // Orders stays a "table/view".
  params_.PrintConfirmations = 0;
  EXPECT_EQ(SybTbls_MakeTSQL_Dcl60_No_CommonKey(&params_, 2, "Orders", "Customers", "CustId,Id"), 1);
  const std::string comment =
      "  /* The following CK declaration is omitted because one of columns have a wrong datatype (according "
      "to "
      "MS-SQL Server restriction). */\r\n";
  EXPECT_EQ(Contents(),
            comment +
                "  /* EXECUTE sp_commonkey Orders,Customers,CustId,Id */  PRINT '  CK declaration omitted "
                "(due to MS-SQL Server restriction on column datatypes) between table/view ''Orders'' and "
                "table ''Customers'' - defined as column(s) ''CustId,Id''.'\r\n"
                "\r\n" +
                comment + "  /* EXECUTE sp_commonkey Orders,Customers,CustId,Id */\r\n");
}

}  // namespace
}  // namespace schemagen
