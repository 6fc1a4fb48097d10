// The tree-library call layer: searches with callbacks found by export
// name, searches nested in a running one, text searches, positions and
// bounded tree text.
#include "../src/tree_calls.h"

#include <faultlog/fault_log.h>
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "audit_fixture.h"

namespace {

constexpr uint32_t kDeclare = 2030;
constexpr uint32_t kDeclareList = 30023;

// Callback events give positions as line:column counted from 1. The two declares start at 2:1 and
// 3:1, and their variable lists at column 9, after the eight characters of "declare ". Changing
// this text shifts most expected values below.
const char* const kProcedure =
    "create procedure p as\n"
    "declare @a int\n"
    "declare @b int, @c int\n"
    "select @a = 1\n";

// What the test callbacks saw.
struct Seen {
  std::vector<std::string> events;
  bool nested = false;
  // -1 turns the failure off. Otherwise the declare callback fails once more events than this are
  // recorded; it records before it compares, so 0 already fails the first match (1 > 0).
  int32_t failAt = -1;
};
// Global because a callback receives only the element and the signal, so a test has no other way
// to pass settings in or get events out.
Seen g_seen;

// Uses the first leaf below the element, so a labelled inner node can be located too. The "?"
// makes a failed lookup show up as a mismatch in the event list.
std::string Where(TSQL_ELT* element) {
  int32_t line = 0, column = 0;
  if (!codeaudit::FirstLeafPosition(element, &line, &column)) return "?";
  return std::to_string(line) + ":" + std::to_string(column);
}

// Declared ahead because TestDeclareCallback needs the module handle, while the definition takes
// the address of TestDeclareCallback.
HINSTANCE TestModule();

}  // namespace

// C linkage and default visibility keep the plain name exported, which the lookup by name depends
// on. A null element marks the end of the search and must be handled before anything is read from
// it.
extern "C" __attribute__((visibility("default"))) int32_t TestIdentCallback(TSQL_ELT* element,
                                                                            signed char signal) {
  if (element == nullptr) {
    g_seen.events.push_back("  end " + std::to_string(signal));
    return 1;
  }
  // Reads the name entry without checking the kind, so this callback may only be used with a
  // search limited to "I" leaves.
  g_seen.events.push_back(std::string("  ident ") + element->value.entry->name);
  return 1;
}

extern "C" __attribute__((visibility("default"))) int32_t TestDeclareCallback(TSQL_ELT* element,
                                                                              signed char signal) {
  if (element == nullptr) {
    g_seen.events.push_back("end " + std::to_string(signal));
    return 1;
  }
  g_seen.events.push_back("declare " + Where(element));
  if (g_seen.failAt >= 0 && static_cast<int32_t>(g_seen.events.size()) > g_seen.failAt) return -1;
  if (g_seen.nested) {
    // Starts at the matched declare, so only identifiers inside that statement are reported, not
    // those of the whole procedure.
    codeaudit::SearchSpec idents{"TestIdentCallback", TREEWALK_SEARCH_LEAVES, 0, nullptr, "I", TestModule()};
    if (codeaudit::RunNestedSearch(idents, element) != 1) return -1;
  }
  return 1;
}

namespace {

HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestDeclareCallback)); }

codeaudit::SearchSpec DeclareSearch() {
  return codeaudit::SearchSpec{"TestDeclareCallback", TREEWALK_SEARCH_LABELS, kDeclare, nullptr, nullptr,
                               TestModule()};
}

class TreeCalls : public ::testing::Test {
 protected:
  // Clears events, nesting and failure settings left by the previous test.
  void SetUp() override { g_seen = Seen{}; }
};

TEST_F(TreeCalls, RunSearchCallsBackEveryMatchThenTheEnd) {
  audit_test::AuditRun run(audit_test::kSybase11, kProcedure);
  ASSERT_TRUE(run.parsed());
  EXPECT_EQ(codeaudit::RunSearch(DeclareSearch(), run.root(), true), 1);
  EXPECT_EQ(g_seen.events, (std::vector<std::string>{"declare 2:1", "declare 3:1", "end -3"}));
  // With the finish argument true, no pattern may remain installed after the search.
  EXPECT_EQ(TreeWalkDLL_GetCurrentPattern(TreeWalkDLL_GetTsqlTreeId(), nullptr), 0);
}

TEST_F(TreeCalls, RunSearchWithALabelSetKeepsItInstalledWithoutFinish) {
  audit_test::AuditRun run(audit_test::kSybase11, kProcedure);
  // The set must close with TSQL_LABEL_END, as the spec carries no count.
  const uint32_t labels[] = {kDeclareList, TSQL_LABEL_END};
  codeaudit::SearchSpec spec{"TestDeclareCallback", TREEWALK_SEARCH_LABELS, 0, labels, nullptr, TestModule()};
  EXPECT_EQ(codeaudit::RunSearch(spec, run.root(), false), 1);
  EXPECT_EQ(g_seen.events, (std::vector<std::string>{"declare 2:9", "declare 3:9", "end -3"}));
  EXPECT_EQ(TreeWalkDLL_GetCurrentPattern(TreeWalkDLL_GetTsqlTreeId(), nullptr), 1);
  // The search was run without finishing, so the test removes the pattern itself; otherwise it
  // would still be installed for the tests that follow.
  EXPECT_EQ(TreeWalkDLL_FinishPatternSearch(TreeWalkDLL_GetTsqlTreeId()), 1);
}

