// Word completion: candidates by mode, dialect and case, cycling with the
// completion key, and what ends a cycle.
#include <codepad/text_zone_color.h>
#include <gtest/gtest.h>
#include <win/user.h>

#include <string>
#include <vector>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

class Completion : public ::testing::Test {
 protected:
  // A one-line text with the caret after `typed`, completion on.
  void Type(const char* typed, bool sql = true, int dialect = 10) {
    // One flag decides four arguments: SQL gets dash comments and no escapes, C gets slash
    // comments and escapes.
    zone.EnableSyntaxColor(1, sql ? 0 : 1, sql ? 1 : 0, sql ? 0 : 1, sql ? 1 : 0, 0, dialect);
    zone.SetWordCompletion(1);
    zone.SetText(typed);
    // The text is a single line, so its length is also the column behind its last character.
    const int end = static_cast<int>(std::string(typed).size());
    zone.SetSelection(0, 0, end, end, 0, 0);
  }
  // Escape is the completion key. The text comes back without a final line end, so it can be
  // compared with what stands on the line.
  std::string Press() {
    zone.HandleKeyDown(VK_ESCAPE, 1, 0);
    return TextOf(zone, codepad::kOutNoFinalEnd);
  }
  CTextZoneColor zone;
};

// The candidates of "se" are "select", "set" and "setuser". Another press takes back the word put
// in before and inserts the next one, and the fourth press starts over. One undo then leads
// straight to the typed "se", however many presses came before.
TEST_F(Completion, TheCompletionKeyCyclesThroughTheCandidatesInByteOrder) {
  Type("se");
  EXPECT_EQ(Press(), "select ");
  EXPECT_EQ(zone.GetUndoType(), codepad::kUndoCompletion);
  EXPECT_EQ(Press(), "set ");
  EXPECT_EQ(Press(), "setuser ");
  EXPECT_EQ(Press(), "select ");
  // The six letters of "select" and the blank added behind them put the caret at column 7.
  EXPECT_EQ(zone.m_SelStartChar, 7);
  zone.Undo();
  EXPECT_EQ(TextOf(zone, codepad::kOutNoFinalEnd), "se");
}

struct CaseCase {
  const char* typed;
  bool sql;
  const char* completed;  // after one completion key
};
void PrintTo(const CaseCase& c, std::ostream* os) { *os << c.typed; }

// The fixture is taken over for its typing and key helpers; the parameter comes in through the
// second base.
class CompletionCase : public Completion, public ::testing::WithParamInterface<CaseCase> {};

TEST_P(CompletionCase, FollowsTheTypedCase) {
  const CaseCase& c = GetParam();
  Type(c.typed, c.sql);
  EXPECT_EQ(Press(), c.completed);
}

// "Sel" gives "Select ", but "S" gives "SAVE ": a single capital counts as all upper case, not as
// a capitalised word. List 2 is compared as typed, so "varc" finds "varchar" and "Varc" finds
// nothing. In C "WHI" finds nothing either. A word that is already whole, such as "select", stays
// as it is and gets no blank.
INSTANTIATE_TEST_SUITE_P(Words, CompletionCase,
                         ::testing::Values(CaseCase{"SEL", true, "SELECT "}, CaseCase{"Sel", true, "Select "},
                                           CaseCase{"varc", true, "varchar "},
                                           CaseCase{"Varc", true, "Varc"},  // list 2 compares as typed
                                           CaseCase{"VARC", true, "VARC"},  // and nothing else starts so
                                           CaseCase{"S", true, "SAVE "},    // one upper-case letter
                                           CaseCase{"@@tranc", true, "@@tranchained "},
                                           CaseCase{"whi", false, "while "}, CaseCase{"WHI", false, "WHI"},
                                           CaseCase{"#inc", false, "#include "},
                                           CaseCase{"select", true, "select"}));  // only longer words

TEST_F(Completion, AWordOfTwoListsStandsTwice) {
  // In dialect 65 "right" is a function (list 4) and a reserved word (list 5).
  Type("ri", true, 65);
  EXPECT_EQ(Press(), "right ");
  // The word is kept once for each list it was found in; duplicates are not removed from the
  // candidates.
  ASSERT_EQ(zone.m_Candidates.GetCount(), 2);
  EXPECT_EQ(zone.m_Candidates.GetHead(), CString("right"));
  EXPECT_EQ(zone.m_Candidates.GetTail(), CString("right"));
}

