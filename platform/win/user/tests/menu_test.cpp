// Menus: editing and states, the system menu, menus and accelerators of a
// module, the menu bar in the non-client area, and commands chosen with the
// mouse and the keyboard.
#include <gtest/gtest.h>
#include <win/display.h>
#include <win/kernel.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>

#include "recording_window.h"

using namespace winuser_test;

namespace {

// The ids differ across the pop-ups because a lookup by command searches the whole menu tree and
// could otherwise find the wrong item.
constexpr UINT kOpen = 101, kExit = 102, kCopy = 201, kAbout = 301;
// Used here just as the key under which menus and accelerators are registered and then loaded; it
// stands for no loaded module.
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(0x7100);

// The tests below rely on this layout by position: File holds Open, a separator and Exit; Edit
// holds a grayed Copy; About is a command directly on the bar with no pop-up. Moving an item
// changes the clicks and key sequences that reach it.
void RegisterTestMenu() {
  win::MenuTemplate menu;
  menu.name = MAKEINTRESOURCE(2);
  win::MenuItemTemplate file{"&File", 0, MF_POPUP, {}};
  file.items = {
      {"&Open...\tCtrl+O", kOpen, MF_STRING, {}}, {"", 0, MF_SEPARATOR, {}}, {"E&xit", kExit, MF_STRING, {}}};
  win::MenuItemTemplate edit{"&Edit", 0, MF_POPUP, {}};
  edit.items = {{"&Copy", kCopy, MF_GRAYED, {}}};
  menu.items = {file, edit, {"&About", kAbout, MF_STRING, {}}};
  win::RegisterMenus(kModule, {menu});
}

// Runs the queued messages as a message loop does, keys translated.
void Pump() {
  MSG msg;
  // PeekMessage returns at once on an empty queue, so the function ends instead of blocking. When
  // a dispatched message opens a menu, the menu's own loop runs inside DispatchMessage, and Pump
  // goes on after that menu has closed.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// The character goes with the press alone; the release carries none, so one call types at most one
// character.
void Key(HWND top, int key, char ch = 0) {
  win::DeliverKey(top, key, true, ch);
  win::DeliverKey(top, key, false, 0);
}

// Input given one step at a time while a menu loop waits (WM_ENTERIDLE),
// as a user would; when the steps run out, Escape closes what is open.
class MenuScript {
 public:
  // Steps may be added until the menu opens, after which the handler takes one for each
  // WM_ENTERIDLE. The handler is stored by message, so one script at a time can serve a set of
  // windows.
  MenuScript(RecordingWindows& windows, HWND owner) : windows_(windows), owner_(owner) {
    windows.handlers[WM_ENTERIDLE] = [this](HWND, WPARAM, LPARAM) {
      if (steps_.empty()) {
        // The menu asked for more input than the script had, so it is still open where the test
        // expected it closed. The count makes finished() false, and the Escape keeps the test from
        // hanging.
        ++overrun_;
        Key(owner_, VK_ESCAPE);
      } else {
        // The step is taken off the queue before it runs, so another WM_ENTERIDLE arriving during
        // it would get the next step and not the same one again.
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
      }
      return 0;
    };
  }
  // The handler holds a pointer to this object, so it must be removed before the object goes.
  ~MenuScript() { windows_.handlers.erase(WM_ENTERIDLE); }
  // A copy would leave the handler pointing at the first object while steps were added to the
  // second.
  MenuScript(const MenuScript&) = delete;
  MenuScript& operator=(const MenuScript&) = delete;

  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void ThenKey(int key, char ch = 0) {
    // The key and character are captured by value because the step runs long after this call has
    // returned.
    Then([this, key, ch] { Key(owner_, key, ch); });
  }
  // True when the menu used exactly the steps given. A step left over means the menu closed early,
  // and an overrun means it stayed open too long: three steps for a menu that waits four times
  // give overrun_ 1 and false.
  bool finished() const { return steps_.empty() && overrun_ == 0; }

 private:
  RecordingWindows& windows_;
  HWND owner_;
  std::deque<std::function<void()>> steps_;
  int overrun_ = 0;
};

// Supplies a visible frame carrying the test menu, along with helpers that turn menu items into
// clicks.
class MenuFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestMenu();
    menu_ = LoadMenu(kModule, MAKEINTRESOURCE(2));
    ASSERT_NE(menu_, nullptr);
    frame_ = CreateWindowEx(0, windows_.className(), "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 400,
                            300, nullptr, menu_, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    // Runs and forgets the messages of creation, so the counts in the tests cover just their own
    // input.
    Pump();
    windows_.Clear();
  }
  void TearDown() override {
    // Anything the script left open is closed, never waited for.
    Key(frame_, VK_ESCAPE);
    // One Escape closes an open pop-up and leaves the bar active; the second leaves the bar.
    Key(frame_, VK_ESCAPE);
    Pump();
    // Destroys the attached menu too, so menu_ is not destroyed separately.
    DestroyWindow(frame_);
  }
  // Window coordinates of the centre of bar item `index`.
  POINT BarItemCentre(int index) {
    RECT r;
    // This is an EXPECT because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    EXPECT_TRUE(GetMenuItemRect(frame_, menu_, static_cast<UINT>(index), &r));
    RECT whole;
    GetWindowRect(frame_, &whole);
    // The item rectangle is in screen coordinates and DeliverMouse wants window ones. With the
    // frame at x 40, an item from 50 to 90 has its centre at 70 and gives 30.
    return POINT{(r.left + r.right) / 2 - whole.left, (r.top + r.bottom) / 2 - whole.top};
  }
  void Click(POINT at) {
    // The move comes first, so the pointer is already over the target when the button goes down.
    win::DeliverMouse(frame_, WM_MOUSEMOVE, at.x, at.y);
    win::DeliverMouse(frame_, WM_LBUTTONDOWN, at.x, at.y);
    win::DeliverMouse(frame_, WM_LBUTTONUP, at.x, at.y);
  }
  // Clicks the item of an open pop-up menu.
  void ClickItem(HMENU popup, int position) {
    RECT r, whole;
    // The pop-up has to be on screen to have a rectangle, so this is called from a script step
    // while the menu waits. A failed ASSERT leaves this helper alone; the test itself carries on.
    ASSERT_TRUE(GetMenuItemRect(frame_, popup, static_cast<UINT>(position), &r));
    GetWindowRect(frame_, &whole);
    Click(POINT{(r.left + r.right) / 2 - whole.left, (r.top + r.bottom) / 2 - whole.top});
  }

  RecordingWindows windows_;
  HMENU menu_ = nullptr;
  HWND frame_ = nullptr;
};

}  // namespace

