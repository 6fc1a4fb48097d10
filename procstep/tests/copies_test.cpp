// Table copies against tdsfake's catalogue answers: the backup and restore
// texts, name joining, identity and timestamp columns, the test switch's
// plain forms and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "dbg_copies.h"

namespace procstep {
namespace {

using tdsfake::Row;

// The buffers and timestamp_ keep their content from one Copy to the next within a test, so a
// restore can read the column position that the backup before it stored.
class CopiesTest : public testing::CatalogueTest {
 protected:
  void TearDown() override {
    // The switch belongs to the library, not to the fixture object. Left at 1, it would make later
    // tests get the plain SELECT INTO forms.
    Library().TestSwitch = 0;
    CatalogueTest::TearDown();
  }
  // Runs a copy into create_ and insert_.
  int32_t Copy(int32_t identity, int32_t backup, int32_t restore, const char* sourceDatabase,
               const char* source, const char* targetDatabase, const char* target, bool withCreate = true) {
    // The fields are filled by position, so identity, backup and restore must keep this order;
    // swapped flags would still compile. A null create text asks for the insert text alone, even
    // though its size is still passed.
    TableCopy copy{identity,       backup,  restore,       &timestamp_, withCreate ? create_ : nullptr,
                   sizeof create_, insert_, sizeof insert_};
    return QVdbg_BuildTableCopyInstrs(connection_, 2, copy, sourceDatabase, source, targetDatabase, target);
  }
  // Both buffers start non-empty, so an expected "" proves that the call cleared them.
  char create_[2048] = "?";
  char insert_[2048] = "?";
  // A backup stores the 1-based position of the timestamp column here, or -1 if there is none; a
  // restore reads it back. For kTable that is 2.
  int32_t timestamp_ = 0;
};

// Each row holds name, type, identity flag and nullable flag: id becomes "int identity NOT NULL",
// v becomes "varchar(10) NULL".
const std::vector<Row> kTable = {
    {"id", "int", "1", "0"}, {"ts", "timestamp", "0", "0"}, {"v", "varchar(10)", "0", "1"}};
// The same table as its backup holds it. The server generates timestamp values and accepts no
// explicit ones, so the saved ts is a varbinary(8).
const std::vector<Row> kAlias = {
    {"id", "int", "1", "0"}, {"ts", "varbinary(8)", "0", "0"}, {"v", "varchar(10)", "0", "1"}};

TEST_F(CopiesTest, ABackupSavesTheTimestampAndARestoreRenewsIt) {
  AnswerColumns(kTable, 1);
  AnswerColumns(kAlias, 1);
  ASSERT_EQ(Copy(1, 1, 0, nullptr, "#t", nullptr, "A"), 1);
  EXPECT_STREQ(create_,
               "CREATE TABLE A\r\n(\r\nid int identity NOT NULL,\r\nts varbinary(8) NOT NULL,\r\n"
               "v varchar(10) NULL\r\n)\r\n");
  EXPECT_STREQ(
      insert_,
      "SET identity_insert A ON\r\nINSERT INTO A(id,ts,v) SELECT id,convert(varbinary(8),ts),v FROM #t\r\n"
      "SET identity_insert A OFF\r\n");
  // This 2 stays in timestamp_ and steers the restore below: column 2 is created as timestamp
  // again and left out of both insert lists, so the server fills it.
  EXPECT_EQ(timestamp_, 2);
  EXPECT_TRUE(Messages({}));

  ASSERT_EQ(Copy(1, 0, 1, nullptr, "A", nullptr, "#t"), 1);
  EXPECT_STREQ(create_,
               "CREATE TABLE #t\r\n(\r\nid int identity NOT NULL,\r\nts timestamp NOT NULL,\r\n"
               "v varchar(10) NULL\r\n)\r\n");
  EXPECT_STREQ(insert_,
               "SET identity_insert #t ON\r\nINSERT INTO #t(id,v) SELECT id,v FROM A\r\n"
               "SET identity_insert #t OFF\r\n");
  // The user is told because the restored rows carry new timestamp values, not the saved ones.
  EXPECT_EQ(
      TakeLines(),
      (std::vector<std::string>{
          "Debugger (message): All values of the 'timestamp' column of table '#t' has been updated.\r\n",
          "                    because this table was (temporarily) backuped and has just been "
          "restored.\r\n"}));
}

TEST_F(CopiesTest, IdentityColumnsAndTimestampsByCase) {
  AnswerColumns(kTable, 1);
  // Without identity: plain types and no identity_insert lines.
  ASSERT_EQ(Copy(0, 1, 0, nullptr, "#t", nullptr, "A"), 1);
  EXPECT_NE(std::string(create_).find("\r\nid int NOT NULL,\r\n"), std::string::npos);
  EXPECT_STREQ(insert_, "INSERT INTO A(id,ts,v) SELECT id,convert(varbinary(8),ts),v FROM #t\r\n");
  // A table without identity column writes no identity_insert lines.
  AnswerColumns({{"a", "int", "0", "0"}}, 1);
  // Identity is asked for here, but the answer has no column flagged as identity, so the SET lines
  // are left out.
  ASSERT_EQ(Copy(1, 1, 0, nullptr, "#u", nullptr, "B", false), 1);
  EXPECT_STREQ(insert_, "INSERT INTO B(a) SELECT a FROM #u\r\n");
  EXPECT_EQ(timestamp_, -1);
  // A restore without saved timestamp copies every column, silently.
  AnswerColumns(kAlias, 1);
  timestamp_ = -1;
  // With -1 in timestamp_ the ts column stays in both lists, where the stored 2 removed it in the
  // test above.
  ASSERT_EQ(Copy(0, 0, 1, nullptr, "A", nullptr, "#t"), 1);
  EXPECT_STREQ(insert_, "INSERT INTO #t(id,ts,v) SELECT id,ts,v FROM A\r\n");
  // A column named timestamp is selected with its table's name.
  AnswerColumns({{"timestamp", "timestamp", "0", "0"}}, 1);
  ASSERT_EQ(Copy(1, 1, 0, nullptr, "#t", nullptr, "A"), 1);
  EXPECT_STREQ(insert_, "INSERT INTO A(timestamp) SELECT convert(varbinary(8),#t.timestamp) FROM #t\r\n");
  // A backup from the alias finds no timestamp: varbinary(8) stays.
  AnswerColumns(kAlias, 1);
  ASSERT_EQ(Copy(1, 1, 0, nullptr, "A", nullptr, "#t"), 1);
  EXPECT_NE(std::string(create_).find("\r\nts varbinary(8) NOT NULL,\r\n"), std::string::npos);
  EXPECT_EQ(timestamp_, -1);
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(CopiesTest, TheTestSwitchWritesPlainCopiesAndJoinsNames) {
  // With the switch on, the texts need no column list, so the catalogue is not asked; the empty
  // Sent() at the end checks this.
  Library().TestSwitch = 1;
  struct Case {
    const char* database;
    const char* table;
    // A null or empty database leaves the table name alone. A table without owner gets two dots,
    // one with owner a single dot: "d" and "dbo.t" give "d.dbo.t". A # table drops its database,
    // while a plain table in tempdb keeps it.
    const char* joined;
  } cases[] = {{nullptr, "t", "t"},       {"", "t", "t"},         {"d", "t", "d..t"},
               {"d", "dbo.t", "d.dbo.t"}, {"tempdb", "#t", "#t"}, {"tempdb", "t", "tempdb..t"}};
  for (const Case& c : cases) {
    ASSERT_EQ(Copy(1, 1, 0, c.database, c.table, "x", "A"), 1) << c.joined;
    // The target is joined by the same rule, "x" and "A" giving x..A. The condition 1=0 selects no
    // row, so this statement creates just the columns and the insert text brings the rows.
    EXPECT_EQ(create_, "SELECT * INTO x..A FROM " + std::string(c.joined) + " WHERE (1=0)\r\n");
    EXPECT_EQ(insert_, "INSERT INTO x..A SELECT * FROM " + std::string(c.joined) + "\r\n");
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CopiesTest, ColumnsThatCannotBeReadAreReported) {
  AnswerColumns({}, 1);
  EXPECT_EQ(Copy(1, 1, 0, "sales", "gone", nullptr, "A"), 0);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"Debugger (error): No columns could be retrieved for table "
                                                  "'sales..gone': it may have been dropped.\r\n"});
  EXPECT_EQ(Copy(1, 1, 0, "nosuchdb", "t", nullptr, "A"), 0);
  EXPECT_EQ(TakeLines(),
            std::vector<std::string>{"Debugger (error): Current connection has not sufficient rights "
                                     "to go into database 'nosuchdb' containing table 't'.\r\n"});
  EXPECT_STREQ(create_, "");
  EXPECT_STREQ(insert_, "");
  // Without an output function: message 82.
  static std::vector<int> recorded;
  QVdbg_SelectOutputCallback(nullptr);
  // The callback is a plain function pointer, so the lambda cannot capture; that is why recorded
  // is static.
  FaultLogDLL_SetCallbackOnErrorFct(
      [](CErrorDescription* error) { recorded.push_back(error->GetErrorNo()); });
  EXPECT_EQ(Copy(1, 1, 0, "nosuchdb", "t", nullptr, "A"), 0);
  FaultLogDLL_SetCallbackOnErrorFct(nullptr);
  // The recorder must be back before TakeLines can show anything again.
  QVdbg_SelectOutputCallback(testing::OutputRecorder::Variable());
  EXPECT_EQ(recorded, std::vector<int>{82});
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(CopiesTest, ASecondTimestampIsRefused) {
  AnswerColumns({{"a", "timestamp", "0", "0"}, {"b", "timestamp", "0", "1"}}, 1);
  EXPECT_EQ(Copy(1, 1, 0, nullptr, "#t", nullptr, "A"), 0);
  // The position of column a is stored before b leads to the refusal, so a caller must go by the
  // result and not by timestamp_.
  EXPECT_EQ(timestamp_, 1);
  EXPECT_EQ(TakeLines(),
            std::vector<std::string>{"Debugger (error): Table '#t' contains more than 1 timestamp "
                                     "column: it cannot be handled by this version of the debugger, "
                                     "sorry.\r\n"});
  EXPECT_STREQ(create_, "");
  EXPECT_STREQ(insert_, "");
}

TEST_F(CopiesTest, BadArgumentsNamesAndSizesAreRefused) {
  TableCopy noInsert{1, 1, 0, &timestamp_, create_, sizeof create_, nullptr, 0};
  EXPECT_EQ(QVdbg_BuildTableCopyInstrs(connection_, 2, noInsert, nullptr, "#t", nullptr, "A"), 0);
  EXPECT_STREQ(insert_, "?");
  EXPECT_EQ(Copy(1, 1, 1, nullptr, "#t", nullptr, "A"), 0);
  // A restore needs the pointer, since it reads the saved position through it.
  TableCopy noTimestamp{1, 0, 1, nullptr, create_, sizeof create_, insert_, sizeof insert_};
  EXPECT_EQ(QVdbg_BuildTableCopyInstrs(connection_, 2, noTimestamp, nullptr, "#t", nullptr, "A"), 0);
  EXPECT_EQ(Copy(1, 1, 0, nullptr, "", nullptr, "A"), 0);
  EXPECT_STREQ(insert_, "");
  // In call order: no insert buffer 17, backup and restore both set 18, no timestamp pointer 17,
  // empty table name 17.
  EXPECT_TRUE(Messages({17, 18, 17, 17}));
  // Names written as identifiers must be plain.
  EXPECT_EQ(Copy(1, 1, 0, nullptr, "#t;drop", nullptr, "A"), 0);
  // Names go into the texts unquoted, so a space, a semicolon or a leading digit is refused, in
  // database, table and column names alike.
  EXPECT_EQ(Copy(1, 1, 0, "my db", "t", nullptr, "A"), 0);
  EXPECT_EQ(Copy(1, 1, 0, nullptr, "t", nullptr, "1a"), 0);
  AnswerColumns({{"a b", "int", "0", "0"}}, 1);
  EXPECT_EQ(Copy(1, 1, 0, nullptr, "#t", nullptr, "A"), 0);
  EXPECT_TRUE(Messages({32, 32, 32, 32}));
  // A text that does not fit its buffer is refused, not cut.
  AnswerColumns(kTable);
  char small[60];
  TableCopy tight{1, 1, 0, &timestamp_, create_, sizeof create_, small, sizeof small};
  EXPECT_EQ(QVdbg_BuildTableCopyInstrs(connection_, 2, tight, nullptr, "#t", nullptr, "A"), 0);
  EXPECT_STREQ(small, "");
  // The create text would have fitted, but it is cleared too: a caller gets both texts or neither.
  EXPECT_STREQ(create_, "");
  EXPECT_TRUE(Messages({23}));
}

}  // namespace
}  // namespace procstep
