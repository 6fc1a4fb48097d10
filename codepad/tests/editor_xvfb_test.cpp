// The editor on a real X server: an MDI application holding a CEditFrm with
// a CEditorView on a colouring zone in SQL mode, typed into with XTest; the
// window's pixels read back from the server show the syntax colours, and
// PgDn and a click on the scroll bar scroll the text with the pixels.
#include <codepad/editor_view.h>
#include <codepad/text_zone_color.h>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/document.h>
#include <mfc/frame.h>
#include <mfc/module_state.h>
#include <win/kernel.h>
#include <win/resources.h>
#include <win/testing/xvfb.h>
#include <win/user.h>
#include <windisplay/windisplay.h>

#include <set>
#include <string>

// The X headers last: their macros would clash with the names above.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// clang-format on

namespace {

constexpr UINT kFrameResource = 421, kDocResource = 422;
constexpr COLORREF kKeyword = RGB(255, 0, 0), kString = RGB(0, 160, 0), kComment = RGB(0, 0, 255);

HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

class CSqlDoc : public CDocument {
  DECLARE_DYNCREATE(CSqlDoc)
};
IMPLEMENT_DYNCREATE(CSqlDoc, CDocument)

// A view on a colouring zone in SQL mode (dialect 11) with colours easy to tell apart.
class CSqlView : public CEditorView {
  DECLARE_DYNCREATE(CSqlView)
 public:
  CSqlView() {
    zone.EnableSyntaxColor(1, 0, 1, 0, 1, 0, 11);
    for (COLORREF& c : zone.m_KeyWordColors) c = kKeyword;
    zone.m_StringColor = kString;
    zone.m_CommentColor = kComment;
    zone.SetColors(RGB(0, 0, 0), RGB(255, 255, 255), 0xFFFFFFFF, 0xFFFFFFFF);
    SetTextZone(&zone);
  }
  ~CSqlView() override {
    zone.SetWindow(nullptr);
    SetTextZone(nullptr);
  }
  CTextZoneColor zone;
};
IMPLEMENT_DYNCREATE(CSqlView, CEditorView)

// The colour of every pixel of a window's X window inside `r` (client coordinates of the top level).
std::set<COLORREF> ServerColours(Display* display, HWND topLevel, RECT r) {
  std::set<COLORREF> out;
  const Window x = static_cast<Window>(win::X11WindowOf(topLevel));
  XImage* image =
      XGetImage(display, x, r.left, r.top, r.right - r.left, r.bottom - r.top, AllPlanes, ZPixmap);
  if (!image) return out;
  for (int py = 0; py < r.bottom - r.top; ++py)
    for (int px = 0; px < r.right - r.left; ++px) {
      unsigned long p = XGetPixel(image, px, py);
      out.insert(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
  XDestroyImage(image);
  return out;
}

class EditorOnX : public win::testing::XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    AfxSetResourceHandle(TestModule());
    static const win::StringEntry strings[] = {{kFrameResource, "Scripts"},
                                               {kDocResource, "\nScript\nScript"}};
    win::RegisterStrings(TestModule(), strings);
    ASSERT_TRUE(server().ShowWindowsHere());
    frame_ = new CMDIFrameWnd;
    ASSERT_TRUE(frame_->LoadFrame(kFrameResource, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    app_.m_pMainWnd = frame_;
    frame_->MoveWindow(20, 20, 640, 480);
    auto* tmpl = new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(CSqlDoc), RUNTIME_CLASS(CEditFrm),
                                       RUNTIME_CLASS(CSqlView));
    app_.AddDocTemplate(tmpl);
    CDocument* doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION p = doc->GetFirstViewPosition();
    view_ = static_cast<CSqlView*>(doc->GetNextView(p));
    CFrameWnd* child = view_->GetParentFrame();
    static_cast<CMDIChildWnd*>(child)->MDIMaximize();
    ASSERT_TRUE(WaitUntilShown(frame_->m_hWnd));
    server().Focus(frame_->m_hWnd);
    view_->SetFocus();
    win::testing::PumpMessagesUntil([] { return false; }, 200);
  }
  void TearDown() override {
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    XvfbTest::TearDown();
  }
  // The view's client area in client coordinates of the main frame.
  RECT ViewArea() {
    RECT r;
    ::GetClientRect(view_->m_hWnd, &r);
    ::MapWindowPoints(view_->m_hWnd, frame_->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Types each character and waits until the zone has it, as a typist would.
  void Type(const std::string& text) {
    for (char c : text) {
      unsigned long sym = c == ' '    ? XK_space
                          : c == '\'' ? XK_apostrophe
                          : c == '-'  ? XK_minus
                          : c == '\n' ? XK_Return
                                      : static_cast<unsigned long>(c);
      std::string before = Text();
      server().Keys({sym});
      server().Sync();
      EXPECT_TRUE(win::testing::PumpMessagesUntil([&] { return Text() != before; })) << c;
    }
  }
  std::string Text() {
    int32_t n = view_->zone.GetTextLength(0x20 | 1);
    std::string s(n + 2, '\0');
    view_->zone.GetText(s.data(), n + 2, 0x20 | 1);
    s.resize(n);
    return s;
  }
  // Repaints what is pending and lets the server show it.
  void Settle() {
    ::UpdateWindow(frame_->m_hWnd);
    win::testing::PumpMessagesUntil([] { return false; }, 300);
    server().Sync();
  }

  CWinApp app_{"Scripts"};
  CMDIFrameWnd* frame_ = nullptr;
  CSqlView* view_ = nullptr;
};

TEST_F(EditorOnX, TypedSqlShowsTheKeywordStringAndCommentColours) {
  const std::string typed = "select 'abc' -- note\n";
  Type(typed);
  win::testing::PumpMessagesUntil([&] { return Text() == typed; });
  ASSERT_EQ(Text(), typed);
  Settle();
  std::set<COLORREF> colours = ServerColours(server().client(), frame_->m_hWnd, ViewArea());
  EXPECT_TRUE(colours.count(kKeyword));
  EXPECT_TRUE(colours.count(kString));
  EXPECT_TRUE(colours.count(kComment));
  EXPECT_TRUE(view_->GetDocument()->IsModified());
}

TEST_F(EditorOnX, PageDownAndTheScrollBarScrollTheTextAndThePixelsFollow) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += (i % 2 ? "select 1\r\n" : "-- line\r\n");
  view_->zone.SetText(text.c_str());
  view_->zone.SetSelection(0, 0, 0, 0, 0, 1);
  view_->zone.HandleVScroll(SB_TOP, 0, nullptr);
  Settle();
  RECT area = ViewArea();
  RECT firstRow{area.left, area.top + 3, area.right, area.top + 3 + view_->zone.m_LineHeight};
  std::set<COLORREF> before = ServerColours(server().client(), frame_->m_hWnd, firstRow);
  ASSERT_TRUE(before.count(kComment));  // line 0 is a comment
  int lineHeight = view_->zone.m_LineHeight;
  server().Keys({XK_Next});
  ASSERT_TRUE(win::testing::PumpMessagesUntil([&] { return view_->zone.GetVScrollOffset() > 0; }));
  Settle();
  int position = view_->zone.GetVScrollOffset() / lineHeight;
  std::set<COLORREF> after = ServerColours(server().client(), frame_->m_hWnd, firstRow);
  EXPECT_EQ(after.count(kKeyword) != 0, position % 2 == 1) << position;
  EXPECT_EQ(after.count(kComment) != 0, position % 2 == 0) << position;
  // A click on the vertical bar below its thumb pages down once more.
  RECT window;
  ::GetWindowRect(view_->m_hWnd, &window);
  POINT below{window.right - ::GetSystemMetrics(SM_CXVSCROLL) / 2,
              window.bottom - ::GetSystemMetrics(SM_CYHSCROLL) - 3 * ::GetSystemMetrics(SM_CYVSCROLL)};
  ::ScreenToClient(frame_->m_hWnd, &below);
  server().Click(frame_->m_hWnd, below.x, below.y);
  ASSERT_TRUE(win::testing::PumpMessagesUntil(
      [&] { return view_->zone.GetVScrollOffset() / lineHeight > position; }));
  Settle();
  int paged = view_->zone.GetVScrollOffset() / lineHeight;
  std::set<COLORREF> last = ServerColours(server().client(), frame_->m_hWnd, firstRow);
  EXPECT_EQ(last.count(kKeyword) != 0, paged % 2 == 1) << paged;
  EXPECT_EQ(last.count(kComment) != 0, paged % 2 == 0) << paged;
}

}  // namespace