TEST(MenuItems, EditingAndStatesFollowPositionsAndCommands) {
  HMENU popup = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(popup, MF_STRING, 10, "&Ten"));
  ASSERT_TRUE(AppendMenu(popup, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(popup, MF_STRING | MF_CHECKED, 30, "Thirty"));
  // Inserting by command places the new item before the one with that id. The order becomes 10,
  // separator, 20, 30, which puts Twenty at position 2.
  ASSERT_TRUE(InsertMenu(popup, 30, MF_BYCOMMAND | MF_STRING, 20, "Twenty"));
  HMENU bar = CreateMenu();
  ASSERT_TRUE(AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&Numbers"));

  EXPECT_EQ(GetMenuItemCount(popup), 4);
  EXPECT_EQ(GetMenuItemID(popup, 2), 20u);
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a pop-up item
  EXPECT_EQ(GetSubMenu(bar, 0), popup);
  // For a pop-up item the high byte of the low word holds the number of items in it: four items
  // give 0x400, combined with MF_POPUP.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (4u << 8) | MF_POPUP);
  EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), MF_SEPARATOR);
  // By command the search goes into pop-up menus.
  EXPECT_EQ(GetMenuState(bar, 30, MF_BYCOMMAND), MF_CHECKED);
  // CheckMenuItem and EnableMenuItem return the state from before the change, so each call here
  // also confirms what the previous one left behind.
  EXPECT_EQ(CheckMenuItem(bar, 30, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(bar, 10, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
  EXPECT_EQ(EnableMenuItem(bar, 10, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  ASSERT_TRUE(ModifyMenu(popup, 0, MF_BYPOSITION | MF_STRING, 11, "Eleven"));
  EXPECT_EQ(GetMenuItemID(popup, 0), 11u);

  char text[8];
  // Without a buffer the call returns the full length, 6 for "Thirty".
  EXPECT_EQ(GetMenuString(popup, 30, nullptr, 0, MF_BYCOMMAND), 6);
  std::memset(text, 'z', sizeof text);
  // The size includes the terminator, so a size of 4 leaves room for three characters, and 3 is
  // returned.
  EXPECT_EQ(GetMenuString(popup, 30, text, 4, MF_BYCOMMAND), 3);
  EXPECT_STREQ(text, "Thi");
  EXPECT_EQ(text[4], 'z');  // nothing past the size

  ASSERT_TRUE(DeleteMenu(popup, 1, MF_BYPOSITION));
  ASSERT_TRUE(RemoveMenu(popup, 20, MF_BYCOMMAND));
  // The menu was 11, separator, 20, 30. Deleting position 1 and removing command 20 leaves 11 and
  // 30.
  EXPECT_EQ(GetMenuItemCount(popup), 2);
  EXPECT_FALSE(DeleteMenu(popup, 99, MF_BYCOMMAND));

  // DeleteMenu destroys the pop-up menu of the item; RemoveMenu leaves it.
  HMENU kept = CreatePopupMenu();
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(kept), "Kept");
  ASSERT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(kept));
  ASSERT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(popup));
  EXPECT_TRUE(DestroyMenu(bar));
  // Once removed from the bar, this menu is no longer destroyed along with it and needs a call of
  // its own.
  EXPECT_TRUE(DestroyMenu(kept));
}

TEST(MenuItems, TopLevelWindowsGetTheirClassMenu) {
  RegisterTestMenu();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = kModule;
  wc.lpszMenuName = MAKEINTRESOURCE(2);
  wc.lpszClassName = "WITHMENU";
  ASSERT_NE(RegisterClass(&wc), 0);
  // No menu is passed, so the window takes the one named by its class.
  HWND top =
      CreateWindow("WITHMENU", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, kModule, nullptr);
  HWND child = CreateWindow("WITHMENU", "", WS_CHILD, 0, 0, 30, 20, top, nullptr, kModule, nullptr);
  ASSERT_NE(GetMenu(top), nullptr);
  EXPECT_EQ(GetMenuItemCount(GetMenu(top)), 3);
  // For a child window the menu parameter is its control id, so the class menu is not loaded and
  // the null parameter reads back as id 0.
  EXPECT_EQ(GetMenu(child), nullptr);
  EXPECT_EQ(GetDlgCtrlID(child), 0);
  // Both handles are fetched while the window exists, because afterwards there is no window to
  // ask.
  HMENU menu = GetMenu(top);
  HMENU system = GetSystemMenu(top, FALSE);
  DestroyWindow(top);
  // Menus attached to a window are destroyed with it.
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(IsMenu(system));
}

TEST(MenuItems, BadHandlesAndItemsGetTheFailureValues) {
  HMENU bad = reinterpret_cast<HMENU>(0x1234);
  EXPECT_EQ(GetMenuItemCount(bad), -1);
  // Read straight after the failing call, since a later call may set another error.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(AppendMenu(bad, MF_STRING, 1, "x"));
  EXPECT_FALSE(DestroyMenu(bad));
  EXPECT_EQ(GetMenuState(bad, 0, MF_BYPOSITION), static_cast<UINT>(-1));
  EXPECT_EQ(GetSubMenu(bad, 0), nullptr);
  HMENU menu = CreatePopupMenu();
  EXPECT_FALSE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(bad), "x"));
  // -1 means that the item was not found. Zero would not do, because it is MF_ENABLED, a valid
  // previous state.
  EXPECT_EQ(EnableMenuItem(menu, 5, MF_BYCOMMAND), -1);
  EXPECT_EQ(CheckMenuItem(menu, 5, MF_BYCOMMAND), static_cast<DWORD>(-1));
  EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(-1));
  // Filled beforehand, so the empty string found afterwards shows that the failing call wrote a
  // terminator.
  char text[4] = "abc";
  EXPECT_EQ(GetMenuString(menu, 0, text, sizeof text, MF_BYPOSITION), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(LoadMenu(kModule, "NOSUCHMENU"), nullptr);
  DestroyMenu(menu);
}