// Inner events are indented by two blanks. The second "declare 3:1" can only appear if the outer
// search resumes after the inner one has ended. Type names such as int are identifier leaves as
// well, hence two events per variable.
TEST_F(TreeCalls, NestedSearchLeavesTheOuterOneRunning) {
  audit_test::AuditRun run(audit_test::kSybase11, kProcedure);
  g_seen.nested = true;
  EXPECT_EQ(codeaudit::RunSearch(DeclareSearch(), run.root(), true), 1);
  EXPECT_EQ(g_seen.events, (std::vector<std::string>{"declare 2:1", "  ident @a", "  ident int", "  end -3",
                                                     "declare 3:1", "  ident @b", "  ident int", "  ident @c",
                                                     "  ident int", "  end -3", "end -3"}));
}

TEST_F(TreeCalls, FailuresGiveMinusOneAndDrainTheErrorStore) {
  audit_test::AuditRun run(audit_test::kSybase11, kProcedure);
  g_seen.failAt = 0;
  EXPECT_EQ(codeaudit::RunSearch(DeclareSearch(), run.root(), true), -1);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  // Fails at the export lookup, before any callback can run, unlike the first case, where the
  // callback itself returns -1.
  codeaudit::SearchSpec unknown{"NoSuchCallback", TREEWALK_SEARCH_LABELS, kDeclare, nullptr, nullptr,
                                TestModule()};
  EXPECT_EQ(codeaudit::RunSearch(unknown, run.root(), true), -1);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  // Outside a search there is nothing to save.
  EXPECT_EQ(TreeWalkDLL_FinishPatternSearch(TreeWalkDLL_GetTsqlTreeId()), 1);
  EXPECT_EQ(codeaudit::RunNestedSearch(DeclareSearch(), run.root()), -1);
  EXPECT_FALSE(codeaudit::SavedSearch().ok());
}

TEST_F(TreeCalls, TextSearchGivesOccurrencesAndTheirPositions) {
  audit_test::AuditRun run(audit_test::kSybase11, kProcedure);
  TSQL_ELT* declare = run.FindAll(kDeclare).at(1);
  char* packed = nullptr;
  char* found = codeaudit::FindTextInTree(declare, ",", TREEWALK_FIND_FIRST, nullptr, &packed);
  ASSERT_NE(found, nullptr);
  ASSERT_NE(packed, nullptr);
  EXPECT_STREQ(packed, "DECLARE @b int,@c int");
  int32_t line = 0, column = 0;
  ASSERT_TRUE(codeaudit::PositionInPackedText(declare, packed, found, &line, &column));
  EXPECT_EQ(line, 3);
  EXPECT_EQ(column, 15);
  EXPECT_EQ(codeaudit::FindTextInTree(declare, "@@", TREEWALK_FIND_FIRST, nullptr, nullptr), nullptr);
  // The packed text has 21 characters, so this pointer lies past its end and must be refused.
  EXPECT_FALSE(codeaudit::PositionInPackedText(declare, packed, packed + 500, &line, &column));
}

TEST_F(TreeCalls, TreeTextIsCutToTheOutputAndTerminated) {
  audit_test::AuditRun run(audit_test::kSybase11, kProcedure);
  TSQL_ELT* declare = run.FindAll(kDeclare).at(1);
  char output[64];
  // The filler exposes a missing terminator and any write past the given size.
  std::memset(output, 'z', sizeof output);
  ASSERT_TRUE(codeaudit::WriteTreeText(declare, output, sizeof output));
  EXPECT_STREQ(output, "DECLARE @b int,@c int");
  std::memset(output, 'z', sizeof output);
  // Size 9 leaves room for 8 characters, "DECLARE " with its blank, and the zero at index 8. Index
  // 9 is the first byte outside the limit and must keep its filler.
  codeaudit::WriteTreeText(declare, output, 9);
  EXPECT_EQ(std::strlen(output), 8u);
  EXPECT_EQ(std::string(output), std::string("DECLARE @b int,@c int").substr(0, 8));
  EXPECT_EQ(output[9], 'z');
  EXPECT_FALSE(codeaudit::WriteTreeText(declare, output, 0));
}

TEST_F(TreeCalls, LeafPositionsOfLeavesOnly) {
  audit_test::AuditRun run(audit_test::kSybase11, kProcedure);
  TSQL_ELT* declare = run.Find(kDeclare);
  int32_t line = 0, column = 0;
  EXPECT_FALSE(codeaudit::LeafPosition(declare, &line, &column));
  EXPECT_FALSE(codeaudit::LeafPosition(nullptr, &line, &column));
  // Leaves count from 1: the first is the keyword, the second @a at column 9.
  ASSERT_TRUE(codeaudit::LeafPosition(TreeWalkDLL_FindNthLeaf(declare, 2), &line, &column));
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 9);
}

}  // namespace
