// The end of a zoom rectangle in a diagram view: the view is told the new
// zoom so that the host can show it.
#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {
namespace {

TEST_F(DiagramHostTest, AZoomRectangleTellsTheViewItsNewZoom) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  CGraphContext* context = &view->m_GraphContext;
  CGraphList& list = DiagramOf(view);
  context->m_nZoom = 1000;
  context->m_nXOrigin = context->m_nYOrigin = 0;
  view->toolBarZooms.clear();
  list.SetWorkingMode(context, kModeZoomRect);
  list.HandleLButtonDown(context, MK_LBUTTON, POINT{40, 40});
  list.HandleMouseMove(context, MK_LBUTTON, POINT{42, 42});
  EXPECT_EQ(list.HandleLButtonUp(context, 0, POINT{42, 42}), 0);
  EXPECT_EQ(context->m_nZoom, 1500u);
  EXPECT_EQ(view->toolBarZooms, std::vector<unsigned>{1500});
  EXPECT_EQ(context->m_bZoomRect, 0);
}

}  // namespace
}  // namespace diagkit_test