TEST(SystemMenu, StandardItemsEditedAndChosenWithAltSpace) {
  RecordingWindows windows;
  HWND log =
      windows.Create(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE, 10, 10, 300, 120);
  HMENU system = GetSystemMenu(log, FALSE);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(GetSystemMenu(log, FALSE), system);
  // The separator has id 0 and sits at position 5, between Maximize and Close.
  const UINT standard[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
  ASSERT_EQ(GetMenuItemCount(system), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(GetMenuItemID(system, i), standard[i]) << i;

  // Keep the first five, then separator, Print..., Printer setup...,
  // separator, Save log...
  while (GetMenuItemCount(system) > 5) DeleteMenu(system, 5, MF_BYPOSITION);
  AppendMenu(system, MF_SEPARATOR, 0, nullptr);
  AppendMenu(system, MF_STRING, 100, "&Print...");
  AppendMenu(system, MF_STRING, 101, "P&rinter setup...");
  AppendMenu(system, MF_SEPARATOR, 0, nullptr);
  AppendMenu(system, MF_STRING, 32782, "&Save log...");
  EXPECT_EQ(GetMenuItemCount(system), 10);
  EXPECT_EQ(GetMenuItemID(system, 9), 32782u);

  SetFocus(log);
  Pump();
  windows.Clear();
  MenuScript script(windows, log);
  // A menu opened by key starts with its first item selected. Five Downs from Restore therefore
  // pass Move, Size, Minimize and Maximize and land on Print, stepping over the separator.
  for (int i = 0; i < 5; ++i) script.ThenKey(VK_DOWN);  // Restore ... Maximize, over the separator
  script.ThenKey(VK_RETURN);
  // Alt stays down around the Space, as it is the combination that opens the system menu. The
  // script must exist by now, because Pump does not return until the menu has closed.
  win::DeliverKey(log, VK_MENU, true, 0);
  Key(log, VK_SPACE, ' ');
  win::DeliverKey(log, VK_MENU, false, 0);
  Pump();
  EXPECT_TRUE(script.finished());
  auto popups = windows.Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].wParam, reinterpret_cast<WPARAM>(system));
  // The high word tells a system menu from an ordinary pop-up.
  EXPECT_EQ(HIWORD(popups[0].lParam), TRUE);
  auto commands = windows.Of(WM_SYSCOMMAND);
  std::vector<WPARAM> chosen;
  // SC_KEYMENU is the command that opened the menu, so it is left out and just the chosen item
  // remains.
  for (const Received& r : commands)
    if (r.wParam != SC_KEYMENU) chosen.push_back(r.wParam);
  EXPECT_EQ(chosen, std::vector<WPARAM>{100});
  // Choices from the system menu arrive as WM_SYSCOMMAND, even for ids the application added
  // itself.
  EXPECT_TRUE(windows.Of(WM_COMMAND).empty());
  // Restore and Maximize follow the state: a normal window can't restore.
  EXPECT_EQ(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

  // Closing is no longer on the menu; reverting brings the standard menu back.
  EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
  // Reverting throws the edited menu away and returns null; the next call hands out a fresh one
  // with seven items.
  EXPECT_EQ(GetSystemMenu(log, TRUE), nullptr);
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(log, FALSE)), 7);
  DestroyWindow(log);
}

