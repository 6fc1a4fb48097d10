// CGrBaseView: the undo and redo commands and their menu texts.
#include <diagkit/base_doc.h>
#include <diagkit/gr_view.h>
#include <mfc/string.h>

namespace {

// Menu text of an undo or redo: the diagram's text and the accelerator.
void SetUndoText(CCmdUI* ui, const char* text, int available, const char* accelerator) {
  // The accelerator starts with a tab, which makes the menu show it in its right-hand column.
  CString item(text);
  item += accelerator;
  ui->SetText(item);
  ui->Enable(available);
}

}  // namespace

// The caller reads groups before the replay and passes it by value, so it still tells whether
// there was anything to replay if the replay changes the counter. With 0 groups the views are
// refreshed but the document is not marked as modified.
void CGrBaseView::Replay(void (CGraphList::*replay)(CGraphContext*), int groups) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  CGrBaseDoc* document = GetDocument();
  if (!list || !document) return;
  BeginWaitCursor();
  (list->*replay)(&m_GraphContext);
  EndWaitCursor();
  if (groups > 0) document->SetModifiedFlag(TRUE);
  document->UpdateAllViews(nullptr, 0, nullptr);
}

void CGrBaseView::OnEditUndo() {
  if (CGraphList* list = m_GraphContext.m_pGraphList) Replay(&CGraphList::UndoOperation, list->m_nUndoGroups);
}

void CGrBaseView::OnEditRedo() {
  if (CGraphList* list = m_GraphContext.m_pGraphList) Replay(&CGraphList::RedoOperation, list->m_nRedoMarker);
}

void CGrBaseView::OnUpdateUndo(CCmdUI* ui) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  // The buffer starts with a usable text, so a view without a diagram shows a disabled "Undo"
  // item.
  char text[256] = "Undo";
  const int available = list ? list->GetUndoString(&m_GraphContext, text) : 0;
  SetUndoText(ui, text, available, "\tCtrl+Z");
}

void CGrBaseView::OnUpdateRedo(CCmdUI* ui) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  char text[256] = "Redo";
  const int available = list ? list->GetRedoString(&m_GraphContext, text) : 0;
  SetUndoText(ui, text, available, "\tCtrl+Y");
}
