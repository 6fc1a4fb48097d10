// CGrBaseView: the mouse buttons and moves, handed to the diagram with the
// view's context.
#include <diagkit/gr_view.h>

// Hands mouse messages to the diagram with the view's context and calls DiagramChanged(1) when the
// diagram answers nonzero. Without a diagram nothing is reported. Left press, left release and
// moves also get the window's default handling, while double clicks and the right button do not.
// The three right-button handlers share RightButton, which passes the message on so that the
// diagram can tell them apart.
void CGrBaseView::OnLButtonDown(UINT keys, CPoint point) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  const int changed = list ? list->HandleLButtonDown(&m_GraphContext, keys, point) : 0;
  Default();
  if (changed) DiagramChanged(1);
}

void CGrBaseView::OnLButtonUp(UINT keys, CPoint point) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  // The answer is kept across Default, so a change is reported only after the default handling has
  // finished.
  const int changed = list ? list->HandleLButtonUp(&m_GraphContext, keys, point) : 0;
  Default();
  if (changed) DiagramChanged(1);
}

void CGrBaseView::OnLButtonDblClk(UINT keys, CPoint point) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (list && list->HandleLButtonDblClk(&m_GraphContext, keys, point)) DiagramChanged(1);
}

void CGrBaseView::OnMouseMove(UINT keys, CPoint point) {
  Default();
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (list && list->HandleMouseMove(&m_GraphContext, keys, point)) DiagramChanged(1);
}

void CGrBaseView::RightButton(UINT message, UINT keys, CPoint point) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (list && list->HandleRButton(&m_GraphContext, message, keys, point)) DiagramChanged(1);
}

void CGrBaseView::OnRButtonDown(UINT keys, CPoint point) { RightButton(WM_RBUTTONDOWN, keys, point); }
void CGrBaseView::OnRButtonUp(UINT keys, CPoint point) { RightButton(WM_RBUTTONUP, keys, point); }
void CGrBaseView::OnRButtonDblClk(UINT keys, CPoint point) { RightButton(WM_RBUTTONDBLCLK, keys, point); }
