#include <gtest/gtest.h>
#include <schemagen/schemagen.h>

#include <string>
#include <vector>

#include "talk_mm_fixture.h"

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;
using namespace schemagen::testing;

namespace schemagen {
namespace {

using RepositoryTextTest = TalkMMTest;

TEST_F(RepositoryTextTest, MessagesByRow) {
  const std::string sql = "SELECT MsgLib FROM VUDI..Msg WHERE (MsgNo=20001) AND (IdDbe=3)";
  struct Case {
    std::vector<tdsfake::Row> rows;
    const char* text;  // nullptr: NULL result
    std::vector<int> messages;
  } cases[] = {
      {{{"Customer unknown.   "}}, "Customer unknown.", {}},
      {{{std::nullopt}}, "No message.", {}},
      {{{""}}, "No message.", {}},
      {{{"   "}}, "No message.", {}},
      {{}, nullptr, {}},
      {{{"a"}, {"b"}}, nullptr, {18}},
  };
  for (const Case& c : cases) {
    Answer(sql, {Text("MsgLib")}, c.rows);
    const char* text = TalkMM_sp_getmessage(connection, 3, 20001);
    EXPECT_EQ(TextOf(text), TextOf(c.text));
    EXPECT_EQ(DrainErrorNumbers(), c.messages);
  }
  EXPECT_EQ(Sent(), std::vector<std::string>(6, sql));
  EXPECT_EQ(TalkMM_sp_getmessage(connection, 0, 1), nullptr);
  EXPECT_EQ(TalkMM_sp_getmessage(nullptr, 3, 1), nullptr);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 11}));
}

std::string DescriptionSql(const char* table, int id, const char* nature, int block, int side) {
  char sql[512];
  snprintf(
      sql, sizeof sql,
      "SELECT %sLib + '*', datalength(%sLib)  FROM VUDI..%s WHERE (IdObj    = %d)   AND (%sNat   = '%s')   "
      "AND (%sBlkNo = %d)   AND (OpeTyp   = %d)ORDER BY %sOrdNum",
      table, table, table, id, table, nature, table, block, side, table);
  return sql;
}

std::vector<tdsfake::Column> TextRowColumns() { return {Text("Lib"), Int("Length")}; }

