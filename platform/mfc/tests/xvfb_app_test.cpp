// An MDI application on a real X server: its menu opened by a click, the
// command reaching the active view, and a modal dialog running its own
// loop until a click on OK.
#include <mfc/app.h>
#include <mfc/dialog.h>
#include <mfc/document.h>
#include <mfc/frame.h>
#include <mfc/module_state.h>
#include <mfc/view.h>
#include <win/kernel.h>
#include <win/modal_dialogs.h>
#include <win/testing/xvfb.h>
#include <windisplay/windisplay.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs an MDI application against an X server and operates it with real clicks. The fixture
// registers strings, a menu and a dialog template, builds the frame and opens one document; a test
// then clicks the File menu. While the menu is open, WM_ENTERIDLE reaches CAppFrame, which calls
// the fixture's function to click the item, and the command ends in CAppView, which adds to
// g_events. For the dialog, a timer clicks OK from inside the modal loop. The file-level pointers
// link these callbacks to the running fixture.
constexpr UINT kFrameResource = 401, kDocResource = 402, kConfirmDialog = 403;
constexpr UINT ID_SAY = 40011, ID_CONFIRM = 40012;

// Uses its own address to find the module this code belongs to; the resources are registered and
// looked up under that module.
HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

std::vector<std::string> g_events;
// Set as the last step of SetUp and cleared first in TearDown, so idle messages outside that span
// do nothing.
std::function<void(HWND)>* g_onMenuIdle = nullptr;
// Non-null means that the click on OK is still due.
win::testing::XvfbServer* g_server = nullptr;

class CAppDoc : public CDocument {
  DECLARE_DYNCREATE(CAppDoc)
};
IMPLEMENT_DYNCREATE(CAppDoc, CDocument)

// Clicks OK of the confirm dialog once the X server shows it.
void ClickOkWhenShown(HWND, UINT, UINT_PTR, DWORD) {
  // Runs on every timer tick and returns without effect until the dialog exists and is shown, so
  // an early tick is simply retried by the next.
  const HWND dialog = ::FindWindow(nullptr, "Confirm");
  if (!dialog || !win::X11WindowShown(dialog) || !g_server) return;
  RECT ok;
  ::GetWindowRect(::GetDlgItem(dialog, IDOK), &ok);
  // The rectangle is in screen coordinates and Click takes client ones, so the centre is converted
  // first.
  POINT at{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2};
  ::ScreenToClient(dialog, &at);
  g_server->Click(dialog, at.x, at.y);
  g_server = nullptr;  // one click
}

class CAppView : public CView {
  DECLARE_DYNCREATE(CAppView)
 public:
  void OnDraw(CDC*) override {}

