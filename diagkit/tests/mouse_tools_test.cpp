// The working modes that create objects, links and attached objects, and
// the zoom to a dragged rectangle.
#include <vector>

#include "mouse_view_fixture.h"

namespace diagkit_test {
namespace {

class MouseToolsTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    a = AddBox(100, 100, 100, 80);
    b = AddBox(250, 100, 100, 80);
  }
  TestBox* a = nullptr;
  TestBox* b = nullptr;
};

TEST_F(MouseToolsTest, TheObjectToolAsksForADefaultSizeBelowTwentyByTwenty) {
  list->SetWorkingMode(context, kModeNewObject);
  // A click, a drag under 20 x 20 either way, and a larger drag.
  EXPECT_EQ(Click(POINT{120, 200}), 1);
  EXPECT_EQ(DragPath({POINT{40, 20}, POINT{55, 30}, POINT{59, 39}}), 1);
  EXPECT_EQ(DragPath({POINT{300, 290}, POINT{200, 230}}), 1);
  ASSERT_EQ(doc.requests.size(), 3u);
  for (const CreateRequest& request : doc.requests) {
    EXPECT_TRUE(request.hasRect);
    EXPECT_EQ(request.first, nullptr);
    EXPECT_EQ(request.second, nullptr);
  }
  EXPECT_EQ(doc.requests[0].rect, (RECT{120, 200, 120, 200}));
  EXPECT_EQ(doc.requests[1].rect, (RECT{40, 20, 40, 20}));
  EXPECT_EQ(doc.requests[2].rect, (RECT{200, 230, 300, 290}));
  // The first object has the default size at the press point.
  auto* made = static_cast<CBaseGraph*>(list->m_ObjectList.GetAt(list->m_ObjectList.FindIndex(2)));
  EXPECT_EQ(made->GetPosition(), (POINT{120, 200}));
  EXPECT_EQ(made->GetSize(), (POINT{made->m_nDefaultWidth, made->m_nDefaultHeight}));
  // Each creation is one undo group, with its area to refresh; the mode stays.
  EXPECT_EQ(list->m_nUndoGroups, 3);
  EXPECT_EQ(context->m_bRefresh, 1);
  EXPECT_EQ(context->m_bTool, 1);
  RECT last{};
  static_cast<CBaseGraph*>(list->m_ObjectList.GetTail())->GetIncludingRect(&last);
  InflateRect(&last, 20, 20);
  EXPECT_EQ(context->m_RefreshRect, last);

  // A refusal beeps and records nothing.
  doc.refuse = true;
  const int beeps = win::MessageBeepsForTesting();
  EXPECT_EQ(Click(POINT{20, 250}), 0);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 1);
  EXPECT_EQ(list->m_nUndoGroups, 3);
}

TEST_F(MouseToolsTest, TheLinkToolPassesBothObjectsAndBeepsWithoutATarget) {
  list->SetWorkingMode(context, kModeLink);
  // Hovering highlights the start object and holds the mouse.
  Hover(POINT{150, 140});
  EXPECT_EQ(list->m_pHilitedObject, a);
  EXPECT_EQ(GetCapture(), view.m_hWnd);
  Press(POINT{150, 140});
  Drag(POINT{220, 140});
  EXPECT_EQ(list->m_pLinkTarget, nullptr);
  Drag(POINT{300, 150});
  EXPECT_EQ(list->m_pLinkTarget, b);
  EXPECT_EQ(Release(POINT{300, 150}), 1);
  ASSERT_EQ(doc.requests.size(), 1u);
  EXPECT_FALSE(doc.requests[0].hasRect);
  EXPECT_EQ(doc.requests[0].first, a);
  EXPECT_EQ(doc.requests[0].second, b);
  auto* made = static_cast<CBaseGraph*>(list->m_ObjectList.GetTail());
  EXPECT_TRUE(made->IsRelativeObject());
  EXPECT_EQ(list->m_nUndoGroups, 1);
  EXPECT_EQ(list->m_pHilitedObject, nullptr);
  EXPECT_EQ(list->m_pLinkTarget, nullptr);
  EXPECT_EQ(context->m_bLinkTool, 1);

  // Released over empty space: a beep and nothing asked, and neither the
  // line nor a highlight left on the window.
  const int beeps = win::MessageBeepsForTesting();
  {
    // The new link's handles go at the next press.
    WindowDC dc(view.m_hWnd, context->m_nZoom);
    list->FreeSelectList(context, &dc.dc);
  }
  const std::vector<COLORREF> before = Pixels();
  Hover(POINT{150, 140});
  EXPECT_NE(Pixels(), before);
  EXPECT_EQ(DragPath({POINT{150, 140}, POINT{300, 150}, POINT{220, 250}}), 0);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 1);
  EXPECT_EQ(Pixels(), before);
  // Pressed where nothing is highlighted: a beep at the press.
  Hover(POINT{20, 250});
  EXPECT_EQ(list->m_pHilitedObject, nullptr);
  EXPECT_EQ(DragPath({POINT{20, 250}, POINT{300, 150}}), 0);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 2);
  EXPECT_EQ(doc.requests.size(), 1u);
  EXPECT_EQ(list->m_nUndoGroups, 1);
}

