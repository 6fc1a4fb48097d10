// CDialog: a modal or modeless dialog built from a template of the
// resource module, its object receiving the dialog's messages.
#pragma once

#include <mfc/wnd.h>
#include <win/dialogs.h>

class WINMFC_EXPORT CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

  // Runs the dialog until EndDialog; its result, or -1 when the dialog
  // could not be made.
  virtual int DoModal();
  // Makes the dialog modeless; the application's message loop routes its keys.
  BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  // The Help button (id 9): the application's help for the template.
  void OnHelp();

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void MapDialogRect(LPRECT r) const { ::MapDialogRect(m_hWnd, r); }
  BOOL PreTranslateMessage(MSG* pMsg) override;

  LPCSTR m_lpszTemplateName;
  UINT m_nIDHelp;
  CWnd* m_pParentWnd;

 protected:
  DECLARE_MESSAGE_MAP()
  friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);

 private:
  bool modal_ = false;
};

// The dialog procedure under every CDialog: it starts OnInitDialog.
WINMFC_EXPORT INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
