// List boxes and combo boxes: sorting, item data, exact search, bad
// indexes, notifications by keys and mouse, drop-down lists.
#include <win/controls.h>

#include <algorithm>
#include <cstring>

#include "control_fixture.h"

using namespace winuser_test;

namespace {

using Lists = ControlTest;

// The two messages are parameters so that list boxes and combo boxes can share this. The copy has
// no size limit of its own, so an item may have at most 63 characters to fit the buffer with its
// null.
std::vector<std::string> Items(HWND control, UINT countMessage, UINT textMessage) {
  std::vector<std::string> items;
  const LRESULT count = SendMessage(control, countMessage, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char buffer[64] = {};
    SendMessage(control, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    items.push_back(buffer);
  }
  return items;
}

// Returns the index the control gave the new item, which in a sorted list need not be the last.
LRESULT Add(HWND control, UINT message, const char* text) {
  return SendMessage(control, message, 0, reinterpret_cast<LPARAM>(text));
}

TEST_F(Lists, SortedAndUnsortedListsKeepTheirItemsAndData) {
  struct Case {
    DWORD style;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {LBS_SORT, {"alpha", "beta", "Beta", "Gamma"}},  // equal texts keep their order
      {0, {"Gamma", "alpha", "beta", "Beta"}},
  };
  for (const Case& c : cases) {
    HWND list = Make("ListBox", "", c.style | WS_VSCROLL, 10, 10, 150, 100, 20);
    for (const char* text : {"Gamma", "alpha", "beta", "Beta"}) {
      // The index is used at once, because a later insertion in a sorted list can move the item.
      const LRESULT at = Add(list, LB_ADDSTRING, text);
      // The number is made from the text itself, so data that failed to move with its item shows
      // up. "beta" gets 400 + 98 = 498 and "Beta" 400 + 66 = 466, which tells apart two texts that
      // sort as equal.
      SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at),
                  static_cast<LPARAM>(std::strlen(text) * 100 + text[0]));
    }
    EXPECT_EQ(Items(list, LB_GETCOUNT, LB_GETTEXT), c.order) << c.style;
    for (size_t i = 0; i < c.order.size(); ++i)
      EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, i, 0),
                static_cast<LRESULT>(c.order[i].size() * 100 + static_cast<unsigned char>(c.order[i][0])));
    DestroyWindow(list);
  }
}

TEST_F(Lists, SearchesAreCaseBlindAndWrapAfterTheStart) {
  HWND list = Make("ListBox", "", 0, 10, 10, 150, 100, 21);
  for (const char* text : {"pubs", "master", "Pubs2", "model", "PUBS"}) Add(list, LB_ADDSTRING, text);
  struct Case {
    UINT message;
    int start;
    const char* text;
    LRESULT found;
  };
  // A search begins after the start index and wraps round to include it. From 0, an exact "pubs"
  // passes over "Pubs2" and finds "PUBS" at 4; from 4 it wraps to 0. The start 77 is outside the
  // list, and the search then covers it from the top.
  const Case cases[] = {
      {LB_FINDSTRINGEXACT, -1, "pubs", 0}, {LB_FINDSTRINGEXACT, 0, "pubs", 4},
      {LB_FINDSTRINGEXACT, 4, "pubs", 0},  {LB_FINDSTRINGEXACT, -1, "pub", LB_ERR},
      {LB_FINDSTRING, 0, "pub", 2},        {LB_FINDSTRING, -1, "MO", 3},
      {LB_FINDSTRING, -1, "x", LB_ERR},    {LB_FINDSTRINGEXACT, 77, "master", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(list, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
              c.found)
        << c.text << " from " << c.start;
  // Matches by prefix like LB_FINDSTRING, and selects what it finds as well.
  EXPECT_EQ(SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("mod")), 3);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
}

TEST_F(Lists, BadIndexesGetTheFailureValue) {
  HWND list = Make("ListBox", "", 0, 10, 10, 150, 100, 22);
  Add(list, LB_ADDSTRING, "only");
  // The text shows whether a refused LB_GETTEXT wrote into the buffer all the same.
  char buffer[8] = "unused";
  struct Case {
    UINT message;
    WPARAM index;
  };
  // The list holds one item, so index 1 is already one too far.
  const Case cases[] = {{LB_GETTEXT, 1},
                        {LB_GETTEXTLEN, 5},
                        {LB_GETITEMDATA, 1},
                        {LB_SETITEMDATA, 2},
                        {LB_DELETESTRING, 1},
                        {LB_SETCURSEL, 3},
                        {LB_GETSEL, static_cast<WPARAM>(-2)},
                        {LB_INSERTSTRING, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(list, c.message, c.index, reinterpret_cast<LPARAM>(buffer)), LB_ERR) << c.message;
  EXPECT_STREQ(buffer, "unused");
  // Still one item: the refused deletion and insertion changed nothing.
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);  // and no selection
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(list, LB_GETTEXT, 0, 0), LB_ERR);  // no buffer
}

