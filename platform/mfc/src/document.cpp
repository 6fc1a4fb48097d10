// CDocument: views, modification, reading and writing through Serialize,
// and the save question.
#include <mfc/app.h>
#include <mfc/archive.h>
#include <mfc/document.h>
#include <mfc/exceptions.h>
#include <mfc/file.h>
#include <mfc/frame.h>
#include <mfc/view.h>
#include <win/kernel.h>

// Ties a document to its views, its file and its template. Opening and saving wrap a CFile in a
// CArchive and pass it to Serialize, reporting failures in a message box and returning FALSE. The
// modified flag decides whether SaveModified asks before a close. With m_bAutoDelete set, the
// document deletes itself in OnCloseDocument, which also runs when the last view is removed, so
// callers must not touch it afterwards.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

// Standard command ids of the file menu.
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument()
    : m_pDocTemplate(nullptr), m_bModified(FALSE), m_bAutoDelete(TRUE), m_bEmbedded(FALSE) {}

CDocument::~CDocument() {
  // Views outliving their document forget it.
  for (POSITION p = m_viewList.GetHeadPosition(); p;)
    static_cast<CView*>(m_viewList.GetNext(p))->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

// Frames are reached through the views, so a frame with two views of this document is updated
// twice.
void CDocument::SetTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle;
  for (POSITION p = GetFirstViewPosition(); p;)
    if (CFrameWnd* frame = GetNextView(p)->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL) {
  m_strPathName = lpszPathName;
  const int slash = m_strPathName.ReverseFind('/');
  const int backslash = m_strPathName.ReverseFind('\\');
  // The title is what follows the last separator of either kind. In "C:\a/b.txt" the slash at 4
  // beats the backslash at 2, leaving "b.txt". Without separators both are -1 and the whole name
  // is used.
  SetTitle(m_strPathName.Mid((slash > backslash ? slash : backslash) + 1));
}

void CDocument::AddView(CView* pView) {
  // Adding a view twice must not put it in the list twice.
  if (!pView || pView->m_pDocument == this) return;
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
}

// May delete this document through OnCloseDocument, so nothing may use its members after that
// call. Views not in the list are ignored.
void CDocument::RemoveView(CView* pView) {
  if (POSITION p = m_viewList.Find(pView)) {
    m_viewList.RemoveAt(p);
    pView->m_pDocument = nullptr;
    // A document whose last view went goes with it.
    if (m_bAutoDelete && m_viewList.IsEmpty()) OnCloseDocument();
  }
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
  return static_cast<CView*>(const_cast<CPtrList&>(m_viewList).GetNext(rPosition));
}

// A null pSender updates every view; otherwise the sender is skipped, as it already shows its own
// change.
void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION p = GetFirstViewPosition(); p;) {
    CView* view = GetNextView(p);
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  // With no path, the next save asks for a file name.
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// The file is opened before DeleteContents, so a file that cannot be opened leaves the current
// contents alone. A failure while reading empties the document and leaves the modified flag set.
BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
  CFile file;
  CFileException error;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    ReportSaveLoadException(lpszPathName, &error, FALSE, 0);
    return FALSE;
  }
  DeleteContents();
  SetModifiedFlag(TRUE);  // dirty while half read
  try {
    // bNoFlushOnDelete keeps the archive's destructor from flushing when an exception from
    // Serialize unwinds past it.
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, 0);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
  CFile file;
  CFileException error;
  if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error)) {
    ReportSaveLoadException(lpszPathName, &error, TRUE, 0);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    ar.Close();
    // Closed inside the try block, so an error on closing counts as a failed save and the modified
    // flag stays set.
    file.Close();
  } catch (CException* e) {
    file.Abort();
    ReportSaveLoadException(lpszPathName, e, TRUE, 0);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, CException* e, BOOL bSaving, UINT) {
  char cause[200] = "";
  if (e) e->GetErrorMessage(cause, sizeof cause);
  CString text;
  text.Format(bSaving ? "Failed to save document %s.\n%s" : "Failed to open document %s.\n%s",
              lpszPathName ? lpszPathName : "", cause);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument() {
  const BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // the frames' closing must not delete it early
  // Starts from the head each time, because destroying one frame can remove several views at once.
  while (POSITION p = GetFirstViewPosition()) {
    CView* view = GetNextView(p);
    CFrameWnd* frame = view->GetParentFrame();
    if (frame) {
      frame->DestroyWindow();
    } else {
      view->DestroyWindow();
    }
    // A view that outlived its window is let go here.
    if (POSITION still = m_viewList.Find(view)) m_viewList.RemoveAt(still);
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

// TRUE means the caller may go on. After a yes, a failed or cancelled save returns FALSE and so
// stops the close.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
  if (name.IsEmpty()) name = "Untitled";
  CString prompt;
  prompt.Format("Save changes to %s?", static_cast<LPCSTR>(name));
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    default:
      return TRUE;  // no: the changes are dropped
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  // Another frame still showing the document lets this one close freely.
  for (POSITION p = GetFirstViewPosition(); p;) {
    CFrameWnd* frame = GetNextView(p)->GetParentFrame();
    if (frame && frame != pFrame) return TRUE;
  }
  return SaveModified();
}

// An empty path is passed as null, which makes DoSave ask for a name.
BOOL CDocument::DoFileSave() {
  return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strPathName));
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
  CString path = lpszPathName ? lpszPathName : "";
  if (path.IsEmpty()) {
    CWinApp* app = AfxGetApp();
    if (!app || !app->DoPromptFileName(path, m_strTitle, FALSE, m_pDocTemplate)) return FALSE;
  }
  if (!OnSaveDocument(path)) return FALSE;
  // The path changes only after a successful save, so a failed "save as" keeps the old one.
  // Without bReplace the file is written as a copy and the document keeps its name.
  if (bReplace) SetPathName(path);
  return TRUE;
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }
void CDocument::OnFileClose() {
  if (SaveModified()) OnCloseDocument();
}

// The document's own handlers come first; what they leave goes to the template.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocTemplate ? m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}
