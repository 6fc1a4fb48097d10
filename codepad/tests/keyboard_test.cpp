// HandleKeyDown: (text, caret, key, modifiers) -> (text, selection).
#include <gtest/gtest.h>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

constexpr int kShift = 1, kCtrl = 2;

// One row of the table below. Rows fill the members by position, so reordering members of the same
// type, such as tabWidth and tabConvert, would silently swap their values.
struct KeyCase {
  const char* name;
  const char* text;
  DWORD style;
  int tabWidth;
  int tabConvert;
  Selection before;
  UINT key;
  int modifiers;
  int presses;
  const char* lines;  // LinesOf after the keys
  Selection after;
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {
 protected:
  // Simulated keys stay down after the test that pressed them. Without the release, a Shift left
  // from one row would turn the plain VK_RIGHT of a later test into an extended selection.
  void TearDown() override { win::ReleaseAllKeysForTesting(); }
};

TEST_P(KeyTable, Press) {
  const KeyCase& c = GetParam();
  HeadlessHost host;
  CTextZone& zone = host.zone;
  zone.SetStyle(c.style);
  zone.SetTabWidth(c.tabWidth);
  zone.SetText(c.text);
  zone.SetTabConvert(c.tabConvert);
  // Comes after SetText because the positions refer to the text. The call takes both lines and
  // then both characters, unlike the order inside Selection.
  zone.SetSelection(c.before.startLine, c.before.endLine, c.before.startChar, c.before.endChar, 0, 0);
  // HandleKeyDown gets no modifiers as arguments, so they are put into the key state beforehand.
  // Both keys are set explicitly, up as well as down.
  win::SetKeyDownForTesting(VK_SHIFT, (c.modifiers & kShift) != 0);
  win::SetKeyDownForTesting(VK_CONTROL, (c.modifiers & kCtrl) != 0);
  // Each press is a call of its own and starts from what the previous one left: Home goes from 5
  // to 4, then to 0, then to 4 again.
  for (int i = 0; i < c.presses; ++i) zone.HandleKeyDown(c.key, 1, 0);
  EXPECT_EQ(LinesOf(zone), c.lines);
  EXPECT_EQ(SelectionOf(zone), c.after);
}

// Ctrl+Left goes from word start to word start, 9 to 6 to 2, and then skips the indentation to
// character 2 of the line above. A converted tab runs to the next stop: at column 5 with stops
// every 4 it adds 3 spaces, up to 8. Unindenting takes at most one tab size: six spaces leave two,
// and a line with two loses just those. The virtual line is the empty position after the last
// line; Enter there also ends the last line if it had no end.
const KeyCase kCases[] = {
    {"ShiftRightAtLineEnd", "ab\r\ncd", 0, 0, 0, {0, 2, 0, 2}, VK_RIGHT, kShift, 1, "ab|/cd", {0, 2, 1, 0}},
    {"RightAtLineEnd", "ab\r\ncd", 0, 0, 0, {0, 2, 0, 2}, VK_RIGHT, 0, 1, "ab|/cd", {1, 0, 1, 0}},
    {"LeftAtLineStart", "ab\r\ncd", 0, 0, 0, {1, 0, 1, 0}, VK_LEFT, 0, 1, "ab|/cd", {0, 2, 0, 2}},
    {"LeftAtTextStart", "ab", 0, 0, 0, {0, 0, 0, 0}, VK_LEFT, 0, 1, "ab", {0, 0, 0, 0}},
    {"CtrlLeftOnce",
     "x yz\r\n  foo bar",
     0,
     0,
     0,
     {1, 9, 1, 9},
     VK_LEFT,
     kCtrl,
     1,
     "x yz|/  foo bar",
     {1, 6, 1, 6}},
    {"CtrlLeftTwice",
     "x yz\r\n  foo bar",
     0,
     0,
     0,
     {1, 9, 1, 9},
     VK_LEFT,
     kCtrl,
     2,
     "x yz|/  foo bar",
     {1, 2, 1, 2}},
    {"CtrlLeftThrice",
     "x yz\r\n  foo bar",
     0,
     0,
     0,
     {1, 9, 1, 9},
     VK_LEFT,
     kCtrl,
     3,
     "x yz|/  foo bar",
     {0, 2, 0, 2}},
    {"CtrlRight", "foo  bar", 0, 0, 0, {0, 0, 0, 0}, VK_RIGHT, kCtrl, 1, "foo  bar", {0, 5, 0, 5}},
    {"HomeToIndent", "    x", 0, 0, 0, {0, 5, 0, 5}, VK_HOME, 0, 1, "    x", {0, 4, 0, 4}},
    {"HomeToggles", "    x", 0, 0, 0, {0, 5, 0, 5}, VK_HOME, 0, 2, "    x", {0, 0, 0, 0}},
    {"HomeTogglesBack", "    x", 0, 0, 0, {0, 5, 0, 5}, VK_HOME, 0, 3, "    x", {0, 4, 0, 4}},
    {"CtrlHome", "ab\r\ncd", 0, 0, 0, {1, 1, 1, 1}, VK_HOME, kCtrl, 1, "ab|/cd", {0, 0, 0, 0}},
    {"EndToVisible", "ab   \r\n", 0, 0, 0, {0, 0, 0, 0}, VK_END, 0, 1, "ab   |", {0, 2, 0, 2}},
    {"EndToggles", "ab   \r\n", 0, 0, 0, {0, 0, 0, 0}, VK_END, 0, 2, "ab   |", {0, 5, 0, 5}},
    {"CtrlEndOntoTheVirtualLine",
     "ab\r\ncd\r\n",
     0,
     0,
     0,
     {0, 0, 0, 0},
     VK_END,
     kCtrl,
     1,
     "ab|/cd|",
     {2, 0, 2, 0}},
    {"CtrlEndUnended", "ab\r\ncd", 0, 0, 0, {0, 0, 0, 0}, VK_END, kCtrl, 1, "ab|/cd", {1, 2, 1, 2}},
    {"DownOntoTheVirtualLine", "ab\r\n", 0, 0, 0, {0, 0, 0, 0}, VK_DOWN, 0, 1, "ab|", {1, 0, 1, 0}},
    {"DownStopsThere", "ab\r\n", 0, 0, 0, {0, 0, 0, 0}, VK_DOWN, 0, 2, "ab|", {1, 0, 1, 0}},
    {"UpAtTheTop", "ab\r\n", 0, 0, 0, {0, 1, 0, 1}, VK_UP, 0, 1, "ab|", {0, 1, 0, 1}},
    {"EscapeCancels", "abcd", 0, 0, 0, {0, 1, 0, 3}, VK_ESCAPE, 0, 1, "abcd", {0, 3, 0, 3}},
    {"InsertDoesNothing", "abcd", 0, 0, 0, {0, 1, 0, 1}, VK_INSERT, 0, 1, "abcd", {0, 1, 0, 1}},
    {"TabConvertedAtColumnFive", "abcdefg", 0, -4, 1, {0, 5, 0, 5}, VK_TAB, 0, 1, "abcde   fg", {0, 8, 0, 8}},
    {"TabCharacter", "ab", 0, -4, 0, {0, 1, 0, 1}, VK_TAB, 0, 1, "a\tb", {0, 2, 0, 2}},
    {"IndentLines",
     "l0\r\nl1\r\nl2\r\nl3\r\nl4\r\nl5\r\n",
     1,
     -4,
     0,
     {2, 0, 5, 0},
     VK_TAB,
     0,
     1,
     "l0|/l1|/    l2|/    l3|/    l4|/l5|",
     {2, 0, 5, 0}},
    {"UnindentLines",
     "l0\r\n  l1\r\n      l2\r\nl3\r\n",
     1,
     -4,
     0,
     {1, 0, 3, 0},
     VK_TAB,
     kShift,
     1,
     "l0|/l1|/    l2|/l3|",
     {1, 0, 3, 0}},
    {"UnindentCapsAtTheTabSize",
     "      a\r\n      b\r\n",
     1,
     -4,
     0,
     {0, 0, 2, 0},
     VK_TAB,
     kShift,
     1,
     "  a|/  b|",
     {0, 0, 2, 0}},
    {"EnterKeepsTheIndent", "    ab", 1, 0, 0, {0, 6, 0, 6}, VK_RETURN, 0, 1, "    ab|/    ", {1, 4, 1, 4}},
    {"EnterSplits", "abcd\r\n", 0, 0, 0, {0, 2, 0, 2}, VK_RETURN, 0, 1, "ab|/cd|", {1, 0, 1, 0}},
    {"EnterOnTheVirtualLine", "ab", 0, 0, 0, {1, 0, 1, 0}, VK_RETURN, 0, 1, "ab|/|/", {2, 0, 2, 0}},
    {"BackspaceAtTheStart", "ab", 0, 0, 0, {0, 0, 0, 0}, VK_BACK, 0, 1, "ab", {0, 0, 0, 0}},
    {"BackspaceJoins", "ab\r\ncd", 0, 0, 0, {1, 0, 1, 0}, VK_BACK, 0, 1, "abcd", {0, 2, 0, 2}},
    {"BackspaceInside", "abc", 0, 0, 0, {0, 2, 0, 2}, VK_BACK, 0, 1, "ac", {0, 1, 0, 1}},
    {"DeleteJoins", "ab\r\ncd", 0, 0, 0, {0, 2, 0, 2}, VK_DELETE, 0, 1, "abcd", {0, 2, 0, 2}},
    {"DeleteInside", "abc", 0, 0, 0, {0, 0, 0, 0}, VK_DELETE, 0, 1, "bc", {0, 0, 0, 0}},
    {"DeleteTheSelection", "abcd", 0, 0, 0, {0, 1, 0, 3}, VK_BACK, 0, 1, "ad", {0, 1, 0, 1}},
    {"DeleteTheOnlyCharacter", "a", 0, 0, 0, {0, 0, 0, 0}, VK_DELETE, 0, 1, "", {0, 0, 0, 0}},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// hyphens.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(Keys, BackspaceAtTheStartMarksTheTextModified) {
  CTextZone zone;
  zone.SetText("ab");
  zone.SetSelection(0, 0, 0, 0, 0, 0);
  zone.HandleKeyDown(VK_BACK, 1, 0);
  // Nothing was deleted, as the next check shows, yet the modified flag is set: the flag is no
  // proof that the text differs.
  EXPECT_EQ(zone.GetModify(), 1);
  EXPECT_EQ(LinesOf(zone), "ab");
}

TEST(Keys, ReadOnlyZonesTakeNoEditingKey) {
  CTextZone zone;
  zone.SetText("ab\r\ncd");
  zone.SetReadOnly(1);
  zone.SetSelection(0, 0, 1, 1, 0, 0);
  // The state is not reset between the four keys, so an effect of one would still show afterwards
  // in the text, the flag or the caret, which has to be at character 1 for the final move to reach
  // 2.
  for (UINT key : {VK_TAB, VK_RETURN, VK_BACK, VK_DELETE}) zone.HandleKeyDown(key, 1, 0);
  EXPECT_EQ(LinesOf(zone), "ab|/cd");
  EXPECT_EQ(zone.GetModify(), 0);
  zone.HandleKeyDown(VK_RIGHT, 1, 0);  // movement still works
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 0, 2}));
}

}  // namespace
