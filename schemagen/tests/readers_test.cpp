/*
 * Runs the single-value readers and the batch runner over a live connection to a fake server that
 * answers given query texts with prepared rows. A reader returns 1 for one row, 0 for none, -1 for
 * refused arguments and -2 for a failure, and its errors land in the faultlog store.
 * DrainErrorNumbers empties that store, so each check covers what was logged since the drain
 * before it, and Sent() shows whether a request left the client at all.
 */
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>
#include <sqlshim/sqlshim.h>

#include <cstring>
#include <string>

#include "fake_target.h"
#include "output_recorder.h"
#include "query_frame.h"

using schemagen::testing::DrainErrorNumbers;
using tdsfake::ColumnType;

namespace schemagen {
namespace {

using ReadersTest = schemagen::testing::FakeTargetTest;

// Without a row the value becomes 0 and the result is 0, whereas a NULL cell also gives 0 but
// counts as a row. With two rows the reader reports -2 and message 18, yet the value of the last
// row, 9, has been stored.
TEST_F(ReadersTest, IntReaderByRowCount) {
  struct Case {
    std::vector<tdsfake::Cell> rows;
    int32_t result;
    int32_t value;
    std::vector<int> messages;
  } cases[] = {
      {{}, 0, 0, {}},
      {{"7"}, 1, 7, {}},
      {{"7", "9"}, -2, 9, {18}},
      {{std::nullopt}, 1, 0, {}},
  };
  for (const auto& c : cases) {
    server.OnLanguage("SELECT COUNT(*) FROM Tab WHERE IdTab=3",
                      tdsfake::Reply().Rows(Column(ColumnType::Int, c.rows)), 1);
    // Starting from 55 shows that the reader overwrites the value even when no row comes back.
    int32_t value = 55;
    EXPECT_EQ(CreateDB_ReadSingleDBINT(&value, connection, "SELECT COUNT(*) FROM Tab WHERE IdTab=%d", 3),
              c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(DrainErrorNumbers(), c.messages);
  }
  EXPECT_EQ(Sent().size(), 4u);
}

TEST_F(ReadersTest, TextReaderIsBoundedAndEmptyWithoutRow) {
  server.OnLanguage("SELECT @@version",
                    tdsfake::Reply().Rows(Column(ColumnType::VarChar, {std::string(255, 'v')})));
  char text[300];
  // The filler makes a missing terminator or a write past the end visible in the comparisons
  // below.
  memset(text, '#', sizeof text);
  EXPECT_EQ(CreateDB_ReadSingleSTRING(text, connection, "SELECT @@version"), 1);
  EXPECT_EQ(std::string(text), std::string(255, 'v'));
  char owner[31];
  memset(owner, '#', sizeof owner);
  // A size of 8 counts the terminator, so 7 of the 255 characters arrive and owner[8] keeps its
  // filler.
  EXPECT_EQ(ReadSingleString(owner, 8, connection, "SELECT @@version"), 1);
  EXPECT_EQ(std::string(owner), std::string(7, 'v'));
  EXPECT_EQ(owner[8], '#') << "nothing written past the given size";
  server.OnLanguage("SELECT name FROM none", tdsfake::Reply().Rows(Column(ColumnType::VarChar, {})));
  EXPECT_EQ(CreateDB_ReadSingleSTRING(text, connection, "SELECT name FROM none"), 0);
  EXPECT_STREQ(text, "");
}

TEST_F(ReadersTest, DateTimeReaderZeroesWithoutRow) {
  server.OnLanguage("SELECT crdate",
                    tdsfake::Reply().Rows(Column(ColumnType::SmallDateTime, {"1900-01-03 01:30:00"})));
  // The type counts days from 1 January 1900 and minutes from midnight: 3 January gives 2, and
  // 01:30 gives 90. The same variable serves the second query, so its zeros must have been written
  // by the reader.
  DBDATETIM4 when{};
  EXPECT_EQ(CreateDB_ReadSingleDBDATETIM4(&when, connection, "SELECT crdate"), 1);
  EXPECT_EQ(when.numdays, 2);
  EXPECT_EQ(when.nummins, 90);
  server.OnLanguage("SELECT none", tdsfake::Reply().Rows(Column(ColumnType::SmallDateTime, {})));
  EXPECT_EQ(CreateDB_ReadSingleDBDATETIM4(&when, connection, "SELECT none"), 0);
  EXPECT_EQ(when.numdays, 0);
  EXPECT_EQ(when.nummins, 0);
}

TEST_F(ReadersTest, BadArgumentsSendNothing) {
  int32_t value;
  EXPECT_EQ(CreateDB_ReadSingleDBINT(&value, connection, ""), -1);
  EXPECT_EQ(CreateDB_ReadSingleDBINT(nullptr, connection, "SELECT 1"), -1);
  EXPECT_EQ(CreateDB_ReadSingleDBINT(&value, nullptr, "SELECT 1"), -1);
  // An empty query and a null target both log 1, and a null connection logs 11.
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 11}));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ReadersTest, FailedRequestAndOverlongQuery) {
  server.OnLanguage("SELECT broken", tdsfake::Reply().Fail({208, 1, 16, "Invalid object name 'broken'."}));
  int32_t value;
  EXPECT_EQ(CreateDB_ReadSingleDBINT(&value, connection, "SELECT broken"), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{13});
  // The text outgrows the query buffer while it is being formatted, so it fails with message 5
  // before sending; the one request counted below is the broken SELECT.
  std::string huge(70000, 'x');
  EXPECT_EQ(CreateDB_ReadSingleDBINT(&value, connection, "SELECT '%s'", huge.c_str()), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{5});
  EXPECT_EQ(Sent().size(), 1u);
}

// The counter is global because the idle function is a plain pointer without an argument to carry
// state.
int idleCalls = 0;
void CountIdle() { ++idleCalls; }

TEST_F(ReadersTest, BatchRunnerKeepsTheHostIdleFunctionAlive) {
  ScriptParams params{};
  params.Database = "VUDI";
  params.StatusLevel = 3;
  params.IdleCallback = &CountIdle;
  ASSERT_EQ(CreateDB_OpenAccess(&params, nullptr), 1);
  server.OnLanguage("WAITFOR DELAY\r\n", tdsfake::Reply().Delay(300).Done(0));
  ASSERT_EQ(dbcmd(connection, "WAITFOR DELAY\r\n"), 1);
  EXPECT_EQ(DBSQLEXEC(connection), 1);
  // How often the function runs during the delayed reply depends on timing, so the test asks for
  // more than zero and no exact number.
  EXPECT_GT(idleCalls, 0);
  CreateDB_CloseAccess();
  idleCalls = 0;
  DBP_CLEANUP(connection);
  ASSERT_EQ(dbcmd(connection, "WAITFOR DELAY\r\n"), 1);
  EXPECT_EQ(DBSQLEXEC(connection), 1);
  EXPECT_EQ(idleCalls, 0) << "without a host idle function the callback is removed";
}

}  // namespace
}  // namespace schemagen
