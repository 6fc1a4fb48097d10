// CGrBaseView: the grid commands.
#include <diagkit/base_app.h>
#include <diagkit/base_doc.h>
#include <diagkit/gr_view.h>
#include <mfc/module_state.h>

namespace {

// Grid step of each grid command, 0.1 mm.
constexpr int kGridSteps[] = {0, 20, 100, 200, 300, 500};

}  // namespace

void CGrBaseView::OnGrid(UINT id) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  CGrBaseDoc* document = GetDocument();
  if (!list || !document) return;
  int step = kGridSteps[id - kCmdGridFirst];
  // A position grid snaps positions only.
  if (auto* app = dynamic_cast<CGrBaseApp*>(AfxGetApp()); app && app->m_bPositionGrid) step = -step;
  const int before = list->m_nGridStep;
  list->SetGridValue(&m_GraphContext, step);
  if (list->m_nGridStep != before) document->SetModifiedFlag(TRUE);
  document->UpdateAllViews(this, 0, nullptr);
}
