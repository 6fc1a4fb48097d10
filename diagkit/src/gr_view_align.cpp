// CGrBaseView: the alignment commands and their menu states.
#include <diagkit/base_doc.h>
#include <diagkit/gr_view.h>

namespace {

// The undo kind of an alignment.
constexpr unsigned kAlignOperation = 9;

// The alignment type whose applicability enables each alignment command.
unsigned EnablingType(UINT id) {
  switch (id) {
    case 29039:
    case 29041:
      return 1;
    case 29040:
    case 29042:
      return 2;
    case 29043:
    case 29044:
      return 5;
    case 29045:
    case 29046:
      return 8;
    case 29049:
    case 29052:
      return 11;
    default:  // 29047, 29048, 29050, 29051
      return 9;
  }
}

}  // namespace

void CGrBaseView::OnAlign(UINT id) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (!list) return;
  list->RegisterOperation(&m_GraphContext, kAlignOperation);
  if (!list->AlignSelectedObjects(&m_GraphContext, static_cast<int>(id - (kCmdAlignFirst - 1)))) return;
  UpdateViewsWithRefreshRect(nullptr);
  if (CGrBaseDoc* document = GetDocument()) document->SetModifiedFlag(TRUE);
}

void CGrBaseView::OnUpdateAlign(CCmdUI* ui) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  ui->Enable(list &&
             list->CanAlignSelectedObjects(&m_GraphContext, static_cast<int>(EnablingType(ui->m_nID))));
}
