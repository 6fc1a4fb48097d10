// The rectangles of a diagram's objects in one flat list, kept by the
// diagram for its hit tests, so that a test at a point reads 16 bytes per
// object instead of the objects themselves. The list is made again when the
// diagram's geometry changed since it was made (NoteGeometryChange) or the
// object list is no longer the one it was made from.
#pragma once

#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/types.h>

#include <cstdint>
#include <vector>

namespace diagkit {

// How far outside its including rectangle an object's hit code may be other
// than 0: handles reach 10 beyond a box, a link's line is hit within 20 of
// points that lie 10 inside its rectangle. Objects farther are not asked.
constexpr int kHitMargin = 40;

struct HitAreas {
  // The objects in list order, their including rectangles and whether each is a link.
  std::vector<CBaseGraph*> objects;
  std::vector<RECT> rects;
  std::vector<uint8_t> links;
  // What the list was made from.
  uint64_t changes = 0;
  bool made = false;
};

// The diagram's hit areas, made again when out of date.
const HitAreas& CurrentHitAreas(CGraphList& list, HitAreas*& areas, uint64_t changes);
void FreeHitAreas(HitAreas*& areas);

// Makes the hit tests of the object's diagram read the objects again.
inline void NoteGeometryChangeOf(CBaseGraph* object) {
  if (object && object->m_pGraphList) object->m_pGraphList->NoteGeometryChange();
}

// p lies in r (half-open) grown by `margin` on every side.
inline bool InArea(const RECT& r, POINT p, int margin) {
  return p.x >= r.left - margin && p.x < r.right + margin && p.y >= r.top - margin && p.y < r.bottom + margin;
}

}  // namespace diagkit
