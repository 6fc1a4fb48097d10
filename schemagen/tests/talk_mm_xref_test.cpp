#include <gtest/gtest.h>
#include <schemagen/schemagen.h>

#include <regex>
#include <string>
#include <vector>

#include "talk_mm_fixture.h"

using schemagen::testing::DrainErrorNumbers;
using namespace schemagen::testing;

namespace schemagen {
namespace {

using CrossReferenceTest = TalkMMTest;

std::vector<tdsfake::Column> ReferenceColumns() {
  return {Text("Kinds"), Text("DbeNam"), Text("Name"), Byte("AccTyp")};
}

TEST_F(CrossReferenceTest, ProcedureToTablesAtLevelOne) {
  const std::string sql =
      Batch({"(SELECT 'Spr/Tab', DBE.DbeNam, TabCle.TabNam, ACC.DevAccTyp",
             "   FROM VUDI..Spr SprClr, VUDI..Tab TabCle, VUDI..Acc ACC, VUDI..Dbe DBE  , VUDI..Keys KEYS  ",
             "  WHERE (SprClr.IdSpr = 42)", "    AND (ACC.IdClr      = 42)", "    AND (SprClr.IdDbe  = 3)",
             "    AND (ACC.IdClrDbe   = 3)", "    AND (ACC.IdClrDbe   = SprClr.IdDbe)",
             "    AND (SprClr.IdSpr = ACC.IdClr)", "    AND (ACC.IdCle      = TabCle.IdTab)",
             "    AND (TabCle.IdDbe  = DBE.IdDbe)", " AND (ACC.IdAcc       = KEYS.IdKey) ",
             " AND (KEYS.KeyDevDat != '01/01/1900') )"});
  Answer(sql, ReferenceColumns(),
         {{"Spr/Tab", "Sales", "Orders", "3"}, {" Spr/Tab ", " Stock ", " Items ", "255"}});
  EXPECT_EQ(TalkMM_Get_X_References(1, connection, 1, 3, "Sales", 42, "sp_order", 'P', 'A', &out), 2);
  EXPECT_EQ(TextOf(out),
            "#\x01Orders\x01"
            "3;Stock\x01Items\x01"
            "255;");
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(CrossReferenceTest, LevelsSwitchTheStatusWordAndTheComments) {
  server.OnLanguagePattern(".*", tdsfake::Reply().Done(0));
  EXPECT_EQ(TalkMM_Get_X_References(3, connection, 0, 3, "Sales", 42, "Orders", 'A', 'A', &out), 0);
  EXPECT_EQ(TalkMM_Get_X_References(2, connection, 0, 3, "Sales", 42, "Orders", 'A', 'P', &out), 0);
  ASSERT_EQ(Sent().size(), 2u);
  const std::string anyStatus = Sent()[0], specified = Sent()[1];
  EXPECT_NE(anyStatus.find("(SELECT DISTINCT 'Tab/Tab', DBE.DbeNam, TabClr.TabNam, 0\r\n"),
            std::string::npos);
  EXPECT_NE(anyStatus.find("VUDI..Ref REF /*, VUDI..Keys KEYS1, VUDI..Keys KEYS2*/\r\n"), std::string::npos);
  EXPECT_NE(anyStatus.find("/*AND (KEYS2.KeySpeDat != '01/01/1900')*/)\r\n"), std::string::npos);
  EXPECT_NE(anyStatus.find("  WHERE (TabCle.IdTab  = 42)\r\n"), std::string::npos) << anyStatus;
  EXPECT_NE(specified.find("(SELECT 'Tab/Spr', DBE.DbeNam, SprClr.SprNam, ACC.SpeAccTyp\r\n"),
            std::string::npos)
      << specified;
  EXPECT_NE(specified.find(" AND (KEYS.KeySpeDat != '01/01/1900') )\r\n"), std::string::npos);
  EXPECT_NE(specified.find("    AND (ACC.IdCleDbe   = 3)\r\n"), std::string::npos);
}

// The part template a query was made of, told by its text: 0 when nothing
// was sent.
int PartOf(const std::vector<std::string>& sent) {
  if (sent.empty()) return 0;
  const std::string& sql = sent.back();
  if (sql.find("(SELECT DISTINCT") == 0) return 5;
  bool dash = sql.find("'-', ") != std::string::npos;
  bool filtered = std::regex_search(sql, std::regex(R"(\.IdDbe +=  ?-?\d+\))"));
  return dash ? (filtered ? 3 : 4) : (filtered ? 1 : 2);
}

TEST_F(CrossReferenceTest, ChoiceTable) {
  // Rows: direction, root kind; columns: other kinds A B P T V W.
  const char* table[] = {
      "1A 5 - - 1 - -", "1B 2 4 2 - 2 4", "1P 1 - 1 - 1 -", "1T 1 - 1 - 1 -",
      "1V 1 - - - 1 -", "1W 2 4 2 - 2 4", "0A 5 3 1 1 1 3", "0B - 4 - - - 4",
      "0P - 3 1 1 - 3", "0T 1 - - - - -", "0V - 3 1 1 1 3", "0W - 4 - - - 4",
  };
  const char others[] = "ABPTVW";
  server.OnLanguagePattern(".*", tdsfake::Reply().Done(0));
  int entries = 0;
  for (const char* row : table) {
    int direction = row[0] - '0';
    char root = row[1];
    bool noDatabase = root == 'B' || root == 'W';
    for (int column = 0; column < 6; ++column) {
      char expected = row[3 + 2 * column];
      server.ClearRequests();
      out = nullptr;
      EXPECT_EQ(TalkMM_Get_X_References(1, connection, direction, noDatabase ? 0 : 3,
                                        noDatabase ? "-" : "Sales", 42, "root", static_cast<uint8_t>(root),
                                        static_cast<uint8_t>(others[column]), &out),
                0);
      ASSERT_NE(out, nullptr);
      EXPECT_STREQ(out, "");
      EXPECT_EQ(PartOf(Sent()), expected == '-' ? 0 : expected - '0')
          << direction << root << "->" << others[column];
      if (expected != '-') ++entries;
    }
  }
  EXPECT_EQ(entries, 40);
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(CrossReferenceTest, DatabaseNamesOfRootsInNoDatabase) {
  Answer(
      Batch({"(SELECT 'Bat/Spr', DBE.DbeNam, SprCle.SprNam, ACC.DevAccTyp",
             "   FROM VUDI..Bat BatClr, VUDI..Spr SprCle, VUDI..Acc ACC, VUDI..Dbe DBE  , VUDI..Keys KEYS  ",
             "  WHERE (BatClr.IdBat = 8)", "    AND (ACC.IdClr      = 8)",
             "    AND (BatClr.IdBat = ACC.IdClr)", "    AND (ACC.IdCle      = SprCle.IdSpr)",
             "    AND (SprCle.IdDbe  = DBE.IdDbe)", " AND (ACC.IdAcc       = KEYS.IdKey) ",
             " AND (KEYS.KeyDevDat != '01/01/1900') )"}),
      ReferenceColumns(), {{"Bat/Spr", "-", "sp_a", "1"}, {"Bat/Spr", "Sales", "sp_b", "2"}});
  EXPECT_EQ(TalkMM_Get_X_References(1, connection, 1, 0, "-", 8, "nightly", 'B', 'P', &out), 2);
  EXPECT_EQ(TextOf(out),
            "-\x01sp_a\x01"
            "1;Sales\x01sp_b\x01"
            "2;")
      << "no name becomes # for a root in no database";
  server.OnLanguagePattern(".*", tdsfake::Reply().Rows({ReferenceColumns(), {{"Bat/Win", "-", "Main", "0"}}}),
                           1);
  EXPECT_EQ(TalkMM_Get_X_References(1, connection, 1, -1, "-", 8, "nightly", 'B', 'W', &out), 1);
  EXPECT_EQ(TextOf(out),
            "-\x01Main\x01"
            "0;");
  EXPECT_NE(Sent().back().find("(SELECT 'Bat/Win', '-', WinCle.WinNam, ACC.DevAccTyp\r\n"),
            std::string::npos);
}

TEST_F(CrossReferenceTest, CorruptKindPairs) {
  server.OnLanguagePattern(
      ".*", tdsfake::Reply().Rows({ReferenceColumns(), {{"SprTab", "Sales", "Orders", "1"}}}), 1);
  EXPECT_EQ(TalkMM_Get_X_References(1, connection, 1, 3, "Sales", 42, "p", 'P', 'A', &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{28});
  server.OnLanguagePattern(
      ".*",
      tdsfake::Reply().Rows(
          {ReferenceColumns(), {{"Spr/Tab", "Sales", "A", "1"}, {"Vew/Tab", "Sales", "B", "1"}}}),
      1);
  EXPECT_EQ(TalkMM_Get_X_References(1, connection, 1, 3, "Sales", 42, "p", 'P', 'A', &out), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{29});
  server.OnLanguagePattern(".*", tdsfake::Reply().Fail({208, 1, 16, "Invalid object name."}), 1);
  EXPECT_EQ(TalkMM_Get_X_References(1, connection, 1, 3, "Sales", 42, "p", 'P', 'A', &out), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{13});
}

TEST_F(CrossReferenceTest, ArgumentChecksInOrder) {
  struct Case {
    int level;
    void* connection;
    int databaseId;
    const char* database;
    int id;
    const char* name;
    uint8_t root, other;
    int message;
  } cases[] = {
      {1, nullptr, 3, "Sales", 42, "p", 'P', 'A', 11},   {0, connection, 3, "Sales", 42, "p", 'P', 'A', 1},
      {4, connection, 3, "Sales", 42, "p", 'P', 'A', 1}, {1, connection, 3, "", 42, "p", 'P', 'A', 1},
      {1, connection, 3, nullptr, 42, "p", 'P', 'A', 1}, {1, connection, 0, "Sales", 42, "p", 'P', 'A', 1},
      {1, connection, 3, "-", 42, "p", 'B', 'A', 1},     {1, connection, 3, "Sales", 42, "", 'P', 'A', 1},
      {1, connection, 3, "Sales", 0, "p", 'P', 'A', 1},  {1, connection, 3, "Sales", 42, "p", 'p', 'A', 1},
      {1, connection, 3, "Sales", 42, "p", 'P', 'X', 1},
  };
  for (const Case& c : cases) {
    out = reinterpret_cast<char*>(1);
    EXPECT_EQ(TalkMM_Get_X_References(c.level, c.connection, 1, c.databaseId, c.database, c.id, c.name,
                                      c.root, c.other, &out),
              -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{c.message});
  }
  EXPECT_EQ(TalkMM_Get_X_References(1, connection, 1, 3, "Sales", 42, "p", 'P', 'A', nullptr), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{1});
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(TalkMM_Get_X_References(9, nullptr, 1, 3, nullptr, -4, nullptr, 'Q', 'Q', nullptr), 1);
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(CrossReferenceTest, SecondCallInvalidatesTheFirstText) {
  server.OnLanguagePattern(".*",
                           tdsfake::Reply().Rows({ReferenceColumns(), {{"Spr/Tab", "Sales", "A", "1"}}}), 1);
  char* first = nullptr;
  ASSERT_EQ(TalkMM_Get_X_References(1, connection, 1, 3, "Sales", 42, "p", 'P', 'A', &first), 1);
  EXPECT_STREQ(first,
               "#\x01"
               "A\x01"
               "1;");
  ASSERT_EQ(TalkMM_Get_X_References(1, connection, 1, 3, "Sales", 42, "p", 'T', 'T', &out), 0);
  EXPECT_STREQ(first, "") << "the same buffer, emptied";
}

}  // namespace
}  // namespace schemagen
