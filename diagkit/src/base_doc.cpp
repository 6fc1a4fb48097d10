// CGrBaseDoc: the document's hooks with their defaults and the model file.
#include <diagkit/base_app.h>
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <gdikit/text_fields.h>
#include <mfc/exceptions.h>
#include <mfc/view.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Stores the diagram as a run of brace blocks closed by an END block, and supplies default answers
// for the hooks a derived document may override. Loading pulls blocks through ReadBuffer, which
// keeps unread text in m_ReadBuffer between calls, and has CreateObjectProc make an object for
// each. The default CreateObjectProc makes none, so a document that loads objects must override
// it.
IMPLEMENT_DYNCREATE(CGrBaseDoc, CDocument)

namespace {

// Null when the running application is not a CGrBaseApp, so callers test the result.
CGrBaseApp* App() { return dynamic_cast<CGrBaseApp*>(AfxGetApp()); }

// The window of the document's first view's frame, or null.
HWND FirstFrame(CDocument& document) {
  POSITION pos = document.GetFirstViewPosition();
  CView* view = pos ? document.GetNextView(pos) : nullptr;
  if (!view) return nullptr;
  CWnd* parent = view->GetParent();
  return parent ? parent->m_hWnd : nullptr;
}

}  // namespace

CGrBaseDoc::CGrBaseDoc() : m_nViews(0) {
  m_GraphList.m_pDocument = this;
  if (CGrBaseApp* app = App()) app->m_DocumentList.AddTail(this);
}

CGrBaseDoc::~CGrBaseDoc() {
  if (CGrBaseApp* app = App()) {
    if (POSITION pos = app->m_DocumentList.Find(this)) app->m_DocumentList.RemoveAt(pos);
    // Keeps GetLastCurrentDoc from handing out a destroyed document.
    if (app->m_pCurrentDoc == this) app->m_pCurrentDoc = nullptr;
  }
}

int CGrBaseDoc::CreateObjectProc(CGraphContext*, RECT*, unsigned, char*, int, CBaseGraph*, CBaseGraph*, int) {
  return 0;
}

int CGrBaseDoc::AcceptThisObject(CBaseGraph* candidate, CBaseGraph*) {
  return candidate && !candidate->IsRelativeObject() ? 1 : 0;
}

unsigned CGrBaseDoc::GetGraphDocType() { return 0; }

int CGrBaseDoc::GetClipboardIdent(CGraphContext*, char* text) {
  if (text) text[0] = '\0';
  return 1;
}

int CGrBaseDoc::AcceptPaste(CGraphContext*, char*, char*, int* first, int* second) {
  if (first) *first = 0;
  if (second) *second = 0;
  return 1;
}

void CGrBaseDoc::EndPaste(CGraphContext*) {}

// Takes the next outermost block without its braces; nested ones stay in the text. From
// "{a{b}c}{END}" it gives "a{b}c" and leaves "{END}" buffered. While no block is complete it
// appends another chunk and scans again from the start, because the depth is not kept.
void CGrBaseDoc::ReadBuffer(CArchive& ar, CString& out) {
  for (;;) {
    const char* text = m_ReadBuffer;
    const int length = m_ReadBuffer.GetLength();
    int depth = 0, start = -1;
    for (int i = 0; i < length; ++i) {
      if (text[i] == '{') {
        if (depth == 0 && start < 0) start = i;
        ++depth;
      } else if (text[i] == '}') {
        if (depth-- == 1 && start >= 0) {
          out = m_ReadBuffer.Mid(start + 1, i - start - 1);
          m_ReadBuffer = m_ReadBuffer.Mid(i + 1);
          return;
        }
      }
    }
    char chunk[2100];
    UINT read = 0;
    try {
      read = ar.Read(chunk, 2048);
    } catch (CException* e) {
      // A read error is handled like the end of the input: both end in the one exception thrown
      // below.
      e->Delete();
      read = 0;
    }
    if (read == 0) AfxThrowNotSupportedException();
    m_ReadBuffer += CString(chunk, static_cast<int>(read));
  }
}

void CGrBaseDoc::SerializeObjects(CArchive& ar) {
  CPtrList& objects = m_GraphList.m_ObjectList;
  if (ar.IsStoring()) {
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
      CString record;
      static_cast<CBaseGraph*>(objects.GetNext(pos))->GetSerializedString(record);
      ar.Write("{\r\n", 3);
      ar.Write(static_cast<const char*>(record), record.GetLength());
      ar.Write("}\r\n", 3);
    }
    ar.Write("{END}\r\n", 7);
    return;
  }
  // A diagram that holds objects is not loaded into, and keeps them.
  if (!objects.IsEmpty()) {
    AfxMessageBox(kBadModelMessage, MB_OK);
    return;
  }
  const uint32_t nextID = m_GraphList.m_nNextObjectID;
  // The blocks are kept because each is applied twice: once right after its object is created, and
  // again when all the objects exist.
  std::vector<CString> blocks;
  bool failed = false;
  try {
    for (;;) {
      CString block;
      ReadBuffer(ar, block);
      if (block == "END") break;
      blocks.push_back(block);
      CString type, info;
      GetBracketString(type, block, 2);
      GetBracketString(info, block, 22);
      const int before = objects.GetCount();
      // A record must give a new object of its own.
      if (!CreateObjectProc(nullptr, nullptr, static_cast<unsigned>(std::atoi(type)), info.GetBuffer(0), 0,
                            nullptr, nullptr, 0) ||
          objects.GetCount() != before + 1)
        AfxThrowNotSupportedException();
      // Relies on CreateObjectProc having added the new object at the tail of the list.
      static_cast<CBaseGraph*>(objects.GetTail())->SetSerializedString(block, 1);
    }
    // The last chunk may reach past the END block; the rest must not be taken for the start of a
    // later load.
    m_ReadBuffer.Empty();
    if (static_cast<int>(blocks.size()) != objects.GetCount()) AfxThrowNotSupportedException();
    // Blocks and objects are paired by position alone, so the list must still be in creation
    // order.
    size_t index = 0;
    m_GraphList.BeginIdentityIndex();
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
      auto* object = static_cast<CBaseGraph*>(objects.GetNext(pos));
      object->SetSerializedString(blocks[index++], 2);
      // New objects never take an identifier the model already uses.
      if (object->GetObjectID() >= m_GraphList.m_nNextObjectID && object->GetObjectID() != UINT32_MAX)
        m_GraphList.m_nNextObjectID = object->GetObjectID() + 1;
    }
  } catch (CException* e) {
    e->Delete();
    failed = true;
  }
  // Reached on success and failure alike, so the index does not outlive the load.
  m_GraphList.EndIdentityIndex();
  blocks.clear();
  if (!failed) return;
  m_ReadBuffer.Empty();
  // A failed load is undone completely: the objects made so far go and the identifier counter
  // returns to its earlier value. The loop ends only because RemoveFromGraphList takes the head
  // off the list.
  while (!objects.IsEmpty()) {
    auto* object = static_cast<CBaseGraph*>(objects.GetHead());
    object->RemoveFromGraphList(nullptr);
    object->DetachObject();
    delete object;
  }
  m_GraphList.m_nNextObjectID = nextID;
  AfxMessageBox(kBadModelMessage, MB_OK);
  // Posted, not sent, so the frame closes only after this call has returned and the message loop
  // runs again.
  if (HWND frame = FirstFrame(*this)) PostMessage(frame, WM_CLOSE, 0, 0);
}
