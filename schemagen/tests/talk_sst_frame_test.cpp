/*
 * Checks what the catalogue queries share around their own SQL: argument checks, entering the
 * table's database, echoes, the request, and the return to the former database. Each test scripts
 * the fake server's replies, makes the calls on the fixture's connection, then compares the
 * result, the text handed out, the "use" statements sent and the queued error numbers. A result of
 * zero or more counts elements, -1 stands for refused arguments and -2 for a failure after them; a
 * release call gives 1. The error queue outlives a single call, so tests drain it to see what
 * their own calls left.
 */
#include <bigtext/maps.h>
#include <sqlport/sqlport.h>

#include "talk_sst_fixture.h"

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;

namespace schemagen {
namespace {

using CatalogueFrameTest = schemagen::testing::TalkSstTest;

// A fragment of the batch, used both to choose the scripted reply and to find the batch among
// those sent.
constexpr const char* kColumnsQuery = "CREATE TABLE #work";

// The connection starts in master, so a read from Shop needs two switches, and dbnamedb must name
// master again afterwards.
TEST_F(CatalogueFrameTest, DifferentDatabaseIsEnteredAndLeftAgain) {
  Answer(kColumnsQuery, 2, {{"Qty", "int"}});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Shop", "Orders", &out), 1);
  EXPECT_STREQ(out, "[Qty:int];");
  EXPECT_EQ(Uses(), (std::vector<std::string>{"use Shop", "use master"}));
  EXPECT_STREQ(dbnamedb(connection), "master");
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// Names are compared through the sort map: folding a-z to A-Z makes "MASTER" equal to the current
// "master", so no "use" is sent.
TEST_F(CatalogueFrameTest, SameDatabaseUnderTheSortMapIsNotSwitched) {
  hmap_handle folding = _hmapdefine("a-z=A-Z");
  // With no rows the call still succeeds: the count is 0 and the text is empty, not null.
  Answer(kColumnsQuery, 2, {});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, folding, 2, "MASTER", "Orders", &out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(Uses().empty());
  // The fake server has no such database, so the switch itself fails. There is nothing to go back
  // to, hence a single "use" and no "use master" after it.
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Nowhere", "Orders", &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{19});
  EXPECT_EQ(Uses(), std::vector<std::string>{"use Nowhere"});
  // The one batch found belongs to the first call.
  EXPECT_EQ(BatchesWith(kColumnsQuery).size(), 1u) << "nothing sent after the failed switch";
  _hmapfree(folding);
}

// The former database is remembered by name. When that name is empty there is no target for a
// switch back, and the call must still succeed with the count of its rows.
TEST_F(CatalogueFrameTest, ConnectionWithoutCurrentDatabaseIsNotSwitchedBack) {
  EXPECT_EQ(dbusedb(connection, "Nowhere", 1), 0);
  // A NULL from db_name() reads as an empty name, which the next line asserts before the real call
  // is made.
  server.OnLanguage("select db_name()", tdsfake::Reply().Rows(Texts(1, {{std::nullopt}})));
  ASSERT_STREQ(dbnamedb(connection), "");
  // Forgets the "use Nowhere" sent above, so that Uses() shows the switches of the tested call
  // alone.
  server.ClearRequests();
  Answer(kColumnsQuery, 2, {{"Qty", "int"}});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 3, "Shop", "Orders", &out), 1);
  EXPECT_EQ(Uses(), std::vector<std::string>{"use Shop"});
  DrainErrorNumbers();
}

// The column row arrives in full, but a caller left in the wrong database must not take that for
// success: the count of 1 becomes -2 and the text is withdrawn.
TEST_F(CatalogueFrameTest, FailedSwitchBackFailsACompleteRead) {
  server.OnLanguage("use master", tdsfake::Reply().Fail({911, 1, 16, "no master today", 1}));
  Answer(kColumnsQuery, 2, {{"Qty", "int"}});
  // Starts non-null so that the null seen afterwards proves the call wrote to it.
  const char* out = "untouched";
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 4, "Shop", "Orders", &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{24});
}

