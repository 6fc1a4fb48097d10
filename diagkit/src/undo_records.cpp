// COperation records and the recording of one object into the undo or the
// redo list.
#include "undo_records.h"

#include <diagkit/absolute_graph.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/operation.h>
#include <diagkit/relative_graph.h>

#include "heap_text.h"
#include "undo_replay.h"

namespace {

using diagkit::CopyHeapText;

// Copies the state of an object into a record that can outlive it, and appends the record to the
// undo or the redo list. RecordObject does the copying; the CGraphList methods pick the list and
// work out the object's place. Ends and owners are kept as id and order instead of pointers, since
// those objects may be destroyed and made again before the replay. While a replay runs, new object
// records also pass through its Express, which rewrites their identities in the replay's terms.
COperationIdentity IdentityOf(CBaseGraph* object) {
  if (!object) return {};
  return {object->GetObjectID(), object->GetObjectOrder()};
}

}  // namespace

namespace diagkit {

void RecordObject(CPtrList& list, CBaseGraph* object, unsigned kind, int comments, int place) {
  if (kind != kOperationGroupHead && !object) return;
  auto* record = new COperation;
  list.AddTail(record);
  record->m_nKind = kind;
  if (kind == kOperationGroupHead) return;
  record->m_nPlace = place;

  char name[256];
  object->GetObjectName(name, sizeof name);
  if (name[0]) record->m_pName = CopyHeapText(name);
  record->m_nObjectID = object->GetObjectID();
  record->m_nObjectOrder = object->GetObjectOrder();
  record->m_nObjectType = object->GetObjectType();
  record->m_bRelative = object->IsRelativeObject();
  record->m_bSquareRelative = object->IsSquareRelativeObject();
  record->m_bAttached = object->IsAttachedObject();
  object->GetIncludingRect(&record->m_Rect);
  record->m_nGridStep = object->m_pGraphList ? object->m_pGraphList->m_nGridStep : 0;
  // The record takes this buffer over: its destructor frees it with delete[].
  record->m_pSpecificInfo = object->GetSpecificInfo();
  object->GetDrawingOptions(&record->m_nShadow, &record->m_nRounded);

  if (record->m_bRelative) {
    char points[kSelectPointTextSize];
    object->GetSelectPointList(points);
    record->m_pSelectPoints = CopyHeapText(points);
    record->m_FirstObject = IdentityOf(object->m_pFirstObject);
    record->m_SecondObject = IdentityOf(object->m_pSecondObject);
    // An anchor position is copied only for an end that is itself a relative object; otherwise the
    // pointer stays null, and RestoreAnchors then leaves that anchor alone.
    if (auto* link = dynamic_cast<CRelativeGraph*>(object)) {
      if (object->m_pFirstObject && object->m_pFirstObject->IsRelativeObject())
        record->m_pFirstPos = new CDefPos(link->m_FirstPos);
      if (object->m_pSecondObject && object->m_pSecondObject->IsRelativeObject())
        record->m_pSecondPos = new CDefPos(link->m_SecondPos);
    }
  } else if (record->m_bAttached) {
    record->m_Owner = IdentityOf(object->m_pOwner);
    auto* attached = dynamic_cast<CAttachedGraph*>(object);
    if (attached && object->m_pOwner && object->m_pOwner->IsRelativeObject())
      record->m_pFirstPos = new CDefPos(attached->m_AttachPos);
  }

  // Without this flag both texts stay null, and a replay that takes comments from the record would
  // clear those of the object.
  if (comments) {
    record->m_pComments[0] = CopyHeapText(object->m_pComments[0]);
    record->m_pComments[1] = CopyHeapText(object->m_pComments[1]);
  }
}

}  // namespace diagkit

COperation::COperation()
    : m_nKind(0),
      m_pName(nullptr),
      m_nObjectID(0),
      m_nObjectOrder(0),
      m_nObjectType(0),
      m_bRelative(0),
      m_bSquareRelative(0),
      m_bAttached(0),
      m_Rect{},
      m_nGridStep(0),
      m_pSpecificInfo(nullptr),
      m_pSelectPoints(nullptr),
      m_pComments{nullptr, nullptr},
      m_nShadow(0),
      m_nRounded(0),
      m_pFirstPos(nullptr),
      m_pSecondPos(nullptr),
      m_nPlace(0) {}

COperation::~COperation() {
  delete[] m_pName;
  delete[] m_pSpecificInfo;
  delete[] m_pSelectPoints;
  delete m_pFirstPos;
  delete m_pSecondPos;
  delete[] m_pComments[0];
  delete[] m_pComments[1];
}

void CGraphList::RegisterOneOperation(CBaseGraph* object, unsigned kind, int comments) {
  diagkit::RecordObject(m_UndoList, object, kind, comments, object ? PlaceOf(object) : 0);
  // The tail is the new record only if one was added, so this repeats the conditions under which
  // RecordObject appends an object record.
  if (m_pUndoReplay && object && kind != kOperationGroupHead)
    m_pUndoReplay->Express(static_cast<COperation*>(m_UndoList.GetTail()), object);
}

void CGraphList::RegisterOneRedoOperation(CBaseGraph* object, unsigned kind, int comments) {
  diagkit::RecordObject(m_RedoList, object, kind, comments, object ? PlaceOf(object) : 0);
  if (m_pUndoReplay && object && kind != kOperationGroupHead)
    m_pUndoReplay->Express(static_cast<COperation*>(m_RedoList.GetTail()), object);
}

// An undo writes its counterpart to the redo list; a redo and an ordinary edit both write to the
// undo list.
void CGraphList::RegisterDeletedDependant(CBaseGraph* object, unsigned kind) {
  if (m_pUndoReplay && m_pUndoReplay->undo)
    RegisterOneRedoOperation(object, kind, 1);
  else
    RegisterOneOperation(object, kind, 1);
}

// During a replay the place comes from `known`, because the list itself shifts as objects are
// deleted and appended. Otherwise the list is walked: the third of five objects gives 2, and an
// object that is not listed gives 5.
int CGraphList::PlaceOf(CBaseGraph* object) {
  if (m_pUndoReplay) {
    auto found = m_pUndoReplay->known.find(object);
    if (found != m_pUndoReplay->known.end()) return found->second.place;
  }
  int place = 0;
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos; ++place)
    if (m_ObjectList.GetNext(pos) == object) return place;
  return place;
}
