// CGraphList: pasting the private clipboard block. The records are created
// through the document, read in two passes, moved to the window's top-left
// corner and given identities by the document's paste flags; the paste is
// one undo group (after the grid's, when the grid is switched off).
#include <diagkit/absolute_graph.h>
#include <diagkit/base_app.h>
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/operation.h>
#include <gdikit/mapping.h>
#include <gdikit/text_fields.h>
#include <mfc/app.h>
#include <mfc/cmd_target.h>
#include <mfc/exceptions.h>
#include <mfc/string.h>
#include <win/clipboard.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "clipboard_block.h"
#include "view_dc.h"

namespace {

// Field numbers of the record.
constexpr int kFieldType = 2;
constexpr int kFieldId = 3;
constexpr int kFieldName = 6;
constexpr int kFieldSpecific = 22;
// The pasted group lands this many pixels inside the window's corner.
constexpr int kPasteInset = 8;
constexpr int kRefreshMargin = 20;

CBaseGraph* At(CPtrList& list, POSITION& pos) { return static_cast<CBaseGraph*>(list.GetNext(pos)); }

// A name as the paste compares it: its first 255 characters without the
// blanks around them.
std::string ComparedName(const char* text) {
  std::string name(text, strnlen(text, diagkit::kClipboardNameLength));
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::string NameOf(CBaseGraph* object) {
  char name[diagkit::kClipboardNameLength + 1];
  object->GetObjectName(name, sizeof name);
  return ComparedName(name);
}

CString Field(CString& record, int n) {
  CString field;
  GetBracketString(field, record, n);
  return field;
}

// Opens the clipboard for the main window and closes it again.
class OpenedClipboard {
 public:
  OpenedClipboard() {
    CWnd* main = AfxGetMainWnd();
    open_ = OpenClipboard(main ? main->m_hWnd : nullptr) != FALSE;
  }
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool open() const { return open_; }

 private:
  bool open_;
};

// The header and records of the private block on the clipboard; false
// without one or when it is not of the format.
bool ReadClipboard(diagkit::ClipboardBlock* block) {
  auto data = static_cast<HGLOBAL>(GetClipboardData(RegisterClipboardFormat(kDiagramClipboardFormat)));
  if (!data) return false;
  const auto* bytes = static_cast<const char*>(GlobalLock(data));
  if (!bytes) return false;
  const bool read = diagkit::ReadClipboardBlock(bytes, GlobalSize(data), block);
  GlobalUnlock(data);
  return read;
}

struct Pasted {
  CBaseGraph* object;
  CString record;
};

void Join(RECT& area, const RECT& rect) {
  if (IsRectEmpty(&area))
    area = rect;
  else
    UnionRect(&area, &area, &rect);
}

// Whether another object of the list has the object's identifier and order.
bool SharesIdentity(CPtrList& objects, CBaseGraph* object) {
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CBaseGraph* other = At(objects, pos);
    if (other != object && other->GetObjectID() == object->GetObjectID() &&
        other->GetObjectOrder() == object->GetObjectOrder())
      return true;
  }
  return false;
}

void Delete(CGraphContext* context, CBaseGraph*& object) {
  object->DetachObject();
  object->RemoveFromGraphList(context);
  delete object;
  object = nullptr;
}

}  // namespace

