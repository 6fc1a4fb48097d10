// CWinApp: the program's one application object, its message loop with
// idle-time work, and the entry point that runs it.
#pragma once

#include <mfc/cmd_target.h>
#include <mfc/collections.h>
#include <mfc/string.h>
#include <mfc/wnd.h>

class CDocTemplate;
class CDocument;

class WINMFC_EXPORT CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The application object; the title defaults to the program's name.
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  // The message loop: runs until WM_QUIT, doing idle work whenever the
  // queue is empty; returns ExitInstance's result.
  virtual int Run();
  // The program's exit status.
  virtual int ExitInstance();
  // Idle work, called with a growing count while it returns TRUE: command
  // states of the main window, then the temporary objects.
  virtual BOOL OnIdle(LONG lCount);
  // Offers a message to the windows from its target up to the main window.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Shows help for `dwData` through the help hook of the windows layer.
  virtual void WinHelp(DWORD dwData, UINT nCmd = 0x0001 /* HELP_CONTEXT */);
  virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  // Nothing to do here: controls already have the look these set up.
  BOOL Enable3dControls() { return TRUE; }
  void LoadStdProfileSettings(UINT nMaxMRU = 4) { (void)nMaxMRU; }

  // ---- documents ---------------------------------------------------------
  // The application owns the template from here on.
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const { return templates_.GetHeadPosition(); }
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  // Opens the file with the template that suits it best; an open one is
  // brought forward.
  virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  // Asks for a file name with the open or save dialog; FALSE when cancelled.
  virtual BOOL DoPromptFileName(CString& fileName, LPCSTR title, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  // The standard commands the application's map may name.
  void OnFileNew();
  void OnFileOpen();
  void OnFilePrintSetup();
  // Runs the print dialog with the application's printer settings, which
  // take the dialog's result.
  int DoPrintDialog(class CPrintDialog* pPD);
  // The default printer's settings, made once; FALSE without a printer.
  BOOL GetPrinterDeviceDefaults(struct PRINTDLG* pPrintDlg);

  LPCSTR m_pszAppName;
  LPSTR m_lpCmdLine;
  int m_nCmdShow;
  HINSTANCE m_hInstance;
  CWnd* m_pMainWnd;
  LPCSTR m_pszHelpFilePath;
  LPCSTR m_pszProfileName;
  HGLOBAL m_hDevMode;
  HGLOBAL m_hDevNames;

 private:
  CString app_name_;
  CString command_line_;
  CString help_path_;
  CPtrList templates_;
  friend WINMFC_EXPORT int AfxWinMain(int argc, char** argv);
};

// The application object, or NULL.
WINMFC_EXPORT CWinApp* AfxGetApp();
// The application's main window, or NULL.
WINMFC_EXPORT CWnd* AfxGetMainWnd();
// A message box with the application's title.
WINMFC_EXPORT int AfxMessageBox(LPCSTR lpszText, UINT nType = 0, UINT nIDHelp = 0);
WINMFC_EXPORT int AfxMessageBox(UINT nIDPrompt, UINT nType = 0, UINT nIDHelp = (UINT)-1);
// Runs the application object: its command line from the arguments,
// InitInstance, then Run, or ExitInstance alone when InitInstance fails.
WINMFC_EXPORT int AfxWinMain(int argc, char** argv);
