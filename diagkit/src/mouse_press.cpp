// CGraphList: the left button going down: selecting with clicks, starting
// a move, a resize, a rubber band or a tool drag.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/kernel.h>
#include <win/user.h>

#include "mouse_input.h"
#include "view_dc.h"

using diagkit::CtrlOrShift;
using diagkit::DrawFocusFrame;
using diagkit::ToLogicalPoint;
using diagkit::ViewDC;
using namespace diagkit::operation;

namespace {

// The resize handle of a box's hit code 3 .. 10; 0 for other codes.
unsigned HandleOfHitCode(unsigned code) {
  // Indexed by code - 3, so the order must follow the hit codes: code 7 gives handles[4],
  // kHandleTop.
  static const unsigned handles[] = {kHandleTopLeft, kHandleTopRight, kHandleBottomLeft, kHandleBottomRight,
                                     kHandleTop,     kHandleBottom,   kHandleLeft,       kHandleRight};
  return code >= 3 && code <= 10 ? handles[code - 3] : 0;
}

// Hides the caret for good: it is not shown again after the operation.
void DropCaret(CGraphList* list, CGraphContext* context) {
  list->DoHideCaret(context);
  list->m_pCaretOwner = nullptr;
}

}  // namespace

// Chooses the operation from the view's mode, the object under the cursor and the modifier keys.
// It moves and resizes nothing itself: HandleMouseMove carries out what m_nCurrentOperation asks
// for, and HandleLButtonUp ends it.
int CGraphList::HandleLButtonDown(CGraphContext* context, unsigned keys, POINT p) {
  if (!context) return 0;
  m_nLastScrollTick = 0;
  const POINT at = ToLogicalPoint(context, p);
  // All three points start equal, so the first move measures its distance from the press.
  m_StartPoint = m_PrevPoint = m_CurrentPoint = at;
  m_nCurrentOperation = kNothing;
  {
    ViewDC view(context);
    CDC* dc = &view.dc;
    if (context->m_bZoomRect) {
      DropCaret(this, context);
      // Shares the rubber band's moves; the release tells the two apart by m_bZoomRect.
      m_nCurrentOperation = kRubberBand;
      DrawFocusFrame(context, at, at);
    } else if (context->m_bTool) {
      DropCaret(this, context);
      FreeSelectList(context, dc);
      m_nCurrentOperation = kToolDrag;
      if (context->m_bLinkTool) {
        m_pLinkTarget = GetObjectBelowPoint(context, at, 0);
        if (m_pHilitedObject) {
          if (m_pHilitedObject->IsRelativeObject()) {
            m_LinkStartPos.Init(nullptr, m_pHilitedObject, 1, 0, 0);
            m_LinkStartPos.SetPosition(at);
          }
          if (m_pLinkTarget && m_pLinkTarget->IsRelativeObject()) {
            m_LinkEndPos.Init(nullptr, m_pLinkTarget, 1, 0, 0);
            m_LinkEndPos.SetPosition(at);
          }
          if (m_pLinkTarget && m_pLinkTarget != m_pHilitedObject) m_pLinkTarget->DrawHiliting(context, dc);
          DrawTempLink(context, dc, at);
        } else {
          // Without a highlighted start object there is no link to draw, so later moves must not
          // run the tool drag.
          m_nCurrentOperation = kNothing;
          MessageBeep(MB_ICONWARNING);
        }
      } else if (context->m_bAttachTool) {
        if (!m_pHilitedObject) {
          MessageBeep(MB_ICONWARNING);
        } else if (m_pHilitedObject->IsRelativeObject()) {
          m_LinkStartPos.Init(nullptr, m_pHilitedObject, 0, 0, 0);
          m_LinkStartPos.SetPosition(at);
        }
      } else {
        DrawFocusFrame(context, at, at);
      }
    } else if (CBaseGraph* clicked = GetClickedObject(context, at)) {
      unsigned code = clicked->GetHitTestCode(context, at);
      const auto onlySelected = [&] {
        return context->m_SelectList.GetCount() == 1 && context->m_SelectList.GetHead() == clicked;
      };
      if (!IsObjectSelected(context, clicked)) {
        DropCaret(this, context);
        if (!CtrlOrShift(keys)) FreeSelectList(context, dc);
        SelectGraphObject(context, dc, clicked, 1);
        m_nCurrentOperation = kMoveRequested;
        // Codes above 99 go to the object's own click handler, but only when it is the sole
        // selection; otherwise the requested move stands.
        if (code > 99 && onlySelected()) {
          clicked->HandleClick(context, WM_LBUTTONDOWN, keys, p);
          m_nCurrentOperation = kNothing;
        }
      } else if (CtrlOrShift(keys)) {
        DropCaret(this, context);
        // The operation stays kNothing, so dragging after this click moves nothing.
        SelectGraphObject(context, dc, clicked, 0);
      } else {
        if (code < 100) {
          DropCaret(this, context);
        } else if (onlySelected()) {
          clicked->HandleClick(context, WM_LBUTTONDOWN, keys, p);
        } else {
          // With several objects selected such a hit counts as a plain one: a drag moves the
          // group, a release without a move keeps only this object.
          code = 1;
        }
        if (code == 1) {
          m_nCurrentOperation = kClickOnSelected;
        } else if (code >= 2 && code <= 99) {
          // A handle cannot resize a group or an object of fixed size, so dragging it moves the
          // selection instead.
          if (!clicked->IsThisObjectSizeable() || context->m_SelectList.GetCount() > 1) {
            m_nCurrentOperation = kMoveRequested;
          } else {
            m_nCurrentOperation = kResizeRequested;
            if (code != 2 && HandleOfHitCode(code)) m_nResizeHandle = HandleOfHitCode(code);
          }
        }
      }
    } else {
      // With Ctrl or Shift the selection is kept, and the band adds to it on release.
      if (!CtrlOrShift(keys)) {
        DropCaret(this, context);
        FreeSelectList(context, dc);
      }
      m_nCurrentOperation = kRubberBand;
      DrawFocusFrame(context, at, at);
    }
  }
  // Taken even when no operation began; HandleLButtonUp ignores a release without it, and moves
  // outside the window still arrive here.
  SetCapture(context->m_hWnd);
  return 0;
}
