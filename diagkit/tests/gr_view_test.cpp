// CGrBaseView: the initial update, updates with a hint rectangle, painting,
// the focus making its document and view kind current, the scroll-bar
// click, the system key that cancels a link and the valid rectangles.
#include <win/gdi_surface.h>

#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {

// Opens diagrams in a small host application, drives their views with window messages, document
// updates and focus changes, and reads the outcome from the graph context, the document, the
// application object or the window itself. The fixture drains the message queue before it hands
// over a view, so a test starts with the opening messages already handled. Tests that measure
// pixels first set zoom 1000 and a zero origin, which makes 254 diagram units equal one inch of
// screen. The two macros define the runtime-creation code for classes declared in the shared
// header; they belong in one source file, since a second definition would break the link.
IMPLEMENT_DYNCREATE(HostDiagramView, CGrBaseView)
IMPLEMENT_DYNCREATE(SameModelDocument, HostDocument)

namespace {

using ViewShellTest = DiagramHostTest;

// A box that counts its highlight toggles.
class HighlightedBox : public TestBox {
 public:
  using TestBox::TestBox;
  // Draws nothing, so a test can count highlight calls without reading pixels.
  void DrawHiliting(CGraphContext*, CDC*) override { ++toggles; }
  int toggles = 0;
};

TEST_F(ViewShellTest, InitialUpdateBindsTheContextAndCountsTheView) {
  HostDiagramView* first = OpenDiagram();
  ASSERT_NE(first, nullptr);
  CGrBaseDoc* document = first->GetDocument();
  EXPECT_EQ(first->m_nViewKind, 0);
  EXPECT_EQ(first->m_GraphContext.m_hWnd, first->GetSafeHwnd());
  EXPECT_EQ(first->m_GraphContext.m_pGraphList, &document->m_GraphList);
  EXPECT_EQ(document->m_nViews, 1);
  const LONG style = GetWindowLong(first->GetSafeHwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_HSCROLL);
  EXPECT_TRUE(style & WS_VSCROLL);
  // An empty diagram keeps its zoom; the tool bar is told once.
  EXPECT_EQ(first->toolBarZooms, (std::vector<unsigned>{1000}));

  // Added after the first view's initial update, so that view opened on an empty diagram and the
  // second opens on a full one. At 96 dpi and zoom 1000 the box would be about 7559 by 5669
  // pixels, far more than the 800 by 600 main window.
  auto* box = new TestBox(&document->m_GraphList);
  box->AddToGraphList();
  box->SetPosition(POINT{0, 0});
  box->SetSize(POINT{20000, 15000});
  HostDiagramView* second = OpenSecondView(first);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(document->m_nViews, 2);
  // The second view fits the whole diagram, a zoom below 1000.
  ASSERT_EQ(second->toolBarZooms.size(), 1u);
  EXPECT_EQ(second->toolBarZooms[0], second->m_GraphContext.m_nZoom);
  EXPECT_LT(second->m_GraphContext.m_nZoom, 1000u);
  // Zoom belongs to the view's context, not to the document, so fitting the second view leaves the
  // first alone.
  EXPECT_EQ(first->m_GraphContext.m_nZoom, 1000u);
  // Destroying the frame takes its view with it, and the document's view count must drop again.
  second->GetParentFrame()->DestroyWindow();
  Drain();
  EXPECT_EQ(document->m_nViews, 1);
}

TEST_F(ViewShellTest, UpdateRepaintsTheHintRectangleInsideTheClientArea) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  int dpi = 0;
  win::GetScreenFormat(nullptr, nullptr, nullptr, &dpi);
  // 127 units are half an inch, so an odd dpi would make the expected edges fall between pixels.
  ASSERT_EQ(dpi % 2, 0);
  CGraphContext& context = view->m_GraphContext;
  context.m_nZoom = 1000;
  context.m_nXOrigin = context.m_nYOrigin = 0;
  const RECT client = ClientRectOf(view);
  ASSERT_GT(client.right, dpi);
  CDocument* document = view->GetDocument();
  struct Case {
    RECT hint;      // diagram units
    int originX;    // device offset of the view
    RECT expected;  // pixels waiting to be painted
  };
  // 254 units are one inch.
  for (const Case& c : {Case{{0, 0, 254, 127}, 0, {0, 0, dpi, dpi / 2}},
                        Case{{254, 254, 508, 508}, 0, {dpi, dpi, 2 * dpi, 2 * dpi}},
                        // Only the part inside the client area.
                        Case{{0, 0, 254, 127}, -dpi / 2, {0, 0, dpi / 2, dpi / 2}},
                        // Outside: nothing.
                        Case{{-508, 0, -254, 127}, 0, {0, 0, 0, 0}}}) {
    // Clears what is still pending; otherwise the update region would accumulate from case to
    // case.
    view->ValidateRect(nullptr);
    // The origin is added in pixels after scaling. In the third case at 96 dpi, the hint spans 0
    // to 96 pixels, moves to -48 to 48 and is clipped to 0 to 48.
    context.m_nXOrigin = c.originX;
    RECT hint = c.hint;
    // The hint travels as the address of a local, which is enough because the views are updated
    // before the call returns.
    document->UpdateAllViews(nullptr, reinterpret_cast<LPARAM>(&hint), nullptr);
    EXPECT_EQ(PendingPaint(view), c.expected) << c.hint;
  }
  // No hint: the whole view.
  view->ValidateRect(nullptr);
  document->UpdateAllViews(nullptr, 0, nullptr);
  EXPECT_EQ(PendingPaint(view), client);
}

