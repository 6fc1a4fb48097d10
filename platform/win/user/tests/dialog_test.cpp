// Dialogs from templates: controls and dialog units, WM_INITDIALOG and
// WM_COMMAND, the dialog manager's keys, modal runs answered by a script,
// and the static and push-button controls on screen.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/testing/scripted_dialogs.h>

#include <string>
#include <vector>

#include "recording_window.h"

using namespace winuser_test;

namespace {

// These tests register two dialog templates, create dialogs from them and check what the dialog
// procedure, the focus and the screen show afterwards. RecordingDialogProc appends WM_INITDIALOG
// and WM_COMMAND to the global list delivered, which the tests read directly or through Commands.
// SetUp clears that list and registers the templates before any dialog is made, and TearDown
// removes them again. Modeless dialogs are driven by posted messages or by keys given to
// IsDialogMessage, while modal ones block their caller and so need a script set up beforehand.
constexpr int kTitle = 201;
constexpr int kStatus = 300;
constexpr int kQuestion = 301;

// Uses its own address to find the module that holds this code. Templates are registered and
// looked up under this same handle.
HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

struct Delivered {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Global because the dialog procedure is a plain function and has no access to the fixture.
std::vector<Delivered> delivered;

// Ends the dialog with the id of the button, so a modal run returns IDOK or IDCANCEL. Commands are
// recorded before that, so the closing one is in the list too.
INT_PTR RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG || message == WM_COMMAND) delivered.push_back({message, wParam, lParam});
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  // TRUE for WM_INITDIALOG lets the system set the initial focus; FALSE for the rest asks for
  // default handling.
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list outlives each test, so leftovers would spoil the counts.
    delivered.clear();
    win::DialogTemplate status;
    // This template is known by number and the other by name, so both kinds of lookup can be
    // tested.
    status.name = MAKEINTRESOURCE(kStatus);
    status.caption = "Status";
    status.cx = 160;
    status.cy = 60;
    status.controls = {
        {"Static", kTitle, "Document title", 10, 8, 140, 10, WS_VISIBLE | SS_CENTER},
        {"Button", IDCANCEL, "Cancel", 55, 38, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    win::DialogTemplate question;
    question.name = "QUESTION";
    question.caption = "Question";
    // Adds to the template's default style instead of replacing it.
    question.style |= DS_CENTER;
    question.cx = 120;
    question.cy = 40;
    question.controls = {
        {"Static", kQuestion, "Go on?", 5, 5, 110, 10, WS_VISIBLE},
        {"Button", IDOK, "OK", 5, 20, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        {"Button", IDCANCEL, "Cancel", 65, 20, 50, 14, WS_VISIBLE | WS_TABSTOP},
    };
    win::RegisterDialogTemplates(TestModule(), {status, question});
    owner = windows.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
  }
  void TearDown() override {
    DestroyWindow(owner);
    win::UnregisterDialogTemplates(TestModule());
  }

  // Leaves out WM_INITDIALOG, so that counts cover only commands.
  std::vector<Delivered> Commands() const {
    std::vector<Delivered> commands;
    for (const Delivered& d : delivered)
      if (d.message == WM_COMMAND) commands.push_back(d);
    return commands;
  }

  RecordingWindows windows{"DIALOG_OWNER"};
  HWND owner = nullptr;
};

std::string TextOf(HWND dialog, int id) {
  char buffer[64];
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

TEST_F(Dialogs, TemplateMakesTheControlsInDialogUnits) {
  // The last argument, 77, must arrive as the lParam of WM_INITDIALOG.
  HWND dialog = CreateDialogParam(TestModule(), MAKEINTRESOURCE(kStatus), owner, RecordingDialogProc, 77);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
  char caption[32];
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Status");
  EXPECT_EQ(TextOf(dialog, kTitle), "Document title");
  EXPECT_EQ(TextOf(dialog, IDCANCEL), "Cancel");
  char className[32];
  GetClassName(GetDlgItem(dialog, IDCANCEL), className, sizeof className);
  EXPECT_STREQ(className, "Button");

  // The Cancel button's place from the template as edges: right is 55 + 50 = 105 and bottom is 38
  // + 14 = 52, still in dialog units.
  RECT expected{55, 38, 55 + 50, 38 + 14};
  ASSERT_TRUE(MapDialogRect(dialog, &expected));
  EXPECT_GT(expected.right - expected.left, 50);  // a dialog unit is a fraction of a character
  RECT button;
  GetWindowRect(GetDlgItem(dialog, IDCANCEL), &button);
  // The window rectangle is in screen coordinates. Mapping it as two points brings both corners
  // into the dialog's client area.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&button), 2);
  EXPECT_TRUE(EqualRect(&button, &expected));
  RECT client;
  GetClientRect(dialog, &client);
  // The template's 160 by 60 units measure the client area, so caption and frame come on top.
  RECT size{0, 0, 160, 60};
  MapDialogRect(dialog, &size);
  EXPECT_TRUE(EqualRect(&client, &size));

  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].message, WM_INITDIALOG);
  EXPECT_EQ(delivered[0].lParam, 77);
  // wParam names the control due to get the focus: the first with WS_TABSTOP, which skips the
  // title.
  EXPECT_EQ(reinterpret_cast<HWND>(delivered[0].wParam), GetDlgItem(dialog, IDCANCEL));
  EXPECT_FALSE(IsWindowVisible(dialog));  // shown by its caller: the template is not WS_VISIBLE
  DestroyWindow(dialog);
}

TEST_F(Dialogs, TemplatesAreFoundByNumberOrNameOfTheirModuleOnly) {
  struct Case {
    HINSTANCE module;
    LPCSTR name;
    bool found;
  };
  // "#300" is the text form of number 300, and names match in any case. 301 is the id of a
  // control, not of a template, so it isn't found.
  const Case cases[] = {
      {TestModule(), MAKEINTRESOURCE(kStatus), true},
      {TestModule(), "#300", true},
      {TestModule(), "question", true},
      {TestModule(), "#301", false},
      {TestModule(), "MISSING", false},
      {nullptr, "QUESTION", false},
  };
  for (const Case& c : cases) {
    // Reset so that a nonzero error after a failed creation must come from that creation.
    SetLastError(0);
    HWND dialog = CreateDialog(c.module, c.name, owner, RecordingDialogProc);
    // A numeric name is not a real string pointer and must not be printed as one.
    EXPECT_EQ(dialog != nullptr, c.found) << (IS_INTRESOURCE(c.name) ? "number" : c.name);
    if (dialog)
      DestroyWindow(dialog);
    else
      EXPECT_NE(GetLastError(), 0u);
  }
}

TEST_F(Dialogs, ButtonClicksReachTheDialogProcedureAsCommands) {
  HWND dialog = CreateDialog(TestModule(), "QUESTION", owner, RecordingDialogProc);
  ShowWindow(dialog, SW_SHOW);
  HWND ok = GetDlgItem(dialog, IDOK);
  // A mouse press and release inside the button.
  PostMessage(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  PostMessage(ok, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  // The posted clicks do nothing until they are dispatched here.
  win::DispatchPendingMessages();
  ASSERT_EQ(Commands().size(), 1u);
  // The low word holds the control's id and the high word the notification code.
  EXPECT_EQ(Commands()[0].wParam, MAKEWPARAM(IDOK, BN_CLICKED));
  EXPECT_EQ(reinterpret_cast<HWND>(Commands()[0].lParam), ok);

  // A release outside the button is no click; nor is a click on a disabled one.
  delivered.clear();
  PostMessage(ok, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  // x = 500 is far past the button's right edge.
  PostMessage(ok, WM_LBUTTONUP, 0, MAKELPARAM(500, 3));
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
  PostMessage(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  win::DispatchPendingMessages();
  EXPECT_TRUE(Commands().empty());
  // The press captured the mouse, and a release outside must still give it up.
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(dialog);
}

TEST_F(Dialogs, DialogKeysMoveTheFocusAndSendCommands) {
  HWND dialog = CreateDialog(TestModule(), "QUESTION", owner, RecordingDialogProc);
  ShowWindow(dialog, SW_SHOW);
  HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
  SetFocus(ok);
  // The same message is used twice: OK to Cancel, then back to OK.
  MSG tab{ok, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessage(dialog, &tab));
  EXPECT_EQ(GetFocus(), cancel);
  EXPECT_TRUE(IsDialogMessage(dialog, &tab));
  EXPECT_EQ(GetFocus(), ok);  // the order wraps

  struct Case {
    HWND focus;
    WPARAM key;
    int command;
  };
  const Case cases[] = {
      {cancel, VK_RETURN, IDCANCEL},  // Enter clicks the focused push button
      {nullptr, VK_RETURN, IDOK},     // else the default button
      {ok, VK_ESCAPE, IDCANCEL},
  };
  for (const Case& c : cases) {
    delivered.clear();
    SetFocus(c.focus);
    // With no focused control the key is addressed to the dialog itself, which leads to the
    // default button.
    MSG key{c.focus ? c.focus : dialog, WM_KEYDOWN, c.key, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessage(dialog, &key));
    ASSERT_EQ(Commands().size(), 1u) << c.key;
    EXPECT_EQ(LOWORD(Commands()[0].wParam), c.command) << c.key;
  }

  // A key for a window outside the dialog must be left for normal dispatch.
  MSG elsewhere{owner, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_FALSE(IsDialogMessage(dialog, &elsewhere));
  DestroyWindow(dialog);
}

TEST_F(Dialogs, ModalDialogIsAnsweredByTheScriptWithItsOwnerDisabled) {
  win::testing::ScriptedDialogs script;
  bool ownerEnabledDuring = true;
  // The answer is registered before the dialog starts, because DialogBoxParam doesn't return until
  // the run is over.
  script.Answer([&](HWND dialog) {
    ownerEnabledDuring = IsWindowEnabled(owner);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(TextOf(dialog, kQuestion), "Go on?");
    // Posted, not sent, so the click is handled from the message queue and not inside this
    // callback.
    PostMessage(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  });
  // IDCANCEL is the value the dialog procedure passed to EndDialog.
  EXPECT_EQ(DialogBoxParam(TestModule(), "QUESTION", owner, RecordingDialogProc, 0), IDCANCEL);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(script.captions(), std::vector<std::string>{"Question"});
  EXPECT_EQ(FindWindow(WC_DIALOG, "Question"), nullptr);  // destroyed after its run
}

// The owner and the result go through globals, so the statement given to the macro below uses no
// locals or members.
HWND unscriptedOwner = nullptr;
INT_PTR unscriptedResult = 0;

TEST_F(Dialogs, UnscriptedModalDialogFailsTheTestAtOnce) {
  unscriptedOwner = owner;
  // Turns the expected failure into a pass, provided its message contains the given text.
  EXPECT_NONFATAL_FAILURE(
      unscriptedResult = DialogBox(TestModule(), "QUESTION", unscriptedOwner, RecordingDialogProc),
      "unscripted modal dialog [Question]");
  EXPECT_EQ(unscriptedResult, -1);
  // The owner must not stay disabled after a run that failed.
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Dialogs, ScriptThatDoesNotEndTheDialogGivesMinusOne) {
  win::testing::ScriptedDialogs script;
  // Changes a text but never clicks a button, so nothing calls EndDialog; the run must then give
  // up instead of waiting.
  script.Answer([](HWND dialog) { SetDlgItemText(dialog, kQuestion, "changed"); });
  EXPECT_EQ(DialogBox(TestModule(), "QUESTION", owner, RecordingDialogProc), -1);
}

TEST_F(Dialogs, ControlsDrawTheirTextOnTheButtonFace) {
  HWND dialog = CreateDialog(TestModule(), MAKEINTRESOURCE(kStatus), owner, RecordingDialogProc);
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  win::DispatchPendingMessages();
  const DWORD face = GetSysColor(COLOR_BTNFACE);
  // A COLORREF keeps red in its lowest byte while WindowPixel gives 0x00RRGGBB, so the channels
  // are reordered before comparing.
  const uint32_t faceRgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  // Counts the pixels of the control's rectangle that are not the face colour.
  auto inked = [&](int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    int count = 0;
    // Staying 3 pixels inside each edge keeps most of a button's border out of the count.
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
      for (int x = r.left + 3; x < r.right - 3; ++x) count += win::WindowPixel(dialog, x, y) != faceRgb;
    return count;
  };
  EXPECT_EQ(win::WindowPixel(dialog, 1, 1), faceRgb);
  EXPECT_GT(inked(kTitle), 20);
  const int before = inked(IDCANCEL);
  EXPECT_GT(before, 10);
  SetDlgItemText(dialog, kTitle, "");
  // Changing the text only asks for a repaint; this runs it, and the old letters must be erased
  // completely.
  win::DispatchPendingMessages();
  EXPECT_EQ(inked(kTitle), 0);
  DestroyWindow(dialog);
}

}  // namespace