TEST_F(MenuFrame, BarSitsInTheNonClientArea) {
  RECT client;
  GetClientRect(frame_, &client);
  // Works backwards: the client size, grown by borders, caption and one menu row, must give the
  // 400 by 300 the frame was created with.
  RECT expected{0, 0, client.right, client.bottom};
  AdjustWindowRect(&expected, WS_OVERLAPPEDWINDOW, TRUE);
  EXPECT_EQ(expected.right - expected.left, 400);
  EXPECT_EQ(expected.bottom - expected.top, 300);
  EXPECT_EQ(GetMenu(frame_), menu_);
  const POINT file = BarItemCentre(0);
  RECT whole;
  GetWindowRect(frame_, &whole);
  EXPECT_EQ(
      SendMessage(frame_, WM_NCHITTEST, 0,
                  MAKELPARAM(static_cast<WORD>(whole.left + file.x), static_cast<WORD>(whole.top + file.y))),
      HTMENU);
  // Taking the menu away gives its rows to the client area.
  ASSERT_TRUE(SetMenu(frame_, nullptr));
  RECT without;
  GetClientRect(frame_, &without);
  EXPECT_EQ(without.bottom - client.bottom, GetSystemMetrics(SM_CYMENU));
  EXPECT_TRUE(IsMenu(menu_));
  // A detached menu is not destroyed with the window, so it is put back for TearDown to dispose
  // of.
  SetMenu(frame_, menu_);
}

