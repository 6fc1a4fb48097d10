// Document templates: making documents with their frames and views.
#include <mfc/app.h>
#include <mfc/document.h>
#include <mfc/frame.h>
#include <mfc/view.h>
#include <win/kernel.h>

#include "resource_module.h"

// Makes documents together with their frames and views from runtime classes, and keeps track of
// the documents made. OpenDocumentFile creates the document, OpenInNewFrame builds the frame
// around it, loads or starts the contents, sets the title and then runs the first update. The
// single template holds one document and reuses it, while the multi template keeps a list.
// Documents point back to their template, and ~CDocument uses that pointer to take itself out, so
// a template being destroyed clears it first.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {
  LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

// Loads once: a string that is already there is kept.
void CDocTemplate::LoadTemplate() {
  if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  // A document that has since been given to another template keeps that link.
  if (pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

// The resource string holds fields separated by newlines, and index says how many to skip. In
// "A\n\nText", index 2 moves start from 0 to 2 to 3 and yields "Text", while index 1 finds an
// empty field. Missing and empty fields both return FALSE with rString empty.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  rString.Empty();
  int start = 0;
  for (int i = 0; i < index; ++i) {
    start = m_strDocStrings.Find('\n', start);
    if (start < 0) return FALSE;
    ++start;
  }
  int end = m_strDocStrings.Find('\n', start);
  if (end < 0) end = m_strDocStrings.GetLength();
  rString = m_strDocStrings.Mid(start, end - start);
  return !rString.IsEmpty();
}

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  CDocument* doc = dynamic_cast<CDocument*>(object);
  if (!doc) {
    // Reached with an object of the wrong class or with null, and deleting null does nothing.
    delete object;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  // Carries the document and view class through LoadFrame, so that the frame can make its view
  // while its window is being created.
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  CFrameWnd* frame = dynamic_cast<CFrameWnd*>(object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    // A frame that never got its window is deleted here; one that did
    // deleted itself when its window went.
    if (!frame->m_hWnd) delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document that refuses; those already saved stay saved.
BOOL CDocTemplate::SaveAllModified() {
  for (POSITION p = GetFirstDocPosition(); p;)
    if (!GetNextDoc(p)->SaveModified()) return FALSE;
  return TRUE;
}

// The first position is fetched anew each time, since closing can delete the document and its list
// entry. The loop relies on each close taking the document out of the template, as ~CDocument
// does.
void CDocTemplate::CloseAllDocuments(BOOL) {
  while (POSITION p = GetFirstDocPosition()) GetNextDoc(p)->OnCloseDocument();
}

// An open document with the same path wins over the extension, and both comparisons ignore case.
// With filterExt ".txt", the path "a.TXT" is a native match. The length test keeps a path shorter
// than the extension from being compared.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  for (POSITION p = GetFirstDocPosition(); p;) {
    CDocument* doc = GetNextDoc(p);
    if (doc->GetPathName().CompareNoCase(lpszPathName) == 0) {
      rpDocMatch = doc;
      return yesAlreadyOpen;
    }
  }
  CString ext;
  if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
    const CString path(lpszPathName);
    if (path.GetLength() >= ext.GetLength() && path.Right(ext.GetLength()).CompareNoCase(ext) == 0)
      return yesAttemptNative;
  }
  return yesAttemptForeign;
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, fileNewName) || title.IsEmpty()) title = "Untitled";
  pDocument->SetTitle(title);
}