TEST_F(RepositoryTextTest, DescriptionNaturesShareBuffersByNature) {
  Answer(DescriptionSql("Dsc", 5, "BF ", 0, 1), TextRowColumns(),
         {{"Computes the  *", "13"}, {std::string(255, 'x'), "255"}, {"end*", "3"}});
  char* brief = nullptr;
  EXPECT_EQ(TalkMM_ReadDescription(1, connection, 5, "BF", 0, &brief), 1);
  EXPECT_EQ(TextOf(brief), "Computes the " + std::string(255, 'x') + "end");
  Answer(DescriptionSql("Cod", 5, "PC ", 2, 2), TextRowColumns(), {{"IF @x = 1  *", "11"}});
  char* code = nullptr;
  EXPECT_EQ(TalkMM_ReadDescription(2, connection, 5, "PC ", 2, &code), 1);
  EXPECT_EQ(TextOf(code), "IF @x = 1  ");
  EXPECT_EQ(TextOf(brief), "Computes the " + std::string(255, 'x') + "end")
      << "another nature keeps its text";
  Answer(DescriptionSql("Dsc", 5, "BF ", 0, 1), TextRowColumns(), {});
  EXPECT_EQ(TalkMM_ReadDescription(1, connection, 5, "BF ", 0, &brief), 1);
  EXPECT_EQ(TextOf(brief), "") << "the same nature replaces it";
  EXPECT_EQ(TextOf(code), "IF @x = 1  ");
  const char* others[][2] = {{"COM", "Dsc"}, {"HDR", "Dsc"}, {"FP", "Dsc"},
                             {"RS", "Cod"},  {"COD", "Cod"}, {"REI", "Cod"}};
  for (const auto& other : others) {
    std::string sent = std::string(other[0]).size() == 2 ? std::string(other[0]) + " " : other[0];
    Answer(DescriptionSql(other[1], 9, sent.c_str(), 1, 1), TextRowColumns(), {{"t*", "1"}});
    EXPECT_EQ(TalkMM_ReadDescription(1, connection, 9, other[0], 1, &out), 1) << other[0];
    EXPECT_EQ(TextOf(out), "t");
  }
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(RepositoryTextTest, DescriptionRefusalsInOrder) {
  struct Case {
    int side;
    void* connection;
    int id;
    const char* nature;
    int block;
    int message;
  } cases[] = {
      {0, nullptr, 5, "BF", 0, 11},    {0, connection, 5, "BF", 0, 1},  {1, connection, -1, "BF", 0, 1},
      {1, connection, 5, "BF", -1, 1}, {1, connection, 5, "", 0, 1},    {1, connection, 5, nullptr, 0, 1},
      {1, connection, 5, "bf", 0, 30}, {1, connection, 5, "XY", 0, 30}, {1, connection, 5, "BF  ", 0, 30},
      {1, connection, 5, "B", 0, 30},
  };
  for (const Case& c : cases) {
    out = reinterpret_cast<char*>(1);
    EXPECT_EQ(TalkMM_ReadDescription(c.side, c.connection, c.id, c.nature, c.block, &out), -1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{c.message}) << (c.nature ? c.nature : "null");
  }
  EXPECT_EQ(TalkMM_ReadDescription(1, connection, 5, "BF", 0, nullptr), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{1});
  EXPECT_TRUE(Sent().empty());
  server.OnLanguagePattern(".*", tdsfake::Reply().Fail({208, 1, 16, "Invalid object name."}));
  EXPECT_EQ(TalkMM_ReadDescription(1, connection, 5, "HDR", 0, &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{13});
  EXPECT_EQ(TalkMM_ReadDescription(7, nullptr, 0, "??", 9, nullptr), 1) << "the release call";
}

TEST_F(RepositoryTextTest, VersionLinesArePaddedExceptTheLast) {
  server.OnLanguagePattern(".*SELECT @IdObj  = 17, @VerNum = 2 .*",
                           tdsfake::Reply().Rows({{Text("Lib"), Int("Length"), Int("CodOrdNum")},
                                                  {{"first" + std::string(250, ' '), "255", "1"},
                                                   {"second" + std::string(249, ' '), "255", "2"},
                                                   {"last  *", "6", "3"}}}),
                           1);
  EXPECT_EQ(TalkMM_ReadVersion(connection, 17, 2, &out), 1);
  EXPECT_EQ(TextOf(out), "first" + std::string(250, ' ') + "second" + std::string(249, ' ') + "last  ");
  const std::string sql = Sent().at(0);
  for (const char* fragment :
       {"DECLARE @LineCount int,", "@IdObj     int,", "@VerNum    smallint",
        "SELECT @LineCount = max ( CodOrdNum )",
        "(SELECT CodLib + replicate(' ',255), 255, CodOrdNum FROM VUDI..Cod", "UNION",
        "(SELECT CodLib + '*', datalength(CodLib), CodOrdNum FROM VUDI..Cod", "ORDER BY CodOrdNum"})
    EXPECT_NE(sql.find(fragment), std::string::npos) << fragment;
  EXPECT_EQ(sql.find("\r"), std::string::npos) << "one line";
  server.OnLanguagePattern(".*", tdsfake::Reply().Rows({{Text("Lib"), Int("Length"), Int("CodOrdNum")}, {}}),
                           1);
  EXPECT_EQ(TalkMM_ReadVersion(connection, 17, 3, &out), 0);
  EXPECT_EQ(TextOf(out), "");
  EXPECT_EQ(TalkMM_ReadVersion(connection, 17, 0, &out), -1);
  EXPECT_EQ(TalkMM_ReadVersion(connection, -1, 1, &out), -1);
  EXPECT_EQ(TalkMM_ReadVersion(nullptr, 17, 1, &out), -1);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 11}));
  EXPECT_EQ(TalkMM_ReadVersion(nullptr, 0, 0, nullptr), 1);
}

