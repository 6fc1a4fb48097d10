// CRelativeGraph: a link from a first to a second object, bent at up to 16
// break points. Its ends are computed on the border of their objects (or,
// on a link, at an anchor); a link whose ends are one object is a self link
// drawn as a right-angled loop. Host classes draw it and give its type.
#pragma once

#include <diagkit/base_graph.h>
#include <diagkit/def_pos.h>
#include <diagkit/diagkit_export.h>

// Picked index of a drag of the first-end or second-end anchor.
constexpr int kPickedFirstAnchor = 1001;
constexpr int kPickedSecondAnchor = 1002;

class DIAGKIT_EXPORT CRelativeGraph : public CBaseGraph {
 public:
  CRelativeGraph(CGraphList* graphList, char* text);
  ~CRelativeGraph() override;

  // Binds the link between two objects (null: detached).
  void AttachToTwoObjects(CBaseGraph* first, CBaseGraph* second) override;
  // 1 press, 2 drag, 3 release of a link point.
  void SetSelPos(CGraphContext* context, POINT p, int mode) override;
  int IsRelativeObject() override;
  POINT GetFirstPoint() override;
  POINT GetSecondPoint() override;
  // The three corners of a self link's loop; each pointer may be null.
  void GetSelfLinkPoints(POINT* p1, POINT* p2, POINT* p3) override;
  int GetDistanceFromPoint(POINT p) override;
  void GetIncludingRect(RECT* rect) override;
  POINT GetCenterPoint() override;
  int IsObjectInRect(RECT* rect) override;
  int IsThisObjectSizeable() override;
  int UseMainMetaFile() override;
  // 2 on a handle of a selected link, 1 near the line, 0 elsewhere.
  unsigned GetHitTestCode(CGraphContext* context, POINT p) override;
  int AcceptSelfLinks() override;
  // Right-angled links: switches the square form. Nothing here.
  virtual void SetSquareForm(int square);

  // 1 when both ends are the same object.
  int IsSelfLink() { return m_pFirstObject && m_pFirstObject == m_pSecondObject; }
  // Places again the anchors of links ending on this one and the objects attached to it.
  void PlaceDependents();

  CDefPos m_FirstPos;
  CDefPos m_SecondPos;
};
