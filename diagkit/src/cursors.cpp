// The cursor over a diagram and the object the link and attach tools would
// start from, while no button is down.
#include <diagkit/base_graph.h>
#include <win/user.h>

#include "mouse_input.h"
#include "view_dc.h"

namespace diagkit {

const char* CursorForHitCode(unsigned code) {
  switch (code) {
    case 0:
      return IDC_ARROW;
    case 2:
    case 7:
    case 8:
      return IDC_SIZENS;
    case 3:
    case 6:
      return IDC_SIZENWSE;
    case 4:
    case 5:
      return IDC_SIZENESW;
    case 9:
    case 10:
      return IDC_SIZEWE;
    case 101:
      return IDC_IBEAM;
    default:
      return IDC_CROSS;
  }
}

void TrackCursor(CGraphList* list, CGraphContext* context, POINT logical, bool outside) {
  HCURSOR cursor = LoadCursor(nullptr, CursorForHitCode(list->GetGlobalHitTestCode(context, logical)));
  SetCursor(cursor);
  SetClassLongPtr(context->m_hWnd, GCL_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
  // Only the link and attach tools highlight an object: one left from a
  // tool that was ended while the cursor was on it goes too.
  const bool tool = context->m_bLinkTool || context->m_bAttachTool;
  if (!tool && !list->m_pHilitedObject) return;
  CBaseGraph* below = outside || !tool ? nullptr : list->GetObjectBelowPoint(context, logical, 1);
  if (below != list->m_pHilitedObject) {
    ViewDC view(context);
    if (list->m_pHilitedObject) list->m_pHilitedObject->DrawHiliting(context, &view.dc);
    list->m_pHilitedObject = below;
    if (below) below->DrawHiliting(context, &view.dc);
  }
  // Held while an object is highlighted, so that leaving the window ends it.
  if (list->m_pHilitedObject)
    SetCapture(context->m_hWnd);
  else if (GetCapture() == context->m_hWnd)
    ReleaseCapture();
}

}  // namespace diagkit
