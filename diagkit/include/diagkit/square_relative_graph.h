// CSquareRelativeGraph: a link with horizontal and vertical segments only.
// Without break points it follows a default route of two corners; grabbing
// a segment makes them real, drags move segments sideways, add corners when
// an end segment would leave its object's side and drop useless ones, and
// every move of the objects re-validates the route.
#pragma once

#include <diagkit/diagkit_export.h>
#include <diagkit/relative_graph.h>

class DIAGKIT_EXPORT CSquareRelativeGraph : public CRelativeGraph {
 public:
  CSquareRelativeGraph(CGraphList* graphList, char* text);
  ~CSquareRelativeGraph() override;

  // 1 press, 2 drag, 3 release, 4 the objects moved by the offset given as p.
  void SetSelPos(CGraphContext* context, POINT p, int mode) override;
  int IsSquareRelativeObject() override;
  POINT GetFirstPoint() override;
  POINT GetSecondPoint() override;
  void GetIncludingRect(RECT* rect) override;
  int IsObjectInRect(RECT* rect) override;
  // 9 on a vertical segment, 7 on a horizontal one (1 when not selected), 0 elsewhere.
  unsigned GetHitTestCode(CGraphContext* context, POINT p) override;
  void SetSquareForm(int square) override;
  // The two corners of the default route; either pointer may be null.
  virtual void GetDefaultPoints(POINT* d1, POINT* d2);
  // Drops the corners when an end corner lost contact with its object.
  virtual void EnsureSquareOk();

  // Whether a Shift-split is under way (shared by every square link).
  static int IsSplitting();

  int m_bFirstLocked;
  int m_bFirstSide;
  int m_bLastLocked;
  int m_bLastSide;
  int m_nClearance;
  int m_bFirstFollow;
  int m_bLastFollow;
  int m_bSquareForm;

 private:
  bool Square() { return m_bSquareForm && !IsSelfLink(); }
  void SquarePress(POINT p);
  void SquareDrag(CGraphContext* context, POINT p);
  void SquareRelease();
  void SquareObjectsMoved(CGraphContext* context, POINT d);
  void RemoveZeroPairs(int first, int limit);
  void InsertCorner(int at, POINT p);
  void RemoveCorner(int at);
  int HitSegment(POINT p, int tolerance);
  POINT EndPoint(CBaseGraph* object, POINT toward);
  bool IsRouteSquare();
};
