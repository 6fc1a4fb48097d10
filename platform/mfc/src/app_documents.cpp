// The application's document templates and the new and open commands.
#include <mfc/app.h>
#include <mfc/document.h>
#include <mfc/frame.h>
#include <mfc/view.h>

// Keeps the document templates in the order they were added and sends the document commands
// through that list. The application owns an added template and deletes it in its destructor; null
// is ignored. File Open prompts for a path and passes it to OpenDocumentFile, which lets the
// templates bid for it, while File New goes straight to the first template.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  if (pTemplate) templates_.AddTail(pTemplate);
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return static_cast<CDocTemplate*>(const_cast<CPtrList&>(templates_).GetNext(pos));
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
  if (!lpszFileName || !*lpszFileName) return nullptr;
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  for (POSITION p = GetFirstDocTemplatePosition(); p;) {
    CDocTemplate* tmpl = GetNextDocTemplate(p);
    CDocument* match = nullptr;
    const CDocTemplate::Confidence c = tmpl->MatchDocType(lpszFileName, match);
    // Only a strictly better bid replaces the current one, so on a tie the template added first
    // wins. One that answers noAttempt is never chosen.
    if (c > bestMatch) {
      bestMatch = c;
      best = tmpl;
      open = match;
    }
  }
  if (bestMatch == CDocTemplate::yesAlreadyOpen && open) {
    // The document is shown already: its frame comes forward.
    for (POSITION p = open->GetFirstViewPosition(); p;) {
      // Views without a parent frame are passed over; the first frame found is activated and the
      // search ends.
      if (CFrameWnd* frame = open->GetNextView(p)->GetParentFrame()) {
        if (auto* child = dynamic_cast<CMDIChildWnd*>(frame))
          child->MDIActivate();
        else
          frame->SetActiveWindow();
        break;
      }
    }
    return open;
  }
  return best ? best->OpenDocumentFile(lpszFileName) : nullptr;
}

// The first template that refuses stops the loop, and those after it are not asked.
BOOL CWinApp::SaveAllModified() {
  for (POSITION p = GetFirstDocTemplatePosition(); p;)
    if (!GetNextDocTemplate(p)->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION p = GetFirstDocTemplatePosition(); p;) GetNextDocTemplate(p)->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew() {
  // With several templates the first one makes the document.
  POSITION p = GetFirstDocTemplatePosition();
  if (p) GetNextDocTemplate(p)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString path;
  if (DoPromptFileName(path, "Open", TRUE, nullptr)) OpenDocumentFile(path);
}
