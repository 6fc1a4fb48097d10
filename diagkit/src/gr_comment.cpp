// CGrComment: the dialog that shows and edits an object's comment.
#include <diagkit/gr_comment.h>
#include <mfc/window_messages.h>
#include <win/controls.h>
#include <win/gdi.h>

#include <cstring>
#include <string>

// Loads the given text into an edit control and, on OK, hands the edited text back through m_pText
// as a new array.
BEGIN_MESSAGE_MAP(CGrComment, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CGrComment::CGrComment(CWnd* parent, char* text, int readOnly, const char* label)
    : CDialog(kCommentTemplate, parent),
      m_pText(text),
      m_bReadOnly(readOnly),
      m_strLabel(label ? label : "") {}

BOOL CGrComment::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  SetDlgItemText(kCommentEditControl, m_pText ? m_pText : "");
  ::SendDlgItemMessage(GetSafeHwnd(), kCommentEditControl, EM_LIMITTEXT, kCommentLimit, 0);
  // The incoming text is the caller's and is now in the control. Clearing the pointer means that a
  // cancelled dialog leaves null here, not the old text.
  m_pText = nullptr;
  SetDlgItemText(kCommentLabelControl, m_strLabel);
  if (m_bReadOnly) {
    ::SendDlgItemMessage(GetSafeHwnd(), kCommentEditControl, EM_SETREADONLY, TRUE, 0);
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  }
  return TRUE;
}

void CGrComment::OnOK() {
  // The text is read before the standard OK ends the dialog.
  CString text;
  GetDlgItemText(kCommentEditControl, text);
  CDialog::OnOK();
  const int length = text.GetLength();
  if (length == 0) {
    m_pText = nullptr;
    return;
  }
  // The receiver must release this with delete[]. Three characters allocate 13 bytes, of which 4
  // are filled, terminator included.
  m_pText = new char[length + 10];
  std::memcpy(m_pText, static_cast<LPCSTR>(text), length + 1);
}

HBRUSH CGrComment::OnCtlColor(CDC*, CWnd*, UINT kind) {
  // A stock brush belongs to the system, so it is not deleted.
  if (kind == CTLCOLOR_EDIT && m_bReadOnly) return static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
  return reinterpret_cast<HBRUSH>(Default());
}