std::string ParametersSql(const char* open, const char* close, const char* status) {
  std::string sql =
      "SELECT COL.IdCol,           COL.ColNam,          COL.ColLib,          DTP.DtpNam,          "
      "COL.SprOutCol,       COL.ColLen,          COL.ColScl,          COL.ColPrc        FROM VUDI..Col  COL  "
      "     "
      ", VUDI..Dtp  DTP   </*>, VUDI..Keys KEYS <*/>   WHERE (COL.IdObj = 61)     AND (COL.IdDtp = "
      "DTP.IdDtp) "
      "</*>AND (COL.IdCol = KEYS.IdKey)<*/> </*>AND (KEYS.Key" +
      std::string(status) + "Dat!='01/01/1900')<*/>   ORDER BY COL.ColNum";
  for (size_t at; (at = sql.find("</*>")) != std::string::npos;) sql.replace(at, 4, open);
  for (size_t at; (at = sql.find("<*/>")) != std::string::npos;) sql.replace(at, 4, close);
  return sql;
}

TEST_F(RepositoryTextTest, ParameterListsWithTypesAndDirections) {
  const std::vector<tdsfake::Column> columns = {Int("IdCol"),   Text("ColNam"),    Text("ColLib"),
                                                Text("DtpNam"), Byte("SprOutCol"), Byte("ColLen"),
                                                Byte("ColScl"), Byte("ColPrc")};
  const std::vector<tdsfake::Row> rows = {{"71", " @name ", "Name\x01of it", "varchar", "0", "30", "0", "0"},
                                          {"72", "@amount", "", "numeric", "1", "9", "2", "10"},
                                          {"73", "@ratio", "r", "float", "0", "8", "0", "8"},
                                          {"74", "@plain", "p", "float", "0", "8", "0", "0"},
                                          {"75", "@count", "c", "int", "1", "4", "0", "0"}};
  const std::string records =
      "I71/@name:Name of it\x01varchar(30);O72/@amount: \x01numeric(10,2);I73/@ratio:r\x01"
      "float(8);I74/@plain:p\x01"
      "float;O75/@count:c\x01int;";
  struct Case {
    int level;
    std::string sql;
  } cases[] = {{1, ParametersSql(" ", " ", "Dev")},
               {2, ParametersSql(" ", " ", "Spe")},
               {3, ParametersSql("/*", "*/", "Spe")}};
  for (const Case& c : cases) {
    Answer(c.sql, columns, rows);
    EXPECT_EQ(TalkMM_Get_ParametersList(c.level, connection, 61, &out), 5) << c.level;
    EXPECT_EQ(TextOf(out), records);
  }
  EXPECT_EQ(TalkMM_Get_ParametersList(0, connection, 61, &out), -1);
  EXPECT_EQ(TalkMM_Get_ParametersList(1, connection, -61, &out), -1);
  EXPECT_EQ(TalkMM_Get_ParametersList(1, nullptr, 61, &out), -1);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 11}));
  EXPECT_EQ(TalkMM_Get_ParametersList(9, nullptr, 0, nullptr), 1);
}

TEST_F(RepositoryTextTest, FailedRequestsOfTheVersionAndParameterReaders) {
  server.OnLanguagePattern(".*", tdsfake::Reply().Fail({208, 1, 16, "Invalid object name."}));
  out = reinterpret_cast<char*>(1);
  EXPECT_EQ(TalkMM_ReadVersion(connection, 17, 1, &out), -2);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<char*>(1);
  EXPECT_EQ(TalkMM_Get_ParametersList(2, connection, 61, &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{13, 13}));
  EXPECT_EQ(TalkMM_sp_getmessage(connection, 3, 1), nullptr);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{13}) << "recorded by the single-value reader";
}

TEST_F(RepositoryTextTest, ResultEchoOfTheListReaders) {
  OpenAccess(0x8);
  Answer(DescriptionSql("Dsc", 5, "COM", 0, 1), TextRowColumns(), {{"note*", "4"}});
  EXPECT_EQ(TalkMM_ReadDescription(1, connection, 5, "COM", 0, &out), 1);
  Answer("SELECT MsgLib FROM VUDI..Msg WHERE (MsgNo=1) AND (IdDbe=3)", {Text("MsgLib")}, {{"m"}});
  EXPECT_STREQ(TalkMM_sp_getmessage(connection, 3, 1), "m");
  EXPECT_EQ(OutputRecorder::Lines(), (std::vector<std::pair<std::string, int32_t>>{
                                         {"\r\nTalkMM_ReadDescription(): Result is <<note>>\r\n", 0}}))
      << "the message reader echoes nothing";
}

}  // namespace
}  // namespace schemagen
