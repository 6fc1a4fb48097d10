// CGraphList: double clicks and the right button, handed to the object
// under the cursor.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/user.h>

#include "mouse_input.h"

using diagkit::ToLogicalPoint;

namespace {

// Finds the object under the cursor and hands it the double click or right-button message, along
// with whether exactly one object is selected. m_bRefresh is cleared just before that call, so a
// request from an earlier message does not carry over.
int OnlyOneSelected(CGraphContext* context) { return context->m_SelectList.GetCount() == 1 ? 1 : 0; }

}  // namespace

int CGraphList::HandleLButtonDblClk(CGraphContext* context, unsigned, POINT p) {
  if (!context) return 0;
  CBaseGraph* object = GetClickedObject(context, ToLogicalPoint(context, p));
  if (!object) return 0;
  context->m_bRefresh = 0;
  return object->HandleMouse(context, WM_LBUTTONDBLCLK, OnlyOneSelected(context));
}

int CGraphList::HandleRButton(CGraphContext* context, unsigned message, unsigned, POINT p) {
  // While a window holds the capture, as during a left-button drag, right-button messages are
  // dropped.
  if (!context || GetCapture()) return 0;
  CBaseGraph* object = GetClickedObject(context, ToLogicalPoint(context, p));
  if (object) {
    context->m_bRefresh = 0;
    return object->HandleMouse(context, message, OnlyOneSelected(context));
  }
  if (message == WM_RBUTTONDOWN) SetWorkingMode(context, kModeSelect);
  return 0;
}
