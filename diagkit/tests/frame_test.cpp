// CGrFrm: its window class and icon, the view kept over its client area,
// the drawing cache rebuilt while a print preview is resized, and the
// valid rectangles it answers; the application's print set-up.
#include <gdikit/gdi_cache.h>
#include <win/commdlg.h>
#include <win/testing/scripted_dialogs.h>

#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {

// The host classes of every shell test.
IMPLEMENT_DYNCREATE(HostDocument, CGrBaseDoc)
IMPLEMENT_DYNCREATE(HostView, CView)
IMPLEMENT_DYNCREATE(HostMainFrame, CMDIFrameWnd)

namespace {

using FrameTest = HostTest;

// GetClientRect answers in the window's own client coordinates, so left and top are 0 and two
// results are equal exactly when the two client areas have the same size, wherever the windows
// stand.
RECT ClientOf(CWnd* window) {
  RECT r{};
  ::GetClientRect(window->GetSafeHwnd(), &r);
  return r;
}

// The buffer starts zeroed, so a failed GetClassName gives an empty string instead of stray bytes.
std::string ClassOf(CWnd* window) {
  char name[128] = {};
  ::GetClassName(window->GetSafeHwnd(), name, sizeof name);
  return name;
}

TEST_F(FrameTest, AfterSizingTheViewCoversExactlyTheClientArea) {
  HostView* view = Open();
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CGrFrm)));
  // A bordered view needs a window rectangle larger than the client area.
  view->ModifyStyle(0, WS_BORDER);
  // The sizes first grow and then shrink, so the view has to follow the frame in both directions.
  for (SIZE size : {SIZE{300, 200}, SIZE{420, 310}, SIZE{180, 120}}) {
    frame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    Drain();
    const RECT outer = ClientOf(frame);
    EXPECT_EQ(ClientOf(view), outer) << size.cx << " x " << size.cy;
    RECT placed{};
    ::GetWindowRect(view->GetSafeHwnd(), &placed);
    // GetWindowRect gives screen coordinates, hence the difference for the width. It must exceed
    // the frame's client width, because the view's border has to lie outside the area that its
    // client part fills.
    EXPECT_GT(placed.right - placed.left, outer.right);
  }
}

TEST_F(FrameTest, SizingDuringAPrintPreviewRebuildsTheDrawingCache) {
  const std::string out = (home_ / "preview.pdf").string();
  WriteProfileString("devices", kHostPrinter, ("pdf," + out).c_str());
  // The default printer is given as name, driver and port, which must agree with the entry under
  // "devices" above.
  WriteProfileString("windows", "device", (std::string(kHostPrinter) + ",pdf," + out).c_str());
  HostView* view = Open();
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  char face[] = "Arial";
  HFONT* slot = GetGDIFont(face, 12, 0, 0, 0, 0);
  // The cache hands out a pointer to its slot, and a rebuild replaces the handle inside that slot.
  // The handle is therefore copied here, while the slot pointer is kept and read again after each
  // series of sizings.
  const HFONT before = *slot;
  // Outside a preview the cache stays as it is, however often the frame is sized.
  for (int i = 0; i < 8; ++i) frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200 + i, 150));
  // Eight sizings would be two rounds of four rebuilds, enough to replace the font twice if sizing
  // outside a preview counted.
  EXPECT_EQ(*slot, before);
  AfxShowPrintPreview(view);
  ASSERT_TRUE(frame->IsInPreview());
  // The cache re-creates its fonts every fourth rebuild.
  for (int i = 0; i < 4; ++i) frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200 + i, 150));
  // Four rebuilds in a row include a fourth one wherever the cache's count stood before, so the
  // test needs no known starting count.
  EXPECT_NE(*slot, before);
}

TEST_F(FrameTest, NcCalcSizeKeepsThePictureAwayFromTheScrollBars) {
  HostView* view = Open();
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  ExpectPictureKeptAwayFromScrollBars(frame);
}

