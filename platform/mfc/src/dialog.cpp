// CDialog: modal and modeless dialogs from templates.
#include <mfc/app.h>
#include <mfc/dialog.h>
#include <mfc/exceptions.h>

#include "creation.h"
#include "resource_module.h"

// Runs dialogs from resource templates, either modal through DoModal or modeless through Create.
// Both announce the object with a CreatingScope, then let the system build the window, and
// AfxDlgProc passes WM_INITDIALOG on to OnInitDialog. OK and Cancel end in EndDialog, which closes
// the window in the way modal_ calls for.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(9, OnHelp)
END_MESSAGE_MAP()

namespace {
LPCSTR TemplateOf(UINT id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
// A resource id travels as a pointer of at most 0xFFFF; anything above is the address of a name.
// Null counts as number 0.
bool IsNumber(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }
}  // namespace

CDialog::CDialog() : m_lpszTemplateName(nullptr), m_nIDHelp(0), m_pParentWnd(nullptr) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName),
      m_nIDHelp(IsNumber(lpszTemplateName) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName))
                                           : 0),
      m_pParentWnd(pParentWnd) {}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(TemplateOf(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

// FALSE leaves the other messages to the system's dialog handling. For WM_INITDIALOG, TRUE lets
// the system set the first focus.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  CDialog* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  if (!dialog) return TRUE;
  try {
    return dialog->OnInitDialog();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  // Exceptions stop here, as they must not unwind through the system's dialog code. For a modal
  // dialog the -1 becomes DoModal's result.
  dialog->EndDialog(-1);
  return FALSE;
}

int CDialog::DoModal() {
  if (m_hWnd || !m_lpszTemplateName) return -1;
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  const HWND owner = parent ? parent->m_hWnd : nullptr;
  // Set before the window exists, because OnInitDialog may already call EndDialog, which reads it.
  modal_ = true;
  mfc_detail::CreatingScope creating(this);
  const INT_PTR result =
      DialogBoxParam(mfc_detail::ResourceModule(), m_lpszTemplateName, owner, &AfxDlgProc, 0);
  modal_ = false;
  // The window is gone; the object no longer stands for it.
  if (m_hWnd) Detach();
  return static_cast<int>(result);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
  if (m_hWnd || !lpszTemplateName) return FALSE;
  m_lpszTemplateName = lpszTemplateName;
  if (IsNumber(lpszTemplateName))
    m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(lpszTemplateName));
  m_pParentWnd = pParentWnd;
  mfc_detail::CreatingScope creating(this);
  const HWND hWnd = CreateDialogParam(mfc_detail::ResourceModule(), lpszTemplateName,
                                      pParentWnd ? pParentWnd->m_hWnd : nullptr, &AfxDlgProc, 0);
  if (!hWnd && m_hWnd) Detach();
  // Success needs a window and an object still attached to that same window.
  return hWnd != nullptr && m_hWnd == hWnd;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  return Create(TemplateOf(nIDTemplate), pParentWnd);
}

// ::EndDialog ends the system's modal loop and hands nResult to DoModal. A modeless dialog has no
// caller waiting, so nResult is dropped.
void CDialog::EndDialog(int nResult) {
  if (modal_)
    ::EndDialog(m_hWnd, nResult);
  else
    DestroyWindow();
}

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnHelp() {
  // Template 100 asks for help context 0x20064; a dialog with a named template has m_nIDHelp 0 and
  // asks for 0x20000.
  if (CWinApp* app = AfxGetApp()) app->WinHelp(m_nIDHelp + 0x20000);
}

void CDialog::NextDlgCtrl() const {
  if (HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE)) ::SetFocus(next);
}

void CDialog::PrevDlgCtrl() const {
  if (HWND prev = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE)) ::SetFocus(prev);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl) ::SetFocus(pWndCtrl->m_hWnd);
}

// Modal dialogs are left out because the loop inside DialogBoxParam already handles their keys.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  // A modeless dialog takes its keys (Tab, Enter, Escape, arrows) itself.
  if (!modal_ && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    return ::IsDialogMessage(m_hWnd, pMsg);
  return FALSE;
}
