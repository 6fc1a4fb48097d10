// CGrBaseView: the working-mode and display commands (grid, pages, page
// map, tool box, scroll speed, select all) and their menu states.
#include <diagkit/base_app.h>
#include <diagkit/gr_tool.h>
#include <diagkit/gr_view.h>
#include <mfc/module_state.h>

namespace {

// Switches modes and display options for one view, and sets the menu check marks from the same
// fields that the commands change. Most options live in the view's context, so other views of the
// diagram keep theirs. The tool box is the exception: it belongs to the application and is shared.
CGrBaseApp* App() { return dynamic_cast<CGrBaseApp*>(AfxGetApp()); }

// The scroll speed of the high-speed command.
constexpr int kHighScrollSpeed = 3;

}  // namespace

void CGrBaseView::OnSelectMode() {
  if (CGraphList* list = m_GraphContext.m_pGraphList) list->SetWorkingMode(&m_GraphContext, kModeSelect);
}

void CGrBaseView::OnZoomMode() {
  if (CGraphList* list = m_GraphContext.m_pGraphList) list->SetWorkingMode(&m_GraphContext, kModeZoomRect);
}

void CGrBaseView::OnShowGrid() {
  m_GraphContext.m_bShowGrid = !m_GraphContext.m_bShowGrid;
  // Only this view is repainted and the document is not marked modified, as the grid is a display
  // setting.
  Invalidate(TRUE);
}

void CGrBaseView::OnShowPages() {
  m_GraphContext.m_bShowPages = !m_GraphContext.m_bShowPages;
  Invalidate(TRUE);
}

// The page map shows only on printed pages: nothing to repaint.
void CGrBaseView::OnShowRules() { m_GraphContext.m_bPageMap = !m_GraphContext.m_bPageMap; }

void CGrBaseView::OnShowToolBox() {
  CGrBaseApp* app = App();
  if (!app || !app->m_pToolBox) return;
  // An open window has its handle in m_hToolBox. Destroying it clears the handle, so the next
  // command creates the box again.
  if (app->m_hToolBox)
    app->m_pToolBox->DestroyToolBox();
  else
    app->m_pToolBox->CreateToolBox();
}

void CGrBaseView::OnHighScrollSpeed() {
  if (CGraphList* list = m_GraphContext.m_pGraphList)
    list->SetScrollSpeed(&m_GraphContext, m_GraphContext.m_nMaxScrollStep == 1 ? kHighScrollSpeed : 1);
}

void CGrBaseView::OnSelectAll() {
  if (CGraphList* list = m_GraphContext.m_pGraphList) list->SelectAllObjects(&m_GraphContext);
}

void CGrBaseView::OnUpdateSelectMode(CCmdUI* ui) {
  // Selecting is the mode left when neither a tool nor the zoom rectangle is active.
  ui->SetCheck(!m_GraphContext.m_bTool && !m_GraphContext.m_bZoomRect);
}

void CGrBaseView::OnUpdateZoomMode(CCmdUI* ui) { ui->SetCheck(m_GraphContext.m_bZoomRect != 0); }

void CGrBaseView::OnUpdateShowGrid(CCmdUI* ui) { ui->SetCheck(m_GraphContext.m_bShowGrid != 0); }

void CGrBaseView::OnUpdateShowPages(CCmdUI* ui) { ui->SetCheck(m_GraphContext.m_bShowPages != 0); }

void CGrBaseView::OnUpdateShowRules(CCmdUI* ui) { ui->SetCheck(m_GraphContext.m_bPageMap != 0); }

void CGrBaseView::OnUpdateShowToolBox(CCmdUI* ui) {
  CGrBaseApp* app = App();
  // Reading the handle keeps the mark right when the box is closed from its own title strip.
  ui->SetCheck(app && app->m_hToolBox != nullptr);
}

void CGrBaseView::OnUpdateHighScrollSpeed(CCmdUI* ui) { ui->SetCheck(m_GraphContext.m_nMaxScrollStep > 1); }
