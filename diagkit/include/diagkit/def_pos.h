// CDefPos: a place on a link held relative to the link's route (segment,
// per mille along it, offset beside it), so that it follows the link when
// its ends or break points move. Link ends that land on a link and objects
// attached to a link keep their place in one.
#pragma once

#include <diagkit/diagkit_export.h>
#include <win/geometry.h>
#include <win/types.h>

class CBaseGraph;

// Size of a buffer that holds any text GetDefString writes.
constexpr int kDefStringSize = 48;

class DIAGKIT_EXPORT CDefPos {
 public:
  // Every field 0.
  CDefPos();
  ~CDefPos();
  CDefPos(const CDefPos& other) = default;
  // Copies every field.
  CDefPos& operator=(const CDefPos& other);

  // Sets the anchored and linked objects, the kind and the side flags (1 for
  // the first segment, plus 2 for the last); the place itself is kept.
  void Init(CBaseGraph* anchored, CBaseGraph* linked, int kind, int firstSegment, int lastSegment);
  // Writes "segment,position,offset,flags" into `out` (kDefStringSize bytes).
  void GetDefString(char* out);
  // Reads the text form; missing numbers read as 0, a null text changes nothing.
  void SetDefString(char* text);
  // 1 when the point can serve as the place on the linked link.
  int TestPosition(POINT p);
  // Records the point and, when it fits the link, takes the place from it.
  void SetPosition(POINT p);
  // The absolute point of the place on the link's current route (recorded too).
  POINT GetPosition();

  unsigned m_nSideFlags;
  int m_nSegment;
  int m_nPosition;
  int m_nOffset;
  int m_x;
  int m_y;
  CBaseGraph* m_pAnchoredObject;
  CBaseGraph* m_pLinkedObject;
  int m_nKind;
};
