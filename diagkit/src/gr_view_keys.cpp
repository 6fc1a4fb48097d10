// CGrBaseView: scroll bars, window size and keys, handed to the diagram
// with the view's context.
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/gr_view.h>

namespace {

// The standard clear command the Delete key posts.
constexpr UINT kEditClear = 57632;

}  // namespace

// Scrolls posted by OnKeyDown and OnKeyUp arrive here too. Their wParam holds only the scroll
// code, so position is 0 for them.
void CGrBaseView::OnHScroll(UINT code, UINT position, CScrollBar*) {
  if (CGraphList* list = m_GraphContext.m_pGraphList)
    list->HandleScrollHorz(&m_GraphContext, code, static_cast<int>(position));
}

void CGrBaseView::OnVScroll(UINT code, UINT position, CScrollBar*) {
  if (CGraphList* list = m_GraphContext.m_pGraphList)
    list->HandleScrollVert(&m_GraphContext, code, static_cast<int>(position));
}

// The default handling runs whatever the view holds. The diagram hears of the new size only once
// both a document and a diagram are there.
void CGrBaseView::OnSize(UINT, int, int) {
  Default();
  if (GetDocument() && m_GraphContext.m_pGraphList)
    m_GraphContext.m_pGraphList->HandleNewSize(&m_GraphContext);
}

// The diagram sees the key first, and a nonzero answer ends the handling. With none or several
// objects selected it answers 0, so the arrows then scroll. The scrolls are posted, not called,
// and so run after this handler has returned.
void CGrBaseView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (!list || list->HandleKeyboard(&m_GraphContext, WM_KEYDOWN, key, repeat, flags)) return;
  switch (key) {
    case VK_RETURN: {
      // Enter acts as a double click on the one selected object.
      m_GraphContext.m_bRefresh = 0;
      // GetHead needs a non-empty list, and with several objects selected there is no single
      // target, so Enter then does nothing more.
      if (m_GraphContext.m_SelectList.GetCount() != 1) break;
      auto* object = static_cast<CBaseGraph*>(m_GraphContext.m_SelectList.GetHead());
      if (object->HandleMouse(&m_GraphContext, WM_LBUTTONDBLCLK, 1)) {
        DiagramChanged(0);
        m_GraphContext.m_bRefresh = 0;
      }
      break;
    }
    case VK_PRIOR:
      PostMessage(WM_VSCROLL, SB_PAGEUP, 0);
      break;
    case VK_NEXT:
      PostMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
      break;
    // SB_LINEUP and SB_LINEDOWN have the same values as SB_LINELEFT and SB_LINERIGHT, so they
    // serve the horizontal bar as well.
    case VK_LEFT:
      PostMessage(WM_HSCROLL, SB_LINEUP, 0);
      break;
    case VK_RIGHT:
      PostMessage(WM_HSCROLL, SB_LINEDOWN, 0);
      break;
    case VK_UP:
      PostMessage(WM_VSCROLL, SB_LINEUP, 0);
      break;
    case VK_DOWN:
      PostMessage(WM_VSCROLL, SB_LINEDOWN, 0);
      break;
    case VK_DELETE:
      // The high word of wParam stays 0, which marks the command as coming from a menu.
      PostMessage(WM_COMMAND, kEditClear, 0);
      break;
    default:
      break;
  }
}

void CGrBaseView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (CGraphList* list = m_GraphContext.m_pGraphList)
    list->HandleKeyboard(&m_GraphContext, WM_KEYUP, key, repeat, flags);
  // The end of an arrow's scrolling, whatever the diagram did with the key.
  if (key == VK_LEFT || key == VK_RIGHT) PostMessage(WM_HSCROLL, SB_ENDSCROLL, 0);
  if (key == VK_UP || key == VK_DOWN) PostMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
}

// Characters have no fallback in the view, so the diagram's answer is dropped.
void CGrBaseView::OnChar(UINT character, UINT repeat, UINT flags) {
  if (CGraphList* list = m_GraphContext.m_pGraphList)
    list->HandleKeyboard(&m_GraphContext, WM_CHAR, character, repeat, flags);
}
