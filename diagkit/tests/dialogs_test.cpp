// The tool box (one window, its title strip, close box and title bitmap),
// the comment dialog and the global print dialog.
#include <win/testing/scripted_dialogs.h>

#include <string>

#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {
namespace {

using ToolBoxTest = HostTest;

// The screen position of a client point of `window`, packed as a message's point.
LPARAM ScreenPoint(HWND window, int x, int y) {
  POINT p{x, y};
  // WM_NCHITTEST carries screen coordinates, unlike the button messages below, which take client
  // ones.
  ClientToScreen(window, &p);
  return MAKELPARAM(p.x, p.y);
}

TEST_F(ToolBoxTest, CreateToolBoxTwiceMakesOneWindowAndDestroyingResetsTheApplication) {
  CGrBaseTool tool;
  tool.DestroyToolBox();  // no window: nothing happens
  EXPECT_EQ(app_.m_hToolBox, nullptr);
  tool.CreateToolBox();
  const HWND window = app_.m_hToolBox;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(tool.GetSafeHwnd(), window);
  EXPECT_EQ(GetParent(window), nullptr);
  // The application's m_hToolBox decides whether a tool box exists, not the tool object: while it
  // is set, neither the same tool nor another one makes a window, and the other tool stays without
  // a handle.
  tool.CreateToolBox();
  CGrBaseTool other;
  other.CreateToolBox();
  EXPECT_EQ(app_.m_hToolBox, window);
  EXPECT_EQ(other.GetSafeHwnd(), nullptr);
  tool.DestroyToolBox();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(app_.m_hToolBox, nullptr);
  // The destructor takes a shown tool box with it.
  {
    // The inner block ends the tool's life while its window is still shown.
    CGrBaseTool shortLived;
    shortLived.CreateToolBox();
    ASSERT_NE(app_.m_hToolBox, nullptr);
  }
  EXPECT_EQ(app_.m_hToolBox, nullptr);
}

TEST_F(ToolBoxTest, EscapeAndCloseDestroyTheWindow) {
  CGrBaseTool tool;
  for (UINT message : {WM_COMMAND, WM_CLOSE}) {
    // The same tool object is used for both messages, so this also shows that a tool box can be
    // created again after its window was destroyed from outside DestroyToolBox.
    tool.CreateToolBox();
    const HWND window = app_.m_hToolBox;
    ASSERT_NE(window, nullptr);
    // The dialog manager reports Escape as WM_COMMAND with IDCANCEL, so that command stands for
    // the key.
    SendMessage(window, message, message == WM_COMMAND ? IDCANCEL : 0, 0);
    Drain();
    EXPECT_FALSE(IsWindow(window)) << message;
    EXPECT_EQ(app_.m_hToolBox, nullptr) << message;
  }
}

TEST_F(ToolBoxTest, TheTitleStripDragsTheBoxAndItsLeftCornerClosesIt) {
  CGrBaseTool tool;
  tool.CreateToolBox();
  const HWND window = app_.m_hToolBox;
  ASSERT_NE(window, nullptr);
  struct Case {
    int x, y;
    LRESULT code;
  };
  // The cases sit on the borders: the strip ends at y = 9 and the close box at x = 12. The close
  // box must answer HTCLIENT, because a press on HTCAPTION starts a window move and would not
  // arrive as WM_LBUTTONDOWN.
  for (const Case& c : {Case{13, 9, HTCAPTION}, Case{30, 0, HTCAPTION}, Case{12, 9, HTCLIENT},
                        Case{13, 10, HTCLIENT}, Case{30, 40, HTCLIENT}})
    EXPECT_EQ(SendMessage(window, WM_NCHITTEST, 0, ScreenPoint(window, c.x, c.y)), c.code)
        << c.x << ", " << c.y;
  // A click beside the close box leaves the box open.
  SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(13, 9));
  SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(13, 9));
  Drain();
  ASSERT_TRUE(IsWindow(window));
  // One pixel further left than the click before, and the same press and release now close the
  // box.
  SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 9));
  SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(12, 9));
  Drain();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(app_.m_hToolBox, nullptr);
}

