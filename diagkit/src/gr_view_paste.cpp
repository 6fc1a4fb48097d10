// CGrBaseView: the paste command and its menu state.
#include <diagkit/base_app.h>
#include <diagkit/base_doc.h>
#include <diagkit/gr_view.h>
#include <mfc/module_state.h>
#include <win/clipboard.h>

void CGrBaseView::OnEditPaste() {
  CGraphList* list = m_GraphContext.m_pGraphList;
  CGrBaseDoc* document = GetDocument();
  if (!list || !document) return;
  // A paste that inserts or changes anything leaves its undo group.
  const void* lastRecord = list->m_UndoList.IsEmpty() ? nullptr : list->m_UndoList.GetTail();
  list->PasteObjects(&m_GraphContext);
  if ((list->m_UndoList.IsEmpty() ? nullptr : list->m_UndoList.GetTail()) != lastRecord)
    document->SetModifiedFlag(TRUE);
  document->UpdateAllViews(this, 0, nullptr);
}

void CGrBaseView::OnUpdatePaste(CCmdUI* ui) {
  auto* app = dynamic_cast<CGrBaseApp*>(AfxGetApp());
  ui->Enable(app && IsClipboardFormatAvailable(app->m_nClipboardFormat));
}
