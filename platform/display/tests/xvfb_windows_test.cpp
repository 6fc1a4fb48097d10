// The windows part on a real X server: a menu chosen with the mouse, the
// system menu opened with Alt+Space, the clipboard's text read by a second
// X client (and its text read back), and a message box closed by a click.
#include <win/display.h>
#include <win/kernel.h>
#include <win/testing/xvfb.h>
#include <windisplay/windisplay.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, Bool) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Command ids of the menu items; the chosen one comes back as the wParam of WM_COMMAND.
constexpr UINT kOpen = 101, kExit = 102;

// The window is kept too, because the clipboard test has to know that the owner itself was told.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen>* g_seen = nullptr;
// Script called from inside the menu's own message loop, at a time when the test body is waiting
// for that loop to end.
std::function<void(HWND popup)>* g_onMenuIdle = nullptr;

// WM_ENTERIDLE also comes from dialogs, so the script runs just for menus, whose message carries
// the menu's window in lParam.
LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_seen) g_seen->push_back({window, message, wParam, lParam});
  if (message == WM_ENTERIDLE && wParam == MSGF_MENU && g_onMenuIdle)
    (*g_onMenuIdle)(reinterpret_cast<HWND>(lParam));
  return DefWindowProc(window, message, wParam, lParam);
}

class XvfbWindows : public win::testing::XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = "XVFBFRAME";
    RegisterClass(&wc);
    g_seen = &seen_;
    g_onMenuIdle = &onMenuIdle_;
  }
  void TearDown() override {
    // Both globals point into the fixture and are cleared before the base class takes down the
    // rest.
    g_seen = nullptr;
    g_onMenuIdle = nullptr;
    XvfbTest::TearDown();
  }
  HWND Frame(HMENU menu) {
    return CreateWindow("XVFBFRAME", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 400, 300, nullptr,
                        menu, nullptr, nullptr);
  }
  // Keeps the order and the repeats, so comparing the result with a one-element vector also checks
  // that the message came once.
  std::vector<WPARAM> Of(UINT message) const {
    std::vector<WPARAM> out;
    for (const Seen& s : seen_)
      if (s.message == message) out.push_back(s.wParam);
    return out;
  }
  // A menu loop gets WM_ENTERIDLE again at each tick of this timer, so that
  // the script sees pop-ups once the server shows them; after five seconds
  // the script gives up and closes the menu.
  void TickDuringMenus(HWND frame) {
    SetTimer(frame, 1, 50, nullptr);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  }
  bool GiveUp(HWND frame) {
    if (std::chrono::steady_clock::now() < deadline_) return false;
    ADD_FAILURE() << "the menu script did not finish";
    // Sent twice because one Escape closes an open pop-up and the next leaves the menu bar.
    // Without this the modal loop would keep the test waiting.
    win::DeliverKey(frame, VK_ESCAPE, true, 0);
    win::DeliverKey(frame, VK_ESCAPE, true, 0);
    return true;
  }
  // Clicks the centre of a screen rectangle of the layer.
  void ClickScreenRect(HWND window, RECT r) {
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // Click takes client coordinates. A point on the menu bar gets a negative y here, since the
    // bar lies above the client area.
    ScreenToClient(window, &at);
    server().Click(window, at.x, at.y);
  }

  std::vector<Seen> seen_;
  std::function<void(HWND)> onMenuIdle_;
  std::chrono::steady_clock::time_point deadline_;
};

