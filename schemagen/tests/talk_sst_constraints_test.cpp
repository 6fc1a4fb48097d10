#include <bigtext/maps.h>

#include "talk_sst_fixture.h"

using schemagen::testing::DrainErrorNumbers;

namespace schemagen {
namespace {

using CatalogueConstraintsTest = schemagen::testing::TalkSstTest;

TEST_F(CatalogueConstraintsTest, ForeignKeyConstraintsToDropPerVersion) {
  struct Case {
    int32_t version;
    const char* fragment;
  } cases[] = {
      {2, "WHERE (R.reftabid=object_id('Shop..Order''s')) AND (O.id=R.reftabid)"},
      {4, "isnull(R.frgndbname, 'Shop')"},
      {3, "WHERE (R.rkeyid=object_id('Shop..Order''s')) AND (O.id=R.rkeyid)"},
      {5, "object_name(R.fkeyid), object_name(R.constid)"},
  };
  for (const auto& c : cases) {
    server.ClearRequests();
    Answer("sysreferences", 4,
           {{"Shop", "dbo", "OrderLine", "FK_Line_Order"}, {"Archive", "?", "Old", "FK_Old"}}, 1);
    const char* out = nullptr;
    EXPECT_EQ(TalkSST_Get_T_FkConstrsToDrop(connection, nullptr, c.version, "Shop", "Order's", &out), 2);
    EXPECT_STREQ(out, "RFK_Line_Order=Shop.dbo.OrderLine;RFK_Old=Archive.?.Old;");
    std::vector<std::string> batches = BatchesWith("sysreferences");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_NE(batches[0].find(c.fragment), std::string::npos) << batches[0];
    EXPECT_NE(batches[0].find("ORDER BY 3, 4"), std::string::npos);
  }
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(CatalogueConstraintsTest, TableWithoutMatchingRowsGivesTheEmptyText) {
  Answer("sysreferences", 4, {});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_FkConstrsToDrop(connection, nullptr, 2, "Shop", "Orders", &out), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "");
}

TEST_F(CatalogueConstraintsTest, RulesAndDefaultsBindOrUnbindWhatDiffersFromTheType) {
  hmap_handle folding = _hmapdefine("a-z=A-Z");
  // table, column, column default, column rule, type default, type rule
  Answer("cdefault", 6,
         {
             {"T", "same", "", "", "", ""},
             {"T", "ruled", "", "r_col", "", "r_type"},
             {"T", "unruled", "", "", "", "r_type"},
             {"T", "both", "d_col", "r_col", "d_type", ""},
             {"T", "undefaulted", "", "", "d_type", ""},
             {"T", "folded", "D_X", "R_Y", "d_x", "r_y"},
         });
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_RulesAndDefaults(connection, folding, "Shop", "T", &out), 6) << "every row counts";
  EXPECT_STREQ(out, "BRr_col=T.ruled;URT.unruled;BRr_col=T.both;BDd_col=T.both;UDT.undefaulted;");
  std::vector<std::string> batches = BatchesWith("cdefault");
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_NE(batches[0].find("WHERE (O.id=object_id('T')) AND (O.type='U') AND (O.id>100)"),
            std::string::npos);
  EXPECT_TRUE(DrainErrorNumbers().empty());
  _hmapfree(folding);
}

TEST_F(CatalogueConstraintsTest, OneConstraintsCouplesFollowItsReferencedTable) {
  struct Case {
    int32_t version;
    const char* fragment;
  } cases[] = {
      {2, "(R.tableid=object_id('Lines')) AND (R.constrid=object_id('FK_L''1'))"},
      {4, "col_name(R.reftabid, R.refkey16, isnull(R.pmrydbid, db_id())) FROM sysreferences R"},
      {3, "(R.fkeyid=object_id('Lines')) AND (R.constid=object_id('FK_L''1'))"},
      {5, "col_name(R.fkeyid, R.fkey16), col_name(R.rkeyid, R.rkey16)"},
  };
  for (const auto& c : cases) {
    server.ClearRequests();
    Answer("#i", 2, {{"Shop", "Orders"}, {"OrderId", "Id"}, {"Line", "No"}}, 1);
    const char* out = nullptr;
    EXPECT_EQ(
        TalkSST_Get_T_OneConstraintInfo(connection, nullptr, c.version, "Shop", "Lines", "FK_L'1", &out), 2);
    EXPECT_STREQ(out, "OrderId:Shop..Orders(Id);Line:Shop..Orders(No);");
    std::vector<std::string> batches = BatchesWith("#i");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_NE(batches[0].find(c.fragment), std::string::npos) << batches[0];
    EXPECT_NE(batches[0].find("SELECT refing_col, refced_col FROM #i ORDER BY col_number\r\nDROP TABLE #i"),
              std::string::npos);
  }
  Answer("#i", 2, {{"Shop", "Orders"}, {"OrderId", "Id"}}, 1);
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_OneConstraintInfo(connection, nullptr, 2, "Shop", "Lines", "FK_L", &out), 1);
  EXPECT_STREQ(out, "OrderId:Shop..Orders(Id);");
  Answer("#i", 2, {});
  EXPECT_EQ(TalkSST_Get_T_OneConstraintInfo(connection, nullptr, 3, "Shop", "Lines", "FK_None", &out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(TalkSST_Get_T_OneConstraintInfo(connection, nullptr, 1, "Shop", "Lines", "FK_L", &out), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{6});
}

TEST_F(CatalogueConstraintsTest, ConstraintFieldsAreCutToThirtyCharacters) {
  Answer("#i", 2, {{"Shop", std::string(35, 'o')}, {std::string(31, 'c') + "  ", "Id"}});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_OneConstraintInfo(connection, nullptr, 2, "Shop", "Lines", "FK_L", &out), 1);
  EXPECT_EQ(std::string(out), std::string(30, 'c') + ":Shop.." + std::string(30, 'o') + "(Id);");
}

}  // namespace
}  // namespace schemagen