TEST_F(FrameTest, SetIconMakesTheNextFrameRegisterAClassWithThatIcon) {
  // The icon has to be set before a frame is opened, since it decides the window class the frame
  // is created with.
  CGrFrm::SetIcon(kDefaultFrameIcon);
  CFrameWnd* first = Open()->GetParentFrame();
  CFrameWnd* second = Open()->GetParentFrame();
  const std::string name = ClassOf(first);
  EXPECT_EQ(ClassOf(second), name);
  EXPECT_EQ(win::ClassRegistrationsForTesting(name.c_str()), 1);
  const HICON red = win::FindIcon(HostModule(), MAKEINTRESOURCE(kDefaultFrameIcon));
  ASSERT_NE(red, nullptr);
  // The icon is read from the window class and not from the window, so this also holds for the
  // second frame, which shares the class.
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtr(first->GetSafeHwnd(), GCL_HICON)), red);
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), name.c_str(), &wc));
  EXPECT_EQ(wc.style & CS_DBLCLKS, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, IDC_ARROW));

  // A new icon leads to a class of its own under another name; the frames already open keep
  // theirs.
  CGrFrm::SetIcon(kOtherFrameIcon);
  CFrameWnd* third = Open()->GetParentFrame();
  const std::string other = ClassOf(third);
  EXPECT_NE(other, name);
  EXPECT_EQ(win::ClassRegistrationsForTesting(other.c_str()), 1);
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtr(third->GetSafeHwnd(), GCL_HICON)),
            win::FindIcon(HostModule(), MAKEINTRESOURCE(kOtherFrameIcon)));
  // The setting belongs to CGrFrm and not to one frame, so it is put back for the tests that run
  // later in the same process.
  CGrFrm::SetIcon(kDefaultFrameIcon);
}

TEST_F(FrameTest, PrintSetupGivesEveryDiagramThePaperChosenAndRepaintsItsViews) {
  const std::string out = (home_ / "out.pdf").string();
  WriteProfileString("devices", "Office PDF", ("pdf," + out).c_str());
  WriteProfileString("windows", "device", ("Office PDF,pdf," + out).c_str());
  WriteProfileString("Office PDF", "Resolution", "300");
  HostView* first = Open();
  HostView* second = Open();
  ASSERT_TRUE(first && second);
  auto* a = static_cast<CGrBaseDoc*>(first->GetDocument());
  auto* b = static_cast<CGrBaseDoc*>(second->GetDocument());
  // A4 at 300 dpi until the set-up.
  EXPECT_EQ(a->m_GraphList.m_nPageWidth, 2480 * 254 / 300);
  // Opening the views may already have updated them; counting restarts here so that the later 1
  // stands for the print set-up alone.
  first->updates = second->updates = 0;
  win::testing::ScriptedDialogs dialogs;
  // The answer must be in place before the command is sent, because the dialog is modal and runs
  // inside that SendMessage.
  dialogs.Answer([](HWND setup) {
    SendDlgItemMessage(setup, cmb2, CB_SETCURSEL, 0, 0);  // Letter
    // Posted, not sent, so that the dialog handles OK after this callback has returned.
    PostMessage(setup, WM_COMMAND, IDOK, 0);
  });
  app_.m_pMainWnd->SendMessage(WM_COMMAND, 0xE106, 0);
  EXPECT_EQ(dialogs.captions(), (std::vector<std::string>{"Print Setup"}));
  // Letter at 300 dpi: 2550 x 3300 dots.
  for (CGrBaseDoc* document : {a, b}) {
    // Dots divided by 300 are inches, and an inch is 254 tenths of a millimetre: 2550 dots give
    // 2159 and 3300 dots give 2794, both in integer arithmetic.
    EXPECT_EQ(document->m_GraphList.m_nPageWidth, 2550 * 254 / 300);
    EXPECT_EQ(document->m_GraphList.m_nPageHeight, 3300 * 254 / 300);
  }
  EXPECT_EQ(first->updates, 1);
  EXPECT_EQ(second->updates, 1);
  for (HostView* view : {first, second}) {
    RECT dirty{};
    // With an empty client area the comparison of the two rectangles below would prove nothing.
    EXPECT_GT(ClientOf(view).right, 0) << ClientOf(view);
    EXPECT_TRUE(GetUpdateRect(view->GetSafeHwnd(), &dirty, FALSE));
    EXPECT_EQ(dirty, ClientOf(view));
    view->paintings = 0;
    // UpdateWindow paints at once, and does so when an update area is pending, so a count of 1
    // confirms that the invalidation really leads to a painting.
    view->UpdateWindow();
    EXPECT_EQ(view->paintings, 1);
  }
}

}  // namespace
}  // namespace diagkit_test