TEST_F(ToolBoxTest, TheTitleBitmapIsPaintedAtTheTopLeftCorner) {
  CGrBaseTool tool;
  tool.CreateToolBox();
  const HWND window = app_.m_hToolBox;
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_SHOW);
  // RDW_UPDATENOW paints before the call returns, so the pixels can be read straight away.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  HDC dc = GetDC(window);
  // The first and last pixels of the bitmap have its colour and the next ones right and below do
  // not, which fixes both its place and its size. The mask drops the top byte, which is not part
  // of the colour.
  EXPECT_EQ(GetPixel(dc, 0, 0) & 0xFFFFFF, kTitleColor);
  EXPECT_EQ(GetPixel(dc, kTitleWidth - 1, kTitleHeight - 1) & 0xFFFFFF, kTitleColor);
  EXPECT_NE(GetPixel(dc, kTitleWidth, 0) & 0xFFFFFF, kTitleColor);
  EXPECT_NE(GetPixel(dc, 0, kTitleHeight) & 0xFFFFFF, kTitleColor);
  ReleaseDC(window, dc);
}

class DialogTest : public HostTest {
 protected:
  // Runs the comment dialog, `answer` acting on it.
  int RunComment(CGrComment& dialog, win::testing::ScriptedDialogs::Action answer) {
    // The answer has to be registered first, since DoModal returns only when the dialog has ended.
    // It must therefore end the dialog itself, as the tests do by posting IDOK or IDCANCEL.
    dialogs_.Answer(std::move(answer));
    return dialog.DoModal();
  }
  win::testing::ScriptedDialogs dialogs_;
};

