// Search-argument analysis over real parses: which terms of WHERE and
// HAVING clauses are reported, at which sub-term, with which quote.
#include <codeaudit/sarg_analysis.h>
#include <gtest/gtest.h>
#include <treewalk/treewalk.h>
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>

#include <string>
#include <vector>

#include "audit_fixture.h"

namespace {

using audit_test::AuditRun;
using Records = std::vector<std::string>;

constexpr int32_t kAllDialects[] = {audit_test::kSql49, audit_test::kSybase10, audit_test::kMicrosoft60,
                                    audit_test::kSybase11, audit_test::kMicrosoft65};
constexpr int32_t kMicrosoftDialects[] = {audit_test::kMicrosoft60, audit_test::kMicrosoft65};

const std::string kW174 = "' is NOT a SARG BUT its opposite (NOT ...) is a SARG.";
const std::string kW175 = "' is NOT a SARG.";
const std::string kW176 =
    " this clause cannot be qualified: it contains either a SUB-QUERY involving non-constant expressions, or "
    "a "
    "LIKE-term with an ESCAPE clause.";
const std::string kW177 =
    "' is NOT a SARG because it is only composed with constants (SQL Server will make a table scan).";

std::string Proc(const std::string& body) { return "create procedure p as\n" + body; }

Records Analyse(int32_t dialect, const std::string& text) {
  AuditRun run(dialect, text);
  if (!run.parsed()) return {"syntax error"};
  EXPECT_EQ(FindSargInATree(run.root()), 1);
  return run.Records();
}

struct SargCase {
  const char* body;  // on line 2, after "create procedure p as"
  Records expected;
};

// "select a from t where " is 22 characters: the first term starts at column 23.
const SargCase kEveryDialect[] = {
    {"select a from t where a = 1", {}},
    {"select a from t where a >= @v", {}},
    {"select a from t where t.a between 1 and @v", {}},
    {"select a from t where a like 'x%'", {}},
    {"select a from t, u where t.a = u.b", {}},
    {"select a from t where 1 = 1", {"(W177) Line 2 Column 23 '1 = 1" + kW177}},
    {"select a from t where @v = 2", {"(W177) Line 2 Column 23 '@v = 2" + kW177}},
    {"select a from t where a <> 1", {"(W174) Line 2 Column 23 'a <> 1" + kW174}},
    {"select a from t where a not between 1 and 2",
     {"(W174) Line 2 Column 23 'a NOT BETWEEN 1 AND 2" + kW174}},
    {"select a from t where a not in (1, 2)", {"(W174) Line 2 Column 23 'a NOT IN(1,2)" + kW174}},
    {"select a from t where a + 1 = 2", {"(W175) Line 2 Column 23 'a + 1 = 2" + kW175}},
    {"select a from t where a like '%x'", {"(W175) Line 2 Column 23 'a LIKE '%x'" + kW175}},
    {"select a from t, u where t.a > u.b", {"(W175) Line 2 Column 26 't.a > u.b" + kW175}},
    {"select a from t where a like 'x%' escape '!'", {"(W176) Line 2 Column 23" + kW176}},
    {"select a from t where a in (select b from u where b = a)", {"(W176) Line 2 Column 23" + kW176}},
    // Each term of a condition is judged on its own.
    {"select a from t where a + 1 = 2 and b = 3 or 4 = 4",
     {"(W175) Line 2 Column 23 'a + 1 = 2" + kW175, "(W177) Line 2 Column 46 '4 = 4" + kW177}},
    // HAVING counts as well; "group by a having " starts at column 17.
    {"select a from t group by a having count(*) > 1", {"(W177) Line 2 Column 35 'COUNT(*) > 1" + kW177}},
    // A term of a sub-query's WHERE lies inside a WHERE clause too.
    {"select a from t where a = 1 and b in (select c from u where c + 1 = 2)",
     {"(W176) Line 2 Column 33" + kW176, "(W175) Line 2 Column 61 'c + 1 = 2" + kW175}},
    // Terms outside WHERE and HAVING clauses give nothing.
    {"if @v + 1 = 2 select a from t", {}},
    {"while 1 = 1 break", {}},
    {"select a from t order by a", {}},
};

TEST(FindSargInATree, ReportsEachTermThatIsNoSearchArgumentInEveryDialect) {
  for (int32_t dialect : kAllDialects) {
    for (const SargCase& c : kEveryDialect) {
      EXPECT_EQ(Analyse(dialect, Proc(c.body)), c.expected) << "dialect " << dialect << ": " << c.body;
    }
  }
}

// CASE (Microsoft) puts terms inside terms and inside select lists.
const SargCase kMicrosoft[] = {
    // The outer term is reported at its deepest sub-term of the same class;
    // the sub-term, itself a term of the WHERE clause, is reported too.
    {"select a from t where a + 1 = case when b + 1 = 2 then 1 else 0 end",
     {"(W175) Line 2 Column 41 'b + 1 = 2" + kW175, "(W175) Line 2 Column 41 'b + 1 = 2" + kW175}},
    // Of sub-terms at the same depth the first one is reported.
    {"select a from t where a + 1 = case when b + 1 = 2 then 1 when c + 1 = 3 then 2 else 0 end",
     {"(W175) Line 2 Column 41 'b + 1 = 2" + kW175, "(W175) Line 2 Column 41 'b + 1 = 2" + kW175,
      "(W175) Line 2 Column 63 'c + 1 = 3" + kW175}},
    // A sub-term of another class leaves the term reported as a whole.
    {"select a from t where a + 1 = case when b = 2 then 1 else 0 end",
     {"(W175) Line 2 Column 23 'a + 1 = CASE WHEN b = 2 THEN 1 ELSE 0 END" + kW175}},
    {"select case when a + 1 = 2 then 1 else 0 end from t", {}},
};

TEST(FindSargInATree, ReportsTheDeepestSubTermOfTheSameClass) {
  for (int32_t dialect : kMicrosoftDialects) {
    for (const SargCase& c : kMicrosoft) {
      EXPECT_EQ(Analyse(dialect, Proc(c.body)), c.expected) << "dialect " << dialect << ": " << c.body;
    }
  }
}

TEST(FindSargInATree, QuotesALongTermByItsFirst77CharactersAndDots) {
  struct Case {
    std::string right;  // of "select a from t where a + 1 = "
    std::string quote;
  };
  // "a + 1 = " is 8 characters; the whole term is 8 + right.
  std::string exact(72, '1');  // 80 characters: quoted whole
  std::string over(73, '1');   // 81 characters: cut
  for (const Case& c :
       {Case{exact, "a + 1 = " + exact}, Case{over, "a + 1 = " + over.substr(0, 69) + "..."}}) {
    Records records = Analyse(audit_test::kSybase11, Proc("select a from t where a + 1 = " + c.right));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], "(W175) Line 2 Column 23 '" + c.quote + kW175);
  }
}