 protected:
  void OnSay() { g_events.push_back("view: say"); }
  void OnConfirm() {
    CDialog dialog(kConfirmDialog, GetParentFrame());
    // The timer must be set before DoModal, which does not return until the dialog ends; its ticks
    // are delivered by the dialog's own loop.
    const UINT_PTR timer = SetTimer(7, 50, &ClickOkWhenShown);
    const int result = dialog.DoModal();
    KillTimer(timer);
    // IDOK is 1, so a click on OK gives "dialog: 1".
    g_events.push_back("dialog: " + std::to_string(result));
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CAppView, CView)
BEGIN_MESSAGE_MAP(CAppView, CView)
ON_COMMAND(ID_SAY, OnSay)
ON_COMMAND(ID_CONFIRM, OnConfirm)
END_MESSAGE_MAP()

class CAppFrame : public CMDIFrameWnd {
 protected:
  LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam) {
    // For MSGF_MENU lParam holds the handle of the menu's window, which is passed on as the popup.
    if (wParam == MSGF_MENU && g_onMenuIdle) (*g_onMenuIdle)(reinterpret_cast<HWND>(lParam));
    return Default();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAppFrame, CMDIFrameWnd)
ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
END_MESSAGE_MAP()

class XvfbApplication : public win::testing::XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    g_events.clear();
    AfxSetResourceHandle(TestModule());
    // The document string is a list of fields separated by line breaks: an empty window title,
    // then the document name and the name for new files.
    static const win::StringEntry strings[] = {{kFrameResource, "Workbench"},
                                               {kDocResource, "\nSheet\nSheet"}};
    win::RegisterStrings(TestModule(), strings);
    // The order counts: ChooseFromFileMenu picks by position, with Say at 0 and Confirm at 1.
    win::MenuItemTemplate file{
        "&File", 0, MF_POPUP, {{"&Say", ID_SAY, MF_STRING, {}}, {"&Confirm...", ID_CONFIRM, MF_STRING, {}}}};
    win::RegisterMenus(TestModule(), {{MAKEINTRESOURCE(kFrameResource), {file}}});
    win::DialogTemplate confirm;
    confirm.name = MAKEINTRESOURCE(kConfirmDialog);
    confirm.caption = "Confirm";
    confirm.cx = 120;
    confirm.cy = 40;
    confirm.controls = {{"Button", IDOK, "OK", 40, 12, 40, 14, WS_VISIBLE | BS_DEFPUSHBUTTON}};
    win::RegisterDialogTemplates(TestModule(), {confirm});
    previous_dialog_hook_ = win::SetModalDialogHook(nullptr, nullptr);  // the dialog runs its own loop
    ASSERT_TRUE(server().ShowWindowsHere());
    frame_ = new CAppFrame;
    ASSERT_TRUE(frame_->LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app_.m_pMainWnd = frame_;
    frame_->MoveWindow(40, 40, 480, 360);
    app_.AddDocTemplate(new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(CAppDoc),
                                              RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CAppView)));
    // With a single template registered, a new document opens without asking for its type.
    app_.OnFileNew();
    ASSERT_TRUE(WaitUntilShown(frame_->m_hWnd));
    g_onMenuIdle = &on_menu_idle_;
  }
  void TearDown() override {
    g_onMenuIdle = nullptr;
    g_server = nullptr;
    // The main window is still null if SetUp stopped before the frame was made.
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    win::SetModalDialogHook(previous_dialog_hook_, nullptr);
    XvfbTest::TearDown();
  }
  void ClickScreenRect(HWND window, RECT r) {
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ScreenToClient(window, &at);
    server().Click(window, at.x, at.y);
  }
  // Opens the File menu with a click and clicks its item `position`.
  void ChooseFromFileMenu(int position) {
    const HMENU bar = ::GetMenu(frame_->m_hWnd);
    const HMENU file = ::GetSubMenu(bar, 0);
    clicked_ = false;
    // Runs later, from the message loop, when this method has already returned; hence the copies
    // of file and position and the member that holds the function.
    on_menu_idle_ = [this, file, position](HWND popup) {
      RECT item;
      // Idle messages repeat and may name the frame itself before a popup is open. The click waits
      // for a popup that the X server shows and whose item has a rectangle.
      if (clicked_ || popup == frame_->m_hWnd || !win::X11WindowShown(popup) ||
          !::GetMenuItemRect(frame_->m_hWnd, file, position, &item))
        return;
      // Set before the click so that further idle messages do not click again.
      clicked_ = true;
      ClickScreenRect(frame_->m_hWnd, item);
    };
    RECT title;
    ASSERT_TRUE(::GetMenuItemRect(frame_->m_hWnd, bar, 0, &title));
    ClickScreenRect(frame_->m_hWnd, title);
  }

  CWinApp app_{"Workbench"};
  CAppFrame* frame_ = nullptr;
  std::function<void(HWND)> on_menu_idle_;
  bool clicked_ = false;
  win::ModalDialogHook previous_dialog_hook_ = nullptr;
};

TEST_F(XvfbApplication, AMenuClickReachesTheActiveView) {
  ChooseFromFileMenu(0);
  EXPECT_TRUE(win::testing::PumpMessagesUntil([] { return !g_events.empty(); }));
  EXPECT_EQ(g_events, std::vector<std::string>{"view: say"});
}

TEST_F(XvfbApplication, AModalDialogRunsItsLoopUntilOkIsClicked) {
  g_server = &server();
  ChooseFromFileMenu(1);
  // The event is added after DoModal returns, so the condition becomes true once the dialog has
  // closed.
  EXPECT_TRUE(win::testing::PumpMessagesUntil([] { return !g_events.empty(); }, 10000));
  EXPECT_EQ(g_events, std::vector<std::string>{"dialog: 1"});
}

}  // namespace