TEST_F(MouseToolsTest, AHighlightedObjectThatLeavesTheDiagramIsForgotten) {
  list->SetWorkingMode(context, kModeLink);
  Hover(POINT{150, 140});
  Press(POINT{150, 140});
  Drag(POINT{300, 150});
  ASSERT_EQ(list->m_pHilitedObject, a);
  ASSERT_EQ(list->m_pLinkTarget, b);
  // Deleted from another view while the link is drawn.
  for (TestBox* box : {a, b}) {
    box->RemoveFromGraphList(nullptr);
    delete box;
  }
  EXPECT_EQ(list->m_pHilitedObject, nullptr);
  EXPECT_EQ(list->m_pLinkTarget, nullptr);
  Drag(POINT{320, 160});
  EXPECT_EQ(Release(POINT{320, 160}), 0);
  EXPECT_TRUE(doc.requests.empty());
  Hover(POINT{150, 140});
  EXPECT_EQ(list->m_pHilitedObject, nullptr);
}

TEST_F(MouseToolsTest, TheHighlightAndTheCaptureEndWithTheTool) {
  list->SetWorkingMode(context, kModeAttach);
  const std::vector<COLORREF> before = Pixels();
  Hover(POINT{150, 140});
  ASSERT_EQ(list->m_pHilitedObject, a);
  ASSERT_EQ(GetCapture(), view.m_hWnd);
  // Back in selection mode by a command while the cursor stays on the box.
  list->SetWorkingMode(context, kModeSelect);
  Hover(POINT{151, 140});
  EXPECT_EQ(list->m_pHilitedObject, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Pixels(), before);
  // Leaving the window in a tool ends the highlight too.
  list->SetWorkingMode(context, kModeLink);
  Hover(POINT{150, 140});
  ASSERT_EQ(list->m_pHilitedObject, a);
  Hover(POINT{1, 140});
  EXPECT_EQ(list->m_pHilitedObject, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseToolsTest, TheAttachToolAttachesToTheHighlightedObject) {
  list->SetWorkingMode(context, kModeAttach);
  const int beeps = win::MessageBeepsForTesting();
  Hover(POINT{20, 250});
  EXPECT_EQ(Click(POINT{20, 250}), 0);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 1);
  EXPECT_TRUE(doc.requests.empty());
  Hover(POINT{300, 140});
  EXPECT_EQ(list->m_pHilitedObject, b);
  EXPECT_EQ(DragPath({POINT{300, 140}, POINT{330, 160}}), 1);
  ASSERT_EQ(doc.requests.size(), 1u);
  EXPECT_EQ(doc.requests[0].rect, (RECT{300, 140, 300, 140}));
  EXPECT_EQ(doc.requests[0].first, b);
  EXPECT_EQ(static_cast<CBaseGraph*>(list->m_ObjectList.GetTail())->m_pOwner, b);
  // A refusal is silent.
  doc.refuse = true;
  Hover(POINT{110, 105});
  ASSERT_EQ(list->m_pHilitedObject, a);
  EXPECT_EQ(Click(POINT{110, 105}), 0);
  EXPECT_EQ(doc.requests.size(), 2u);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 1);
}

TEST_F(MouseToolsTest, AZoomRectangleShowsTheRectangleAndEndsTheMode) {
  // At zoom 500 a pixel is two units; the scroll bars leave a client of 384 x 284.
  context->m_nZoom = 500;
  ComputeScrollingRanges(view.m_hWnd, context->m_nZoom, 1);
  RECT client{};
  GetClientRect(view.m_hWnd, &client);
  ASSERT_EQ(client, (RECT{0, 0, 384, 284}));
  list->SetWorkingMode(context, kModeZoomRect);
  // (200, 100) to (760, 560) and 10 more: 570 x 470 units in 385 x 285
  // pixels at 254 dpi: 254000 / (570 * 254 / 385 + 1) = 673 across,
  // 254000 / (470 * 254 / 285 + 1) = 606 down; the smaller one.
  EXPECT_EQ(DragPath({POINT{100, 50}, POINT{200, 100}, POINT{380, 280}}), 0);
  EXPECT_EQ(context->m_nZoom, 606u);
  // 419 units an inch: (200, 100) is 121 and 61 pixels, on the 8-pixel unit 120 and 56.
  EXPECT_EQ(context->m_nXOrigin, -120);
  EXPECT_EQ(context->m_nYOrigin, -56);
  EXPECT_EQ(GetScrollPos(view.m_hWnd, SB_HORZ), 15);
  EXPECT_EQ(GetScrollPos(view.m_hWnd, SB_VERT), 7);
  EXPECT_EQ(context->m_bZoomRect, 0);
  EXPECT_EQ(context->m_bTool, 0);
  // A rectangle that would need more than the largest zoom gives 1500.
  list->SetWorkingMode(context, kModeZoomRect);
  context->m_nZoom = 1000;
  context->m_nXOrigin = context->m_nYOrigin = 0;
  EXPECT_EQ(DragPath({POINT{100, 100}, POINT{102, 103}}), 0);
  EXPECT_EQ(context->m_nZoom, 1500u);
}

}  // namespace
}  // namespace diagkit_test
