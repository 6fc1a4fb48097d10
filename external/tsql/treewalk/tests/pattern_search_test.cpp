/*
 * Runs installed searches over the fixture tree and compares what the callbacks append to the
 * shared g_visits string. A search is installed under a tree handler with a callback name, then
 * executed on an element. The callback gets each match, and a null element with a signal when the
 * search ends or fails. The callbacks are exported with C linkage because the library looks them
 * up by name in the test program. g_visits grows across runs, so a test clears it before it checks
 * a second one.
 */
#include <parsecore/packed_text.h>

#include "search_fixture.h"

using testing_tree::g_visits;
using testing_tree::Name;

namespace {

// The number of the match at which Test_RecordVisit fails. With -1 it does not fail, as g_calls
// counts upwards from 0. SetUp resets neither variable, so a test that sets g_stopAt must put -1
// back.
int g_stopAt = -1;
int g_calls = 0;

}  // namespace

// Records "label:first leaf" for matches and "<signal>" for calls without an element.
extern "C" __attribute__((visibility("default"))) int32_t Test_RecordVisit(TSQL_ELT* element,
                                                                           signed char signal) {
  // Calls without an element are left out of g_calls, so g_stopAt counts matches.
  if (element == nullptr) {
    g_visits += "<" + std::to_string(signal) + ">";
    return 0;
  }
  // A blank separates matches but does not follow a signal, which gives "5:a 5:c<-3>".
  if (!g_visits.empty() && g_visits.back() != '>') g_visits += ' ';
  g_visits +=
      parsecore::IsLeaf(element) ? Name(element) : std::to_string(element->value.label) + ":" + Name(element);
  return ++g_calls == g_stopAt ? -1 : 1;
}

// Ignores the end signal, so the nested search adds just its matches, such as "(a)(c)".
extern "C" __attribute__((visibility("default"))) int32_t Test_InnerVisit(TSQL_ELT* element, signed char) {
  if (element != nullptr) g_visits += "(" + Name(element) + ")";
  return 0;
}

// On each label-7 node, runs a label-5 search over the whole tree the way
// clients bracket a nested search.
extern "C" __attribute__((visibility("default"))) int32_t Test_NestingVisit(TSQL_ELT* element, signed char) {
  if (element == nullptr) return 0;
  g_visits += "[" + Name(element);
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  // The handler holds one current pattern, which the nested installation replaces. The outer one
  // is therefore copied out first and put back after the nested search is finished; in another
  // order the copy would hold the wrong search or be dropped again. With a null pointer the call
  // merely tells whether a pattern is installed.
  TREEWALK_PatternParms saved;
  EXPECT_EQ(TreeWalkDLL_GetCurrentPattern(tree, nullptr), 1);
  EXPECT_EQ(TreeWalkDLL_GetCurrentPattern(tree, &saved), 1);
  EXPECT_EQ(
      TreeWalkDLL_InstallPatternSearch(tree, GetModuleHandle(nullptr), "Test_InnerVisit", 1, 5, 0, nullptr),
      1);
  // Climbs to the top, since the nested search must cover the whole tree and not just the matched
  // node.
  TSQL_ELT* root = element;
  while (root->parent != nullptr) root = root->parent;
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree, root), 1);
  EXPECT_EQ(TreeWalkDLL_FinishPatternSearch(tree), 1);
  EXPECT_EQ(TreeWalkDLL_ReplacePattern(tree, &saved), 1);
  g_visits += "]";
  return 1;
}

namespace {

using SearchTest = testing_tree::SearchTree;

const uint32_t kFiveAndSeven[] = {5, 7, TSQL_LABEL_END};

TEST_F(SearchTest, MatchesComeInTextOrderEnclosingFirstThenTheEndSignal) {
  // The nodes are outer5_, inner7_, inner5_ and outer7_, each recorded with its first leaf. Signal
  // -3 marks the normal end.
  ASSERT_EQ(TreeWalkDLL_InstallMultiplePatternsSearch(tree_, testing_tree::TestModule(), "Test_RecordVisit",
                                                      1, kFiveAndSeven, nullptr, nullptr),
            1);
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, root_), 1);
  EXPECT_EQ(g_visits, "5:a 7:b 5:c 7:d<-3>");
  g_visits.clear();
  // No installation comes in between. Below outer7_ there are only labels 9 and 3, so the node
  // itself is the single match.
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, outer7_), 1) << "the search stays installed";
  EXPECT_EQ(g_visits, "7:d<-3>");
}

