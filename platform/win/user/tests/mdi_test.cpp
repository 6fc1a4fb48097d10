// MDI frames: document windows created through the client, activated,
// maximised and restored, listed in the window menu, and closed by keys.
#include <gtest/gtest.h>
#include <win/display.h>
#include <win/kernel.h>

#include <string>
#include <vector>

#include "recording_window.h"

using namespace winuser_test;

namespace {

// Goes to the client as its first child id. Children are numbered upward from it in creation
// order, so One gets 0xFF00 and Two 0xFF01. The window menu sends the same numbers as commands, so
// they must stay clear of the frame's own ids such as 500.
constexpr UINT kFirstChild = 0xFF00;

// A window procedure is a plain function with no fixture to reach, so the running fixture lends
// its vector through this pointer. While it is null, ChildProc records nothing.
std::vector<Received>* g_childMessages = nullptr;
LPARAM g_createParam = 0;

// Records each message before handling it, so the vector keeps arrival order even when the default
// procedure sends further messages from inside. Everything ends in DefMDIChildProc, not
// DefWindowProc, because activation, maximising and closing of MDI children depend on it.
LRESULT ChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_childMessages) g_childMessages->push_back({window, message, wParam, lParam});
  if (message == WM_CREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // For an MDI child lpCreateParams points to the MDICREATESTRUCT, not to the caller's own
    // value, which sits one level deeper in its lParam. That structure is a local of NewChild, so
    // the value is copied out here.
    g_createParam = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams)->lParam;
  }
  return DefMDIChildProc(window, message, wParam, lParam);
}

std::string Title(HWND window) {
  char text[128];
  GetWindowText(window, text, sizeof text);
  return text;
}

