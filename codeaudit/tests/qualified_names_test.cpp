// The qualified names of DROP TABLE, checked name by name through check
// kind 9 on real parses.
#include <codeaudit/parameters.h>
#include <codeaudit/statement_checks.h>

#include <vector>

#include "checks_fixture.h"

namespace {

using namespace checks_test;

// Checks how the names in DROP TABLE are judged by their dots, and how the commas between them are
// located. The search goes over a real parse with kind 9 and the statement's label, and the
// records it leaves are compared as exact text. A missing database name is reported at the start
// of the name, an owner at its first dot.
const char kW59[] = "'Drop Table' without DataBase Name.";
const char kW58[] = "'Drop Table' with owner.";

std::string W59(int column) { return "(W59)  Line 1  Column " + std::to_string(column) + " " + kW59; }
std::string W58(int column) { return "(W58)  Line 1  Column " + std::to_string(column) + " " + kW58; }

// In "drop table o.t" the name starts at column 12 and its dot is at 13, hence W59 at 12 and W58
// at 13. "d..t" names a database and leaves the owner empty, so it gives nothing.
TEST(DropTableTest, EachNameIsCheckedByItsDots) {
  const struct {
    const char* text;
    std::vector<std::string> records;
    int32_t errors;
  } cases[] = {
      {"drop table t", {W59(12)}, 0},
      {"drop table o.t", {W58(13), W59(12)}, 0},
      {"drop table d.o.t", {W58(13)}, 0},
      {"drop table d..t", {}, 0},
      {"drop table a.b.c.d",
       {"(E60)  Line 1  Column 13 'Drop Table' Correct syntax is [[dbname.][owner.]]table_name."},
       1},
      // Three names: the positions are those of the source, after the commas.
      {"drop table a, o.b,\n  d..c", {W59(12), W58(16), W59(15)}, 0},
      {"drop table d..a, d.o.b", {W58(19)}, 0},
  };
  for (const auto& c : cases) {
    AuditRun run(2, c.text);
    ASSERT_TRUE(run.parsed()) << c.text;
    EXPECT_EQ(FindANodeInATree(9, run.root(), 30032, 1), 1) << c.text;
    EXPECT_EQ(run.Records(), c.records) << c.text;
    EXPECT_EQ(ErrorCount(), c.errors) << c.text;
  }
}

TEST(DropTableTest, CommasAreCountedAndPlaced) {
  AuditRun run(2, "drop table a,\n b, c");
  ASSERT_TRUE(run.parsed());
  TSQL_ELT* drop = run.Find(30032);
  ASSERT_EQ(SearchCommaInTree(drop), 2);
  // One entry more than the two commas counted, because the first comma is described in entry 1.
  COMMA commas[3] = {};
  ASSERT_EQ(FillCommaInTree(drop, commas), 1);
  EXPECT_EQ(commas[1].separatorLine, 1);
  EXPECT_EQ(commas[1].separatorColumn, 13);
  EXPECT_EQ(commas[1].nameLine, 2);
  EXPECT_EQ(commas[1].nameColumn, 2);
  EXPECT_EQ(commas[2].separatorLine, 2);
  EXPECT_EQ(commas[2].separatorColumn, 3);
  EXPECT_EQ(commas[2].nameColumn, 5);
}

// A full buffer makes the check fail and stops the search.
TEST(DropTableTest, FullBufferFails) {
  AuditRun run(2, "drop table t");
  ASSERT_TRUE(run.parsed());
  FillBuffer();
  EXPECT_EQ(FindANodeInATree(9, run.root(), 30032, 1), -1);
}

}  // namespace
