// Buttons beyond push buttons: check boxes, radio groups by click and by
// arrow keys, group boxes, owner draw and the parent's background brush.
#include <win/controls.h>

#include "control_fixture.h"

using namespace winuser_test;

namespace {

using Buttons = ControlTest;

// These tests drive Button, Static and Edit controls inside the fixture's parent window and
// compare check states, notification codes and painted pixels with expected values. Input is sent
// or passed in directly, so its effect on checks and focus can be read at once, while drawing
// happens when PixelOf paints what is pending. Tests that need the parent to take part put a
// handler for one message into windows.handlers, and the control's paint request then reaches it.
// RadioGroups adds a fixed row of radio buttons to the same parent for the group rules.
TEST_F(Buttons, ClicksChangeTheChecksOfAutomaticKindsOnly) {
  struct Case {
    DWORD style;
    std::vector<UINT> checksAfterClicks;
  };
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED, BST_CHECKED}},
      {BS_RADIOBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
  };
  for (const Case& c : cases) {
    // Drops the messages of the case before, because the notifications below must be exactly this
    // case's three clicks.
    windows.Clear();
    HWND button = Make("Button", "Option", c.style | WS_GROUP, 10, 10, 120, 20, 50);
    std::vector<UINT> checks;
    for (int i = 0; i < 3; ++i) {
      // a click by the mouse: down and up inside
      SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      // The state is looked up by id 50, so only one button with that id may exist at a time.
      checks.push_back(IsDlgButtonChecked(parent, 50));
    }
    EXPECT_EQ(checks, c.checksAfterClicks) << c.style;
    // The manual kinds notify the parent on each click too; they only leave the check for the
    // parent to change.
    EXPECT_EQ(Notifications(50), (std::vector<WORD>{BN_CLICKED, BN_CLICKED, BN_CLICKED})) << c.style;
    // The next case reuses id 50, so this button has to go first.
    DestroyWindow(button);
  }
}

TEST_F(Buttons, CheckFunctionsAnswerFailureForMissingControls) {
  HWND box = Make("Button", "Box", BS_CHECKBOX, 10, 10, 100, 20, 60);
  EXPECT_TRUE(CheckDlgButton(parent, 60, BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(parent, 60), BST_CHECKED);
  // BM_GETSTATE also reports pushed and focus bits, hence the mask before the comparison.
  EXPECT_EQ(SendMessage(box, BM_GETSTATE, 0, 0) & BST_CHECKED, BST_CHECKED);
  CheckDlgButton(parent, 60, BST_INDETERMINATE);  // a two-state box takes it as checked
  EXPECT_EQ(IsDlgButtonChecked(parent, 60), BST_CHECKED);
  EXPECT_FALSE(CheckDlgButton(parent, 61, BST_CHECKED));
  // Zero equals BST_UNCHECKED, so this result alone can't tell a missing control from an unchecked
  // one.
  EXPECT_EQ(IsDlgButtonChecked(parent, 61), 0u);
  EXPECT_FALSE(CheckRadioButton(parent, 70, 72, 71));
  EXPECT_FALSE(CheckDlgButton(nullptr, 60, BST_CHECKED));
}

// Five automatic radio buttons whose creation order matters: a group runs from a control with
// WS_GROUP up to the next one that has it.
class RadioGroups : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Two groups: 101-103 and 201-202; 102 is disabled.
    radios[0] = Make("Button", "One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 10, 100, 20, 101);
    radios[1] = Make("Button", "Two", BS_AUTORADIOBUTTON | WS_DISABLED, 10, 30, 100, 20, 102);
    radios[2] = Make("Button", "Three", BS_AUTORADIOBUTTON, 10, 50, 100, 20, 103);
    // WS_GROUP here ends the group of 101 and starts the second one.
    radios[3] = Make("Button", "Four", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 10, 80, 100, 20, 201);
    radios[4] = Make("Button", "Five", BS_AUTORADIOBUTTON, 10, 100, 100, 20, 202);
  }
  // Gives one digit per button in the order of radios, so "00101" means that 103 and 202 are
  // checked.
  std::string Checked() const {
    std::string out;
    for (HWND r : radios) out += SendMessage(r, BM_GETCHECK, 0, 0) ? '1' : '0';
    return out;
  }
  // Hands the key straight to the dialog manager as if typed into the focused window, and expects
  // it to be consumed. Set the focus before calling it.
  void Key(WPARAM key) {
    MSG msg{GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessage(parent, &msg));
  }
  HWND radios[5] = {};
};

TEST_F(RadioGroups, AutomaticRadioButtonsClearTheRestOfTheirGroupOnly) {
  SendMessage(radios[4], BM_CLICK, 0, 0);
  SendMessage(radios[0], BM_CLICK, 0, 0);
  // Checking 103 clears 101 but leaves 202 alone, as it belongs to the other group.
  SendMessage(radios[2], BM_CLICK, 0, 0);
  EXPECT_EQ(Checked(), "00101");
  // The range 101 to 103 is cleared except for 101; 202 lies outside it and keeps its check,
  // giving "10001".
  EXPECT_TRUE(CheckRadioButton(parent, 101, 103, 101));
  EXPECT_EQ(Checked(), "10001");
}

