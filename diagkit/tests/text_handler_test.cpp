// In-place text editing: lines, keys, drawing with its cuts, the caret and
// clicks.
#include <diagkit/text_handler.h>

#include <string>
#include <vector>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

// A DC that notes every text it writes.
class NotingDC : public CDC {
 public:
  // Notes the arguments before passing them on, so the real drawing still happens. The string is
  // built from the given length, not up to a terminator, so a line that was cut is noted exactly
  // as cut.
  BOOL TextOut(int x, int y, LPCSTR text, int length) override {
    written.push_back({x, y, std::string(text, length)});
    return CDC::TextOut(x, y, text, length);
  }
  struct Text {
    int x, y;
    std::string text;
  };
  std::vector<Text> written;
};

// Runs a handler on a box at (100, 100) sized 600 by 200. The handler's rectangle is relative to
// that box, so a text position x lies at 100 + x in the diagram, which the click tests rely on.
class TextHandlerTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    owner = AddBox(100, 100, 600, 200);
    handler.Init(owner);
    char face[] = "Liberation Mono";
    // The font is fixed-pitch, so the width of one letter serves as the column width in the tests
    // below.
    handler.SetDrawing(GetGDIFont(face, 10, 0, 0, 0, 0), 0, GetWhiteColor(), 1);
    RECT r{0, 0, 600, 200};
    handler.SetRect(&r);
  }
  void TearDown() override {
    // The last argument 1 hides a caret that a key or click left shown. It comes before the base
    // TearDown because it still needs the context.
    handler.SetCaretPosition(&context, 1);
    DiagramTest::TearDown();
  }
  void Key(unsigned key) { handler.InKey(&context, 0x0100, key, 1, 0); }
  void Type(const std::string& text) {
    // The cast keeps bytes above 0x7F from being sign-extended into huge character codes.
    for (char c : text) handler.InKey(&context, 0x0102, static_cast<unsigned char>(c), 1, 0);
  }
  void SetText(const char* text, int caret) {
    // Writes the members directly, past InKey and its filter, so the caret passed in must lie
    // between 0 and the text's length.
    handler.m_Text = text;
    handler.m_nCaret = caret;
  }
  std::string Text() { return std::string(handler.m_Text); }
  // The texts Draw writes in mode 1 on a memory DC in the view's mapping.
  std::vector<NotingDC::Text> Drawn(int mode = 1) {
    NotingDC dc;
    dc.CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(400, 300, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
    // The zoom is the one Width uses, so the noted x values and the widths are in the same units
    // and can be added.
    InitMappingMode(&dc, context.m_nZoom, 0);
    handler.Draw(&context, &dc, mode, 0, 0);
    ResetDCA(&dc);
    ::SelectObject(dc.m_hDC, old);
    // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
    dc.DeleteDC();
    DeleteObject(bitmap);
    return dc.written;
  }
  int Width(const std::string& text) {
    WindowDC window(this->window, context.m_nZoom);
    HGDIOBJ old = window.dc.SelectObject(*handler.m_pFont);
    const int width = text.empty() ? 0 : window.dc.GetTextExtent(text.c_str(), text.size()).cx;
    window.dc.SelectObject(old);
    return width;
  }
  TestBox* owner = nullptr;
  CTextHandler handler;
};

TEST_F(TextHandlerTest, Defaults) {
  CTextHandler fresh;
  EXPECT_EQ(fresh.m_pFont, GetSystemFont());
  EXPECT_EQ(fresh.m_TextColor, 0u);
  EXPECT_EQ(fresh.m_BkColor, GetWhiteColor());
  EXPECT_EQ(fresh.m_nBkMode, 1);
  EXPECT_EQ(fresh.m_nMode, 8u);
  EXPECT_EQ(fresh.m_nCaret, 0);
  EXPECT_EQ(fresh.m_nTabStops, 0);
  int stops[] = {10, 20, 30};
  fresh.SetTabStops(3, stops);
  CTextHandler copy(fresh);
  EXPECT_EQ(copy.m_nTabStops, 3);
  // The copy holds its own array of stops: the pointers differ, yet the last value still reads 30.
  EXPECT_NE(copy.m_pTabStops, fresh.m_pTabStops);
  EXPECT_EQ(copy.m_pTabStops[2], 30);
  // A count of zero drops the array and leaves a null pointer, even though the stops passed are
  // valid.
  fresh.SetTabStops(0, stops);
  EXPECT_EQ(fresh.m_nTabStops, 0);
  EXPECT_EQ(fresh.m_pTabStops, nullptr);
}

