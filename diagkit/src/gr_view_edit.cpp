// CGrBaseView: the edit commands clear, cut and copy and their menu states.
#include <diagkit/base_doc.h>
#include <diagkit/gr_view.h>
#include <win/kernel.h>

namespace {

// Whether the left mouse button is down now: editing commands wait for a drag to end.
bool LeftButtonDown() { return ::GetAsyncKeyState(VK_LBUTTON) < 0; }

}  // namespace

void CGrBaseView::DeleteSelection() {
  CGraphList* list = m_GraphContext.m_pGraphList;
  CGrBaseDoc* document = GetDocument();
  if (!list || !document) return;
  list->DeleteSelectedObjects(&m_GraphContext, 0);
  document->UpdateAllViews(this, 0, nullptr);
  document->SetModifiedFlag(TRUE);
}

void CGrBaseView::OnEditClear() {
  if (LeftButtonDown()) {
    MessageBeep(0);
    return;
  }
  DeleteSelection();
}

void CGrBaseView::OnEditCut() {
  if (LeftButtonDown()) {
    MessageBeep(0);
    return;
  }
  if (DoEditCopy()) DeleteSelection();
}

void CGrBaseView::OnEditCopy() {
  if (!LeftButtonDown()) DoEditCopy();
}

void CGrBaseView::OnUpdateNeedsSelection(CCmdUI* ui) { ui->Enable(!m_GraphContext.m_SelectList.IsEmpty()); }

void CGrBaseView::OnUpdateCopy(CCmdUI* ui) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  ui->Enable(list && !list->m_ObjectList.IsEmpty());
}