TEST_F(XvfbWindows, MenuChosenWithTheMouse) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, kOpen, "&Open...");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  AppendMenu(file, MF_STRING, kExit, "E&xit");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  HWND frame = Frame(bar);
  ASSERT_TRUE(WaitUntilShown(frame));
  // The X window shows the menu bar above the client area.
  XWindowAttributes attributes;
  XGetWindowAttributes(server().client(), static_cast<Window>(win::X11WindowOf(frame)), &attributes);
  RECT client;
  GetClientRect(frame, &client);
  EXPECT_EQ(attributes.height, client.bottom + win::MenuBarHeight(frame));

  bool clicked = false;
  TickDuringMenus(frame);
  // Runs at each idle tick. The flag makes it click once, while later ticks may still come before
  // the menu closes.
  onMenuIdle_ = [&](HWND popup) {
    RECT item;
    if (!clicked && GiveUp(frame)) return;
    // The frame itself as the window means that no pop-up is open yet. The pop-up must also be
    // visible on the server, or the click would reach the window beneath it. Position 2 is Exit,
    // as the separator counts as 1.
    if (clicked || popup == frame || !win::X11WindowShown(popup) || !GetMenuItemRect(frame, file, 2, &item))
      return;
    clicked = true;
    ClickScreenRect(frame, item);
  };
  RECT title;
  ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &title));
  // This click opens the menu once the messages run, so the loop and the script take place inside
  // the wait below.
  ClickScreenRect(frame, title);
  EXPECT_TRUE(win::testing::PumpMessagesUntil([&] { return !Of(WM_COMMAND).empty(); }));
  EXPECT_TRUE(clicked);
  // Exactly one command, and not that of Open.
  EXPECT_EQ(Of(WM_COMMAND), std::vector<WPARAM>{kExit});
  EXPECT_EQ(Of(WM_INITMENUPOPUP), std::vector<WPARAM>{reinterpret_cast<WPARAM>(file)});
  DestroyWindow(frame);
}

TEST_F(XvfbWindows, AltSpaceOpensTheSystemMenu) {
  HWND frame = Frame(nullptr);
  // FALSE asks for the window's own changeable copy. The loop below deletes position 5 again and
  // again, as later items move up, until five are left.
  HMENU system = GetSystemMenu(frame, FALSE);
  while (GetMenuItemCount(system) > 5) DeleteMenu(system, 5, MF_BYPOSITION);
  AppendMenu(system, MF_SEPARATOR, 0, nullptr);
  // Items added to the system menu report through WM_SYSCOMMAND; the id lies below 0xF000, where
  // the system's own commands begin.
  AppendMenu(system, MF_STRING, 32782, "Save &log...");
  ASSERT_TRUE(WaitUntilShown(frame));
  SetFocus(frame);
  server().Focus(frame);
  int step = 0;
  TickDuringMenus(frame);
  onMenuIdle_ = [&](HWND popup) {
    if (step == 0 && GiveUp(frame)) return;
    // The letter is sent once, and not before the server shows the pop-up.
    if (popup == frame || !win::X11WindowShown(popup) || step > 0) return;
    step = 1;
    server().Keys({XK_l});  // the mnemonic of Save log...
  };
  server().Keys({XK_Alt_L, XK_space});
  EXPECT_TRUE(win::testing::PumpMessagesUntil([&] {
    // Opening the menu sends a WM_SYSCOMMAND of its own, so the list is searched and not compared
    // as a whole.
    for (WPARAM w : Of(WM_SYSCOMMAND))
      if (w == 32782) return true;
    return false;
  }));
  // Confirms that the script saw the pop-up and sent the letter.
  EXPECT_EQ(step, 1);
  DestroyWindow(frame);
}

// A second client reads CLIPBOARD as a target, waiting for the answer while
// this process runs its messages.
std::string ReadSelection(Display* reader, Window into, const char* target) {
  const Atom clipboard = XInternAtom(reader, "CLIPBOARD", False);
  const Atom wanted = XInternAtom(reader, target, False);
  const Atom property = XInternAtom(reader, "READ_BACK", False);
  XConvertSelection(reader, clipboard, wanted, property, into, CurrentTime);
  XFlush(reader);
  XEvent event{};
  // The answer comes from this same thread through its message handling, so a blocking wait for
  // the event would not end.
  const bool answered = win::testing::PumpMessagesUntil(
      [&] { return XCheckTypedWindowEvent(reader, into, SelectionNotify, &event) == True; });
  // One marker stands for both no answer and a refusal, and keeps them apart from an empty
  // selection.
  if (!answered || event.xselection.property == None) return "<none>";
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // The limit counts 32-bit units, so up to 4 MiB are read, and True removes the property for the
  // next call.
  XGetWindowProperty(reader, into, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                     &after, &data);
  std::string out;
  if (type == XA_ATOM) {
    // Joins the names in the order offered, so the result can be compared with a plain string.
    for (unsigned long i = 0; i < count; ++i) {
      char* name = XGetAtomName(reader, reinterpret_cast<Atom*>(data)[i]);
      out += std::string(out.empty() ? "" : " ") + name;
      XFree(name);
    }
  } else if (data) {
    // Copies by count and not up to a zero byte, so the closing zero of a block is kept and can be
    // compared.
    out.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data) XFree(data);
  return out;
}