TEST(FindSargInATree, PutsBackTheSearchThatWasInstalled) {
  AuditRun run(audit_test::kSybase11, Proc("select a from t where a + 1 = 2"));
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  HINSTANCE module = win::ModuleFromAddress(reinterpret_cast<const void*>(&FindSargInATree));
  ASSERT_EQ(TreeWalkDLL_InstallPatternSearch(tree, module, "SARG_Callback", 1, 2163, 0, nullptr), 1);
  EXPECT_EQ(FindSargInATree(run.root()), 1);
  TREEWALK_PatternParms state{};
  ASSERT_EQ(TreeWalkDLL_GetCurrentPattern(tree, &state), 1);
  EXPECT_EQ(state.kind, 1);
  EXPECT_EQ(state.label, 2163u);
  EXPECT_EQ(run.Records().size(), 1u);
  TreeWalkDLL_FinishPatternSearch(tree);
}

TEST(FindSargInATree, ClauseBufferThatCannotBeAllocatedGivesABoxAndNoFinding) {
  AuditRun run(audit_test::kSybase11, Proc("select a from t where 1 = 1"));
  // An earlier analysis of the process may have allocated the buffer.
  codeaudit::FreeClauseTextForTesting();
  {
    win::testing::ScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
    EXPECT_EQ(FindSargInATree(run.root()), 1);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Low Memory");
    EXPECT_EQ(boxes.boxes()[0].caption, "Querion");
    EXPECT_EQ(boxes.boxes()[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(run.Records().empty());
  }
  EXPECT_EQ(FindSargInATree(run.root()), 1);
  EXPECT_EQ(run.Records().size(), 1u);
}

TEST(SARG_Callback, EndOfSearchAndElementsThatAreNoTerms) {
  AuditRun run(audit_test::kSybase11, Proc("select a from t where a = 1"));
  EXPECT_EQ(SARG_Callback(nullptr, TREEWALK_SIGNAL_END), 1);
  EXPECT_EQ(SARG_Callback(nullptr, TREEWALK_SIGNAL_FAILURE), 0);
  EXPECT_EQ(SARG_Callback(run.Find(2163), 0), -1);
  EXPECT_EQ(SARG_GetDeeper_Callback(nullptr, TREEWALK_SIGNAL_END), 0);
  EXPECT_EQ(SARG_GetDeeper_Callback(run.Find(2163), 0), -1);
  EXPECT_TRUE(run.Records().empty());
}

class SonsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // No failure left armed by an earlier test, and no table.
    win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 0);
    ReleaseSons();
  }
  void TearDown() override { ReleaseSons(); }
  win::testing::ScriptedMessageBoxes boxes_;
};