TEST_F(TextHandlerTest, Lines) {
  CString line("garbage");
  // Empty text still counts as one line, and reading it replaces whatever the output string held.
  EXPECT_EQ(handler.GetLineCount(), 1);
  EXPECT_EQ(handler.GetTextLine(line, 1), 0);
  EXPECT_STREQ(line, "");
  SetText("ab\rcd\ref", 4);
  EXPECT_EQ(handler.GetLineCount(), 3);
  EXPECT_EQ(handler.GetCurrentLine(), 2);
  // A line number outside 1 to 3 gives the whole text with start 0, not an error.
  const struct {
    int n;
    const char* line;
    int start;
  } cases[] = {{1, "ab", 0}, {2, "cd", 3}, {3, "ef", 6}, {4, "ab\rcd\ref", 0}, {0, "ab\rcd\ref", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(handler.GetTextLine(line, c.n), c.start) << c.n;
    EXPECT_STREQ(line, c.line) << c.n;
  }
}

TEST_F(TextHandlerTest, KeysEditAndMove) {
  // InKey drops braces, which enclose the text in an object's record, and the caret does not
  // advance for them.
  Type("ab{c}d");
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(handler.m_nCaret, 4);
  Key(VK_RETURN);
  Type("next words here");
  EXPECT_EQ(Text(), "abcd\rnext words here");
  Key(VK_HOME);
  EXPECT_EQ(handler.m_nCaret, 5);
  Key(VK_END);
  EXPECT_EQ(handler.m_nCaret, 20);
  // Control is read from the key state, not from the message, so it has to be set here and
  // released before the plain keys that follow.
  win::SetKeyDownForTesting(VK_CONTROL, true);
  Key(VK_LEFT);
  EXPECT_EQ(handler.m_nCaret, 16);
  Key(VK_LEFT);
  EXPECT_EQ(handler.m_nCaret, 10);
  Key(VK_RIGHT);
  EXPECT_EQ(handler.m_nCaret, 16);
  Key(VK_HOME);
  EXPECT_EQ(handler.m_nCaret, 0);
  Key(VK_END);
  EXPECT_EQ(handler.m_nCaret, 20);
  win::SetKeyDownForTesting(VK_CONTROL, false);
  // Up keeps the column in a fixed-pitch font as far as the line goes.
  handler.m_nCaret = 7;
  Key(VK_UP);
  EXPECT_EQ(handler.m_nCaret, 1);
  // Down takes the count whose width is below that of one character: none.
  Key(VK_DOWN);
  EXPECT_EQ(handler.m_nCaret, 5);
  Key(VK_DOWN);
  EXPECT_EQ(handler.m_nCaret, 5);
  handler.m_nCaret = 4;
  // Caret 4 is just before the return, so Delete joins the two lines. Backspace then removes the
  // 'd' and moves the caret to 3.
  Key(VK_DELETE);
  EXPECT_EQ(Text(), "abcdnext words here");
  Key(VK_BACK);
  EXPECT_EQ(Text(), "abcnext words here");
  EXPECT_EQ(handler.m_nCaret, 3);
}

TEST_F(TextHandlerTest, CtrlArrowsStopAtHighBytes) {
  // The literal is split because "cd" would otherwise be read as more hex digits of the escape.
  // The high byte at index 2 separates words as the space at 5 does, so words start at 0, 3 and 6.
  SetText(
      "ab\xE9"
      "cd ef",
      7);
  win::SetKeyDownForTesting(VK_CONTROL, true);
  Key(VK_LEFT);
  EXPECT_EQ(handler.m_nCaret, 6);
  Key(VK_LEFT);
  EXPECT_EQ(handler.m_nCaret, 3);
  Key(VK_LEFT);
  EXPECT_EQ(handler.m_nCaret, 0);
  Key(VK_RIGHT);
  EXPECT_EQ(handler.m_nCaret, 3);
  Key(VK_RIGHT);
  EXPECT_EQ(handler.m_nCaret, 6);
}

TEST_F(TextHandlerTest, ClicksFindTheColumnInEveryAlignment) {
  SetText("abcdef", 0);
  const int w = Width("a");
  // A point in device units at (x, 10) inside the object.
  auto click = [&](int x) {
    POINT at[1] = {{100 + x, 110}};
    {
      // MouseClick takes device units, as a mouse message does, so the diagram point is converted
      // at the view's zoom first.
      WindowDC window(this->window, context.m_nZoom);
      LPtoDPEx(&window.dc, at, 1, context.m_nZoom, 0, 0, 0);
    }
    handler.MouseClick(&context, at[0]);
    return handler.m_nCaret;
  };
  // Two and a half columns in hits 'c', and the caret goes to its left, at 2. Clicks beyond either
  // end stop at 0 or 6.
  EXPECT_EQ(click(w * 2 + w / 2), 2);
  EXPECT_EQ(click(-50), 0);
  EXPECT_EQ(click(590), 6);
  // Centred: the line starts at half the writing width less half the line.
  handler.SetMode(kTextCentred);
  const int start = (600 - 5) / 2 - Width("abcdef") / 2;
  EXPECT_EQ(click(start + w * 3 + w / 2), 3);
  EXPECT_EQ(click(start - w), 0);
  // Right-aligned: characters are counted back from the right edge while
  // they fit, and the caret goes one after the last one that did.
  handler.SetMode(kTextRight);
  const int right = 600 - 5;
  // Two and a half columns back from the edge hits 'd' at index 3, but here the caret goes to its
  // right, at 4, unlike in left alignment.
  EXPECT_EQ(click(right - w * 2 - w / 2), 4);
  EXPECT_EQ(click(right + 2), 6);
}

TEST_F(TextHandlerTest, KeysThatChangeNothing) {
  handler.SetMode(kTextCentred);
  SetText("abc", 0);
  Key(VK_BACK);
  Key(VK_LEFT);
  // Return adds a line in the default mode above, but does nothing in centred mode.
  Key(VK_RETURN);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(handler.m_nCaret, 0);
  handler.m_nCaret = 3;
  Key(VK_DELETE);
  Key(VK_RIGHT);
  Type("\t{}");
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(handler.m_nCaret, 3);
  // Without the right to edit the text every key only beeps.
  owner->rights = kAllRights & ~kRightText;
  Type("xyz");
  Key(VK_BACK);
  // Home edits nothing, yet it is refused as well: the caret stays at 3 and does not go to 0.
  Key(VK_HOME);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(handler.m_nCaret, 3);
}

TEST_F(TextHandlerTest, LongLinesAreCutNeverWrapped) {
  const std::string longLine = "The quick brown fox jumps over the lazy dog again and again";
  SetText((longLine + "\rshort").c_str(), 0);
  RECT r{0, 0, 300, 200};
  handler.SetRect(&r);
  const int area = 300 - 5;
  const struct {
    const char* name;
    unsigned mode;
  } cases[] = {{"left", kTextMultiLine}, {"right", kTextRight}, {"centred", kTextCentred}};
  for (const auto& c : cases) {
    handler.SetMode(c.mode);
    const std::vector<NotingDC::Text> written = Drawn();
    // A fatal check, since the lines below index both entries.
    ASSERT_EQ(written.size(), 2u) << c.name;
    const std::string& cut = written[0].text;
    EXPECT_NE(longLine.find(cut), std::string::npos) << c.name;
    EXPECT_LT(cut.size(), longLine.size()) << c.name;
    EXPECT_LE(written[0].x + Width(cut), area) << c.name;
    EXPECT_GE(written[0].x, 0) << c.name;
    EXPECT_EQ(written[1].text, "short") << c.name;
    EXPECT_GT(written[1].y, written[0].y) << c.name;
    // The alignment decides which end is lost: left keeps the start, right keeps the end, and
    // centred loses characters on both sides.
    if (c.mode == kTextMultiLine) {
      EXPECT_EQ(longLine.substr(0, cut.size()), cut);
    }
    if (c.mode == kTextRight) {
      EXPECT_EQ(longLine.substr(longLine.size() - cut.size()), cut);
    }
    if (c.mode == kTextCentred) {
      EXPECT_NE(cut.front(), 'T');
      EXPECT_NE(cut.back(), 'n');
    }
  }
  // Lines below the rectangle are not written; erasing writes them all.
  r.bottom = 40;
  handler.SetRect(&r);
  EXPECT_EQ(Drawn().size(), 1u);
  EXPECT_EQ(Drawn(2).size(), 2u);
  EXPECT_TRUE(Drawn(3).empty());
  EXPECT_TRUE(Drawn(8).empty());
}

TEST_F(TextHandlerTest, CaretFollowsTheTextAndClicks) {
  SetText("abc\rdefgh", 0);
  handler.SetCaretPosition(&context, 0);
  win::CaretState caret = win::GetCaretStateForTesting();
  EXPECT_EQ(handler.m_bCaretShown, 1);
  EXPECT_EQ(caret.window, window);
  EXPECT_EQ(caret.hideCount, 0);
  EXPECT_GE(caret.width, 1);
  EXPECT_GE(caret.height, 4);
  // One pixel left of the object's corner.
  POINT corner[1] = {{100, 100}};
  {
    WindowDC window(this->window, context.m_nZoom);
    LPtoDPEx(&window.dc, corner, 1, context.m_nZoom, 0, 0, 0);
  }
  EXPECT_EQ(caret.x, corner[0].x - 1);
  EXPECT_EQ(caret.y, corner[0].y);
  // InKey moves the system caret itself; no further SetCaretPosition call is needed.
  Key(VK_DOWN);
  const win::CaretState below = win::GetCaretStateForTesting();
  EXPECT_GT(below.y, caret.y);
  // A click on the second line after three characters.
  POINT at[1] = {{100 + Width("def") + Width("g") / 2, 100 + 60}};
  {
    WindowDC window(this->window, context.m_nZoom);
    LPtoDPEx(&window.dc, at, 1, context.m_nZoom, 0, 0, 0);
  }
  handler.MouseClick(&context, at[0]);
  EXPECT_EQ(handler.m_nCaret, 4 + 3);
  // Below the last line the whole text counts as one line.
  POINT low[1] = {{100 + Width("ab") + Width("c") / 2, 100 + 190}};
  {
    WindowDC window(this->window, context.m_nZoom);
    LPtoDPEx(&window.dc, low, 1, context.m_nZoom, 0, 0, 0);
  }
  handler.MouseClick(&context, low[0]);
  EXPECT_EQ(handler.m_nCaret, 2);
  handler.SetCaretPosition(&context, 1);
  EXPECT_EQ(handler.m_bCaretShown, 0);
}

}  // namespace
}  // namespace diagkit_test
