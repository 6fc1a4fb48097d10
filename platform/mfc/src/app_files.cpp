// The application's file-name prompt and printer settings.
#include <mfc/app.h>
#include <mfc/common_dialogs.h>
#include <mfc/document.h>
#include <win/kernel.h>

// Prompts for file names and keeps the printer choice in m_hDevMode and m_hDevNames, which
// successive print dialogs share. On Cancel the file prompt returns FALSE and leaves fileName
// untouched.
BOOL CWinApp::DoPromptFileName(CString& fileName, LPCSTR title, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  CString ext, filter;
  if (pTemplate && pTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
    CString name;
    pTemplate->GetDocString(name, CDocTemplate::filterName);
    // With extension ".txt" and no filter name this gives "*.txt|*.txt|", and the All Files pair
    // below closes the list with a double bar.
    filter = (name.IsEmpty() ? CString("*") + ext : name) + "|*" + ext + "|";
  }
  filter += "All Files (*.*)|*.*||";
  // The default extension is passed without its dot, so ".txt" becomes "txt".
  CFileDialog dialog(bOpenFileDialog, ext.IsEmpty() ? nullptr : static_cast<LPCSTR>(ext) + 1,
                     fileName.IsEmpty() ? nullptr : static_cast<LPCSTR>(fileName),
                     OFN_HIDEREADONLY | (bOpenFileDialog ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT), filter);
  dialog.m_ofn.lpstrTitle = title;
  if (dialog.DoModal() != IDOK) return FALSE;
  fileName = dialog.GetPathName();
  return TRUE;
}

int CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  PRINTDLG defaults{};
  defaults.lStructSize = sizeof defaults;
  // Called for its side effect: it loads the default printer into the members if none is chosen
  // yet, so the dialog opens with it.
  GetPrinterDeviceDefaults(&defaults);
  pPD->m_pd.hDevMode = m_hDevMode;
  pPD->m_pd.hDevNames = m_hDevNames;
  const int result = pPD->DoModal();
  // The dialog may have made new blocks: they are the application's now.
  m_hDevMode = pPD->m_pd.hDevMode;
  m_hDevNames = pPD->m_pd.hDevNames;
  return result;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg) {
  // The defaults are fetched only while no device names are held, so an earlier choice is kept.
  if (!m_hDevNames) {
    CPrintDialog dialog(FALSE);
    if (dialog.GetDefaults()) {
      m_hDevMode = dialog.m_pd.hDevMode;
      m_hDevNames = dialog.m_pd.hDevNames;
    }
  }
  if (!m_hDevNames) return FALSE;
  if (pPrintDlg) {
    pPrintDlg->hDevMode = m_hDevMode;
    pPrintDlg->hDevNames = m_hDevNames;
  }
  return TRUE;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog dialog(TRUE);
  DoPrintDialog(&dialog);
}
