// A dialog with an edit, a list box, a combo box and a check box on a
// private X server, driven by XTest clicks and keys as a user would.
#include <X11/keysym.h>
#include <win/controls.h>
#include <win/kernel.h>
#include <win/testing/xvfb.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// These ids tie the template's controls to the lookups in the tests and to the WM_COMMAND filter,
// so they must differ within the dialog.
constexpr int kName = 10;
constexpr int kDatabases = 11;
constexpr int kServerKind = 12;
constexpr int kTruncate = 13;

// Finds the module by the address of this very function, so registering, creating and
// unregistering the template name the same module.
HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

// Points at the fixture's vector during a test and is null otherwise, so the dialog procedure can
// run without a fixture.
std::vector<WORD>* g_notifications = nullptr;

INT_PTR ControlsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (const char* name : {"master", "model", "pubs2"})
      SendDlgItemMessage(dialog, kDatabases, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    for (const char* kind : {"Sybase", "Microsoft", "Other"})
      SendDlgItemMessage(dialog, kServerKind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
    return TRUE;
  }
  // Kept for the list box alone, because notification codes overlap between control classes:
  // LBN_SELCHANGE and CBN_SELCHANGE have the same value, and the test counts the former.
  if (message == WM_COMMAND && g_notifications && LOWORD(wParam) == kDatabases)
    g_notifications->push_back(HIWORD(wParam));
  return FALSE;
}

class XvfbControls : public win::testing::XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    // A skip or fatal failure in the base SetUp returns just from that function, so it has to be
    // checked before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    win::DialogTemplate t;
    t.name = "CONTROLS";
    t.caption = "Controls";
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME;
    t.x = 20;
    t.y = 20;
    t.cx = 200;
    t.cy = 120;
    t.controls = {
        {"Edit", kName, "", 10, 10, 100, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
        {"ListBox", kDatabases, "", 10, 30, 80, 40, WS_VISIBLE | WS_BORDER | WS_TABSTOP | LBS_NOTIFY},
        {"ComboBox", kServerKind, "", 100, 30, 80, 60, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT},
        {"Button", kTruncate, "Truncate", 10, 80, 80, 12, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    };
    win::RegisterDialogTemplates(TestModule(), {t});
    g_notifications = &notifications_;
  }
  void TearDown() override {
    // Cleared first, because messages handled during the rest of the teardown must not reach the
    // vector.
    g_notifications = nullptr;
    win::UnregisterDialogTemplates(TestModule());
    XvfbTest::TearDown();
  }
  // Clicks the middle of a control (or a point `dy` from its top).
  void ClickControl(HWND dialog, int id, int dy = -1) {
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // Treats the rectangle as two points and moves both from screen to dialog coordinates, which
    // Click expects.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    // With the default dy the vertical middle is used. A control from 10 to 30 is clicked at 20,
    // or at 15 with dy 5.
    server().Click(dialog, (r.left + r.right) / 2, dy < 0 ? (r.top + r.bottom) / 2 : r.top + dy);
  }
  std::vector<WORD> notifications_;
};

TEST_F(XvfbControls, EditListComboAndCheckBoxAnswerTheMouseAndKeys) {
  HWND dialog = CreateDialog(TestModule(), "CONTROLS", nullptr, ControlsDialogProc);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(WaitUntilShown(dialog));
  using win::testing::PumpMessagesUntil;

  ClickControl(dialog, kName);
  ASSERT_TRUE(PumpMessagesUntil([&] { return GetFocus() == GetDlgItem(dialog, kName); }));
  server().Focus(dialog);
  server().Keys({XK_p});
  server().Keys({XK_u});
  // Shift is given together with the letter, so this one arrives as a capital.
  server().Keys({XK_Shift_L, XK_b});
  EXPECT_TRUE(PumpMessagesUntil([&] {
    char text[16] = {};
    GetDlgItemText(dialog, kName, text, sizeof text);
    return std::string(text) == "puB";
  }));

  HWND list = GetDlgItem(dialog, kDatabases);
  const int itemHeight = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  // Aims near the middle of the second item: with a height of 16 the point is 16 + 8 + 1 = 25 from
  // the top, which selects index 1.
  ClickControl(dialog, kDatabases, itemHeight + itemHeight / 2 + 1);
  // Waiting for the capture to end as well makes sure that the list has finished with this click
  // before the combo box is clicked.
  EXPECT_TRUE(PumpMessagesUntil([&] { return SendMessage(list, LB_GETCURSEL, 0, 0) == 1 && !GetCapture(); }));
  EXPECT_EQ(std::count(notifications_.begin(), notifications_.end(), LBN_SELCHANGE), 1);

  HWND combo = GetDlgItem(dialog, kServerKind);
  ClickControl(dialog, kServerKind);
  ASSERT_TRUE(PumpMessagesUntil([&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
  // The dropped list is a window of its own and holds the mouse capture while open, which is how
  // the test gets its handle.
  HWND dropped = GetCapture();
  ASSERT_NE(dropped, nullptr);
  ASSERT_TRUE(WaitUntilShown(dropped));
  const int comboItem = static_cast<int>(SendMessage(dropped, LB_GETITEMHEIGHT, 0, 0));
  // Sorted: Microsoft, Other, Sybase; the third is chosen.
  server().Click(dropped, 10, 2 * comboItem + comboItem / 2);
  EXPECT_TRUE(PumpMessagesUntil([&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
  // Sybase was added first, but sorting puts it at index 2.
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
  char kind[16] = {};
  GetDlgItemText(dialog, kServerKind, kind, sizeof kind);
  EXPECT_STREQ(kind, "Sybase");

  ClickControl(dialog, kTruncate);
  EXPECT_TRUE(PumpMessagesUntil([&] { return IsDlgButtonChecked(dialog, kTruncate) == BST_CHECKED; }));
  DestroyWindow(dialog);
}

}  // namespace