TEST_F(MenuFrame, CommandChosenWithTheMouse) {
  MenuScript script(windows_, frame_);
  // The separator counts as a position, which makes Exit number 2. The step is queued before the
  // click on the bar, because the menu loop takes over inside Pump.
  script.Then([&] { ClickItem(GetSubMenu(menu_, 0), 2); });  // Open, separator, Exit
  Click(BarItemCentre(0));
  Pump();
  EXPECT_TRUE(script.finished());
  auto popups = windows_.Of(WM_INITMENUPOPUP);
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].wParam, reinterpret_cast<WPARAM>(GetSubMenu(menu_, 0)));
  // The low word is the position of the pop-up on the bar, 0 for File.
  EXPECT_EQ(LOWORD(popups[0].lParam), 0);
  EXPECT_EQ(windows_.Of(WM_INITMENU).size(), 1u);
  auto commands = windows_.Of(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  // The zero high word marks a command from a menu; an accelerator would put 1 there.
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kExit, 0));
  EXPECT_EQ(commands[0].lParam, 0);
  // The menu loop holds the mouse capture while it runs and has to give it back when it ends.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuFrame, GrayedItemAndOutsideClickChooseNothing) {
  MenuScript script(windows_, frame_);
  // A click on a grayed item leaves the menu open. If it closed the menu, the next step would
  // never run and finished() would be false.
  script.Then([&] { ClickItem(GetSubMenu(menu_, 1), 0); });  // Copy is grayed
  // Near the bottom right corner of the 400 by 300 frame, well away from the pop-up under the bar.
  script.Then([&] { Click(POINT{380, 280}); });              // outside: the menu closes
  Click(BarItemCentre(1));
  Pump();
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(windows_.Of(WM_COMMAND).empty());
  EXPECT_EQ(windows_.Of(WM_EXITMENULOOP).size(), 1u);
}

TEST_F(MenuFrame, CommandChosenWithKeys) {
  struct Case {
    const char* name;
    // The first key starts the menu from outside and goes in directly; the others are given by the
    // script once the menu is waiting.
    std::vector<std::pair<int, char>> keys;  // pressed and released in turn
    bool altHeld;                            // the first key pressed with Alt
    UINT command;
  };
  // Alt+F opens File on Open, so Down steps over the separator to Exit. After F10 the first Enter
  // opens File and the second chooses Open. Two Rights go from File over Edit to About. Going left
  // from File, the system menu comes before About, hence two Lefts. Alt+A chooses at once, because
  // About has no pop-up.
  const Case cases[] = {
      {"Alt+F, Down, Enter", {{'F', 'f'}, {VK_DOWN, 0}, {VK_RETURN, 0}}, true, kExit},
      {"F10, Enter, Enter", {{VK_F10, 0}, {VK_RETURN, 0}, {VK_RETURN, 0}}, false, kOpen},
      {"Alt, Right, Right, Enter",
       {{VK_MENU, 0}, {VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}},
       false,
       kAbout},
      {"Alt+F, x", {{'F', 'f'}, {'X', 'x'}}, true, kExit},
      {"Alt+F, Left, Left, Enter", {{'F', 'f'}, {VK_LEFT, 0}, {VK_LEFT, 0}, {VK_RETURN, 0}}, true, kAbout},
      {"Alt+A", {{'A', 'a'}}, true, kAbout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windows_.Clear();
    SetFocus(frame_);
    // Made anew for each case, so its destructor takes the handler away before the next script
    // installs its own.
    MenuScript script(windows_, frame_);
    for (size_t i = 1; i < c.keys.size(); ++i) script.ThenKey(c.keys[i].first, c.keys[i].second);
    if (c.altHeld) win::DeliverKey(frame_, VK_MENU, true, 0);
    Key(frame_, c.keys[0].first, c.keys[0].second);
    if (c.altHeld) win::DeliverKey(frame_, VK_MENU, false, 0);
    Pump();
    EXPECT_TRUE(script.finished());
    auto commands = windows_.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOWORD(commands[0].wParam), c.command);
  }
}

