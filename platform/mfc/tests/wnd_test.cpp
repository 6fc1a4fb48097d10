// CWnd: handler arguments through message maps, chained maps, creation,
// subclassing, handle maps, command routing and update states.
#include <gtest/gtest.h>
#include <mfc/exceptions.h>
#include <mfc/module_state.h>
#include <mfc/wnd.h>

#include <string>
#include <vector>

namespace {

// Drives small CWnd classes with messages and commands, and compares the lines their handlers
// write to one shared log with the expected ones. CProbeWnd inherits the size handler from
// CBaseWnd's map and adds its own entries, while CDefaultingWnd takes over a window that already
// has a procedure. SendMessage returns after the handler has run, so the log can be read straight
// after it. The log outlives a single test, so the fixture empties it first, and tests empty it
// again after creation to drop the line OnCreate wrote.
std::vector<std::string> g_log;

void Log(const std::string& line) { g_log.push_back(line); }

// Zero until SetUp registers the message. CProbeWnd's map names this variable because the number
// is known at run time and cannot be a constant.
UINT g_ping_message = 0;

class CBaseWnd : public CWnd {
 protected:
  void OnSize(UINT type, int cx, int cy) {
    Log("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

class CProbeWnd : public CBaseWnd {
 public:
  bool refuse_creation = false;
  bool deleted_after_destroy = false;
  // Points to a bool of the test, which must outlive the window since PostNcDestroy writes through
  // it.
  bool* destroyed_flag = nullptr;

 protected:
  // Returning -1 makes the creation fail, 0 lets it go on. A null window name is logged as empty
  // text.
  int OnCreate(LPCREATESTRUCT cs) {
    Log(std::string("create ") + (cs->lpszName ? cs->lpszName : ""));
    return refuse_creation ? -1 : 0;
  }
  void OnLButtonDown(UINT flags, CPoint p) {
    Log("down " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) {
    Log("key " + std::to_string(ch) + " " + std::to_string(repeat) + " " + std::to_string(flags));
  }
  void OnSetFocus(CWnd* old) { Log(std::string("focus from ") + (old ? "window" : "none")); }
  void OnTimer(UINT_PTR id) {
    // Timer 99 throws instead of logging, which gives the tests a handler that fails on demand.
    if (id == 99) AfxThrowFileException(CFileException::diskFull);
    Log("timer " + std::to_string(id));
  }
  // Weighting wParam by 100 shows up swapped or lost arguments: 3 and 4 give 304, swapped they
  // would give 403.
  LRESULT OnCustom(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w * 100 + l); }
  LRESULT OnPing(WPARAM w, LPARAM) { return static_cast<LRESULT>(w + 1); }
  void OnSave() { Log("save"); }
  void OnRange(UINT id) { Log("range " + std::to_string(id)); }
  void OnClicked() { Log("clicked"); }
  void OnUpdateSave(CCmdUI* ui) {
    ui->Enable(FALSE);
    ui->SetCheck(1);
    ui->SetText("Save now");
  }
  // Records the call and does not delete the object, because the tests keep their windows on the
  // stack.
  void PostNcDestroy() override {
    if (destroyed_flag) *destroyed_flag = true;
  }
  DECLARE_MESSAGE_MAP()
};

constexpr UINT WM_CUSTOM = WM_USER + 5;

BEGIN_MESSAGE_MAP(CProbeWnd, CBaseWnd)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_TIMER()
ON_MESSAGE(WM_CUSTOM, OnCustom)
ON_REGISTERED_MESSAGE(g_ping_message, OnPing)
ON_COMMAND(100, OnSave)
ON_UPDATE_COMMAND_UI(100, OnUpdateSave)
ON_COMMAND_RANGE(200, 210, OnRange)
ON_BN_CLICKED(300, OnClicked)
END_MESSAGE_MAP()

class CWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_ping_message = RegisterWindowMessage("winmfc-test-ping");
  }
  // Drops the temporary CWnd objects, which a running application does at idle time, so that none
  // is carried into the next test.
  void TearDown() override { AfxDeleteTempMaps(); }

  // Creates the window for real, so OnCreate has run and logged its line by the time this returns.
  // The answer is false if OnCreate refused.
  bool Make(CProbeWnd& w, LPCSTR name = "probe") {
    return w.CreateEx(0, AfxRegisterWndClass(0), name, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr);
  }
};

TEST_F(CWndTest, HandlersReceiveTheirArgumentsUnpacked) {
  CProbeWnd w;
  ASSERT_TRUE(Make(w));
  EXPECT_EQ(g_log.front(), "create probe");
  g_log.clear();
  w.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480));  // handled by the base class's map
  // MK_LBUTTON (1) and MK_SHIFT (4) make 5. The x of -3 travels as the word 0xFFFD and must be
  // sign-extended, or it would arrive as 65533.
  w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(static_cast<WORD>(-3), 7));
  // The low word of lParam, 3, is the repeat count and the high word, 0x1E, arrives as flags 30;
  // 'A' is 65.
  w.SendMessage(WM_KEYDOWN, 'A', 0x001E0003);
  w.SendMessage(WM_TIMER, 42, 0);
  EXPECT_EQ(w.SendMessage(WM_CUSTOM, 3, 4), 304);
  EXPECT_EQ(w.SendMessage(g_ping_message, 41, 0), 42);
  const std::vector<std::string> expected = {"size 2 640x480", "down 5 -3,7", "key 65 3 30", "timer 42"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(CWndTest, AnExceptionInAHandlerStopsAtTheWindowProcedure) {
  CProbeWnd w;
  ASSERT_TRUE(Make(w));
  // The exception does not come out of SendMessage; the caller gets 0 as the answer.
  EXPECT_EQ(w.SendMessage(WM_TIMER, 99, 0), 0);
  EXPECT_EQ(w.SendMessage(WM_CUSTOM, 1, 1), 101);  // the window goes on working
}

TEST_F(CWndTest, CreateAnswerMinusOneRefusesTheWindow) {
  CProbeWnd w;
  w.refuse_creation = true;
  EXPECT_FALSE(Make(w));
  EXPECT_EQ(w.m_hWnd, nullptr);
}

TEST_F(CWndTest, DestroyingCallsPostNcDestroyAndLetsTheHandleGo) {
  bool destroyed = false;
  CProbeWnd w;
  w.destroyed_flag = &destroyed;
  ASSERT_TRUE(Make(w));
  // Kept aside because m_hWnd is null after the destruction, while the map lookup below still
  // needs the old value.
  const HWND hWnd = w.m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &w);
  EXPECT_TRUE(w.DestroyWindow());
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(w.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST_F(CWndTest, ForeignHandlesGetTemporaryObjects) {
  const HWND plain = CreateWindow(AfxRegisterWndClass(0), "plain", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  CWnd* temp = CWnd::FromHandle(plain);
  EXPECT_EQ(CWnd::FromHandle(plain), temp);  // the same object until idle time
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  CString text;
  temp->GetWindowText(text);
  EXPECT_EQ(text, "plain");
  // From here on temp must not be used, as its object is gone.
  AfxDeleteTempMaps();
  CWnd owner;
  ASSERT_TRUE(owner.Attach(plain));
  // Attaching enters the object in the permanent map, and FromHandle then gives it in place of a
  // temporary one.
  EXPECT_EQ(CWnd::FromHandle(plain), &owner);
  // Detaching parts the object from the window without destroying it, so the window is still there
  // for DestroyWindow.
  EXPECT_EQ(owner.Detach(), plain);
  DestroyWindow(plain);
}

LRESULT CountingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The answer 7 and the line "original down" mark messages that reached this procedure.
  if (message == WM_CUSTOM) return 7;
  if (message == WM_LBUTTONDOWN) Log("original down");
  return DefWindowProc(hWnd, message, wParam, lParam);
}

class CDefaultingWnd : public CWnd {
 protected:
  void OnLButtonDown(UINT, CPoint) {
    Log("object down");
    // Hands the message being handled on to the procedure the window had before, which is why
    // "original down" follows "object down" in the log.
    Default();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDefaultingWnd, CWnd)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(CWndTest, SubclassingRoutesThroughTheMapAndDefaultReachesTheOldProcedure) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.lpszClassName = "winmfc-test-counting";
  ASSERT_NE(RegisterClass(&wc), 0);
  const HWND hWnd = CreateWindow("winmfc-test-counting", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
  CDefaultingWnd w;
  ASSERT_TRUE(w.SubclassWindow(hWnd));
  SendMessage(hWnd, WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(SendMessage(hWnd, WM_CUSTOM, 0, 0), 7);  // not in the map: the old procedure answers
  const std::vector<std::string> expected = {"object down", "original down"};
  EXPECT_EQ(g_log, expected);
  EXPECT_EQ(w.UnsubclassWindow(), hWnd);
  g_log.clear();
  SendMessage(hWnd, WM_LBUTTONDOWN, 0, 0);
  // After unsubclassing, the old procedure gets the click directly and the object logs nothing.
  EXPECT_EQ(g_log, std::vector<std::string>{"original down"});
  DestroyWindow(hWnd);
}

TEST_F(CWndTest, CommandsReachTheirHandlersByIdRangeAndNotification) {
  CProbeWnd w;
  ASSERT_TRUE(Make(w));
  // For a child window the menu argument carries the control id, here 300.
  const HWND button = CreateWindow(AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 5, 5, w.m_hWnd,
                                   reinterpret_cast<HMENU>(300), nullptr, nullptr);
  g_log.clear();
  w.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
  w.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0), 0);
  w.SendMessage(WM_COMMAND, MAKEWPARAM(211, 0), 0);  // outside the range
  w.SendMessage(WM_COMMAND, MAKEWPARAM(300, 0), reinterpret_cast<LPARAM>(button));
  // BN_CLICKED is 0, so the same button with notification code 1 finds no handler and logs
  // nothing.
  w.SendMessage(WM_COMMAND, MAKEWPARAM(300, 1), reinterpret_cast<LPARAM>(button));  // another code
  const std::vector<std::string> expected = {"save", "range 205", "clicked"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(CWndTest, UpdateHandlersGiveTheCommandState) {
  CProbeWnd w;
  // The window is not created here: the state comes from the message map, which needs no handle.
  const CCmdUIState save = AfxQueryCommandState(&w, 100);
  EXPECT_TRUE(save.handled);
  EXPECT_FALSE(save.enabled);
  EXPECT_EQ(save.checked, 1);
  EXPECT_TRUE(save.textSet);
  EXPECT_STREQ(save.text, "Save now");
  // 205 has a command handler through the range but no update handler, so it counts as not handled
  // and stays enabled.
  const CCmdUIState other = AfxQueryCommandState(&w, 205);
  EXPECT_FALSE(other.handled);
  EXPECT_TRUE(other.enabled);
}

TEST_F(CWndTest, RegisteredClassesAreOnePerArgumentSet) {
  LPCSTR a = AfxRegisterWndClass(CS_DBLCLKS);
  LPCSTR b = AfxRegisterWndClass(CS_DBLCLKS);
  LPCSTR c = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_IBEAM));
  // Compares the pointers, so equal arguments must give the very same name string and not just
  // equal text.
  EXPECT_EQ(a, b);
  EXPECT_STRNE(a, c);
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(AfxGetInstanceHandle(), c, &wc));
  EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, IDC_IBEAM));
}

}  // namespace