TEST_F(SonsTable, GrowsBy100EntriesUpTo3200) {
  for (int i = 0; i < 32; ++i) ASSERT_EQ(AllocateSonsNonSargMemory(), 1) << i;
  boxes_.Answer(IDOK);
  EXPECT_EQ(AllocateSonsNonSargMemory(), 0);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "The maximum number of referenced objects has been reached");
  EXPECT_EQ(boxes_.boxes()[0].caption, "Querion");
  EXPECT_EQ(boxes_.boxes()[0].flags, MB_OK | MB_ICONERROR);
  ReleaseSons();
  EXPECT_EQ(AllocateSonsNonSargMemory(), 1);
}

TEST_F(SonsTable, NoMemoryGivesALowMemoryBoxAndCollectsNothing) {
  AuditRun run(audit_test::kSybase11, Proc("select a from t where a + 1 = 2"));
  TSQL_ELT* term = run.Find(9110);
  boxes_.Answer(IDOK);
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  EXPECT_EQ(AddASonsNonSarg(term), 0);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "Low Memory");
  EXPECT_EQ(FindDeepestSonNonSargOfThisNonSarg(term), term);
}

TEST_F(SonsTable, SubTermOutsideTheCurrentTermGivesABoxAndDepthZero) {
  AuditRun run(audit_test::kMicrosoft65,
               Proc("select a from t where a + 1 = case when b + 1 = 2 then 1 else 0 end and c + 1 = 3"));
  std::vector<TSQL_ELT*> terms = run.FindAll(9110);
  ASSERT_EQ(terms.size(), 3u);
  TSQL_ELT* outer = run.Find(9110);
  TSQL_ELT* inner =
      TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, 9110, 0, nullptr, outer->u.node.sons[2]);
  TSQL_ELT* outside = nullptr;
  for (TSQL_ELT* term : terms) {
    if (term != outer && term != inner) outside = term;
  }
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(outside, nullptr);
  // Makes the outer term the current one; what that collected, by the
  // class an earlier analysis left, is dropped.
  FindAllSonsNonSargOfThisNonSarg(outer);
  ReleaseSons();
  boxes_.Answer(IDOK);
  EXPECT_EQ(AddASonsNonSarg(outside), 1);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text,
            "Error in probelint.dll. Please call Tavrel Support with this error number:65 535");
  EXPECT_EQ(boxes_.boxes()[0].caption, "Querion");
  EXPECT_EQ(FindDeepestSonNonSargOfThisNonSarg(outer), outer);
  EXPECT_EQ(AddASonsNonSarg(inner), 1);
  EXPECT_EQ(FindDeepestSonNonSargOfThisNonSarg(outer), inner);
}

}  // namespace