TEST_F(MenuFrame, EscapeClosesThePopupThenTheBar) {
  MenuScript script(windows_, frame_);
  // Two steps are needed because closing the pop-up leaves the bar active and the loop waiting.
  script.ThenKey(VK_ESCAPE);
  script.ThenKey(VK_ESCAPE);
  win::DeliverKey(frame_, VK_MENU, true, 0);
  Key(frame_, 'F', 'f');
  win::DeliverKey(frame_, VK_MENU, false, 0);
  Pump();
  EXPECT_TRUE(script.finished());
  EXPECT_TRUE(windows_.Of(WM_COMMAND).empty());
  EXPECT_EQ(windows_.Of(WM_EXITMENULOOP).size(), 1u);
  // Nothing of the loop's keys reached the window.
  EXPECT_TRUE(windows_.Of(WM_CHAR).empty());
}

TEST_F(MenuFrame, OffScreenAnIdleMenuIsCancelledAndAltWithAClickOpensNone) {
  // Nothing answers the menu that Alt opens: it ends instead of waiting.
  Key(frame_, VK_MENU);
  Pump();
  // With no script there is no WM_ENTERIDLE handler to supply input. One enter matched by one exit
  // shows that the loop ended by itself.
  EXPECT_EQ(windows_.Of(WM_ENTERMENULOOP).size(), 1u);
  EXPECT_EQ(windows_.Of(WM_EXITMENULOOP).size(), 1u);
  EXPECT_TRUE(windows_.Of(WM_COMMAND).empty());
  windows_.Clear();
  // Alt held over a click (a selection that adds) opens no menu.
  win::DeliverKey(frame_, VK_MENU, true, 0);
  win::DeliverMouse(frame_, WM_LBUTTONDOWN, 200, 150);
  win::DeliverMouse(frame_, WM_LBUTTONUP, 200, 150);
  // Releasing Alt opens the menu if nothing else was pressed since it went down; the click in
  // between prevents that.
  win::DeliverKey(frame_, VK_MENU, false, 0);
  Pump();
  EXPECT_TRUE(windows_.Of(WM_ENTERMENULOOP).empty());
  EXPECT_EQ(windows_.Of(WM_LBUTTONDOWN).size(), 1u);
}