TEST_F(ViewShellTest, DrawingPaintsTheDiagram) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  auto* box = new TestBox(&DiagramOf(view));
  box->AddToGraphList();
  box->SetPosition(POINT{100, 100});
  box->SetSize(POINT{400, 300});
  box->m_hBrush = GetGDIBrush(0x00FF00, 0, 0);
  view->m_GraphContext.m_nZoom = 1000;
  view->m_GraphContext.m_nXOrigin = view->m_GraphContext.m_nYOrigin = 0;
  view->m_GraphContext.m_bShowPages = 0;
  view->Invalidate();
  // Reset after the invalidation, so the count covers just the paint that UpdateWindow sends
  // synchronously.
  view->paintings = 0;
  view->UpdateWindow();
  EXPECT_EQ(view->paintings, 1);
  // The middle of the box at 96 dpi: (300, 250) units.
  int dpi = 0;
  win::GetScreenFormat(nullptr, nullptr, nullptr, &dpi);
  HDC dc = GetDC(view->GetSafeHwnd());
  EXPECT_EQ(GetPixel(dc, 300 * dpi / 254, 250 * dpi / 254) & 0xFFFFFF, 0x00FF00u);
  // The box ends at 500 units, so 700 lies to its right and must show the white background.
  EXPECT_EQ(GetPixel(dc, 700 * dpi / 254, 250 * dpi / 254) & 0xFFFFFF, 0xFFFFFFu);
  ReleaseDC(view->GetSafeHwnd(), dc);
}

TEST_F(ViewShellTest, TheFocusMakesTheViewsDocumentAndKindCurrent) {
  HostDiagramView* first = OpenDiagram();
  HostDiagramView* second = OpenDiagram();
  ASSERT_TRUE(first && second);
  // Two different non-zero kinds, so neither the initial 0 nor the other view's value can pass for
  // the right one.
  first->m_nViewKind = 7;
  second->m_nViewKind = 9;
  first->SetFocus();
  EXPECT_EQ(app_.GetLastCurrentDoc(), first->GetDocument());
  EXPECT_EQ(app_.m_nCurrentViewKind, 7);
  second->SetFocus();
  EXPECT_EQ(app_.GetLastCurrentDoc(), second->GetDocument());
  EXPECT_EQ(app_.m_nCurrentViewKind, 9);
  // Activating the first frame gives its view the focus again.
  static_cast<CMDIChildWnd*>(first->GetParentFrame())->MDIActivate();
  Drain();
  EXPECT_EQ(GetFocus(), first->GetSafeHwnd());
  EXPECT_EQ(app_.GetLastCurrentDoc(), first->GetDocument());
  EXPECT_EQ(app_.m_nCurrentViewKind, 7);
}

