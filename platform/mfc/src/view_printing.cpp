// Printing a view: the print dialog with the application's printer, the
// page loop with its "Printing" dialog whose Cancel aborts the document.
#include <mfc/app.h>
#include <mfc/common_dialogs.h>
#include <mfc/frame.h>
#include <mfc/view.h>
#include <win/kernel.h>

#include "creation.h"
#include "winmfc_module.h"

namespace {

// The modeless dialog of a running print job.
class CPrintingDialog : public CDialog {
 public:
  // Set by Cancel and read by Pump; the dialog stays open until OnFilePrint destroys it.
  bool cancelled = false;
  BOOL Open(CWnd* owner, LPCSTR document) {
    mfc_detail::CreatingScope creating(this);
    const HWND h =
        CreateDialogParam(mfc_detail::LibraryModule(), MAKEINTRESOURCE(mfc_detail::kPrintingDialog),
                          owner ? owner->m_hWnd : nullptr, &AfxDlgProc, 0);
    // Creation must also have set this object's m_hWnd, which the later calls work on.
    if (!h || h != m_hWnd) return FALSE;
    SetDlgItemText(mfc_detail::kPrintingDocument, document);
    return TRUE;
  }
  void ShowPage(UINT page) {
    CString text;
    text.Format("Page %u", page);
    SetDlgItemText(mfc_detail::kPrintingPage, text);
  }
  // Lets the dialog see its input; TRUE while the job goes on.
  bool Pump() {
    MSG msg;
    // Takes what is waiting and returns without blocking. A cancel stops it at once and leaves the
    // remaining messages queued.
    while (!cancelled && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (m_hWnd && ::IsDialogMessage(m_hWnd, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    return !cancelled;
  }
  // Only notes the request, since the page loop is still using the dialog.
  void OnCancel() override { cancelled = true; }
  // Enter must not close the dialog while pages are printing.
  void OnOK() override {}
};

}  // namespace

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CWinApp* app = AfxGetApp();
  // A dialog object already supplied is kept; CPrintInfo's destructor deletes it in either case.
  if (!pInfo->m_pPD)
    pInfo->m_pPD = new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION);
  PRINTDLG& pd = pInfo->m_pPD->m_pd;
  pd.nMinPage = static_cast<WORD>(pInfo->GetMinPage());
  pd.nMaxPage = static_cast<WORD>(pInfo->GetMaxPage());
  pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
  pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
  // With a known last page, the dialog can offer a choice of pages.
  if (pInfo->GetMaxPage() != 0xFFFF) pd.Flags &= ~PD_NOPAGENUMS;
  // Preview and direct printing ask nothing and take the default printer settings; the DC is
  // created here if they bring none.
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    if (!app || !app->GetPrinterDeviceDefaults(&pd)) {
      AfxMessageBox("No printers are installed.", MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    if (!pd.hDC && !pInfo->m_pPD->CreatePrinterDC()) return FALSE;
  } else {
    const int answer = app ? app->DoPrintDialog(pInfo->m_pPD) : pInfo->m_pPD->DoModal();
    if (answer != IDOK) return FALSE;
  }
  if (!pd.hDC) return FALSE;
  // A range picked by the user replaces the full one, so OnFilePrint loops over just those pages.
  if (pInfo->m_pPD->PrintRange())
    pInfo->SetFromToPages(pd.nFromPage, pd.nToPage);
  else
    pInfo->SetFromToPages(pInfo->GetMinPage(), pInfo->GetMaxPage());
  return TRUE;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  if (!OnPreparePrinting(&info)) return;
  CDC dc;
  dc.Attach(info.m_pPD->m_pd.hDC);
  info.m_pPD->m_pd.hDC = nullptr;  // the job's DC from here on
  dc.m_bPrinting = TRUE;
  OnBeginPrinting(&dc, &info);

  CString title = m_pDocument ? m_pDocument->GetTitle() : CString("Untitled");
  CPrintingDialog printing;
  CFrameWnd* frame = GetParentFrame();
  const BOOL shown = printing.Open(frame, title);
  bool ok = dc.StartDoc(title) > 0;
  // The value of ok decides how the job ends. If OnPrepareDC clears the flag, ok stays true and
  // the pages done so far are kept; a failed StartPage or EndPage, or a cancel, makes it false and
  // aborts the document.
  for (UINT page = info.GetFromPage(); ok && page <= info.GetToPage(); ++page) {
    info.m_nCurPage = page;
    // Comes before StartPage, so a view can end the job here without an extra blank page.
    OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) break;
    if (shown) printing.ShowPage(page);
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    // Needs the mapping OnPrepareDC has just set, as it turns the page from device pixels into
    // logical units.
    dc.DPtoLP(&info.m_rectDraw);
    ok = dc.StartPage() > 0;
    if (!ok) break;
    OnPrint(&dc, &info);
    // Input is handled between pages, so a cancel takes effect after the current page is finished.
    ok = dc.EndPage() > 0 && (!shown || printing.Pump());
  }
  if (ok)
    dc.EndDoc();
  else
    dc.AbortDoc();  // a cancelled or failed job leaves no file
  if (shown) printing.DestroyWindow();
  // Called after an aborted job as well, and before the DC is deleted, so the view can release
  // what OnBeginPrinting set up.
  OnEndPrinting(&dc, &info);
  dc.DeleteDC();
}

void CView::OnFilePrintPreview() {
  // The preview shows the pages OnPrint draws; see print_preview.cpp.
  AfxShowPrintPreview(this);
}