TEST_F(Lists, OnlyNotifyingListsReportTheUsersChoices) {
  for (const DWORD style : {LBS_NOTIFY, DWORD{0}}) {
    // Both rounds use the id 23, so the reports of the first must go before the second starts.
    windows.Clear();
    HWND list = Make("ListBox", "", style, 10, 10, 150, 100, 23);
    for (const char* text : {"a", "b", "c"}) Add(list, LB_ADDSTRING, text);
    SendMessage(list, LB_SETCURSEL, 0, 0);  // a program's choice is not reported
    // Down moves the selection from 0 to 1 and End from 1 to 2, two reports so far; the click on
    // item 1 adds the third.
    SendMessage(list, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(list, WM_KEYDOWN, VK_END, 0);
    SendMessage(list, WM_KEYDOWN, VK_END, 0);  // no change, no report
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    const int itemHeight = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // Items lie one below the other from the top, so a point just past one item height falls on
    // index 1.
    SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, itemHeight + 2));
    SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(5, itemHeight + 2));
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, itemHeight + 2));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    std::vector<WORD> choices;
    // Keeps just the two codes that tell of a choice, so other notifications can't upset the
    // comparison.
    for (WORD code : Notifications(23))
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) choices.push_back(code);
    if (style == LBS_NOTIFY)
      EXPECT_EQ(choices, (std::vector<WORD>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
    else
      EXPECT_TRUE(choices.empty());
    DestroyWindow(list);
  }
}

TEST_F(Lists, TabStopsSpreadTheColumnsOfAnItem) {
  HWND tabbed = Make("ListBox", "", LBS_USETABSTOPS, 10, 10, 300, 40, 24);
  HWND plain = Make("ListBox", "", 0, 10, 60, 300, 40, 25);
  Add(tabbed, LB_ADDSTRING, "a\tb");
  Add(plain, LB_ADDSTRING, "a\tb");
  // A horizontal dialog unit is a quarter of the base width. With a base of 8, for example, 100
  // units are 200 pixels, and stopX becomes 202.
  const INT stop = 100;  // dialog units
  EXPECT_TRUE(SendMessage(tabbed, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
  // A list without LBS_USETABSTOPS refuses the stops.
  EXPECT_FALSE(SendMessage(plain, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
  // The second column starts at the stop: ink right of it, none between.
  const int stopX = 2 + 100 * LOWORD(GetDialogBaseUnits()) / 4;
  const uint32_t background = Rgb(GetSysColor(COLOR_WINDOW));
  // Counts the pixels in the top 14 rows of a column range that differ from the window background,
  // that is, the drawn text.
  auto inked = [&](HWND list, int from, int to) {
    int count = 0;
    for (int y = 0; y < 14; ++y)
      for (int x = from; x < to; ++x) count += PixelOf(list, x, y) != background;
    return count;
  };
  // Starting at 20 leaves out the "a" itself.
  EXPECT_EQ(inked(tabbed, 20, stopX - 1), 0);
  EXPECT_GT(inked(tabbed, stopX, stopX + 12), 0);
  // Without tab stops the "b" must not appear at that place, which shows that the stop moved it.
  EXPECT_EQ(inked(plain, stopX, stopX + 12), 0);
}

using Combos = ControlTest;

TEST_F(Combos, SortedDropDownListSelectsByMessagesAndKeys) {
  HWND combo = Make("ComboBox", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 10, 10, 150, 120, 30);
  for (const char* text : {"Sybase", "microsoft", "Access"}) Add(combo, CB_ADDSTRING, text);
  EXPECT_EQ(Items(combo, CB_GETCOUNT, CB_GETLBTEXT),
            (std::vector<std::string>{"Access", "microsoft", "Sybase"}));
  SendMessage(combo, CB_SETITEMDATA, 2, 11);
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), 11);
  // Three items make 3 the first bad index.
  EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 3, 0), CB_ERR);
  EXPECT_EQ(
      SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("MICROSOFT")),
      1);
  EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 1, 0), 9);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("syb")), 2);
  EXPECT_EQ(Text(combo), "Sybase");
  // Adding items and selecting by message are the program's doing and send no notification.
  EXPECT_TRUE(Notifications(30).empty());
  SetFocus(combo);
  // Up with the list closed changes the choice directly, from 2 to 1.
  SendMessage(combo, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Text(combo), "microsoft");
  EXPECT_EQ(Notifications(30).back(), CBN_SELCHANGE);
  // F4 drops the list, arrows move in it, Enter takes the choice.
  windows.Clear();
  SendMessage(combo, WM_KEYDOWN, VK_F4, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  // Moves from 1 to 0 in the open list. The change is reported at once, before Enter confirms it
  // and the list closes.
  SendMessage(combo, WM_KEYDOWN, VK_UP, 0);
  SendMessage(combo, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Notifications(30), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  // Escape takes back what the dropped list chose.
  windows.Clear();
  SendMessage(combo, WM_KEYDOWN, VK_F4, 0);
  // The selection goes to 1 here, and Escape must bring back the 0 that was chosen when the list
  // opened.
  SendMessage(combo, WM_KEYDOWN, VK_DOWN, 0);
  SendMessage(combo, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(combo), "Access");
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
  // Removing the items also clears the text of the former choice.
  EXPECT_EQ(Text(combo), "");
}

TEST_F(Combos, ClickingAnItemOfTheDroppedListChoosesIt) {
  HWND combo = Make("ComboBox", "", CBS_DROPDOWNLIST, 10, 10, 150, 120, 31);
  for (const char* text : {"one", "two", "three"}) Add(combo, CB_ADDSTRING, text);
  SendMessage(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  // The open list holds the mouse capture, which gives the test its handle.
  HWND list = GetCapture();
  ASSERT_NE(list, nullptr);
  const int itemHeight = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
  // The point is in the list's own coordinates: just past two item heights is the third item.
  SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2 * itemHeight + 1));
  SendMessage(list, WM_LBUTTONUP, 0, MAKELPARAM(5, 2 * itemHeight + 1));
  EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(Text(combo), "three");
  EXPECT_FALSE(IsWindowVisible(list));
}

