/*
 * Checks how the key queries turn syskeys rows into text, and that each direction asks for the
 * right side of the key. Functions with the same signature run through tables of cases, each given
 * a scripted reply of fixed width. Padded fills the unused columns with "*", the mark for no
 * column. Rows hold up to eight column couples after the leading fields, or eight single columns
 * for the extern query.
 */
#include "talk_sst_fixture.h"

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;
using schemagen::testing::Padded;

namespace schemagen {
namespace {

using CatalogueKeysTest = schemagen::testing::TalkSstTest;

using KeyQuery = int32_t (*)(void*, hmap_handle, const char*, const char*, const char**);

// Both directions return the same row layout and differ in which of id and depid is selected and
// which is matched to the table. The quote in the table name must be doubled inside the SQL
// literal.
TEST_F(CatalogueKeysTest, CommonKeysInBothDirections) {
  struct Case {
    KeyQuery query;
    const char* fragment;
    const char* where;
  } cases[] = {
      {TalkSST_Get_T_CommonKeysA2X, "SELECT object_name(K.depid),", "WHERE (K.id=object_id('Cust''omers'))"},
      {TalkSST_Get_T_CommonKeysX2B, "SELECT object_name(K.id),", "WHERE (K.depid=object_id('Cust''omers'))"},
  };
  for (const auto& c : cases) {
    // Leaves only this case's batches, so that the size check below means one query per call.
    server.ClearRequests();
    // 17 columns are the table name and 8 couples. The first row uses one couple, the second all
    // eight, which covers the last couple's end.
    Answer("syskeys", 17,
           {Padded({"Orders", "CustId", "Id"}, 17),
            Padded({"Stock", "a1", "b1", "a2", "b2", "a3", "b3", "a4", "b4", "a5", "b5", "a6", "b6", "a7",
                    "b7", "a8", "b8"},
                   17)},
           1);
    const char* out = nullptr;
    EXPECT_EQ(c.query(connection, nullptr, "Shop", "Cust'omers", &out), 2);
    EXPECT_STREQ(out, "COrders:CustId,Id;CStock:a1,b1,a2,b2,a3,b3,a4,b4,a5,b5,a6,b6,a7,b7,a8,b8;");
    std::vector<std::string> batches = BatchesWith("syskeys");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_NE(batches[0].find(c.fragment), std::string::npos) << batches[0];
    EXPECT_NE(batches[0].find(c.where), std::string::npos) << batches[0];
    EXPECT_NE(batches[0].find("(V.type='K') AND (V.name='common')"), std::string::npos) << batches[0];
  }
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// A couple is either complete or absent. "Region" against "*", on either side, fails the whole
// call with -2 and no partial text, although the first couple is good.
TEST_F(CatalogueKeysTest, CoupleWithOneSideMissingBreaksTheRules) {
  struct Case {
    KeyQuery query;
    size_t columns;
    tdsfake::Row row;
  } cases[] = {
      {TalkSST_Get_T_CommonKeysA2X, 17, Padded({"Orders", "CustId", "Id", "Region", "*"}, 17)},
      {TalkSST_Get_T_CommonKeysX2B, 17, Padded({"Orders", "CustId", "Id", "*", "Region"}, 17)},
      {TalkSST_Get_T_ForeignKeysFK2PK, 18, Padded({"Orders", "U", "CustId", "Id", "Region", "*"}, 18)},
      {TalkSST_Get_T_ForeignKeysPK2FK, 18, Padded({"Orders", "U", "CustId", "Id", "*", "Region"}, 18)},
  };
  for (const auto& c : cases) {
    Answer("syskeys", c.columns, {c.row}, 1);
    const char* out = "untouched";
    EXPECT_EQ(c.query(connection, nullptr, "Shop", "Customers", &out), -2);
    EXPECT_EQ(out, nullptr);
    // One record whose number is 0, not an empty queue.
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  }
  // Four calls with two switches each: a bad row must not leave the connection in Shop.
  EXPECT_EQ(Uses().size(), 8u) << "each call switched back";
}

// These rows have 18 columns because the object type follows the name. The type, trimmed from "U "
// to "U", goes between the F and the name. Couples are regrouped by side: (a,x) and (b,y) become
// "a,b/x,y". The join on O.id must take the end opposite to the one matched to the table, or the
// type would describe the wrong object.
TEST_F(CatalogueKeysTest, LogicalForeignKeysInBothDirections) {
  struct Case {
    KeyQuery query;
    const char* fragment;
  } cases[] = {
      {TalkSST_Get_T_ForeignKeysFK2PK,
       "WHERE (K.id=object_id('Lines')) AND (K.type=(SELECT V.number FROM "
       "master.dbo.spt_values V WHERE (V.type='K') AND (V.name='foreign'))) AND "
       "(O.id=K.depid)"},
      {TalkSST_Get_T_ForeignKeysPK2FK,
       "WHERE (K.depid=object_id('Lines')) AND (K.type=(SELECT V.number FROM "
       "master.dbo.spt_values V WHERE (V.type='K') AND (V.name='foreign'))) AND "
       "(O.id=K.id)"},
  };
  for (const auto& c : cases) {
    server.ClearRequests();
    Answer(
        "syskeys", 18,
        {Padded({"Orders", "U ", "CustId", "Id"}, 18), Padded({"OrdersView", "V", "a", "x", "b", "y"}, 18)},
        1);
    const char* out = nullptr;
    EXPECT_EQ(c.query(connection, nullptr, "Shop", "Lines", &out), 2);
    EXPECT_STREQ(out, "FUOrders:CustId/Id;FVOrdersView:a,b/x,y;");
    std::vector<std::string> batches = BatchesWith("syskeys");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_NE(batches[0].find(c.fragment), std::string::npos) << batches[0];
  }
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// Single columns have no partner to check, so the first star just ends the list: "Gap" gives c1,c2
// and its c4 is dropped without an error.
TEST_F(CatalogueKeysTest, ExternForeignKeysListTheirColumnsUpToTheFirstStar) {
  Answer("syskeys", 9,
         {Padded({"Lines", "OrderId"}, 9),
          {"Wide", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8"},
          {"Gap", "c1", "c2", "*", "c4", "*", "*", "*", "*"}});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_ExternForeignKeys(connection, nullptr, "Shop", "Orders", &out), 3);
  EXPECT_STREQ(out, "FLines:OrderId;FWide:c1,c2,c3,c4,c5,c6,c7,c8;FGap:c1,c2;");
  std::vector<std::string> batches = BatchesWith("syskeys");
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_NE(batches[0].find("WHERE (K.depid=object_id('Orders')) AND (K.type=2)"), std::string::npos);
}

TEST_F(CatalogueKeysTest, KeyTraceLinesNameBothSides) {
  // Without the result echo there are four lines: three for the database, then the row's trace at
  // index 3.
  EchoTo(true, false);
  Answer("syskeys", 17, {Padded({"Orders", "CustId", "Id"}, 17)});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_CommonKeysX2B(connection, nullptr, "Shop", "Customers", &out), 1);
  const auto& lines = OutputRecorder::Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3].second, 2);
  // Tests only the start, leaving the number after the @ open.
  EXPECT_EQ(lines[3].first.rfind("\r\ntalk_sst @", 0), 0u) << lines[3].first;
  EXPECT_NE(
      lines[3].first.find(": SQL | (Table/View) A=[Orders] | ColA#1=[CustId] | ColB#1=[Id] | ColA#2=[*] |"),
      std::string::npos)
      << lines[3].first;
  // Unused couples are traced as well, up to the eighth.
  EXPECT_NE(lines[3].first.find("| ColA#8=[*] | ColB#8=[*] |"), std::string::npos);
}

}  // namespace
}  // namespace schemagen
