// Which changes of a colouring zone forget the line-start states, and from
// which line they repaint.
#include <gtest/gtest.h>
#include <win/user.h>

#include <string>

#include "color_fixture.h"

using namespace codepad_test;

namespace {

// The largest int serves as the last line of a repaint that runs to the end of the text.
constexpr int kAll = 0x7FFFFFFF;

class Resets : public ::testing::Test {
 protected:
  // Puts the text in, computes every state and forgets the repaints so far.
  void Load(const char* text, bool sql = false) {
    // The SQL setting has dash comments on, slash comments, escapes and nesting off, and dialect
    // 10. Without it the zone keeps the settings it was constructed with.
    if (sql) zone.EnableSyntaxColor(1, 0, 1, 0, 1, 0, 10);
    zone.SetText(text);
    zone.StartWithWhat(zone.GetLineCount() - 1);
    // Asking one line past the end also brings in the state that the last line leaves behind.
    zone.StartWithWhat(zone.GetLineCount());
    zone.redraws.clear();
  }
  // The selection takes both lines first and then both columns; equal pairs make it a caret.
  void Caret(int line, int column) { zone.SetSelection(line, line, column, column, 0, 0); }
  // An edit may record several repaints, so one that matches is enough. It must start at exactly
  // this line.
  bool RepaintedToTheEndFrom(int line) {
    for (const auto& r : zone.redraws)
      if (r.first == line && r.last == kAll) return true;
    return false;
  }
  ColorZone zone;
};

TEST_F(Resets, TypingSlashBehindStarRecoloursFromItsLine) {
  Load("/*\r\nx\r\ny\r\na *\r\nb\r\nc");
  ASSERT_EQ(zone.StartWithWhat(4), 4);
  Caret(3, 3);
  zone.HandleChar('/', 1, 0);
  // The count drops to the index of the edited line: what that line starts with depends on the
  // lines above it, which did not change.
  EXPECT_EQ(zone.m_ValidStates, 3);
  EXPECT_TRUE(RepaintedToTheEndFrom(3));
  EXPECT_EQ(zone.StartWithWhat(4), 1);
  EXPECT_EQ(zone.StartWithWhat(5), 1);
}

// The text is the one before the character is typed; line and column say where the caret stands
// then.
struct TypedCase {
  const char* name;
  const char* text;
  int line, column;
  UINT ch;
  bool sql;
  bool resets;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedCharacter : public Resets, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedCharacter, ResetsOnlyWhereAStateCanChange) {
  const TypedCase& c = GetParam();
  Load(c.text, c.sql);
  // The count is kept from before the typing, because a character that resets nothing must leave
  // it exactly as it was.
  const int before = zone.m_ValidStates;
  Caret(c.line, c.column);
  zone.HandleChar(c.ch, 1, 0);
  EXPECT_EQ(RepaintedToTheEndFrom(c.line), c.resets);
  EXPECT_EQ(zone.m_ValidStates, c.resets ? c.line : before);
}

const TypedCase kTypedCases[] = {
    {"PlainLetter", "ab\r\ncd\r\nef", 1, 1, 'x', false, false},
    {"Quote", "ab\r\ncd\r\nef", 1, 1, '\'', false, true},
    {"Backslash", "ab\r\ncd\r\nef", 1, 1, '\\', false, true},
    {"StarAfterSlash", "ab\r\nc/\r\nef", 1, 2, '*', false, true},
    {"LetterInsideCommentOpener", "ab\r\n/*\r\nef", 1, 1, 'x', false, true},
    {"LetterAfterTrailingBackslashInC", "ab\r\nc\\\r\nef", 1, 2, 'x', false, true},
    {"LetterAfterTrailingBackslashInSql", "ab\r\nc\\\r\nef", 1, 2, 'x', true, false},
    {"DashNextToDashInSql", "ab\r\nc-\r\nef", 1, 2, '-', true, true},
    {"DashNextToDashInC", "ab\r\nc-\r\nef", 1, 2, '-', false, false},
};

INSTANTIATE_TEST_SUITE_P(Characters, TypedCharacter, ::testing::ValuesIn(kTypedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Resets, EnterForgetsFromTheNextLineWithoutRepainting) {
  Load("ab\r\ncd\r\nef\r\ngh");
  Caret(1, 1);
  zone.HandleKeyDown(VK_RETURN, 1, 0);
  EXPECT_LE(zone.m_ValidStates, 2);
  EXPECT_EQ(zone.GetLine(1)->m_Text, CString("c\r"));
}

TEST_F(Resets, BackspaceAtColumnZeroForgetsFromTheLineAbove) {
  Load("/*\r\nab\r\n*/cd\r\nef");
  Caret(2, 0);
  zone.HandleKeyDown(VK_BACK, 1, 0);
  EXPECT_LE(zone.m_ValidStates, 1);
  EXPECT_TRUE(RepaintedToTheEndFrom(2));
  EXPECT_EQ(zone.StartWithWhat(2), 1);  // "ef" after the joined "ab*/cd"
}

TEST_F(Resets, DeletingATrailingBackslashInCRecoloursTheNextLines) {
  Load("\"ab\\\r\ncd\r\nef");
  ASSERT_EQ(zone.StartWithWhat(1), 3);
  Caret(0, 3);
  zone.HandleKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(zone.GetLine(0)->m_Text, CString("\"ab\r"));
  EXPECT_EQ(zone.StartWithWhat(1), 1);
}

TEST_F(Resets, DeletingASelectionForgetsFromItsFirstLine) {
  Load("ab\r\ncd\r\nef\r\ngh");
  zone.SetSelection(2, 3, 1, 1, 0, 0);
  zone.DeleteSelection(0);
  EXPECT_EQ(zone.m_ValidStates, 2);
  EXPECT_TRUE(RepaintedToTheEndFrom(2));
}

// An edit far down must not make the lines between an earlier edit and it trusted again: their
// states were computed for the older text.
TEST_F(Resets, ALaterEditBelowKeepsEarlierLinesForgotten) {
  Load("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl");
  zone.SetRedraw(0);
  Caret(1, 0);
  zone.InsertText("/*", 0, 0, 0);
  Caret(10, 0);
  zone.InsertText("x", 0, 0, 0);
  EXPECT_EQ(zone.m_ValidStates, 1);
  EXPECT_EQ(zone.StartWithWhat(5), 4);
  EXPECT_EQ(zone.StartWithWhat(11), 4);
}

TEST_F(Resets, ANewLineObjectInsideTheTrustedLinesIsComputed) {
  Load("/*\r\n  x\r\ny */\r\nz");
  // Enter after blanks only: a new object holds the blanks and the old one moves down.
  Caret(1, 2);
  zone.HandleKeyDown(VK_RETURN, 1, 0);
  ASSERT_EQ(zone.GetLineCount(), 5);
  // Asked below it first: the computation starts above the new object.
  EXPECT_EQ(zone.StartWithWhat(2), 4);
  EXPECT_EQ(zone.StartWithWhat(1), 4);
  EXPECT_EQ(zone.StartWithWhat(4), 1);
}

TEST_F(Resets, SetTextAndEnableForgetEverything) {
  Load("a\r\nb\r\nc");
  // Without states to forget, the zero after the call would prove nothing. For the same reason the
  // states are computed again before the text is replaced.
  EXPECT_GT(zone.m_ValidStates, 0);
  zone.EnableSyntaxColor(1, 1, 0, 1, 0, 1, 0);
  EXPECT_EQ(zone.m_ValidStates, 0);
  zone.StartWithWhat(2);
  zone.SetText("x");
  EXPECT_EQ(zone.m_ValidStates, 0);
}

}  // namespace
