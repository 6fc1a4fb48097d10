/*
 * Checks how CreateDB_DynamicSQL turns consecutive string table entries into one batch. It starts
 * at the given id, walks upward to the <<EOF>> line, replaces placeholders and leaves the text on
 * the connection, where Queued reads it back. In the refused cases it returns 0 and records an
 * error number, which DrainErrorNumbers fetches.
 */
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>
#include <sqlshim/sqlshim.h>
#include <win/testing/scripted_message_boxes.h>

#include <string>

#include "fake_target.h"
#include "output_recorder.h"

using schemagen::testing::DrainErrorNumbers;

namespace schemagen {
namespace {

// Templates of this test program's own string table.
const win::StringEntry kTemplates[] = {
    {100, "SELECT 1   "},
    {101, "<<EOF>>"},
    {110, "<<EOF>>"},
    {120, "SELECT a"},
    {122, "<<EOF>>"},  // 121 is missing
    {130, "  SELECT * FROM Tab [<WHERE_Dynamic>]  "},
    {131, "ORDER BY [@IdTab]"},
    {132, "<<EOF>>  "},
    {140, "SELECT '[@X]'"},
    {141, "<<EOF>>"},
};

// The address of kTemplates lies in this test binary, so registration and lookup use the same
// module handle.
HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&kTemplates)); }

class ExpanderTest : public schemagen::testing::FakeTargetTest {
 protected:
  void SetUp() override {
    FakeTargetTest::SetUp();
    win::RegisterStrings(TestModule(), kTemplates);
  }
  // The batch queued on the connection.
  std::string Queued() { return dbgetbuf(connection); }
};

TEST_F(ExpanderTest, QueuesLinesWithCrLfUpToTheEndLine) {
  // Trailing blanks of entry 100 are cut before CR LF is added, and the <<EOF>> line itself is not
  // queued.
  EXPECT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 100, nullptr), 1);
  EXPECT_EQ(Queued(), "SELECT 1\r\n");
  server.OnLanguage("SELECT 1\r\n", tdsfake::Reply().Done(0));
  EXPECT_EQ(dbsqlexec(connection), 1) << "the connection holds the batch";
  EXPECT_EQ(Sent(), std::vector<std::string>{"SELECT 1\r\n"});
}

TEST_F(ExpanderTest, EndLineFirstQueuesNothing) {
  EXPECT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 110, nullptr), 1);
  EXPECT_EQ(Queued(), "");
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(ExpanderTest, GapInTheRunFailsAndResetsTheBuffer) {
  // Entry 120 exists and 121 does not, so the empty buffer shows that no partial batch is left to
  // be run.
  EXPECT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 120, nullptr), 0);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{21});
  EXPECT_EQ(Queued(), "");
}

TEST_F(ExpanderTest, PlaceholdersNestInAnyOrder) {
  // The value of one placeholder contains the other. A single pass in list order would leave
  // [@IdTab] unreplaced in the second ordering, so both must give the same text.
  const sCMDparam orders[][3] = {
      {{"[<WHERE_Dynamic>]", "WHERE IdTab=[@IdTab]"}, {"[@IdTab]", "42"}, {nullptr, nullptr}},
      {{"[@IdTab]", "42"}, {"[<WHERE_Dynamic>]", "WHERE IdTab=[@IdTab]"}, {nullptr, nullptr}},
  };
  for (const auto& pairs : orders) {
    ASSERT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 130, pairs), 1);
    EXPECT_EQ(Queued(), "  SELECT * FROM Tab WHERE IdTab=42\r\nORDER BY 42\r\n");
  }
  // A null name ends the list at once, so the pair after it is ignored and both placeholders stay
  // in the text.
  const sCMDparam none[] = {{nullptr, "x"}, {"[@IdTab]", "1"}};
  ASSERT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 130, none), 1);
  EXPECT_EQ(Queued(), "  SELECT * FROM Tab [<WHERE_Dynamic>]\r\nORDER BY [@IdTab]\r\n");
}

TEST_F(ExpanderTest, SelfReplacingPairsEndInsteadOfLooping) {
  const sCMDparam same[] = {{"[@X]", "[@X]"}, {nullptr, nullptr}};
  EXPECT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 140, same), 1);
  EXPECT_EQ(Queued(), "SELECT '[@X]'\r\n");
  // Each replacement brings the placeholder back: [@X], a[@X], aa[@X] and so on. The expander has
  // to give up with error number 0.
  const sCMDparam growing[] = {{"[@X]", "a[@X]"}, {nullptr, nullptr}};
  EXPECT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 140, growing), 0);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  EXPECT_EQ(Queued(), "");
  // Here the text swaps between [@X] and [@Y] without growing, so a limit on length alone would
  // not end it.
  const sCMDparam cycle[] = {{"[@X]", "[@Y]"}, {"[@Y]", "[@X]"}, {nullptr, nullptr}};
  EXPECT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 140, cycle), 0);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
}

TEST_F(ExpanderTest, AnotherConnectionsBatchIsDiscarded) {
  DBPROCESS* other = dbconnect("FAKE", "sa", "secret", "host1", "other", 0, 0, 0);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(dbcmd(other, "SELECT 'other'"), 1);
  EXPECT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 100, nullptr), 1);
  EXPECT_EQ(Queued(), "SELECT 1\r\n");
  {
    // The failing dbsqlexec raises one message box, which the scripted OK answers so that the test
    // does not wait for a user.
    win::testing::ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    EXPECT_EQ(dbsqlexec(other), 0) << "the buffer now belongs to the expander's connection";
    EXPECT_EQ(boxes.count(), 1u);
  }
  dbdisconnect(other);
}

TEST_F(ExpanderTest, DeadOrNullConnectionIsRefused) {
  EXPECT_EQ(CreateDB_DynamicSQL(nullptr, TestModule(), 100, nullptr), 0);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{11});
}

TEST_F(ExpanderTest, OverlongTemplateLineIsRefused) {
  // Static storage keeps the pointer in the entry valid after the test returns.
  static std::string longLine(2047, 'x');
  const win::StringEntry entries[] = {{150, longLine.c_str()}, {151, "<<EOF>>"}};
  win::RegisterStrings(TestModule(), entries);
  EXPECT_EQ(CreateDB_DynamicSQL(connection, TestModule(), 150, nullptr), 0);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{22});
}

}  // namespace
}  // namespace schemagen
