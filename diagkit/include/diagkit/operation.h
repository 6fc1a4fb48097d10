// COperation: one record of the undo and redo lists of a diagram. A group
// is a head record (kind 0) followed by one record per object the
// operation may change, holding what is needed to put that object back:
// its identity, type, geometry, texts, links and anchors. Records name
// objects by identifier and order, never by pointer.
#pragma once

#include <diagkit/def_pos.h>
#include <diagkit/diagkit_export.h>
#include <mfc/object.h>
#include <win/types.h>

#include <cstdint>

// Operation kinds the library records; hosts use 13 and up.
constexpr unsigned kOperationGroupHead = 0;
constexpr unsigned kOperationCreate = 1;
constexpr unsigned kOperationDelete = 2;
constexpr unsigned kOperationMove = 3;
constexpr unsigned kOperationResize = 4;
constexpr unsigned kOperationGrid = 5;
constexpr unsigned kOperationComment = 6;
constexpr unsigned kOperationDrawingOptions = 7;
constexpr unsigned kOperationDuplicate = 8;
constexpr unsigned kOperationAlign = 9;
constexpr unsigned kOperationDistributeLinks = 10;
constexpr unsigned kOperationCut = 11;
constexpr unsigned kOperationPaste = 12;

// Most groups the undo list keeps.
constexpr int kMaxUndoGroups = 50;
// Size of a buffer that holds any GetUndoString or GetRedoString text.
constexpr int kUndoTextSize = 256;

// The identity of an object in a record.
struct COperationIdentity {
  uint32_t m_nObjectID = 0;
  uint32_t m_nObjectOrder = 0;
};

class DIAGKIT_EXPORT COperation : public CObject {
 public:
  // Every field zero or none.
  COperation();
  COperation(const COperation&) = delete;
  COperation& operator=(const COperation&) = delete;
  // Frees the texts and anchors the record owns.
  ~COperation() override;

  unsigned m_nKind;
  char* m_pName;
  uint32_t m_nObjectID;
  uint32_t m_nObjectOrder;
  unsigned m_nObjectType;
  int m_bRelative;
  int m_bSquareRelative;
  int m_bAttached;
  RECT m_Rect;
  int m_nGridStep;
  char* m_pSpecificInfo;
  char* m_pSelectPoints;
  char* m_pComments[2];
  int m_nShadow;
  int m_nRounded;
  COperationIdentity m_FirstObject;
  COperationIdentity m_SecondObject;
  COperationIdentity m_Owner;
  CDefPos* m_pFirstPos;
  CDefPos* m_pSecondPos;
  // The object's place in the object list (0 the head) before the group's
  // operation: an object created again by a replay goes back there.
  int m_nPlace;
};
