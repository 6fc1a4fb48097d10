/*
 * Checks the table queries of the TalkMM_Get_T_ family: columns, system types, indexes, index
 * columns and key columns. Typically a test registers rows on the fake server under the expected
 * batch, calls the query, and compares the row count, the text and the messages. A shared list of
 * seven cases is run through success, no-row and failure. The remaining tests pin the contract
 * around the calls: the level filter, refused arguments, a dead connection, the lifetime of the
 * returned text, identifier warnings and the lines sent to the output callback.
 */
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>
#include <sqlshim/sqlshim.h>

#include <functional>
#include <string>
#include <vector>

#include "talk_mm_fixture.h"

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;
using tdsfake::Row;
using namespace schemagen::testing;

namespace schemagen {
namespace {

using TableQueryTest = schemagen::testing::TalkMMTest;

// Levels 1 and 2 share this FROM part and differ only in the date column their WHERE part tests.
// Level 3 adds neither.
const std::string kLevel1From = ", VUDI..Keys KEYS";
const std::string kLevel1Where = "AND (COL.IdCol=KEYS.IdKey) AND (KEYS.KeyDevDat!='01/01/1900')";
const std::string kLevel2Where = "AND (COL.IdCol=KEYS.IdKey) AND (KEYS.KeySpeDat!='01/01/1900')";

// The filter is appended after a blank, and kLevel1From starts with its own comma, so the filtered
// line reads "DTP , VUDI..Keys KEYS". That blank before the comma belongs to the expected batch.
std::string ColumnsInfoSql(const std::string& id, const std::string& from, const std::string& where) {
  return Batch(
      {"SELECT COL.ColNam, DTP.DtpNam, COL.ColNul, COL.ColLen, COL.ColScl, COL.ColPrc, COL.ColIdt, "
       "COL.ColKeyNum",
       "  FROM VUDI..Col COL, VUDI..Dtp DTP " + from,
       "  WHERE (COL.IdObj=" + id + ") AND (COL.IdDtp=DTP.IdDtp) " + where, "  ORDER BY COL.ColNum"});
}

// Follows the SELECT list above, since the rows give their values by position.
std::vector<tdsfake::Column> ColumnsInfoColumns() {
  return {Text("ColNam"), Text("DtpNam"), Byte("ColNul"), Byte("ColLen"),
          Byte("ColScl"), Byte("ColPrc"), Byte("ColIdt"), Byte("ColKeyNum")};
}

// The level changes only the SQL: the same rows must give the same text at all three levels.
TEST_F(TableQueryTest, ColumnsInfoRecordsByLevel) {
  struct Case {
    int32_t level;
    std::string from, where;
  } cases[] = {{1, kLevel1From, kLevel1Where}, {2, kLevel1From, kLevel2Where}, {3, "", ""}};
  for (const Case& c : cases) {
    // Code has ColNul 0, but its type is intn and it is still marked N; Rate shows the same with
    // numericn. A nullable type name is therefore enough for N, and its final n is left out of the
    // written type. The blanks around CustId are trimmed, and key number 2 gives & just as 1 does.
    Answer(ColumnsInfoSql("42", c.from, c.where), ColumnsInfoColumns(),
           {{"  CustId  ", "int", "0", "4", "0", "0", "1", "1"},
            {"Name", "varchar", "1", "30", "0", "0", "0", "0"},
            {"Code", "intn", "0", "4", "0", "0", "0", "2"},
            {"Rate", "numericn", "0", "9", "2", "10", "0", "0"}});
    EXPECT_EQ(TalkMM_Get_T_ColumnsInfo(connection, c.level, 42, &out), 4) << c.level;
    EXPECT_EQ(TextOf(out), "&MICustId:int;!N Name:varchar(30);&N Code:int;!N Rate:numeric(10,2);");
  }
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(TableQueryTest, KeyColumnOfTypeIntStartsWithAmpersandMBlank) {
  // A key that is not an identity column keeps a blank as its third flag, so the name still starts
  // at the fourth character of the record.
  Answer(ColumnsInfoSql("7", "", ""), ColumnsInfoColumns(), {{"Id", "int", "0", "4", "0", "0", "0", "1"}});
  EXPECT_EQ(TalkMM_Get_T_ColumnsInfo(connection, 3, 7, &out), 1);
  EXPECT_EQ(TextOf(out), "&M Id:int;");
}

// Each list query with the SQL it sends at level 3 and the records of its rows.
struct ListCase {
  const char* name;
  // The connection and out are parameters, so the cases can be built outside the fixture.
  std::function<int32_t(void*, char**)> call;
  // The whole batch counts, including the trailing blanks that remain at level 3 where the other
  // levels add their filter.
  std::string sql;
  std::vector<tdsfake::Column> columns;
  // Values are written as text even for Int and Byte columns, in the order of columns.
  std::vector<Row> rows;
  // One record per row, each ended by a semicolon. For PKorUC_Columns a ColNul of 1 gives N= and 0
  // gives M=, so the rows Region and CustId become N=Region; and M=CustId;.
  std::string text;
};

// IdxNat acts as two bits: 1 writes U, 2 writes C and an unset bit writes !, so 3 gives UC and 0
// gives !!. The system type queries match the column's type by name within the table's own
// database, then follow DtpSysId to the name that is written. Nullable names are folded: intn
// becomes int and datetimn becomes datetime. For Rate, precision 12 and scale 2 give
// decimal(12,2), and the length 9 is not used. The index column queries take an index id, 501,
// instead of a table id.
std::vector<ListCase> ListCases() {
  return {
      {"ColsWithSystemType",
       [](void* c, char** o) { return TalkMM_Get_T_ColsWithSystemType(c, 3, 42, o); },
       Batch({"SELECT COL.ColNam, DTP2.DtpNam", "  FROM VUDI..Col COL,", "       VUDI..Tab TAB,",
              "       VUDI..Dbe DBE,", "       VUDI..Dtp DTP,", "       VUDI..Dtp DTP1,",
              "       VUDI..Dtp DTP2 ", "  WHERE ( COL.IdObj    = 42    )",
              "    AND ( TAB.IdTab    = 42    )", "    AND ( COL.IdDtp    =  DTP.IdDtp  )",
              "    AND (DTP1.DtpNam   =  DTP.DtpNam )", "    AND (DTP1.DtpSysId = DTP2.IdDtp  )",
              "    AND (DTP1.IdDbe    =  DBE.IdDbe  )", "    AND ( DBE.IdDbe    =  TAB.IdDbe  ) ",
              "  ORDER BY ColNum"}),
       {Text("ColNam"), Text("DtpNam")},
       {{"CustId", "intn"}, {"Name", "varchar"}},
       "CustId:int;Name:varchar;"},
      {"ColsWithSystemTypeEx",
       [](void* c, char** o) { return TalkMM_Get_T_ColsWithSystemTypeEx(c, 3, 42, o); },
       Batch({"SELECT COL.ColNam, DTP2.DtpNam, COL.ColLen, COL.ColScl, COL.ColPrc", "  FROM VUDI..Col COL,",
              "       VUDI..Tab TAB,", "       VUDI..Dbe DBE,", "       VUDI..Dtp DTP,",
              "       VUDI..Dtp DTP1,", "       VUDI..Dtp DTP2 ", "  WHERE ( COL.IdObj    = 42    )",
              "    AND ( TAB.IdTab    = 42    )", "    AND ( COL.IdDtp    =  DTP.IdDtp  )",
              "    AND (DTP1.DtpNam   =  DTP.DtpNam )", "    AND (DTP1.DtpSysId = DTP2.IdDtp  )",
              "    AND (DTP1.IdDbe    =  DBE.IdDbe  )", "    AND ( DBE.IdDbe    =  TAB.IdDbe  ) ",
              "  ORDER BY ColNum"}),
       {Text("ColNam"), Text("DtpNam"), Byte("ColLen"), Byte("ColScl"), Byte("ColPrc")},
       {{"CustId", "intn", "4", "0", "0"},
        {"Name", "varchar", "30", "0", "0"},
        {"Rate", "decimal", "9", "2", "12"}},
       "[CustId:int];[Name:varchar(30)];[Rate:decimal(12,2)];"},
      {"IndexesList",
       [](void* c, char** o) { return TalkMM_Get_T_IndexesList(c, 3, 42, o); },
       Batch({"SELECT IDX.IdIdx, IDX.IdxNam, IDX.IdxNat", "  FROM VUDI..Idx IDX ", "  WHERE (IDX.IdTab=42) ",
              "  ORDER BY IDX.IdIdx"}),
       {Int("IdIdx"), Text("IdxNam"), Int("IdxNat")},
       {{"501", "pk_cust", "3"}, {"502", "ix_name", "0"}, {"503", "ux_code", "1"}, {"504", "cx_date", "2"}},
       "UC:501,pk_cust;!!:502,ix_name;U!:503,ux_code;!C:504,cx_date;"},
      {"IndexColumns",
       [](void* c, char** o) { return TalkMM_Get_T_IndexColumns(c, 3, 501, o); },
       Batch({"SELECT COL.ColNam", "  FROM VUDI..IdxCol IDXCOL, VUDI..Col COL ",
              " WHERE (IDXCOL.IdIdx=501) AND (IDXCOL.IdCol=COL.IdCol) ", " ORDER BY IDXCOL.ColNum"}),
       {Text("ColNam")},
       {{"Region"}, {"CustId"}},
       "Region;CustId;"},
      {"IndexColumnsWithSystemType",
       [](void* c, char** o) { return TalkMM_Get_T_IndexColumnsWithSystemType(c, 3, 501, o); },
       Batch({"SELECT COL.ColNam, DTP2.DtpNam", "  FROM VUDI..Col    COL,", "       VUDI..IdxCol IDXCOL,",
              "       VUDI..Tab    TAB,", "       VUDI..Dbe    DBE,", "       VUDI..Dtp    DTP,",
              "       VUDI..Dtp    DTP1,", "       VUDI..Dtp    DTP2 ", "  WHERE ( IDXCOL.IdIdx = 501   )",
              "    AND ( IDXCOL.IdCol =  COL.IdCol )", "    AND ( TAB.IdTab    =  COL.IdObj )",
              "    AND ( COL.IdDtp    =  DTP.IdDtp )", "    AND (DTP1.DtpNam   =  DTP.DtpNam)",
              "    AND (DTP1.DtpSysId = DTP2.IdDtp )", "    AND (DTP1.IdDbe    =  DBE.IdDbe )",
              "    AND ( DBE.IdDbe    =  TAB.IdDbe ) ", "  ORDER BY IDXCOL.ColNum"}),
       {Text("ColNam"), Text("DtpNam")},
       {{"Region", "char"}, {"When", "datetimn"}},
       "Region:char;When:datetime;"},
      {"PKColumns",
       [](void* c, char** o) { return TalkMM_Get_T_PKColumns(c, 3, 42, o); },
       Batch({"SELECT COL.ColNam", "  FROM VUDI..Col COL ",
              " WHERE (COL.IdObj = 42) AND (COL.ColKeyNum > 0) ", " ORDER BY COL.ColKeyNum"}),
       {Text("ColNam")},
       {{"Region"}, {"CustId"}},
       "Region;CustId;"},
      {"PKorUC_Columns",
       [](void* c, char** o) { return TalkMM_Get_T_PKorUC_Columns(c, 3, 42, o); },
       Batch({"SELECT COL.ColNam, COL.ColNul", "  FROM VUDI..Col COL ",
              " WHERE (COL.IdObj = 42) AND (COL.ColKeyNum > 0) ", " ORDER BY COL.ColKeyNum"}),
       {Text("ColNam"), Byte("ColNul")},
       {{"Region", "1"}, {"CustId", "0"}},
       "N=Region;M=CustId;"},
  };
}

// The return value is the number of rows, not the length of the text, and a successful call must
// leave no message behind.
TEST_F(TableQueryTest, EachListQuerySendsItsTemplateAndWritesItsRecords) {
  for (const ListCase& c : ListCases()) {
    Answer(c.sql, c.columns, c.rows);
    EXPECT_EQ(c.call(connection, &out), static_cast<int32_t>(c.rows.size())) << c.name;
    EXPECT_EQ(TextOf(out), c.text) << c.name;
    EXPECT_TRUE(DrainErrorNumbers().empty()) << c.name;
  }
}

// An empty result is a success: it gives 0 and an empty string, where a failure gives -2 and null.
TEST_F(TableQueryTest, NoRowGivesAnEmptyTextAndZero) {
  for (const ListCase& c : ListCases()) {
    Answer(c.sql, c.columns, {});
    // Without the reset, the pointer from the previous case could satisfy the null check below.
    out = nullptr;
    EXPECT_EQ(c.call(connection, &out), 0) << c.name;
    ASSERT_NE(out, nullptr) << c.name;
    EXPECT_STREQ(out, "") << c.name;
  }
}

TEST_F(TableQueryTest, FailedRequestGivesMinusTwoAndNoText) {
  // Registered once, ahead of the loop, to answer the request of every case.
  server.OnLanguagePattern(".*", tdsfake::Reply().Fail({208, 1, 16, "Invalid object name 'VUDI..Col'."}));
  for (const ListCase& c : ListCases()) {
    // A non-null marker that is never dereferenced; it proves that the query itself writes null on
    // failure.
    out = reinterpret_cast<char*>(1);
    EXPECT_EQ(c.call(connection, &out), -2) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
    // The server's number 208 does not show up here: the failed request is reported once, as 13.
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{13}) << c.name;
  }
}

TEST_F(TableQueryTest, IndexListFiltersOnTheIndex) {
  // For the index list the key filter matches IDX.IdIdx, not a column id.
  Answer(Batch({"SELECT IDX.IdIdx, IDX.IdxNam, IDX.IdxNat", "  FROM VUDI..Idx IDX , VUDI..Keys KEYS",
                "  WHERE (IDX.IdTab=0) AND (IDX.IdIdx=KEYS.IdKey) AND (KEYS.KeySpeDat!='01/01/1900')",
                "  ORDER BY IDX.IdIdx"}),
         {Int("IdIdx"), Text("IdxNam"), Int("IdxNat")}, {});
  // An id of 0 belongs to the release form only together with a null connection and a null out.
  EXPECT_EQ(TalkMM_Get_T_IndexesList(connection, 2, 0, &out), 0) << "an id of 0 is an ordinary query";
  EXPECT_EQ(Sent().size(), 1u);
}

// Arguments are checked before any SQL goes out, so the request list stays empty to the end. In
// the two foreign key queries the level is the third argument and the id the fourth.
TEST_F(TableQueryTest, RefusedArgumentsSendNothing) {
  struct Case {
    const char* what;
    // The lambdas capture by reference, so they write to the same out that the loop sets and
    // inspects.
    std::function<int32_t()> call;
    int message;
  } cases[] = {
      {"no output", [&] { return TalkMM_Get_T_ColumnsInfo(connection, 3, 42, nullptr); }, 1},
      {"no connection", [&] { return TalkMM_Get_T_ColumnsInfo(nullptr, 3, 42, &out); }, 11},
      {"negative id", [&] { return TalkMM_Get_T_PKColumns(connection, 3, -1, &out); }, 1},
      {"level 0", [&] { return TalkMM_Get_T_IndexColumns(connection, 0, 5, &out); }, 1},
      {"level 4", [&] { return TalkMM_Get_T_ColsWithSystemTypeEx(connection, 4, 5, &out); }, 1},
      {"foreign keys level 4", [&] { return TalkMM_Get_T_GoingFkConstraints(connection, 2, 4, 5, &out); }, 1},
      {"foreign keys negative id",
       [&] { return TalkMM_Get_T_ComingFkConstraints(connection, 2, 1, -5, &out); }, 1},
  };
  for (const auto& c : cases) {
    out = reinterpret_cast<char*>(1);
    EXPECT_EQ(c.call(), -1) << c.what;
    // This case passes no address, so out still holds the marker and cannot be expected to be
    // null.
    if (std::string(c.what) != "no output") {
      EXPECT_EQ(out, nullptr) << c.what;
    }
    // A missing connection gives 11, and the other refused arguments give 1.
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{c.message}) << c.what;
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(TableQueryTest, DeadConnectionIsRefused) {
  // The connection is lost while this request runs: dbcmd only fills the command buffer, and
  // dbsqlexec sends it and meets the drop.
  server.OnLanguage("SELECT 1\r\n", tdsfake::Reply().Drop());
  dbcmd(connection, "SELECT 1\r\n");
  dbsqlexec(connection);
  // Removes whatever the lost connection reported, so the last check sees only the message of the
  // refused call.
  DrainErrorNumbers();
  ASSERT_TRUE(dbisdead(connection));
  // The handle is not null but is treated like a missing connection, with -1 and message 11.
  EXPECT_EQ(TalkMM_Get_T_IndexesList(connection, 3, 42, &out), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{11});
}

// A null connection, id 0 and a null out make the release form. It returns 1 even when there is no
// text yet, and can be followed by new queries.
TEST_F(TableQueryTest, ReleaseCallFreesTheTextAndTheQueryWorksAgain) {
  EXPECT_EQ(TalkMM_Get_T_PKColumns(nullptr, 0, 0, nullptr), 1) << "before any call";
  Answer(Batch({"SELECT COL.ColNam", "  FROM VUDI..Col COL ",
                " WHERE (COL.IdObj = 42) AND (COL.ColKeyNum > 0) ", " ORDER BY COL.ColKeyNum"}),
         {Text("ColNam")}, {{"CustId"}});
  ASSERT_EQ(TalkMM_Get_T_PKColumns(connection, 3, 42, &out), 1);
  EXPECT_STREQ(out, "CustId;");
  // After this call out still holds the old address, so the test does not read it again until the
  // next query has set it.
  EXPECT_EQ(TalkMM_Get_T_PKColumns(nullptr, 2, 0, nullptr), 1) << "the level is not looked at";
  // The count is still 1, which shows that neither release sent a request.
  EXPECT_EQ(Sent().size(), 1u);
  Answer(Batch({"SELECT COL.ColNam", "  FROM VUDI..Col COL ",
                " WHERE (COL.IdObj = 42) AND (COL.ColKeyNum > 0) ", " ORDER BY COL.ColKeyNum"}),
         {Text("ColNam")}, {{"Region"}});
  ASSERT_EQ(TalkMM_Get_T_PKColumns(connection, 3, 42, &out), 1);
  EXPECT_STREQ(out, "Region;");
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// Each function keeps its own text. IndexColumns leaves the A; of PKColumns alone, and the second
// PKColumns call leaves B; alone while replacing its own text with C;D;.
TEST_F(TableQueryTest, SecondCallReplacesTheTextOtherFunctionsLeaveIt) {
  const std::string pkSql =
      Batch({"SELECT COL.ColNam", "  FROM VUDI..Col COL ", " WHERE (COL.IdObj = 1) AND (COL.ColKeyNum > 0) ",
             " ORDER BY COL.ColKeyNum"});
  Answer(pkSql, {Text("ColNam")}, {{"A"}});
  char* first = nullptr;
  ASSERT_EQ(TalkMM_Get_T_PKColumns(connection, 3, 1, &first), 1);
  Answer(Batch({"SELECT COL.ColNam", "  FROM VUDI..IdxCol IDXCOL, VUDI..Col COL ",
                " WHERE (IDXCOL.IdIdx=1) AND (IDXCOL.IdCol=COL.IdCol) ", " ORDER BY IDXCOL.ColNum"}),
         {Text("ColNam")}, {{"B"}});
  ASSERT_EQ(TalkMM_Get_T_IndexColumns(connection, 3, 1, &out), 1);
  EXPECT_STREQ(first, "A;");
  Answer(pkSql, {Text("ColNam")}, {{"C"}, {"D"}});
  // first is passed again on purpose: a repeated call to the same function replaces its text, so
  // the earlier address must not be relied on.
  ASSERT_EQ(TalkMM_Get_T_PKColumns(connection, 3, 1, &first), 2);
  EXPECT_STREQ(first, "C;D;");
  EXPECT_STREQ(out, "B;");
}

TEST_F(TableQueryTest, InvalidIdentifiersWarnAndAreKept) {
  // With all flags off the recorder holds just the warnings, so the list can be compared as a
  // whole.
  OpenAccess(0);
  // A blank inside the name warns, 31 characters warn and 30 do not, so three rows give two
  // warnings. The names stay in the text unchanged, and the count is still 3.
  Answer(ColumnsInfoSql("9", "", ""), ColumnsInfoColumns(),
         {{"Cust Id", "int", "0", "4", "0", "0", "0", "0"},
          {std::string(31, 'n'), "int", "0", "4", "0", "0", "0", "0"},
          {std::string(30, 'm'), "int", "0", "4", "0", "0", "0", "0"}});
  ASSERT_EQ(TalkMM_Get_T_ColumnsInfo(connection, 3, 9, &out), 3);
  EXPECT_EQ(TextOf(out),
            "!M Cust Id:int;!M " + std::string(31, 'n') + ":int;!M " + std::string(30, 'm') + ":int;");
  std::vector<std::pair<std::string, int32_t>> expected = {
      {"\r\nTalkMM_Get_T_ColumnsInfo(): Warning: 'Cust Id' (retrieved from VUDI) is not a valid T-SQL "
       "identifier.",
       1},
      {"\r\nTalkMM_Get_T_ColumnsInfo(): Warning: '" + std::string(31, 'n') +
           "' (retrieved from VUDI) is not a valid T-SQL identifier.",
       1}};
  EXPECT_EQ(OutputRecorder::Lines(), expected);
}

// Flags 0x2 and 0x8 together give five lines: three for the query echo, one trace line for the
// single row, and the result echo.
TEST_F(TableQueryTest, QueryEchoTraceLinesAndResultEcho) {
  OpenAccess(0x2 | 0x8);
  Answer(ColumnsInfoSql("42", "", ""), ColumnsInfoColumns(),
         {{"CustId", "int", "0", "4", "0", "0", "1", "1"}});
  ASSERT_EQ(TalkMM_Get_T_ColumnsInfo(connection, 3, 42, &out), 1);
  std::vector<std::pair<std::string, int32_t>> lines = OutputRecorder::Lines();
  // Has to be an ASSERT, because the checks below index up to lines[4].
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], (std::pair<std::string, int32_t>{"Now executing the query in database: ", 0}));
  EXPECT_EQ(lines[1].second, 0);
  EXPECT_EQ(lines[1].first, dbnamedb(connection));
  EXPECT_EQ(lines[2], (std::pair<std::string, int32_t>{"\r\n", 0}));
  char trace[256];
  // The names are padded or cut to 30 characters. The six numbers after them are ColNul, ColLen,
  // ColScl, ColPrc, ColIdt and ColKeyNum, here 0, 4, 0, 0, 1 and 1, in the order of the row.
  snprintf(trace, sizeof trace,
           "\r\n%s @%4d: SQL | %-30.30s | %-30.30s | %-6d | %-6d | %-6d | %-6d | %-6d | %-6d |", "talk_mm", 1,
           "CustId", "int", 0, 4, 0, 0, 1, 1);
  // The second value of the pair is 1 for trace lines, as it is for warnings, and 0 for the echo
  // lines.
  EXPECT_EQ(lines[3], (std::pair<std::string, int32_t>{trace, 1}));
  EXPECT_EQ(lines[4], (std::pair<std::string, int32_t>{
                          "\r\nTalkMM_Get_T_ColumnsInfo(): Result is <<&MICustId:int;>>\r\n", 0}));
}

// With 0x4 alone the query still runs and returns 0, but no line reaches the callback, neither an
// echo of the query nor one of the empty result.
TEST_F(TableQueryTest, QueryEchoIsOffWithTheScriptFlagDuringAnAccess) {
  OpenAccess(0x4);
  Answer(ColumnsInfoSql("42", "", ""), ColumnsInfoColumns(), {});
  ASSERT_EQ(TalkMM_Get_T_ColumnsInfo(connection, 3, 42, &out), 0);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
}

}  // namespace
}  // namespace schemagen
