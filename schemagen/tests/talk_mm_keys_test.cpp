/*
 * Checks the queries for foreign keys, user datatype attributes and repository ids, both the SQL
 * they send and the results they build. A fake server either answers one exact batch, which also
 * proves its text, or answers any batch by pattern while the test inspects what was sent. Return
 * values tell a count or an id from the negative failure codes, and the error numbers are drained
 * after calls so that each check sees its own.
 */
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>

#include <cstring>
#include <string>
#include <vector>

#include "talk_mm_fixture.h"

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;
using namespace schemagen::testing;

namespace schemagen {
namespace {

using ForeignKeyQueryTest = TalkMMTest;

std::vector<tdsfake::Column> CoupleColumns() {
  return {Text("Reference"), Text("Refing_Col"), Text("Refced_Base"), Text("Refced_Table"),
          Text("Refced_Col")};
}

// Level 1 makes the second test true, level 2 the first, and level 3 neither, which leaves the
// final ELSE. The join that keeps to the table's own database appears for versions 3 and 5 but not
// for 1, 2, 4 or 9.
TEST_F(ForeignKeyQueryTest, LevelAndVersionChooseTheBranchAndTheDatabaseJoin) {
  struct Case {
    int32_t version, level;
    const char* test1;
    const char* test2;
    bool sameDatabase;
  } cases[] = {
      {2, 1, "1=0", "1=1", false}, {2, 2, "1=1", "1=0", false}, {2, 3, "1=0", "1=0", false},
      {3, 1, "1=0", "1=1", true},  {5, 3, "1=0", "1=0", true},  {4, 2, "1=1", "1=0", false},
      {1, 1, "1=0", "1=1", false}, {9, 1, "1=0", "1=1", false},
  };
  // Any batch is accepted and answered without rows, since this test is about the SQL that arrives
  // at the server.
  server.OnLanguagePattern(".*", tdsfake::Reply().Done(0));
  for (const Case& c : cases) {
    // Forgetting the earlier requests keeps Sent()[0] the batch of the current case.
    server.ClearRequests();
    EXPECT_EQ(TalkMM_Get_T_GoingFkConstraints(connection, c.version, c.level, 42, &out), 0);
    ASSERT_EQ(Sent().size(), 1u);
    const std::string sql = Sent()[0];
    EXPECT_NE(sql.find(std::string(" IF ( ") + c.test1 + " )\r\n"), std::string::npos) << sql;
    EXPECT_NE(sql.find(std::string(" ELSE IF ( ") + c.test2 + " )\r\n"), std::string::npos) << sql;
    EXPECT_EQ(sql.find("[@"), std::string::npos) << "every placeholder is filled";
    EXPECT_EQ(sql.find("[<"), std::string::npos);
    EXPECT_NE(sql.find("  WHERE (ACCa.IdClr = 42)\r\n"), std::string::npos);
    const bool joined = sql.find("FROM #REF, #REFDEF , VUDI..Tab TAB2,\r\n") != std::string::npos;
    const bool filtered =
        sql.find("AND (DBE.IdDbe      = TAB.IdDbe) AND (TAB2.IdTab=42) AND (TAB2.IdDbe=DBE.IdDbe)\r\n") !=
        std::string::npos;
    EXPECT_EQ(joined, c.sameDatabase) << c.version;
    EXPECT_EQ(filtered, c.sameDatabase) << c.version;
    // This looks for a shorter piece than the check above, so a join that is only partly written
    // is noticed in the versions that should have none.
    EXPECT_EQ(sql.find("#REFDEF , VUDI..Tab TAB2") == std::string::npos, !c.sameDatabase);
  }
}

TEST_F(ForeignKeyQueryTest, TemplateWorksInTemporaryTablesAndDropsThem) {
  server.OnLanguagePattern(".*", tdsfake::Reply().Done(0));
  EXPECT_EQ(TalkMM_Get_T_ComingFkConstraints(connection, 2, 3, 7, &out), 0);
  const std::string sql = Sent().at(0);
  const char* pieces[] = {
      " CREATE TABLE #REF   ( IdRef int not null, RefNam varchar(30) not null, IdTab int not null )\r\n",
      " CREATE TABLE #REFDEF( IdRef int not null, IdColClr int not null, IdColCle int not null, OrdNum "
      "tinyint not "
      "null )\r\n",
      " CREATE TABLE #REFIDX( IdRef int not null, IdIdx int not null )\r\n",
      "  WHERE (ACCb.IdCle = 7)\r\n",
      "    AND (IDX.IdTab       = 7)\r\n",
      "Reference = #REF.RefNam, Refced_Col = COL1.ColNam, Refing_Base = DBE.DbeNam,",
      "Refing_Table = TAB.TabNam, Refing_Col = COL2.ColNam",
      "ORDER BY Refing_Table, Reference, #REFDEF.OrdNum",
      " DROP TABLE #REF\r\n DROP TABLE #REFDEF\r\n DROP TABLE #REFIDX\r\n",
  };
  // Each search starts where the previous piece was found, so the pieces must appear in this
  // order: tables are created before they are filled and dropped at the very end.
  size_t at = 0;
  for (const char* piece : pieces) {
    size_t found = sql.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece;
    at = found;
  }
  EXPECT_TRUE(sql.ends_with(" DROP TABLE #REFIDX\r\n"));
}

TEST_F(ForeignKeyQueryTest, CouplesBecomeRecords) {
  tdsfake::ResultSet couples;
  couples.columns = CoupleColumns();
  // Each row is one column pair, so the key fk_order_cust with two columns takes two rows. The
  // missing referenced column in the last row comes out as @ in the text.
  couples.rows = {{"fk_order_cust", "CustId", "Sales", "Customer", "Id"},
                  {"fk_order_cust", "Region", "Sales", "Customer", "Region"},
                  {"fk_odd", "Lost", "Sales", "Other", std::nullopt}};
  // Two results without rows come before the couples, as a batch that first creates and fills
  // temporary tables would send. The query has to read past them to reach its rows.
  server.OnLanguagePattern(".*", tdsfake::Reply().Done(0).Done(3).Rows(couples).Done(0));
  // The 3 counts column pairs, not foreign keys, of which there are two.
  EXPECT_EQ(TalkMM_Get_T_GoingFkConstraints(connection, 5, 1, 42, &out), 3);
  EXPECT_EQ(TextOf(out),
            "Rfk_order_cust=CustId:Sales..Customer(Id);Rfk_order_cust=Region:Sales..Customer(Region);"
            "Rfk_odd=Lost:Sales..Other(@);");
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// A null connection, id 0 and a null output together are a request to release, which returns 1.
// The odd versions and levels passed here would otherwise matter, but must not be looked at.
TEST_F(ForeignKeyQueryTest, ReleaseCallLooksAtConnectionIdAndOutputOnly) {
  EXPECT_EQ(TalkMM_Get_T_GoingFkConstraints(nullptr, 7, 9, 0, nullptr), 1);
  EXPECT_EQ(TalkMM_Get_T_ComingFkConstraints(nullptr, 0, 0, 0, nullptr), 1);
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

using SingleValueQueryTest = TalkMMTest;

// The names are inserted as given, so a test of quoting has to pass them with their quotes already
// doubled, as in o''k.
std::string UdtSql(const std::string& type, const std::string& database) {
  return Batch(
      {"SELECT DTP2.DtpNam, DTP1.DtpLen, DTP1.DtpPrc, DTP1.DtpScl, DTP1.DtpNul, convert(tinyint,0) /* "
       "Identity */",
       "  FROM VUDI..Dtp DTP1, VUDI..Dbe DBE, VUDI..Dtp DTP2",
       " WHERE (DTP1.DtpNam='" + type + "') AND (DTP1.IdDbe=DBE.IdDbe) AND",
       "       (DBE.DbeNam='" + database + "') AND (DTP1.DtpSysId=DTP2.IdDtp)"});
}

std::vector<tdsfake::Column> UdtColumns() {
  return {Text("DtpNam"), Byte("DtpLen"), Byte("DtpPrc"), Byte("DtpScl"), Byte("DtpNul"), Byte("Identity")};
}

// The starting values differ from those in the canned rows, so a test can tell an output that was
// written from one that was left alone.
struct UdtOutputs {
  char base[64];
  uint8_t length = 99, precision = 99, scale = 99;
  int32_t nullable = 99, identity = 99;
  UdtOutputs() { strcpy(base, "untouched"); }
};

TEST_F(SingleValueQueryTest, UdtAttributesFoundFoldedAndQuoted) {
  // The blanks around varchar are part of the answer and have to be trimmed from the result.
  Answer(UdtSql("ssn_type", "Sales"), UdtColumns(), {{" varchar ", "11", "0", "0", "0", "0"}});
  UdtOutputs o;
  EXPECT_EQ(TalkMM_Get_UDT_Attributes(connection, "ssn_type", "Sales", o.base, &o.length, &o.precision,
                                      &o.scale, &o.nullable, &o.identity),
            1);
  EXPECT_STREQ(o.base, "varchar");
  EXPECT_EQ(o.length, 11);
  EXPECT_EQ(o.nullable, 0);
  EXPECT_EQ(o.identity, 0);
  // The row says DtpNul 0, yet nullable is expected to be 1: intn is folded to int, and that
  // folding alone makes the type nullable.
  Answer(UdtSql("o''k", "it''s"), UdtColumns(), {{"intn", "4", "10", "0", "0", "0"}});
  EXPECT_EQ(TalkMM_Get_UDT_Attributes(connection, "o'k", "it's", o.base, &o.length, &o.precision, &o.scale,
                                      &o.nullable, &o.identity),
            1);
  EXPECT_STREQ(o.base, "int");
  EXPECT_EQ(o.precision, 10);
  EXPECT_EQ(o.nullable, 1) << "a folded base type is nullable";
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(SingleValueQueryTest, UdtAttributesNoRowTwoRowsAndRefusals) {
  UdtOutputs o;
  Answer(UdtSql("none", "Sales"), UdtColumns(), {});
  EXPECT_EQ(TalkMM_Get_UDT_Attributes(connection, "none", "Sales", o.base, &o.length, &o.precision, &o.scale,
                                      &o.nullable, &o.identity),
            0);
  EXPECT_STREQ(o.base, "untouched");
  EXPECT_EQ(o.nullable, 99);
  // Two rows for one name are an error, -2 with message 18, but the outputs have been overwritten
  // by then. A caller must not use them after a failure.
  Answer(UdtSql("twice", "Sales"), UdtColumns(),
         {{"char", "5", "0", "0", "0", "0"}, {"varchar", "6", "0", "0", "1", "1"}});
  EXPECT_EQ(TalkMM_Get_UDT_Attributes(connection, "twice", "Sales", o.base, &o.length, &o.precision, &o.scale,
                                      &o.nullable, &o.identity),
            -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{18});
  EXPECT_STREQ(o.base, "varchar") << "the outputs hold the second row";
  EXPECT_EQ(o.identity, 1);
  Answer(UdtSql("long", "Sales"), UdtColumns(), {{std::string(40, 't'), "5", "0", "0", "0", "0"}});
  // The fill makes the extent of the write visible. A name of 40 characters is cut to 30 plus the
  // terminating zero, which occupies bytes 0 to 30, so byte 31 must still be '#'.
  memset(o.base, '#', sizeof o.base);
  EXPECT_EQ(TalkMM_Get_UDT_Attributes(connection, "long", "Sales", o.base, &o.length, &o.precision, &o.scale,
                                      &o.nullable, &o.identity),
            1);
  EXPECT_EQ(std::string(o.base), std::string(30, 't'));
  EXPECT_EQ(o.base[31], '#') << "no more than 31 bytes written";
  DrainErrorNumbers();
  // From here on every call must be refused before it reaches the server, which the empty Sent()
  // at the end confirms. The four calls lack the type name, the database, the connection and one
  // output pointer in turn.
  server.ClearRequests();
  EXPECT_EQ(TalkMM_Get_UDT_Attributes(connection, "", "Sales", o.base, &o.length, &o.precision, &o.scale,
                                      &o.nullable, &o.identity),
            -1);
  EXPECT_EQ(TalkMM_Get_UDT_Attributes(connection, "t", "", o.base, &o.length, &o.precision, &o.scale,
                                      &o.nullable, &o.identity),
            -1);
  EXPECT_EQ(TalkMM_Get_UDT_Attributes(nullptr, "t", "Sales", o.base, &o.length, &o.precision, &o.scale,
                                      &o.nullable, &o.identity),
            -1);
  EXPECT_EQ(TalkMM_Get_UDT_Attributes(connection, "t", "Sales", o.base, &o.length, nullptr, &o.scale,
                                      &o.nullable, &o.identity),
            -1);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 1, 1})) << "a bad connection is message 1 here";
  EXPECT_TRUE(Sent().empty());
}

std::string VudiIdSql(const std::string& database, const std::string& table) {
  return Batch({"SELECT TAB.IdTab", "  FROM VUDI..Tab TAB,", "       VUDI..Dbe DBE",
                "  WHERE (DBE.DbeNam = '" + database + "')", "    AND (TAB.TabNam = '" + table + "')",
                "    AND (TAB.IdDbe  =  DBE.IdDbe )"});
}

// One row gives its id, no row gives 0, and two rows give -2 with message 18. A negative id such
// as -7 is turned into -3 without any message, so it cannot be mistaken for another failure code.
TEST_F(SingleValueQueryTest, VudiIdByRows) {
  struct Case {
    std::vector<tdsfake::Row> rows;
    int32_t result;
    std::vector<int> messages;
  } cases[] = {
      {{{"1234"}}, 1234, {}},
      {{}, 0, {}},
      {{{"5"}, {"6"}}, -2, {18}},
      {{{"-7"}}, -3, {}},
  };
  for (const Case& c : cases) {
    Answer(VudiIdSql("Sales", "Orders"), {Int("IdTab")}, c.rows);
    EXPECT_EQ(TalkMM_Get_T_VUDIId(connection, "Sales", "Orders"), c.result);
    EXPECT_EQ(DrainErrorNumbers(), c.messages);
  }
}

TEST_F(SingleValueQueryTest, VudiIdQuotesAndRefusals) {
  // Doubling the quote keeps the whole of x') OR (1=1 inside the literal, where it is compared as
  // a name and does not change the WHERE clause.
  Answer(VudiIdSql("x'') OR (1=1", "t''"), {Int("IdTab")}, {{"3"}});
  EXPECT_EQ(TalkMM_Get_T_VUDIId(connection, "x') OR (1=1", "t'"), 3);
  EXPECT_EQ(TalkMM_Get_T_VUDIId(nullptr, "Sales", "Orders"), -1);
  EXPECT_EQ(TalkMM_Get_T_VUDIId(connection, "", "Orders"), -1);
  EXPECT_EQ(TalkMM_Get_T_VUDIId(connection, "Sales", nullptr), -1);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 1}));
  // An error from the server gives -2 and message 13, whereas the refused arguments above give -1
  // and message 1.
  server.OnLanguagePattern(".*", tdsfake::Reply().Fail({208, 1, 16, "Invalid object name."}));
  EXPECT_EQ(TalkMM_Get_T_VUDIId(connection, "Sales", "Orders"), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{13});
}

TEST_F(SingleValueQueryTest, VudiIdTracesItsIdOnceWithoutResultEcho) {
  // The access has to be open before the query runs, because it carries the trace flags and the
  // recorder that receives the lines.
  OpenAccess(0x2 | 0x8);
  Answer(VudiIdSql("Sales", "Orders"), {Int("IdTab")}, {{"77"}});
  EXPECT_EQ(TalkMM_Get_T_VUDIId(connection, "Sales", "Orders"), 77);
  auto lines = OutputRecorder::Lines();
  ASSERT_EQ(lines.size(), 4u);
  char trace[64];
  // Both numbers are padded: 12 is right-aligned in four places and 77 is left-aligned in twelve,
  // so the expected line contains "@  12:" and ten blanks after 77 before the closing bar's own
  // blank.
  snprintf(trace, sizeof trace, "\r\n%s @%4d: SQL | %-12d |", "talk_mm", 12, 77);
  EXPECT_EQ(lines[3], (std::pair<std::string, int32_t>{trace, 1}));
}

}  // namespace
}  // namespace schemagen