void CGraphList::PasteObjects(CGraphContext* context) {
  if (!context || !m_pDocument) return;
  CWaitCursor wait;
  OpenedClipboard clipboard;
  if (!clipboard.open()) return;
  diagkit::ClipboardBlock block;
  if (!ReadClipboard(&block)) return;
  SetRectEmpty(&context->m_RefreshRect);
  int duplicates = 0, keepIds = 0;
  if (!m_pDocument->AcceptPaste(context, block.records.data(), block.ident.data(), &duplicates, &keepIds))
    return;

  DoHideCaret(context);
  const bool gridOff = m_nGridStep != 0;
  if (gridOff) {
    // Pasted objects are never snapped.
    RegisterOperation(context, kOperationGrid);
    m_nGridStep = 0;
    context->m_bShowGrid = 0;
  }
  m_pCaretOwner = nullptr;
  POINT inset{kPasteInset, kPasteInset};
  {
    diagkit::ViewDC view(context);
    if (context->m_hWnd) FreeSelectList(context, &view.dc);
    DPtoLPEx(&view.dc, &inset, 1, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  }
  context->m_SelectList.RemoveAll();
  context->m_MovingList.RemoveAll();
  const int dx = inset.x - block.copied.left, dy = inset.y - block.copied.top;
  RECT area = block.copied;
  OffsetRect(&area, dx, dy);

  // The objects and their own attributes.
  std::vector<Pasted> pasted;
  std::vector<uint32_t> skippedIds;
  for (const std::string& text : diagkit::SplitClipboardRecords(block.records)) {
    CString record(text.c_str());
    const unsigned type = static_cast<unsigned>(std::atoi(Field(record, kFieldType)));
    const auto id = static_cast<uint32_t>(std::atol(Field(record, kFieldId)));
    const std::string name = ComparedName(Field(record, kFieldName));
    CBaseGraph* same = nullptr;
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos && !same;) {
      CBaseGraph* object = At(m_ObjectList, pos);
      if (object->GetObjectType() != type) continue;
      if (keepIds ? object->GetObjectID() == id : !name.empty() && NameOf(object) == name) same = object;
    }
    if (same && keepIds && !(duplicates && !same->IsRelativeObject())) {
      skippedIds.push_back(id);
      continue;
    }
    if (same && !keepIds && !duplicates) continue;
    CString info = Field(record, kFieldSpecific);
    const int before = m_ObjectList.GetCount();
    const POSITION lastBefore = m_ObjectList.GetTailPosition();
    // Only an object the document appended is read into.
    if (!m_pDocument->CreateObjectProc(nullptr, nullptr, type, info.GetBuffer(0), 0, nullptr, nullptr, 0) ||
        m_ObjectList.GetCount() != before + 1 || m_ObjectList.GetTailPosition() == lastBefore)
      continue;
    auto* object = static_cast<CBaseGraph*>(m_ObjectList.GetTail());
    try {
      object->SetSerializedString(record, 1);
    } catch (CException* e) {
      e->Delete();
      object->RemoveFromGraphList(nullptr);
      delete object;
      continue;
    }
    pasted.push_back({object, record});
  }

  // Links and attachments. A record names the pasted objects it hangs on
  // by the identities of the copy, which objects of the diagram may share:
  // the pasted objects are found first.
  for (auto it = pasted.rbegin(); it != pasted.rend(); ++it) {
    m_ObjectList.RemoveAt(m_ObjectList.Find(it->object));
    m_ObjectList.AddHead(it->object);
  }
  for (Pasted& p : pasted) {
    try {
      p.object->SetSerializedString(p.record, 2);
    } catch (CException* e) {
      e->Delete();
      Delete(context, p.object);
    }
  }
  for (Pasted& p : pasted) {
    if (!p.object) continue;
    m_ObjectList.RemoveAt(m_ObjectList.Find(p.object));
    m_ObjectList.AddTail(p.object);
  }
  // Dependants whose link or owner was dropped go with it.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (Pasted& p : pasted) {
      CBaseGraph* object = p.object;
      if (!object) continue;
      const bool lost = object->IsRelativeObject() ? !object->m_pFirstObject || !object->m_pSecondObject
                                                   : object->IsAttachedObject() && !object->m_pOwner;
      if (!lost) continue;
      Delete(context, p.object);
      dropped = true;
    }
  }
  for (Pasted& p : pasted) {
    CBaseGraph* object = p.object;
    if (!object) continue;
    if (object->IsRelativeObject()) {
      for (int i = 1; i <= object->m_nBreakPoints; ++i) {
        object->BreakPoint(i).x += dx;
        object->BreakPoint(i).y += dy;
      }
    } else {
      const POINT at = object->GetPosition();
      object->SetPosition(POINT{at.x + dx, at.y + dy});
      if (auto* attached = dynamic_cast<CAttachedGraph*>(object)) {
        attached->m_AttachPos.m_x += dx;
        attached->m_AttachPos.m_y += dy;
      } else if (!object->IsAttachedObject()) {
        context->m_SelectList.AddTail(object);
      }
    }
  }
  // Break points and anchors moved, and the list was reordered, in place.
  NoteGeometryChange();

  // Identities.
  for (Pasted& p : pasted) {
    CBaseGraph* object = p.object;
    if (!object) continue;
    if (object->IsAttachedObject() &&
        (!object->m_pOwner || std::find(skippedIds.begin(), skippedIds.end(),
                                        object->m_pOwner->GetObjectID()) != skippedIds.end())) {
      Delete(context, p.object);
      continue;
    }
    const std::string name = NameOf(object);
    if (duplicates && !name.empty()) {
      // The other instances of the element: the same identifier (kept
      // identifiers) or the same name, and the same type.
      uint32_t highest = 0;
      CBaseGraph* last = nullptr;
      for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
        CBaseGraph* other = At(m_ObjectList, pos);
        if (other == object || other->GetObjectType() != object->GetObjectType()) continue;
        if (keepIds ? other->GetObjectID() != object->GetObjectID() : NameOf(other) != name) continue;
        if (other->GetObjectOrder() == 0) {
          other->SetObjectOrder(1);
          RECT rect{};
          other->GetIncludingRect(&rect);
          Join(area, rect);
        }
        highest = std::max(highest, other->GetObjectOrder());
        last = other;
      }
      if (last && !keepIds) object->SetObjectID(last->GetObjectID());
      object->SetObjectOrder(last ? highest + 1 : 0);
    } else if (!duplicates && !keepIds) {
      object->SetObjectID(m_nNextObjectID++);
      object->SetObjectOrder(0);
    }
  }
  // A kept identity that another object holds would make undo and the
  // records name the wrong object; new objects never take a kept identifier.
  for (Pasted& p : pasted) {
    CBaseGraph* object = p.object;
    if (!object) continue;
    if (SharesIdentity(m_ObjectList, object)) {
      object->SetObjectID(m_nNextObjectID++);
      object->SetObjectOrder(0);
    }
    if (object->GetObjectID() >= m_nNextObjectID && object->GetObjectID() != UINT32_MAX)
      m_nNextObjectID = object->GetObjectID() + 1;
  }

  // A link or attached object hanging only on objects of the diagram is
  // selected too: no pasted object takes it along when the paste is undone.
  auto isPasted = [&](CBaseGraph* object) {
    return object &&
           std::any_of(pasted.begin(), pasted.end(), [&](const Pasted& p) { return p.object == object; });
  };
  for (Pasted& p : pasted) {
    CBaseGraph* object = p.object;
    if (!object) continue;
    const bool alone = object->IsRelativeObject()
                           ? !isPasted(object->m_pFirstObject) && !isPasted(object->m_pSecondObject)
                           : object->IsAttachedObject() && !isPasted(object->m_pOwner);
    if (alone) context->m_SelectList.AddTail(object);
  }

  context->m_RefreshRect = area;
  m_pDocument->EndPaste(context);
  BuildListOfObjectsToMove(context);
  RegisterOperation(context, kOperationPaste);
  DoShowCaret(context);
  if (gridOff) {
    m_pDocument->UpdateAllViews(nullptr, 0, nullptr);
  } else if (!IsRectEmpty(&context->m_RefreshRect)) {
    InflateRect(&context->m_RefreshRect, kRefreshMargin, kRefreshMargin);
    m_pDocument->UpdateAllViews(nullptr, reinterpret_cast<LPARAM>(&context->m_RefreshRect), nullptr);
  }
}