TEST_F(Combos, DropDownComboEditsItsTextInAnEdit) {
  HWND combo = Make("ComboBox", "", CBS_DROPDOWN, 10, 10, 150, 120, 32);
  HWND edit = GetDlgItem(combo, kComboEditId);
  ASSERT_NE(edit, nullptr);
  Add(combo, CB_ADDSTRING, "pubs");
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  EXPECT_EQ(Text(combo), "pubs");
  windows.Clear();
  // Sent to the inner edit and not to the combo, as keys typed with the focus there would be. The
  // combo turns the edit's notifications into its own codes for its parent.
  SendMessage(edit, WM_CHAR, '2', 0);
  EXPECT_EQ(Text(combo), "2");  // the text was selected and is replaced
  EXPECT_EQ(Notifications(32), (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  // The limit reaches the inner edit. The text is "2" already, so '3' and '4' fit and '5' and '6'
  // are refused.
  SendMessage(combo, CB_LIMITTEXT, 3, 0);
  for (char c : std::string("3456")) SendMessage(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
  EXPECT_EQ(Text(combo), "234");
}

TEST_F(Lists, ScrollBarControlReportsToItsParentWithItself) {
  HWND bar = Make("ScrollBar", "", SBS_VERT, 10, 10, 16, 120, 40);
  SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
  // The result is the previous position, 0, not the new one.
  EXPECT_EQ(SendMessage(bar, SBM_SETPOS, 20, FALSE), 0);
  EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 10);  // clamped to the range
  // The middle of the range leaves room for scrolling in both directions.
  SendMessage(bar, SBM_SETPOS, 5, TRUE);
  windows.Clear();
  // The bar is 120 high, so y = 4 falls on the arrow at the top and y = 116 on the one at the
  // bottom.
  SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 4));  // top arrow
  SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, 4));
  SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 116));  // bottom arrow
  SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(8, 116));
  SendMessage(bar, WM_KEYDOWN, VK_NEXT, 0);
  std::vector<WORD> codes;
  for (const Received& r : windows.Of(WM_VSCROLL)) {
    // A scroll bar control names itself in lParam, which is how a parent with several bars tells
    // them apart.
    EXPECT_EQ(reinterpret_cast<HWND>(r.lParam), bar);
    codes.push_back(LOWORD(r.wParam));
  }
  // Each action ends with SB_ENDSCROLL, the arrow clicks and the page key alike.
  EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN,
                                      SB_ENDSCROLL}));
  EXPECT_TRUE(windows.Of(WM_HSCROLL).empty());

  // Dragging the thumb of a horizontal bar reports the positions it passes.
  HWND across = Make("ScrollBar", "", SBS_HORZ, 10, 150, 120, 16, 41);
  SetScrollRange(across, SB_CTL, 0, 10, FALSE);
  windows.Clear();
  SendMessage(across, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 8));  // on the thumb
  // 36 pixels to the right carry the thumb from position 0 to 5 of 10. The position travels in the
  // high word, next to the code.
  SendMessage(across, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(56, 8));
  SendMessage(across, WM_LBUTTONUP, 0, MAKELPARAM(56, 8));
  std::vector<std::pair<WORD, WORD>> drag;
  for (const Received& r : windows.Of(WM_HSCROLL)) drag.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam));
  EXPECT_EQ(drag, (std::vector<std::pair<WORD, WORD>>{
                      {SB_THUMBTRACK, 5}, {SB_THUMBPOSITION, 5}, {SB_ENDSCROLL, 0}}));
  // The drag captures the mouse, and releasing the button must give it back.
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
