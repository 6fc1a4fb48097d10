// CGrGlobal: the dialog that chooses how many diagram pages share one sheet
// in a global print.
#include <diagkit/gr_comment.h>
#include <diagkit/graph_list.h>

CGrGlobal::CGrGlobal(CWnd* parent, CGraphList* diagram, int variant)
    : CDialog(variant ? kGlobalPreviewTemplate : kGlobalPrintTemplate, parent), m_pGraphList(diagram) {}

BOOL CGrGlobal::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  const int pages = m_pGraphList ? m_pGraphList->m_nPagesPerSheet : 0;
  const int selected = pages >= 1 && pages <= 4 ? kOnePagePerSheetButton + pages - 1 : kOnePagePerSheetButton;
  CheckRadioButton(kOnePagePerSheetButton, kFourPagesPerSheetButton, selected);
  return TRUE;
}

void CGrGlobal::OnOK() {
  // The choice is read before the standard OK ends the dialog.
  int pages = 0;
  if (IsDlgButtonChecked(kFourPagesPerSheetButton))
    pages = 4;
  else if (IsDlgButtonChecked(kOnePagePerSheetButton + 2))
    pages = 3;
  else if (IsDlgButtonChecked(kOnePagePerSheetButton + 1))
    pages = 2;
  CDialog::OnOK();
  if (m_pGraphList) m_pGraphList->m_nPagesPerSheet = pages;
}