TEST_F(XvfbWindows, ClipboardTextIsTheSelectionOfOtherClients) {
  HWND owner = Frame(nullptr);
  ASSERT_TRUE(WaitUntilShown(owner));
  const char text[] = "caf\xE9 100,200";
  // The size includes the closing zero, which CF_TEXT requires.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof text);
  std::memcpy(GlobalLock(block), text, sizeof text);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(owner));
  ASSERT_TRUE(EmptyClipboard());
  // From here on the clipboard owns the block. The test does not free it and later uses its size
  // to see that the clipboard did.
  ASSERT_EQ(SetClipboardData(CF_TEXT, block), block);
  const UINT graphic = RegisterClipboardFormat("CF_TEST_GRAPHIC_FORMAT");
  const char record[] = "100,200,500,500";
  HGLOBAL own = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof record);
  std::memcpy(GlobalLock(own), record, sizeof record);
  GlobalUnlock(own);
  ASSERT_EQ(SetClipboardData(graphic, own), own);
  ASSERT_TRUE(CloseClipboard());

  Display* reader = server().client();
  const Window into = XCreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 1, 1, 0, 0, 0);
  EXPECT_EQ(ReadSelection(reader, into, "STRING"), text);  // bytes unchanged
  // The Latin-1 byte 0xE9 has to become the two bytes C3 A9.
  EXPECT_EQ(ReadSelection(reader, into, "UTF8_STRING"), "caf\xC3\xA9 100,200");
  // The order is that in which AnswerSelectionRequest builds its list: TARGETS, the text targets,
  // then the registered names.
  EXPECT_EQ(ReadSelection(reader, into, "TARGETS"), "TARGETS STRING UTF8_STRING TEXT CF_TEST_GRAPHIC_FORMAT");
  // A registered format travels as the target of its name, block and all.
  EXPECT_EQ(ReadSelection(reader, into, "CF_TEST_GRAPHIC_FORMAT"), std::string(record, sizeof record));

  // Another client takes the selection: this clipboard lets its handles go
  // and reads that client's text.
  std::atomic<bool> stop{false}, owning{false};
  // A thread with its own connection is needed because the main thread waits inside
  // GetClipboardData while this one answers. In here `own` is that connection and hides the memory
  // block of the same name.
  std::thread other([&] {
    Display* own = XOpenDisplay(server().name().c_str());
    const Window w = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(own, "CLIPBOARD", False);
    XSetSelectionOwner(own, clipboard, w, CurrentTime);
    // Waits until the server has handled the change of owner, so that the flag is not raised too
    // early.
    XSync(own, False);
    owning = true;
    const std::string theirs = "from \xB5 another client";
    const std::string theirGraphic = "7,8,9,10";
    const Atom graphicAtom = XInternAtom(own, "CF_TEST_GRAPHIC_FORMAT", False);
    const Atom targets[] = {XInternAtom(own, "TARGETS", False), XA_STRING, graphicAtom};
    while (!stop) {
      XEvent event;
      // Polls, because a blocking XNextEvent would not notice that the test wants the thread to
      // stop.
      if (!XPending(own)) {
        usleep(2000);
        continue;
      }
      XNextEvent(own, &event);
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& r = event.xselectionrequest;
      XSelectionEvent reply{};
      reply.type = SelectionNotify;
      reply.requestor = r.requestor;
      reply.selection = r.selection;
      reply.target = r.target;
      reply.time = r.time;
      reply.property = r.property;
      if (r.target == targets[0]) {
        XChangeProperty(own, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 3);
      } else {
        // A target other than TARGETS and the graphic format is answered with the text. Both
        // answers are sent by their length, without a closing zero.
        const std::string& bytes = r.target == graphicAtom ? theirGraphic : theirs;
        XChangeProperty(own, r.requestor, r.property, r.target == graphicAtom ? graphicAtom : XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
      }
      XSendEvent(own, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
      XFlush(own);
    }
    XCloseDisplay(own);
  });
  while (!owning) usleep(1000);
  // Running the messages delivers the SelectionClear, upon which the clipboard drops its contents
  // and tells the owner.
  EXPECT_TRUE(win::testing::PumpMessagesUntil([&] {
    for (const Seen& s : seen_)
      if (s.message == WM_DESTROYCLIPBOARD && s.window == owner) return true;
    return false;
  }));
  EXPECT_EQ(GlobalSize(block), 0u);  // freed
  EXPECT_EQ(GlobalSize(own), 0u);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(graphic));
  // This name is missing from the other client's TARGETS list.
  EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("CF_NOT_OFFERED")));
  ASSERT_TRUE(OpenClipboard(owner));
  HANDLE read = GetClipboardData(CF_TEXT);
  ASSERT_NE(read, nullptr);
  // The other client sent no closing zero, so the comparison also shows that the text handed out
  // is terminated.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(read))), "from \xB5 another client");
  GlobalUnlock(static_cast<HGLOBAL>(read));
  HGLOBAL theirs = static_cast<HGLOBAL>(GetClipboardData(graphic));
  ASSERT_NE(theirs, nullptr);
  // A registered format must come back with its exact size, here 8 bytes with nothing added.
  EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(theirs)), GlobalSize(theirs)), "7,8,9,10");
  GlobalUnlock(theirs);
  CloseClipboard();
  // The thread's loop ends on this flag, so it must be set before the join.
  stop = true;
  other.join();
  XDestroyWindow(reader, into);
  DestroyWindow(owner);
}