TEST(Accelerators, KeysBecomeCommandsUnlessTheItemIsDisabled) {
  RegisterTestMenu();
  // Entries with FVIRTKEY are compared with key messages. The one without it, '?', is compared
  // with the character in WM_CHAR, whatever keys produced it.
  const ACCEL entries[] = {{FVIRTKEY | FCONTROL, 'O', kOpen},
                           {FVIRTKEY, VK_F5, 500},
                           {FVIRTKEY | FCONTROL, 'C', kCopy},
                           {0, '?', 600},
                           {FVIRTKEY | FALT, VK_RETURN, static_cast<WORD>(SC_MAXIMIZE)}};
  win::RegisterAccelerators(kModule, {{"MAINACCEL", {std::begin(entries), std::end(entries)}}});
  // Registered in capitals and loaded in small letters: resource names are matched without regard
  // to case.
  HACCEL table = LoadAccelerators(kModule, "mainaccel");
  ASSERT_NE(table, nullptr);
  RecordingWindows windows;
  // The frame needs the menu, because translation looks up the command there to see whether it is
  // grayed.
  HWND frame = CreateWindowEx(0, windows.className(), "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                              LoadMenu(kModule, MAKEINTRESOURCE(2)), nullptr, nullptr);
  GetSystemMenu(frame, FALSE);
  struct Case {
    UINT message;
    WPARAM key;
    std::vector<int> held;
    int translated;
    UINT sent;  // message sent, 0 for none
    WPARAM wParam;
  };
  // Modifiers must match exactly, so Ctrl+Shift+O is not Ctrl+O, and a key release is not
  // translated. The grayed Copy still returns 1 though nothing is sent: the key is used up and
  // goes no further. The 1 in the high word of wParam marks an accelerator.
  const Case cases[] = {
      {WM_KEYDOWN, 'O', {VK_CONTROL}, 1, WM_COMMAND, MAKEWPARAM(kOpen, 1)},
      {WM_KEYDOWN, 'O', {}, 0, 0, 0},
      {WM_KEYDOWN, 'O', {VK_CONTROL, VK_SHIFT}, 0, 0, 0},
      {WM_KEYDOWN, VK_F5, {}, 1, WM_COMMAND, MAKEWPARAM(500, 1)},
      {WM_KEYUP, VK_F5, {}, 0, 0, 0},
      {WM_KEYDOWN, 'C', {VK_CONTROL}, 1, 0, 0},  // Copy is grayed in the menu
      {WM_CHAR, '?', {}, 1, WM_COMMAND, MAKEWPARAM(600, 1)},
      {WM_SYSKEYDOWN, VK_RETURN, {VK_MENU}, 1, WM_SYSCOMMAND, SC_MAXIMIZE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key);
    win::ReleaseAllKeysForTesting();
    for (int key : c.held) win::SetKeyDownForTesting(key, true);
    windows.Clear();
    MSG msg{frame, c.message, c.key, 0, 0, {}};
    EXPECT_EQ(TranslateAccelerator(frame, table, &msg), c.translated);
    std::vector<Received> sent;
    // Both kinds of command are gathered, so one sent under the wrong message shows up as well.
    for (UINT m : {WM_COMMAND, WM_SYSCOMMAND})
      for (const Received& r : windows.Of(m)) sent.push_back(r);
    if (c.sent) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].message, c.sent);
      EXPECT_EQ(sent[0].wParam, c.wParam);
    } else {
      EXPECT_TRUE(sent.empty());
    }
  }
  win::ReleaseAllKeysForTesting();
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // F5 was translated above with the same table and window, so the 0 now comes from the table
  // being destroyed.
  MSG msg{frame, WM_KEYDOWN, VK_F5, 0, 0, {}};
  EXPECT_EQ(TranslateAccelerator(frame, table, &msg), 0);
  DestroyWindow(frame);
}

TEST(PopupMenus, TrackPopupMenuReturnsTheCommandChosenWithKeys) {
  RecordingWindows windows;
  HWND owner = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 1, "&One");
  AppendMenu(popup, MF_STRING | MF_GRAYED, 2, "&Two");
  AppendMenu(popup, MF_STRING, 3, "T&hree");
  AppendMenu(popup, MF_STRING, 4, "&Ten");
  SetFocus(owner);
  {
    // Each script has a block of its own, so its handler is gone before the next one is installed.
    // TrackPopupMenu runs the menu loop itself and returns the choice, so no Pump is needed in
    // between.
    MenuScript script(windows, owner);
    // This menu opens with nothing selected. The first Down goes to One, the second to the grayed
    // Two, which can be selected but not chosen, and the third to Three.
    for (int key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) script.ThenKey(key);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 3);
    EXPECT_TRUE(script.finished());
  }
  {
    MenuScript script(windows, owner);
    // "h" belongs to Three alone, so the letter chooses it at once without Enter.
    script.ThenKey('H', 'h');
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 3);
    EXPECT_TRUE(script.finished());
  }
  {
    // "t" is shared by Two and Ten: it moves between them without choosing.
    MenuScript script(windows, owner);
    for (int key : {'T', 'T'}) script.ThenKey(key, 't');
    // The first T selects Two and the second Ten, so Enter chooses command 4.
    script.ThenKey(VK_RETURN);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 4);
    EXPECT_TRUE(script.finished());
  }
  {
    MenuScript script(windows, owner);
    script.ThenKey(VK_ESCAPE);
    // Zero means that nothing was chosen, so no item tracked this way should use 0 as its id.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), 0);
    EXPECT_TRUE(script.finished());
  }
  Pump();
  // TPM_RETURNCMD hands the choice back as the result in place of sending WM_COMMAND. The queue is
  // emptied first, so a posted one would be seen too.
  EXPECT_TRUE(windows.Of(WM_COMMAND).empty());
  // The pop-up was never attached to a window, so destroying the owner would not free it.
  DestroyMenu(popup);
  DestroyWindow(owner);
}