// The version is judged inside the switched frame, not with the arguments. Version 1 for the
// constraints and 6 for the columns therefore each cost an echo and a pair of switches, yield
// error 6, and send no catalogue query.
TEST_F(CatalogueFrameTest, BadVersionIsRefusedAfterTheEchoAndTheSwitchBack) {
  EchoTo(true, true);
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_FkConstrsToDrop(connection, nullptr, 1, "Shop", "Orders", &out), -2);
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 6, "Shop", "Orders", &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{6, 6}));
  EXPECT_EQ(Uses(), (std::vector<std::string>{"use Shop", "use master", "use Shop", "use master"}));
  EXPECT_EQ(OutputRecorder::All(),
            "Now executing the query in database: Shop\r\nNow executing the query in database: Shop\r\n");
  EXPECT_TRUE(BatchesWith("sysreferences").empty());
  EXPECT_TRUE(BatchesWith(kColumnsQuery).empty());
}

// An error in the query itself must not skip the switch back.
TEST_F(CatalogueFrameTest, FailedRequestSwitchesBackAndGivesNull) {
  server.OnLanguagePattern(kColumnsQuery, tdsfake::Reply().Fail({208, 1, 16, "#work not found", 1}));
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 5, "Shop", "Orders", &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{13});
  EXPECT_EQ(Uses(), (std::vector<std::string>{"use Shop", "use master"}));
}

TEST_F(CatalogueFrameTest, EchoesShowTheDatabaseEachRowAndTheResult) {
  // The second flag adds the closing result lines; the first alone gives the database and row
  // lines.
  EchoTo(true, true);
  // The blanks around the values are trimmed before they reach either the row echo or the result
  // text.
  Answer(kColumnsQuery, 2, {{"Qty  ", "  int"}, {"Price", "numeric(10,2)"}});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Shop", "Orders", &out), 2);
  EXPECT_STREQ(out, "[Qty:int];[Price:numeric(10,2)];");
  // Builds the expected row echo, with the name padded to 30 characters and the type to 50: "Qty"
  // gets 27 blanks and "int" 47. Longer values would make the subtraction wrap, so keep test
  // values within those widths.
  auto row = [](const std::string& name, const std::string& type) {
    return "\r\ntalk_sst @   1: SQL | " + name + std::string(30 - name.size(), ' ') + " | " + type +
           std::string(50 - type.size(), ' ') + " |";
  };
  // Each pair is one call of the output function: its text and the number passed with it, 2 for
  // row lines and 0 for the others.
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"Now executing the query in database: ", 0},
      {"Shop", 0},
      {"\r\n", 0},
      {row("Qty", "int"), 2},
      {row("Price", "numeric(10,2)"), 2},
      {"\r\n", 0},
      {"TalkSST_Get_T_ColsWithSystemTypeEx()", 0},
      {": Result is <<", 0},
      {"[Qty:int];[Price:numeric(10,2)];", 0},
      {">> for 2 elements.\r\n", 0},
  };
  EXPECT_EQ(OutputRecorder::Lines(), expected);
}