TEST_F(ViewShellTest, AClickOnAScrollBarRestartsTheLineStep) {
  HostDiagramView* first = OpenDiagram();
  HostDiagramView* second = OpenDiagram();
  ASSERT_TRUE(first && second);
  for (LRESULT hit : {HTHSCROLL, HTVSCROLL, HTCLIENT}) {
    // Moves the focus away first, so the check below proves that the message brought it back.
    second->SetFocus();
    first->m_GraphContext.m_nScrollStep = 2;
    // The low word carries the hit-test code and the high word the mouse message. Both scroll-bar
    // codes must reset the step to 0, while a client-area hit leaves it at 2.
    first->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main_->GetSafeHwnd()),
                       MAKELPARAM(hit, WM_LBUTTONDOWN));
    EXPECT_EQ(GetFocus(), first->GetSafeHwnd()) << hit;
    EXPECT_EQ(first->m_GraphContext.m_nScrollStep, hit == HTCLIENT ? 2 : 0) << hit;
  }
}

TEST_F(ViewShellTest, ASystemKeyCancelsALinkBeingDrawn) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  CGraphList& diagram = DiagramOf(view);
  auto* box = new HighlightedBox(&diagram);
  box->AddToGraphList();
  struct Case {
    bool capture, buttonDown, cancels;
  };
  // Cancelling needs the view to hold the capture while the left button is up. With the button
  // down, or without the capture, the highlighted object stays.
  for (const Case& c : {Case{true, true, false}, Case{false, false, false}, Case{true, false, true}}) {
    diagram.m_pHilitedObject = box;
    box->toggles = 0;
    if (c.capture) SetCapture(view->GetSafeHwnd());
    win::SetKeyDownForTesting(VK_LBUTTON, c.buttonDown);
    // Bit 29 of the last argument says Alt is held; the low word is a repeat count of 1.
    view->SendMessage(WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    EXPECT_EQ(diagram.m_pHilitedObject, c.cancels ? nullptr : box) << c.capture << c.buttonDown;
    // One toggle goes with clearing the pointer, since the highlight has to be taken off the
    // screen too.
    EXPECT_EQ(box->toggles, c.cancels ? 1 : 0) << c.capture << c.buttonDown;
    EXPECT_EQ(GetCapture() != nullptr, c.capture && !c.cancels) << c.capture << c.buttonDown;
    ReleaseCapture();
  }
  // The simulated key state outlives the loop and would leak into later tests.
  win::ReleaseAllKeysForTesting();
  diagram.m_pHilitedObject = nullptr;
}

TEST_F(ViewShellTest, ANewSizeRecomputesTheScrollRanges) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  auto rangeAt = [&](int cx, int cy) {
    // Without SWP_NOMOVE the frame also goes to the origin; the queue is drained before the range
    // is read.
    frame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    Drain();
    int minimum = 0, maximum = 0;
    GetScrollRange(view->GetSafeHwnd(), SB_HORZ, &minimum, &maximum);
    return maximum - minimum;
  };
  const int wide = rangeAt(700, 400), narrow = rangeAt(300, 400);
  // A narrower window leaves more of the diagram to scroll to.
  EXPECT_GT(narrow, wide);
  // Going back to the first width must restore the first range, so the result depends on the
  // present size and not on earlier ones.
  EXPECT_EQ(rangeAt(700, 400), wide);
}

TEST_F(ViewShellTest, NcCalcSizeKeepsThePictureAwayFromTheScrollBars) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  // The helper sends the message in both forms. With the valid rectangles, a source right edge of
  // 290 becomes 273 if the arrow is 16 pixels wide, as one extra pixel is taken off.
  ExpectPictureKeptAwayFromScrollBars(view);
}

}  // namespace
}  // namespace diagkit_test