TEST_F(SearchTest, OneLabelAndLeafKindSearches) {
  ASSERT_EQ(TreeWalkDLL_InstallPatternSearch(tree_, testing_tree::TestModule(), "Test_RecordVisit", 1, 5, 0,
                                             nullptr),
            1);
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, root_), 1);
  EXPECT_EQ(g_visits, "5:a 5:c<-3>");
  g_visits.clear();
  // Type 4 selects leaves by the kind letters in the last argument, and the label is 0. The two
  // commas are the tree's leaves of kind X.
  ASSERT_EQ(
      TreeWalkDLL_InstallPatternSearch(tree_, testing_tree::TestModule(), "Test_RecordVisit", 4, 0, 0, "X"),
      1);
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, root_), 1);
  EXPECT_EQ(g_visits, ", ,<-3>");
  g_visits.clear();
  ASSERT_EQ(
      TreeWalkDLL_InstallPatternSearch(tree_, testing_tree::TestModule(), "Test_RecordVisit", 4, 0, 0, "I"),
      1);
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, outer5_), 1);
  EXPECT_EQ(g_visits, "a b c<-3>");
  g_visits.clear();
  ASSERT_EQ(TreeWalkDLL_InstallMultiplePatternsSearch(tree_, testing_tree::TestModule(), "Test_RecordVisit",
                                                      257, kFiveAndSeven, nullptr, nullptr),
            1);
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, outer5_), 1);
  EXPECT_EQ(g_visits, "5:a 7:b 5:c<-3>");
}

TEST_F(SearchTest, CallbackFailureStopsTheSearchWithoutEndSignal) {
  // The second match, inner7_, gets -1 from the callback. The search returns -1 at once: inner5_
  // and outer7_ are not visited and no signal follows.
  g_calls = 0;
  g_stopAt = 2;
  TreeWalkDLL_InstallMultiplePatternsSearch(tree_, testing_tree::TestModule(), "Test_RecordVisit", 1,
                                            kFiveAndSeven, nullptr, nullptr);
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, root_), -1);
  EXPECT_EQ(g_visits, "5:a 7:b");
  g_stopAt = -1;
}

TEST_F(SearchTest, LibraryFailureGivesTheFailureSignalAndAnErrorRecord) {
  TreeWalkDLL_InstallPatternSearch(tree_, testing_tree::TestModule(), "Test_RecordVisit", 1, 5, 0, nullptr);
  // Taken before the failure, because the log may already hold records from elsewhere.
  int before = FaultLogDLL_GetErrorsCount(nullptr, 15);
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, nullptr), -1);
  EXPECT_EQ(g_visits, "<-4>");
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("pattern_search", 15), 1);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), before + 1);
  g_visits.clear();
  char saved = inner7_->kind;
  // The walk reports outer5_ before it reaches the damaged inner7_, so one match precedes the
  // failure signal -4. The kind is put back for TearDown.
  inner7_->kind = 'Q';  // damaged element
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, root_), -1);
  EXPECT_EQ(g_visits, "5:a<-4>");
  inner7_->kind = saved;
}

TEST_F(SearchTest, NestedSearchInACallbackLeavesTheOuterOneIntact) {
  ASSERT_EQ(TreeWalkDLL_InstallPatternSearch(tree_, testing_tree::TestModule(), "Test_NestingVisit", 1, 7, 0,
                                             nullptr),
            1);
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, root_), 1);
  // Both label-7 nodes are still reached, b's and then d's, and each nested run finds the two
  // label-5 nodes.
  EXPECT_EQ(g_visits, "[b(a)(c)][d(a)(c)]");
  TREEWALK_PatternParms current;
  ASSERT_EQ(TreeWalkDLL_GetCurrentPattern(tree_, &current), 1);
  EXPECT_EQ(current.label, 7u) << "the outer search is installed again";
}

TEST_F(SearchTest, InstallationRefusals) {
  EXPECT_EQ(TreeWalkDLL_GetCurrentPattern(tree_, nullptr), 0);
  HINSTANCE module = testing_tree::TestModule();
  // Each call has one wrong argument. The check after them shows that a refused installation
  // leaves nothing installed.
  EXPECT_EQ(TreeWalkDLL_InstallPatternSearch(tree_, module, "No_Such_Callback", 1, 5, 0, nullptr), 0);
  EXPECT_EQ(TreeWalkDLL_InstallPatternSearch(tree_, module, "Test_RecordVisit", 2, 5, 0, nullptr), 0);
  EXPECT_EQ(TreeWalkDLL_InstallPatternSearch(tree_, module, "Test_RecordVisit", 4, 0, 0, ""), 0);
  EXPECT_EQ(TreeWalkDLL_InstallPatternSearch(tree_ + 1, module, "Test_RecordVisit", 1, 5, 0, nullptr), 0);
  EXPECT_EQ(TreeWalkDLL_InstallMultiplePatternsSearch(tree_, module, "Test_RecordVisit", 1, nullptr, nullptr,
                                                      nullptr),
            0);
  EXPECT_EQ(TreeWalkDLL_GetCurrentPattern(tree_, nullptr), 0);
  EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, root_), -1) << "nothing installed";
  EXPECT_EQ(TreeWalkDLL_ReplacePattern(tree_, nullptr), 0);
  ASSERT_EQ(TreeWalkDLL_InstallPatternSearch(tree_, module, "Test_RecordVisit", 1, 5, 0, nullptr), 1);
  EXPECT_EQ(TreeWalkDLL_FinishPatternSearch(tree_), 1);
  EXPECT_EQ(TreeWalkDLL_GetCurrentPattern(tree_, nullptr), 0);
  // Empties the error log, so that records of these refusals do not enter the counts of later
  // tests.
  while (FaultLogDLL_GetError(nullptr, 15) != nullptr) {
  }
}

}  // namespace