// The timer callback is a plain function without access to the fixture, so the server reaches it
// through this pointer, which is set while the message box test needs it.
win::testing::XvfbServer* g_server = nullptr;

// Counts timer ticks: 250 of them at 20 milliseconds make the five seconds.
int g_attempts = 0;

// Clicks No of the shown message box, once; closes it with a failure when
// it does not show within five seconds.
void ClickNoWhenShown(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = FindWindow(nullptr, "Remove");
  if (++g_attempts > 250) {
    ADD_FAILURE() << "the message box did not show";
    KillTimer(nullptr, id);
    // Answers Yes, which ends the modal call and makes the test fail on the answer instead of
    // hanging.
    if (box) PostMessage(box, WM_COMMAND, IDYES, 0);
    return;
  }
  // The timer keeps running, so the next tick looks again.
  if (!box || !win::X11WindowShown(box)) return;
  HWND no = GetDlgItem(box, IDNO);
  RECT r;
  GetClientRect(no, &r);
  // Stopped before the click, so that no later tick clicks again.
  KillTimer(nullptr, id);
  g_server->Click(no, r.right / 2, r.bottom / 2);
}

TEST_F(XvfbWindows, RealMessageBoxClosedByAClick) {
  HWND owner = Frame(nullptr);
  ASSERT_TRUE(WaitUntilShown(owner));
  // With the hook cleared the real message box opens; the previous hook is put back afterwards.
  win::MessageBoxHook previous = win::SetMessageBoxHook(nullptr, nullptr);
  g_server = &server();
  // MessageBox does not return until it is answered, so the click has to come from a timer that
  // its own message loop runs.
  SetTimer(nullptr, 0, 20, ClickNoWhenShown);
  const int answer =
      MessageBox(owner, "Remove the database?\r\nIts data is lost.", "Remove", MB_YESNO | MB_ICONQUESTION);
  win::SetMessageBoxHook(previous, nullptr);
  g_server = nullptr;
  EXPECT_EQ(answer, IDNO);
  // The owner is disabled while the modal box is open and must accept input again afterwards.
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(FindWindow(nullptr, "Remove"), nullptr);
  DestroyWindow(owner);
}

}  // namespace