TEST_F(Completion, NothingCompletesAWordTooLongOrACaretInsideAWord) {
  const std::string long41(41, 's');
  Type(long41.c_str());
  EXPECT_EQ(Press(), long41);
  Type("sexy");
  // The caret stands between "e" and "x". With a letter right behind it nothing is completed.
  zone.SetSelection(0, 0, 2, 2, 0, 0);
  EXPECT_EQ(Press(), "sexy");
  Type("se more");
  zone.SetSelection(0, 0, 2, 2, 0, 0);  // followed by a space: completes
  // Two blanks follow the word: one comes with the candidate, the other was there before.
  EXPECT_EQ(Press(), "select  more");
  Type(" ");
  EXPECT_EQ(Press(), " ");
}

TEST_F(Completion, AnotherKeyEndsTheCycle) {
  Type("se");
  EXPECT_EQ(Press(), "select ");
  // Left and right bring the caret back to where it was, so its position cannot be what ends the
  // cycle. The next press completes the new "t" and leaves "select " alone.
  zone.HandleKeyDown(VK_LEFT, 1, 0);
  zone.HandleKeyDown(VK_RIGHT, 1, 0);
  zone.HandleChar('t', 1, 0);  // "select t"
  EXPECT_EQ(Press(), "select table ");
}

TEST_F(Completion, AClickEndsTheCycle) {
  Type("se");
  EXPECT_EQ(Press(), "select ");
  // The cycle must be running before the click, or the two zeros afterwards would say nothing.
  ASSERT_EQ(zone.m_CompletionActive, 1);
  POINT p{0, 0};
  zone.HandleLButtonDown(MK_LBUTTON, &p);
  zone.HandleLButtonUp(0, &p);
  EXPECT_EQ(zone.m_CompletionActive, 0);
  EXPECT_EQ(zone.m_Candidates.GetCount(), 0);
}

TEST_F(Completion, AChangeInBetweenStopsTheCycle) {
  Type("se");
  EXPECT_EQ(Press(), "select ");
  // Type 6 differs from the completion's own undo type. The last operation is then no longer the
  // completion, and the next press must not undo it to put in "set ".
  zone.StartRegister(6);  // an edit that is not the completion's
  zone.InsertText("x", 0, 0, 0);
  zone.EndRegister();
  EXPECT_EQ(Press(), "select x");
  EXPECT_EQ(zone.m_CompletionActive, 0);
}

TEST_F(Completion, ReplacingTheTextEndsTheCycle) {
  Type("se");
  EXPECT_EQ(Press(), "select ");
  zone.SetText("ab");  // frees the completion's undo operation
  zone.SetSelection(0, 0, 2, 2, 0, 0);
  zone.StartRegister(6);
  zone.InsertText("c", 0, 0, 0);
  zone.EndRegister();
  // The cycle is over before the key is pressed, not first noticed by it.
  EXPECT_EQ(zone.m_CompletionActive, 0);
  EXPECT_EQ(Press(), "abc");  // no candidate of "abc": the insertion is not undone as a completion
  // The last undo operation is still the insertion of "c", so the press neither undid it nor
  // recorded one of its own.
  EXPECT_EQ(zone.GetUndoType(), 6);
}

TEST_F(Completion, OffWithSoftWrapReadOnlyOrASelection) {
  zone.SetStyle(codepad::kStyleSoftWrap);
  // With soft wrap on, the request is not kept and the setting reads 0. The style is cleared
  // before the typing helper switches completion on again.
  zone.SetWordCompletion(1);
  EXPECT_EQ(zone.GetWordCompletion(), 0);
  zone.SetStyle(0);
  Type("se");
  zone.SetReadOnly(1);
  EXPECT_EQ(Press(), "se");
  // One obstacle is removed before the next is set up, so each refused press has a single cause:
  // read-only, then the selection, then colouring switched off.
  zone.SetReadOnly(0);
  zone.SetSelection(0, 0, 0, 2, 0, 0);
  EXPECT_EQ(Press(), "se");
  zone.EnableSyntaxColor(0, 0, 1, 0, 1, 0, 10);
  zone.SetSelection(0, 0, 2, 2, 0, 0);
  EXPECT_EQ(Press(), "se");
}

}  // namespace