std::string TextOf(HWND dialog, int id) {
  // Longer texts are cut to 255 characters.
  char text[256] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

TEST_F(DialogTest, CommentOkGivesANewTextOrNoneForAnEmptiedOne) {
  char old[] = "old remark";
  struct Case {
    const char* typed;
    const char* expected;  // null: no text
  };
  for (const Case& c : {Case{"a new\r\nremark", "a new\r\nremark"}, Case{"", nullptr}}) {
    // The dialog starts with the caller's text in m_pText. After OK the member holds a separate
    // new array, or null when the edit was emptied, and the caller's buffer keeps its content.
    CGrComment dialog(main_, old, 0, "Box comment");
    std::string shown, label;
    LRESULT limit = 0;
    BOOL okEnabled = FALSE;
    ASSERT_EQ(RunComment(dialog,
                         [&](HWND d) {
                           shown = TextOf(d, kCommentEditControl);
                           label = TextOf(d, kCommentLabelControl);
                           limit = SendDlgItemMessage(d, kCommentEditControl, EM_GETLIMITTEXT, 0, 0);
                           okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
                           SetDlgItemText(d, kCommentEditControl, c.typed);
                           // Posted rather than sent, so the dialog ends after this action has
                           // returned.
                           PostMessage(d, WM_COMMAND, IDOK, 0);
                         }),
              IDOK);
    EXPECT_EQ(shown, "old remark");
    EXPECT_EQ(label, "Box comment");
    EXPECT_EQ(limit, kCommentLimit);
    EXPECT_TRUE(okEnabled);
    if (c.expected) {
      ASSERT_NE(dialog.m_pText, nullptr);
      EXPECT_STREQ(dialog.m_pText, c.expected);
      EXPECT_NE(dialog.m_pText, old);
      // The new text belongs to the caller, who releases it with delete[].
      delete[] dialog.m_pText;
    } else {
      EXPECT_EQ(dialog.m_pText, nullptr);
    }
  }
  EXPECT_STREQ(old, "old remark");
}

TEST_F(DialogTest, CommentCancelGivesNoText) {
  char old[] = "kept";
  CGrComment dialog(main_, old, 0, nullptr);
  EXPECT_EQ(RunComment(dialog,
                       [](HWND d) {
                         SetDlgItemText(d, kCommentEditControl, "changed");
                         PostMessage(d, WM_COMMAND, IDCANCEL, 0);
                       }),
            IDCANCEL);
  // Null also follows OK on an emptied edit, so only DoModal's result tells a cancelled dialog
  // from a removed comment.
  EXPECT_EQ(dialog.m_pText, nullptr);
}

TEST_F(DialogTest, AReadOnlyCommentCannotBeConfirmedAndItsEditIsLightGrey) {
  for (int readOnly : {1, 0}) {
    char old[] = "fixed";
    CGrComment dialog(main_, old, readOnly, "Comment");
    BOOL okEnabled = TRUE;
    DWORD style = 0;
    LRESULT brush = 0;
    RunComment(dialog, [&](HWND d) {
      okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK));
      const HWND edit = GetDlgItem(d, kCommentEditControl);
      style = static_cast<DWORD>(GetWindowLong(edit, GWL_STYLE));
      HDC dc = GetDC(edit);
      // The edit's background is the brush its parent returns for this message, so sending it
      // directly gives the brush without reading pixels.
      brush = SendMessage(d, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
      ReleaseDC(edit, dc);
      // Cancel ends both runs, because OK is disabled in the read-only one.
      PostMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    const LRESULT grey = reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
    EXPECT_EQ(okEnabled, !readOnly);
    EXPECT_EQ((style & ES_READONLY) != 0, readOnly != 0);
    EXPECT_EQ(brush == grey, readOnly != 0) << readOnly;
  }
}

TEST_F(DialogTest, GlobalDialogSelectsAndSetsThePagesPerSheet) {
  struct Case {
    int pages;     // before the dialog
    int selected;  // button checked when it opens
    int afterOk;   // pages per sheet after OK with that button
  };
  // One page per sheet is stored as 0. A diagram holding 1 opens with the same button as 0 and
  // holds 0 after OK, even though nothing was changed in the dialog.
  for (const Case& c :
       {Case{0, 29034, 0}, Case{1, 29034, 0}, Case{2, 29035, 2}, Case{3, 29036, 3}, Case{4, 29037, 4}}) {
    CGraphList diagram;
    diagram.m_nPagesPerSheet = c.pages;
    CGrGlobal dialog(main_, &diagram, 0);
    // Stays 0 if no button is checked and becomes -1 if more than one is, so a match means exactly
    // one.
    int checked = 0;
    dialogs_.Answer([&](HWND d) {
      for (int id = kOnePagePerSheetButton; id <= kFourPagesPerSheetButton; ++id)
        if (IsDlgButtonChecked(d, id)) checked = checked ? -1 : id;
      PostMessage(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(checked, c.selected) << c.pages;
    EXPECT_EQ(diagram.m_nPagesPerSheet, c.afterOk) << c.pages;
  }
}

TEST_F(DialogTest, GlobalDialogChoiceAndTemplateOfEachVariant) {
  CGraphList diagram;
  diagram.m_nPagesPerSheet = 2;
  for (int variant : {0, 1}) {
    CGrGlobal dialog(main_, &diagram, variant);
    dialogs_.Answer([](HWND d) {
      // CheckRadioButton also clears the other buttons of the range, leaving one choice for OK to
      // read.
      CheckRadioButton(d, kOnePagePerSheetButton, kFourPagesPerSheetButton, kFourPagesPerSheetButton);
      PostMessage(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(diagram.m_nPagesPerSheet, 4);
    // A value other than 4 makes the second variant's change visible, and after the loop it is the
    // value that Cancel must keep.
    diagram.m_nPagesPerSheet = 3;
  }
  // Cancel leaves the diagram alone.
  CGrGlobal dialog(main_, &diagram, 0);
  dialogs_.Answer([](HWND d) {
    CheckRadioButton(d, kOnePagePerSheetButton, kFourPagesPerSheetButton, kOnePagePerSheetButton);
    PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(diagram.m_nPagesPerSheet, 3);
  // The captions are listed in the order the dialogs ran: variant 0 is the print dialog, variant 1
  // the preview, and the cancelled one is variant 0 again.
  EXPECT_EQ(dialogs_.captions(),
            (std::vector<std::string>{"Global print", "Global preview", "Global print"}));
}

}  // namespace
}  // namespace diagkit_test