// The calls run while the array is being filled, and braces evaluate left to right, so the queued
// messages line up with the cases. Two faults in one call reveal the order of checks: without a
// connection and with an empty database, the columns query reports 11 (connection first) but the
// constraints query reports 1 (database first).
TEST_F(CatalogueFrameTest, ArgumentsAreCheckedInEachMembersOrder) {
  const char* out = "untouched";
  struct Case {
    int32_t result;
    int message;
  } cases[] = {
      {TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Shop", "Orders", nullptr), 1},
      {TalkSST_Get_T_ColsWithSystemTypeEx(nullptr, nullptr, 2, "", "Orders", &out), 11},
      {TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Shop", "", &out), 1},
      {TalkSST_Get_T_FkConstrsToDrop(nullptr, nullptr, 2, "", "Orders", &out), 1},
      {TalkSST_Get_T_FkConstrsToDrop(nullptr, nullptr, 2, "Shop", "Orders", &out), 11},
      {TalkSST_Get_T_RulesAndDefaults(nullptr, nullptr, nullptr, "Orders", &out), 1},
      {TalkSST_Get_T_RulesAndDefaults(connection, nullptr, "Shop", nullptr, &out), 1},
      {TalkSST_Get_T_OneConstraintInfo(nullptr, nullptr, 2, "", "Orders", "FK", &out), 11},
      {TalkSST_Get_T_OneConstraintInfo(connection, nullptr, 2, "Shop", "Orders", "", &out), 1},
      {TalkSST_Get_T_CommonKeysA2X(nullptr, nullptr, "", "Orders", &out), 11},
      {TalkSST_Get_T_CommonKeysX2B(connection, nullptr, "", "Orders", &out), 1},
      {TalkSST_Get_T_ExternForeignKeys(connection, nullptr, "Shop", "", &out), 1},
      {TalkSST_Get_T_ForeignKeysFK2PK(connection, nullptr, "Shop", "Orders", nullptr), 1},
      {TalkSST_Get_T_ForeignKeysPK2FK(nullptr, nullptr, "Shop", "Orders", &out), 11},
  };
  std::vector<int> messages = DrainErrorNumbers();
  // Must hold before the loop, which indexes messages by case.
  ASSERT_EQ(messages.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].result, -1) << i;
    EXPECT_EQ(messages[i], cases[i].message) << i;
  }
  // Refused calls clear the caller's text too.
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(Sent().empty());
}

// A null table together with a null output pointer asks for release, whatever the other arguments
// are. One of them alone is an argument error, as the previous test shows.
TEST_F(CatalogueFrameTest, ReleaseCallsNeedNoConnectionAndLaterCallsWork) {
  hmap_handle folding = _hmapdefine("a-z=A-Z");
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(nullptr, folding, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(TalkSST_Get_T_FkConstrsToDrop(nullptr, folding, 3, "Shop", nullptr, nullptr), 1);
  EXPECT_EQ(TalkSST_Get_T_RulesAndDefaults(nullptr, folding, "Shop", nullptr, nullptr), 1);
  EXPECT_EQ(TalkSST_Get_T_OneConstraintInfo(nullptr, folding, 2, "Shop", nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(TalkSST_Get_T_CommonKeysA2X(nullptr, folding, "Shop", nullptr, nullptr), 1);
  EXPECT_EQ(TalkSST_Get_T_CommonKeysX2B(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(TalkSST_Get_T_ExternForeignKeys(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(TalkSST_Get_T_ForeignKeysFK2PK(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(TalkSST_Get_T_ForeignKeysPK2FK(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
  Answer(kColumnsQuery, 2, {{"Qty", "int"}});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Shop", "Orders", &out), 1);
  EXPECT_STREQ(out, "[Qty:int];");
  // Releases everything at once; the same query must then work again from scratch.
  ReleaseCatalogueQueries();
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Shop", "Orders", &out), 1);
  EXPECT_STREQ(out, "[Qty:int];");
  EXPECT_TRUE(DrainErrorNumbers().empty());
  _hmapfree(folding);
}

// Each function keeps its own result text, valid until that function is called again. That is why
// first is not read after the third call, while other still is.
TEST_F(CatalogueFrameTest, SecondCallReplacesOnlyItsOwnFunctionsText) {
  // The trailing 1 lets this reply serve one call, so the second columns call gets B.
  Answer(kColumnsQuery, 2, {{"A", "int"}}, 1);
  Answer(kColumnsQuery, 2, {{"B", "int"}});
  Answer("sysreferences", 4, {{"Shop", "dbo", "Lines", "FK_L"}});
  const char* first = nullptr;
  const char* other = nullptr;
  const char* second = nullptr;
  TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Shop", "Orders", &first);
  EXPECT_STREQ(first, "[A:int];");
  TalkSST_Get_T_FkConstrsToDrop(connection, nullptr, 2, "Shop", "Orders", &other);
  EXPECT_STREQ(first, "[A:int];");
  TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Shop", "Orders", &second);
  EXPECT_STREQ(second, "[B:int];");
  // The row's order is database, owner, table, constraint; the text puts the constraint first,
  // after an R.
  EXPECT_STREQ(other, "RFK_L=Shop.dbo.Lines;");
}

}  // namespace
}  // namespace schemagen
