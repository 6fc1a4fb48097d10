// The common dialog classes over the windows layer's common dialogs.
#include <mfc/app.h>
#include <mfc/common_dialogs.h>
#include <win/kernel.h>

#include <cstdio>
#include <cstring>

#include "creation.h"

// Wraps the system's file, print and find/replace dialogs by filling their parameter structures in
// the constructors and reading the results back through getters. The structures point into buffers
// held by the objects, so an object must outlive its dialog. File and print dialogs are modal and
// report IDOK or IDCANCEL, whereas find/replace is modeless and deletes itself when its window is
// gone.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CDialog)
IMPLEMENT_DYNAMIC(CFindReplaceDialog, CDialog)

namespace {
// Without an explicit parent the application's main window becomes the owner, or none if there is
// no main window yet.
HWND OwnerOf(CWnd* parent) {
  if (parent) return parent->m_hWnd;
  CWnd* main = AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}
}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_szFileTitle{}, m_szFileName{} {
  m_pParentWnd = pParentWnd;
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  m_ofn.Flags = dwFlags;
  if (lpszDefExt) {
    // The structure keeps only a pointer, so the extension is copied into a member that lives as
    // long as the dialog object.
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (lpszFileName) std::snprintf(m_szFileName, sizeof m_szFileName, "%s", lpszFileName);
  if (lpszFilter) {
    // "|" separators become the zeros the dialog reads.
    m_strFilter = lpszFilter;
    // "Text|*.txt||" becomes "Text", zero, "*.txt", zero, zero: pairs of strings ended by an empty
    // one. ReleaseBuffer is not called, because it would measure the text up to the first zero and
    // shorten the string to "Text".
    char* p = m_strFilter.GetBuffer(0);
    for (int i = 0; i < m_strFilter.GetLength(); ++i)
      if (p[i] == '|') p[i] = '\0';
    m_ofn.lpstrFilter = p;
  }
}

int CFileDialog::DoModal() {
  m_ofn.hwndOwner = OwnerOf(m_pParentWnd);
  const BOOL ok = m_bOpenFileDialog ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileExt() const {
  // nFileExtension is an offset into the path, and zero means the name has no extension.
  if (m_ofn.nFileExtension == 0) return CString();
  return CString(m_szFileName + m_ofn.nFileExtension);
}

CString CFileDialog::GetFileTitle() const {
  const CString name = GetFileName();
  // Only the last dot counts: "a.tar.gz" gives "a.tar", and a name without a dot is returned
  // whole.
  const int dot = name.ReverseFind('.');
  return dot < 0 ? name : name.Left(dot);
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : m_pd{} {
  m_pParentWnd = pParentWnd;
  m_pd.lStructSize = sizeof m_pd;
  // A setup dialog chooses a printer only; the full print dialog also asks for a device context in
  // hDC.
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.nFromPage = m_pd.nMinPage = 1;
  m_pd.nToPage = m_pd.nMaxPage = 0xFFFF;
  m_pd.nCopies = 1;
}

int CPrintDialog::DoModal() {
  m_pd.hwndOwner = OwnerOf(m_pParentWnd);
  return PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  const DWORD flags = m_pd.Flags;
  // PD_RETURNDEFAULT makes PrintDlg fill in the default printer without showing a dialog. The old
  // flags are put back afterwards, or a later DoModal would show nothing either.
  m_pd.Flags |= PD_RETURNDEFAULT;
  const BOOL ok = PrintDlg(&m_pd);
  m_pd.Flags = flags;
  return ok;
}

HDC CPrintDialog::CreatePrinterDC() {
  if (!m_pd.hDevNames) return nullptr;
  // The mode block stays locked across CreateDC, which reads it through this pointer. A null mode
  // means the driver's own defaults.
  LPDEVMODE mode = m_pd.hDevMode ? static_cast<LPDEVMODE>(GlobalLock(m_pd.hDevMode)) : nullptr;
  const CString driver = GetDriverName(), device = GetDeviceName(), port = GetPortName();
  m_pd.hDC = ::CreateDC(driver, device, port, mode);
  if (mode) GlobalUnlock(m_pd.hDevMode);
  return m_pd.hDC;
}

// Returns null when there is no block; otherwise the caller has to balance the lock with
// GlobalUnlock on the same handle.
LPDEVMODE CPrintDialog::GetDevMode() const {
  if (!m_pd.hDevMode) return nullptr;
  // The block stays locked as long as the caller uses it, as on Windows.
  return static_cast<LPDEVMODE>(GlobalLock(m_pd.hDevMode));
}

// DEVNAMES stores its strings behind the header and locates them by offsets from the start of the
// block. An offset at or past the block's end yields an empty string.
CString CPrintDialog::NameAt(WORD DEVNAMES::*offset) const {
  if (!m_pd.hDevNames) return CString();
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(m_pd.hDevNames));
  if (!names) return CString();
  const size_t size = GlobalSize(m_pd.hDevNames);
  const size_t at = names->*offset;
  CString text;
  if (at < size) text = CString(reinterpret_cast<const char*>(names) + at, static_cast<int>(size - at));
  GlobalUnlock(m_pd.hDevNames);
  return text;
}

CString CPrintDialog::GetDriverName() const { return NameAt(&DEVNAMES::wDriverOffset); }
CString CPrintDialog::GetDeviceName() const { return NameAt(&DEVNAMES::wDeviceOffset); }
CString CPrintDialog::GetPortName() const { return NameAt(&DEVNAMES::wOutputOffset); }

int CPrintDialog::GetCopies() const {
  // With this flag the number of copies is taken from the device mode; if that block is absent or
  // can't be locked, nCopies is used.
  if (m_pd.Flags & PD_USEDEVMODECOPIES) {
    if (LPDEVMODE mode = m_pd.hDevMode ? static_cast<LPDEVMODE>(GlobalLock(m_pd.hDevMode)) : nullptr) {
      const int copies = mode->dmCopies;
      GlobalUnlock(m_pd.hDevMode);
      return copies;
    }
  }
  return m_pd.nCopies;
}

// Page numbers count only when a page range was chosen; otherwise both getters return -1.
int CPrintDialog::GetFromPage() const { return PrintRange() ? m_pd.nFromPage : -1; }
int CPrintDialog::GetToPage() const { return PrintRange() ? m_pd.nToPage : -1; }

CFindReplaceDialog::CFindReplaceDialog() : m_fr{}, m_szFindWhat{}, m_szReplaceWith{} {
  m_fr.lStructSize = sizeof m_fr;
  m_fr.lpstrFindWhat = m_szFindWhat;
  m_fr.wFindWhatLen = sizeof m_szFindWhat;
  m_fr.lpstrReplaceWith = m_szReplaceWith;
  m_fr.wReplaceWithLen = sizeof m_szReplaceWith;
}

BOOL CFindReplaceDialog::Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith,
                                DWORD dwFlags, CWnd* pParentWnd) {
  // One object serves one window at a time, so a second Create while it is open fails.
  if (m_hWnd) return FALSE;
  m_fr.Flags = dwFlags;
  m_fr.hwndOwner = OwnerOf(pParentWnd);
  // Stores the object in the structure, from which GetNotifier recovers it when a notification
  // arrives with that structure in lParam.
  m_fr.lCustData = reinterpret_cast<LPARAM>(this);
  std::snprintf(m_szFindWhat, sizeof m_szFindWhat, "%s", lpszFindWhat ? lpszFindWhat : "");
  std::snprintf(m_szReplaceWith, sizeof m_szReplaceWith, "%s", lpszReplaceWith ? lpszReplaceWith : "");
  // The scope must be alive while the window is created, because that is when the hook binds it to
  // this object. The return value then checks that the binding took place.
  mfc_detail::CreatingScope creating(this);
  const HWND hWnd = bFindDialogOnly ? ::FindText(&m_fr) : ::ReplaceText(&m_fr);
  return hWnd != nullptr && hWnd == m_hWnd;
}

CFindReplaceDialog* CFindReplaceDialog::GetNotifier(LPARAM lParam) {
  const auto* fr = reinterpret_cast<const FINDREPLACE*>(lParam);
  return fr ? reinterpret_cast<CFindReplaceDialog*>(fr->lCustData) : nullptr;
}

// The object must therefore come from new, and must not be used once its window has been
// destroyed.
void CFindReplaceDialog::PostNcDestroy() { delete this; }
