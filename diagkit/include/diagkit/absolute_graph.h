// CAbsoluteGraph, the base of objects with their own position and size
// (boxes, free texts), and CAttachedGraph, an absolute object that sticks
// to an owner: outside one side of an owner box, or at an anchor on an
// owner link.
#pragma once

#include <diagkit/base_graph.h>
#include <diagkit/def_pos.h>
#include <diagkit/diagkit_export.h>

class DIAGKIT_EXPORT CAbsoluteGraph : public CBaseGraph {
 public:
  CAbsoluteGraph(CGraphList* graphList, char* text);
  ~CAbsoluteGraph() override;

  int IsRelativeObject() override;
  int IsSquareRelativeObject() override;
  int IsAttachedObject() override;
  // Distance from p to the centre, truncated.
  int GetDistanceFromPoint(POINT p) override;
  // (x, y, x + cx, y + cy).
  void GetIncludingRect(RECT* rect) override;
  POINT GetCenterPoint() override;
  // 1 when the rectangle inflated by 20 meets `rect`.
  int IsObjectInRect(RECT* rect) override;
  int IsThisObjectSizeable() override;
  int UseMainMetaFile() override;
  // 3 .. 10 on a handle of a selected object, 1 inside, 0 outside.
  unsigned GetHitTestCode(CGraphContext* context, POINT p) override;
};

class DIAGKIT_EXPORT CAttachedGraph : public CAbsoluteGraph {
 public:
  // Attached (flag 1) from construction.
  CAttachedGraph(CGraphList* graphList, char* text);
  ~CAttachedGraph() override;

  // Leaves the current owner and sticks to `owner` (null: a free object).
  void AttachToOneObject(CBaseGraph* owner) override;
  // Mode 4: sticks to the owner again; mode 3 on a link: the anchor follows.
  void SetSelPos(CGraphContext* context, POINT p, int mode) override;
  int IsAttachedObject() override;
  // Keeps the object on its owner: on the nearest side of a box, or where
  // the anchor accepts it on a link.
  void AcceptMove(int& dx, int& dy) override;
  // Refuses (0, 0) a resize that would part the object from its owner.
  void AcceptSize(int& dx, int& dy, int handle) override;

  CDefPos m_AttachPos;
  int m_bAttached;
};