// Builds a frame with a menu bar and an MDICLIENT inside it. The tests then drive the client with
// WM_MDI messages and check the children, the window menu and the frame title.
class MdiFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = ChildProc;
    wc.lpszClassName = "DOCWINDOW";
    // SetUp runs again for each test, so the class may still be registered from an earlier one.
    // The result is not checked, since the name then still leads to the same ChildProc.
    RegisterClass(&wc);
    g_childMessages = &childMessages_;
    // The handler captures the fixture, so client_ is read when the message arrives and is still
    // null until the client has been created. DefFrameProc answers WM_SIZE by fitting the client
    // into the frame.
    windows_.handlers[WM_SIZE] = [this](HWND w, WPARAM wp, LPARAM lp) {
      return DefFrameProc(w, client_, WM_SIZE, wp, lp);
    };
    // Commands from kFirstChild upward have to reach DefFrameProc, which turns them into the
    // activation of a child.
    windows_.handlers[WM_COMMAND] = [this](HWND w, WPARAM wp, LPARAM lp) {
      return DefFrameProc(w, client_, WM_COMMAND, wp, lp);
    };
    frame_ = CreateWindowEx(0, windows_.className(), "Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                            480, nullptr, nullptr, nullptr, nullptr);
    HMENU bar = CreateMenu();
    windowMenu_ = CreatePopupMenu();
    AppendMenu(windowMenu_, MF_STRING, 500, "&Cascade");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windowMenu_), "&Window");
    // The bar takes rows from the frame's client area, so it is attached before that area is
    // measured for the client.
    SetMenu(frame_, bar);
    // Tells the client which menu to list its children in and which id the first one gets.
    CLIENTCREATESTRUCT ccs{windowMenu_, kFirstChild};
    RECT area;
    GetClientRect(frame_, &area);
    client_ = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0,
                             area.right, area.bottom, frame_, reinterpret_cast<HMENU>(1), nullptr, &ccs);
    ASSERT_NE(client_, nullptr);
  }
  void TearDown() override {
    // Recording stops first, because destroying the frame also destroys the client and its
    // children, and the vector goes away with the fixture.
    g_childMessages = nullptr;
    DestroyWindow(frame_);
  }
  // Has the client create the child, which also activates it and lists it in the window menu. The
  // default position and size let the client place it, and `param` comes back in g_createParam
  // through WM_CREATE.
  HWND NewChild(const char* title, DWORD style = 0, LPARAM param = 0) {
    MDICREATESTRUCT cs{"DOCWINDOW",   title,         nullptr, CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, style,   param};
    return reinterpret_cast<HWND>(SendMessage(client_, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
  }
  // The reply is the active child, or null when there is none. The maximised state is written
  // through the pointer if one is given.
  HWND Active(BOOL* maximized = nullptr) {
    return reinterpret_cast<HWND>(
        SendMessage(client_, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
  }
  // Reads the menu by position, because a separator has no command to look it up by. A separator
  // yields an empty string and a checked item a leading asterisk, so an active second child reads
  // "*&2 Two".
  std::vector<std::string> WindowMenuTexts() {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(windowMenu_); ++i) {
      char text[64];
      GetMenuString(windowMenu_, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      const bool checked = GetMenuState(windowMenu_, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED;
      out.push_back(std::string(checked ? "*" : "") + text);
    }
    return out;
  }

  // Its handlers capture the fixture, so TearDown destroys the frame before the members go.
  RecordingWindows windows_;
  std::vector<Received> childMessages_;
  HWND frame_ = nullptr;
  HWND client_ = nullptr;
  // Belongs to the bar, and so to the frame, which destroys its menu along with itself.
  HMENU windowMenu_ = nullptr;
};

}  // namespace

TEST_F(MdiFrame, ChildrenAreCreatedActivatedAndListed) {
  HWND one = NewChild("One", 0, 77);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(g_createParam, 77);  // through the MDICREATESTRUCT
  EXPECT_EQ(GetParent(one), client_);
  EXPECT_EQ(GetWindowLong(one, GWL_EXSTYLE) & WS_EX_MDICHILD, WS_EX_MDICHILD);
  EXPECT_EQ(GetDlgCtrlID(one), static_cast<int>(kFirstChild));
  EXPECT_TRUE(IsWindowVisible(one));
  EXPECT_EQ(Active(), one);
  // Drops the messages from creating One, so the activations counted below come from creating Two
  // alone.
  childMessages_.clear();
  HWND two = NewChild("Two");
  EXPECT_EQ(GetDlgCtrlID(two), static_cast<int>(kFirstChild + 1));
  EXPECT_EQ(Active(), two);
  EXPECT_EQ(GetFocus(), two);
  // The one left gets WM_MDIACTIVATE naming both; then the new one.
  std::vector<Received> activations;
  for (const Received& r : childMessages_)
    if (r.message == WM_MDIACTIVATE) activations.push_back(r);
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(activations[0].window, one);
  EXPECT_EQ(activations[1].window, two);
  for (const Received& r : activations) {
    // Both children get the same pair, the one losing activation in wParam and the one gaining it
    // in lParam. A child learns its role by comparing its own handle with them.
    EXPECT_EQ(r.wParam, reinterpret_cast<WPARAM>(one));
    EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(two));
  }
  EXPECT_EQ(WindowMenuTexts(), (std::vector<std::string>{"&Cascade", "", "&1 One", "*&2 Two"}));

  // A click in the child below activates it.
  POINT inOne{10, 30};
  // The point must lie on One but outside Two, which was placed further along the cascade and
  // covers part of One.
  ClientToScreen(client_, &inOne);
  RECT whole;
  GetWindowRect(frame_, &whole);
  // DeliverMouse takes coordinates from the frame's outer top left corner, so the window origin is
  // subtracted from the screen position.
  win::DeliverMouse(frame_, WM_LBUTTONDOWN, inOne.x - whole.left, inOne.y - whole.top);
  win::DeliverMouse(frame_, WM_LBUTTONUP, inOne.x - whole.left, inOne.y - whole.top);
  win::DispatchPendingMessages();
  EXPECT_EQ(Active(), one);
  // Sent to the client, this message is a request with the child to activate in wParam, unlike the
  // notice the children receive.
  SendMessage(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(two), 0);
  EXPECT_EQ(Active(), two);

  // A window-menu command activates its child through DefFrameProc.
  SendMessage(frame_, WM_COMMAND, kFirstChild, 0);
  EXPECT_EQ(Active(), one);
  // WM_MDINEXT starts from the child given in wParam. With two children the next one after One is
  // Two.
  SendMessage(client_, WM_MDINEXT, reinterpret_cast<WPARAM>(one), 0);
  EXPECT_EQ(Active(), two);

  // Destroying the active child activates the other and renumbers.
  SendMessage(client_, WM_MDIDESTROY, reinterpret_cast<WPARAM>(two), 0);
  EXPECT_FALSE(IsWindow(two));
  EXPECT_EQ(Active(), one);
  EXPECT_EQ(WindowMenuTexts(), (std::vector<std::string>{"&Cascade", "", "*&1 One"}));
  // DefMDIChildProc passes the close on to the client, which destroys the child. With the last
  // child gone, the separator leaves the menu as well.
  SendMessage(one, WM_CLOSE, 0, 0);
  EXPECT_EQ(Active(), nullptr);
  EXPECT_EQ(WindowMenuTexts(), (std::vector<std::string>{"&Cascade"}));
}

TEST_F(MdiFrame, MaximisedChildFillsTheClientAndPassesItOn) {
  HWND one = NewChild("One");
  HWND two = NewChild("Two");
  SendMessage(client_, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(two), 0);
  BOOL maximized = FALSE;
  EXPECT_EQ(Active(&maximized), two);
  EXPECT_TRUE(maximized);
  EXPECT_TRUE(IsZoomed(two));
  // Its client area is the MDI client's; its frame lies outside.
  RECT area, inner;
  GetClientRect(client_, &area);
  GetClientRect(two, &inner);
  EXPECT_EQ(inner.right, area.right);
  EXPECT_EQ(inner.bottom, area.bottom);
  POINT origin{0, 0}, clientOrigin{0, 0};
  ClientToScreen(two, &origin);
  ClientToScreen(client_, &clientOrigin);
  EXPECT_EQ(origin.x, clientOrigin.x);
  EXPECT_EQ(origin.y, clientOrigin.y);
  // While a child is maximised its title is added in brackets to the frame's own.
  EXPECT_EQ(Title(frame_), "Editor - [Two]");

  // Activating another child maximises it and restores the first.
  SendMessage(client_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(one), 0);
  EXPECT_TRUE(IsZoomed(one));
  EXPECT_FALSE(IsZoomed(two));
  EXPECT_EQ(Title(frame_), "Editor - [One]");
  // A new child comes maximised too.
  HWND three = NewChild("Three");
  EXPECT_TRUE(IsZoomed(three));
  EXPECT_FALSE(IsZoomed(one));

  // The frame's WM_SIZE keeps client and maximised child filling it.
  SetWindowPos(frame_, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  RECT frameClient;
  GetClientRect(frame_, &frameClient);
  GetClientRect(client_, &area);
  GetClientRect(three, &inner);
  EXPECT_EQ(area.right, frameClient.right);
  EXPECT_EQ(inner.right, area.right);
  EXPECT_EQ(inner.bottom, area.bottom);

  // SC_RESTORE from the child's own menu restores it.
  SendMessage(three, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(three));
  EXPECT_EQ(Active(&maximized), three);
  EXPECT_FALSE(maximized);
  // The frame gets its bare title back, so the original text must have been kept apart from the
  // combined one.
  EXPECT_EQ(Title(frame_), "Editor");
  // SC_MAXIMIZE goes through the client as well.
  SendMessage(three, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(three));
}

TEST_F(MdiFrame, ControlKeysCloseAndCycleTheChildren) {
  HWND one = NewChild("One");
  HWND two = NewChild("Two");
  HWND three = NewChild("Three");
  struct Case {
    std::vector<int> held;
    WPARAM key;
    BOOL translated;
    HWND active;  // after
  };
  // The cases build on one another, so their order matters. Three is active at first; Ctrl+F6
  // wraps round to One, and Shift reverses the direction back to Three. F6 without Ctrl and F4
  // with Alt added are left untranslated and change nothing.
  const Case cases[] = {
      {{VK_CONTROL}, VK_F6, TRUE, one},  // after Three comes One
      {{VK_CONTROL, VK_SHIFT}, VK_F6, TRUE, three},
      {{}, VK_F6, FALSE, three},
      {{VK_CONTROL, VK_MENU}, VK_F4, FALSE, three},
      {{VK_CONTROL}, VK_F4, TRUE, two},  // Three is closed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key);
    win::ReleaseAllKeysForTesting();
    for (int key : c.held) win::SetKeyDownForTesting(key, true);
    // The message names Two throughout, yet the last case closes Three: the keys act on the
    // client's active child, not on the window the message was meant for.
    MSG msg{two, WM_KEYDOWN, c.key, 0, 0, {}};
    EXPECT_EQ(TranslateMDISysAccel(client_, &msg), c.translated);
    EXPECT_EQ(Active(), c.active);
  }
  // Key state outlives the test, so a Ctrl left down would change how later tests read their keys.
  win::ReleaseAllKeysForTesting();
  EXPECT_FALSE(IsWindow(three));
  EXPECT_TRUE(IsWindow(one));
}

TEST_F(MdiFrame, TileAndCascadeArrangeTheChildren) {
  HWND one = NewChild("One");
  HWND two = NewChild("Two");
  RECT area;
  GetClientRect(client_, &area);
  SendMessage(client_, WM_MDITILE, MDITILE_VERTICAL, 0);
  RECT r1, r2;
  GetWindowRect(one, &r1);
  GetWindowRect(two, &r2);
  // Vertical tiling puts the two side by side at full height. The division drops a remainder, so a
  // client 631 wide would give 315 to each.
  EXPECT_EQ(r1.right - r1.left, area.right / 2);
  EXPECT_EQ(r2.left - r1.left, area.right / 2);
  EXPECT_EQ(r1.bottom - r1.top, area.bottom);
  SendMessage(client_, WM_MDICASCADE, 0, 0);
  GetWindowRect(one, &r1);
  GetWindowRect(two, &r2);
  // Window rectangles are in screen coordinates, so positions are compared with each other. For
  // the cascade just the direction is checked, not the size of the step.
  EXPECT_GT(r2.top, r1.top);
  EXPECT_GT(r2.left, r1.left);
}
