// CGrBaseView: distributing the links of the selected objects among the
// instances of their elements, and its menu state.
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/gr_view.h>

namespace {

// The undo kind of a distribution of links.
constexpr unsigned kDistributeOperation = 10;

}  // namespace

// Applies the distribution to each selected object under one registered operation, then repaints
// all views once with the joined area.
void CGrBaseView::OnDistributeLinks() {
  CGraphList* list = m_GraphContext.m_pGraphList;
  CPtrList& selection = m_GraphContext.m_SelectList;
  if (!list || selection.IsEmpty()) return;
  list->RegisterOperation(&m_GraphContext, kDistributeOperation);
  RECT changed{};
  bool any = false;
  for (POSITION pos = selection.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(selection.GetNext(pos));
    if (!list->DistributeLinks(&m_GraphContext, object, 0)) continue;
    // m_RefreshRect is read after each success, so the areas are gathered separately: (0,0,50,50)
    // and (100,20,160,80) give (0,0,160,80).
    if (any)
      ::UnionRect(&changed, &changed, &m_GraphContext.m_RefreshRect);
    else
      changed = m_GraphContext.m_RefreshRect;
    any = true;
  }
  // With no links distributed, the views and the modified flag are left alone.
  if (!any) return;
  list->BuildListOfObjectsToMove(&m_GraphContext);
  // Stored after the move list is built, so that the views receive the joined area.
  m_GraphContext.m_RefreshRect = changed;
  UpdateViewsWithRefreshRect(nullptr);
  if (CGrBaseDoc* document = GetDocument()) document->SetModifiedFlag(TRUE);
}

void CGrBaseView::OnUpdateDistributeLinks(CCmdUI* ui) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  bool any = false;
  // One suitable object is enough to enable the command; without a list it stays disabled.
  for (POSITION pos = m_GraphContext.m_SelectList.GetHeadPosition(); list && pos && !any;)
    any = list->CanDistributeLinks(&m_GraphContext,
                                   static_cast<CBaseGraph*>(m_GraphContext.m_SelectList.GetNext(pos))) != 0;
  ui->Enable(any);
}