TEST_F(RadioGroups, ArrowKeysMoveWithinTheGroupSkippingDisabledAndCheckTheTarget) {
  SetFocus(radios[0]);
  struct Step {
    WPARAM key;
    HWND focus;
    const char* checked;
  };
  // Each step starts from the focus the step before left, so the order of the rows matters.
  const Step steps[] = {
      {VK_DOWN, radios[2], "00100"},  // 102 is disabled
      {VK_DOWN, radios[0], "10000"},  // wraps within the group
      {VK_UP, radios[2], "00100"},
      {VK_RIGHT, radios[0], "10000"},
  };
  for (const Step& s : steps) {
    Key(s.key);
    EXPECT_EQ(GetFocus(), s.focus);
    EXPECT_EQ(Checked(), s.checked);
  }
  EXPECT_EQ(GetNextDlgGroupItem(parent, radios[3], FALSE), radios[4]);
  EXPECT_EQ(GetNextDlgGroupItem(parent, radios[4], FALSE), radios[3]);
  // The focus arrived at 103 in the first and third steps, and each arrival counts as a click.
  std::vector<WORD> clicks = Notifications(103);
  EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(Buttons, OwnerDrawnButtonIsPaintedByItsParentWithItsState) {
  std::vector<DRAWITEMSTRUCT> requests;
  windows.handlers[WM_DRAWITEM] = [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // The structure is copied because the pointer is only good while the message is handled.
    requests.push_back(*item);
    // Blue stands for pressed and red for released, so one pixel shows which state the parent was
    // given.
    HBRUSH brush = CreateSolidBrush((item->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(255, 0, 0));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    return TRUE;
  };
  HWND logo = Make("Button", "", BS_OWNERDRAW, 20, 20, 60, 30, 77);
  EXPECT_EQ(PixelOf(logo, 30, 15), 0xFF0000u);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().CtlType, ODT_BUTTON);
  EXPECT_EQ(requests.back().CtlID, 77u);
  EXPECT_EQ(requests.back().hwndItem, logo);
  EXPECT_EQ(requests.back().itemAction, ODA_DRAWENTIRE);
  EXPECT_EQ(requests.back().rcItem.right, 60);
  EXPECT_EQ(requests.back().rcItem.bottom, 30);

  // Remembers the count so that requests[before] is the first request caused by the press.
  const size_t before = requests.size();
  SendMessage(logo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(PixelOf(logo, 30, 15), 0x0000FFu);
  ASSERT_GT(requests.size(), before);
  EXPECT_EQ(requests[before].itemAction & ODA_SELECT, ODA_SELECT);
  EXPECT_TRUE(requests.back().itemState & ODS_SELECTED);
  EXPECT_TRUE(requests.back().itemState & ODS_FOCUS);
  SendMessage(logo, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(PixelOf(logo, 30, 15), 0xFF0000u);
  EXPECT_EQ(Notifications(77), std::vector<WORD>{BN_CLICKED});
  EnableWindow(logo, FALSE);
  // Called only to make the disabled button paint; the colour is not used.
  PixelOf(logo, 0, 0);
  EXPECT_TRUE(requests.back().itemState & ODS_DISABLED);
}

TEST_F(Buttons, ControlsPaintTheirBackgroundWithTheParentsBrush) {
  // The handlers return this same brush for each request, so it must live until they are removed.
  HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  std::vector<UINT> asked;
  windows.handlers[WM_CTLCOLORSTATIC] = [&](HWND, WPARAM wParam, LPARAM) -> LRESULT {
    asked.push_back(WM_CTLCOLORSTATIC);
    SetBkColor(reinterpret_cast<HDC>(wParam), RGB(0, 160, 0));
    return reinterpret_cast<LRESULT>(green);
  };
  windows.handlers[WM_CTLCOLOREDIT] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
    asked.push_back(WM_CTLCOLOREDIT);
    return reinterpret_cast<LRESULT>(green);
  };
  HWND check = Make("Button", "", BS_AUTOCHECKBOX, 10, 10, 100, 20, 1);
  HWND label = Make("Static", "", SS_LEFT, 10, 40, 100, 20, 2);
  HWND edit = Make("Edit", "", WS_BORDER, 10, 70, 100, 20, 3);
  HWND group = Make("Button", "", BS_GROUPBOX, 10, 100, 100, 50, 4);
  // The point lies well to the right of the check mark's square, where only background shows. 160
  // is 0xA0, hence 0x00A000.
  EXPECT_EQ(PixelOf(check, 90, 10), 0x00A000u);
  EXPECT_EQ(PixelOf(label, 50, 10), 0x00A000u);
  EXPECT_EQ(PixelOf(edit, 50, 10), 0x00A000u);
  EXPECT_NE(std::find(asked.begin(), asked.end(), WM_CTLCOLOREDIT), asked.end());
  // Without an answer the defaults show: the window colour for an edit.
  windows.handlers.clear();
  // The edit has already been painted, so it must be invalidated before the default colour can
  // appear.
  InvalidateRect(edit, nullptr, TRUE);
  EXPECT_EQ(PixelOf(edit, 50, 10), Rgb(GetSysColor(COLOR_WINDOW)));
  // A group box is transparent to the mouse and to the dialog manager.
  EXPECT_EQ(SendMessage(group, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  DestroyWindow(check);
  DeleteObject(green);
}

}  // namespace
