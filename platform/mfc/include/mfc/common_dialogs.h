// The common dialogs as classes: file open and save, print and print
// set-up, and the modeless find and replace dialog.
#pragma once

#include <mfc/dc.h>
#include <mfc/dialog.h>
#include <win/commdlg.h>

class WINMFC_EXPORT CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // `lpszFilter` pairs descriptions and patterns separated by "|", ended by
  // "||".
  explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  int DoModal() override;
  CString GetPathName() const { return CString(m_szFileName); }
  CString GetFileName() const { return CString(m_szFileTitle); }
  CString GetFileExt() const;
  CString GetFileTitle() const;

  OPENFILENAME m_ofn;

 protected:
  BOOL m_bOpenFileDialog;
  CString m_strFilter;
  CString m_strDefExt;
  char m_szFileTitle[64];
  char m_szFileName[MAX_PATH];
};

class WINMFC_EXPORT CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  int DoModal() override;
  // Fills the blocks for the default printer without a dialog.
  BOOL GetDefaults();
  // A DC for the chosen printer, made from the blocks (the caller deletes it).
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  LPDEVMODE GetDevMode() const;
  CString GetDriverName() const;
  CString GetDeviceName() const;
  CString GetPortName() const;
  int GetCopies() const;
  int GetFromPage() const;
  int GetToPage() const;
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }

  PRINTDLG m_pd;

 private:
  CString NameAt(WORD DEVNAMES::*offset) const;
};

// A modeless find or replace dialog made on the heap: it deletes itself
// when it ends. Its owner receives the registered "commdlg_FindReplace"
// message at each request; GetNotifier gives the dialog from that message.
class WINMFC_EXPORT CFindReplaceDialog : public CDialog {
  DECLARE_DYNAMIC(CFindReplaceDialog)
 public:
  CFindReplaceDialog();
  BOOL Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith = nullptr,
              DWORD dwFlags = FR_DOWN, CWnd* pParentWnd = nullptr);
  static CFindReplaceDialog* GetNotifier(LPARAM lParam);

  CString GetFindString() const { return CString(m_fr.lpstrFindWhat); }
  CString GetReplaceString() const { return CString(m_fr.lpstrReplaceWith); }
  BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
  BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
  BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
  BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
  BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
  BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
  BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }

  FINDREPLACE m_fr;

 protected:
  // The dialog's own buttons are the dialog's business.
  void OnOK() override { Default(); }
  void OnCancel() override { Default(); }
  void PostNcDestroy() override;
  char m_szFindWhat[128];
  char m_szReplaceWith[128];
};