namespace {

// Opens or starts the document in a new frame; on failure everything made
// is undone and NULL returned.
CDocument* OpenInNewFrame(CDocTemplate* tmpl, CDocument* doc, LPCSTR path, BOOL visible) {
  // A frame failing half made must not take the document with its view.
  const BOOL autoDelete = doc->m_bAutoDelete;
  // Otherwise RemoveView would close and delete the document when the failed frame's view goes,
  // and the delete below would free it a second time.
  doc->m_bAutoDelete = FALSE;
  CFrameWnd* frame = tmpl->CreateNewFrame(doc, nullptr);
  // Restored before loading, because the failure path after it relies on the last view taking the
  // document along.
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    delete doc;
    return nullptr;
  }
  const BOOL ok = path ? doc->OnOpenDocument(path) : doc->OnNewDocument();
  if (!ok) {
    frame->DestroyWindow();  // its view goes, and the document with it
    return nullptr;
  }
  if (path)
    doc->SetPathName(path);
  else
    tmpl->SetDefaultTitle(doc);
  // Comes last, so the views get their first update with the contents and title in place.
  tmpl->InitialUpdateFrame(frame, doc, visible);
  return doc;
}

}  // namespace

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) {
    // Cleared first, so ~CDocument does not call RemoveDocument on a template that is being
    // destroyed.
    m_pOnlyDoc->m_pDocTemplate = nullptr;
    m_pOnlyDoc->OnCloseDocument();
  }
}

// The value 1 is only a non-null token for the one document; GetNextDoc recognises it and sets the
// position to null, which ends a loop after one round.
POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  return m_pOnlyDoc ? reinterpret_cast<POSITION>(static_cast<uintptr_t>(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* doc = rPos == reinterpret_cast<POSITION>(static_cast<uintptr_t>(1)) ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

// A null path means a new document. When the existing document is reused, a refused save or a
// failed load returns null but leaves the document and its frame in place, and bMakeVisible plays
// no part.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  if (m_pOnlyDoc) {
    // The one document is reused: asked to save, then emptied or reread.
    CDocument* doc = m_pOnlyDoc;
    if (!doc->SaveModified()) return nullptr;
    const BOOL ok = lpszPathName ? doc->OnOpenDocument(lpszPathName) : doc->OnNewDocument();
    if (!ok) return nullptr;
    if (lpszPathName)
      doc->SetPathName(lpszPathName);
    else
      SetDefaultTitle(doc);
    doc->UpdateAllViews(nullptr);
    return doc;
  }
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  CWinApp* app = AfxGetApp();
  CDocument* opened = OpenInNewFrame(this, doc, lpszPathName, bMakeVisible);
  // The first document's frame becomes the main window if the application has none yet. With
  // several views, the last one that has a frame decides.
  if (opened && app && !app->m_pMainWnd) {
    for (POSITION p = opened->GetFirstViewPosition(); p;)
      if (CFrameWnd* frame = opened->GetNextView(p)->GetParentFrame()) app->m_pMainWnd = frame;
  }
  return opened;
}

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
  // The menu and accelerators share the template's resource id. They are loaded once per template
  // and destroyed with it.
  m_hMenuShared =
      ::LoadMenu(mfc_detail::ResourceModule(), reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(nIDResource)));
  m_hAccelTable = ::LoadAccelerators(mfc_detail::ResourceModule(),
                                     reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(nIDResource)));
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Taking the document off the list before closing it makes the loop advance even if the document
  // is not deleted.
  while (!m_docList.IsEmpty()) {
    CDocument* doc = static_cast<CDocument*>(m_docList.RemoveHead());
    doc->m_pDocTemplate = nullptr;
    doc->OnCloseDocument();
  }
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
  return static_cast<CDocument*>(const_cast<CPtrList&>(m_docList).GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (POSITION p = m_docList.Find(pDoc)) m_docList.RemoveAt(p);
}

// Makes a new document each time, without looking for one already open under the path;
// MatchDocType answers that question.
CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  return OpenInNewFrame(this, doc, lpszPathName, bMakeVisible);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString base;
  if (!GetDocString(base, docName) || base.IsEmpty()) base = "Untitled";
  CString title;
  // The counter goes up before use: at 2, a base of "Doc" gives "Doc3". OpenInNewFrame asks for a
  // title only after OnNewDocument succeeded, so a failed start uses up no number.
  title.Format("%s%u", static_cast<LPCSTR>(base), ++m_nUntitledCount);
  pDocument->SetTitle(title);
}
