// The points of a link's route as the anchors, the highlight and the hit
// tests walk them, and the small point tests the links share.
#pragma once

#include <diagkit/base_graph.h>
#include <win/types.h>

#include <vector>

namespace diagkit {

// Which points stand between the two ends.
enum class RouteKind {
  // Break points; a self link without any its loop, a right-angled link its default corners.
  kPath,
  // Break points; a right-angled link without any its default corners.
  kLinkEnd,
  // As kLinkEnd, and a self link with one break point its loop.
  kAttached,
};

// First point, the route's inner points, second point.
std::vector<POINT> LinkRoute(CBaseGraph* link, RouteKind kind);

// p lies in the half-open square of +-10 around a.
inline bool NearPoint(POINT a, POINT p) {
  return a.x - 10 <= p.x && p.x < a.x + 10 && a.y - 10 <= p.y && p.y < a.y + 10;
}

// An axis-parallel segment meets the rectangle, bounds inclusive.
bool SimpleSegmentInRect(POINT a, POINT b, const RECT& r);

// How segment k of a right-angled route moves when dragged.
enum class SegmentMove { kAcrossX, kAcrossY, kNone };
// A vertical segment moves along x, a horizontal one along y. A zero-length
// segment (a split not pulled out yet) moves the way that keeps both its
// neighbours horizontal or vertical, along x when both ways do, and not at
// all when neither does.
SegmentMove MoveOfSegment(const std::vector<POINT>& route, int k);

// True when p lies farther than `margin` outside the rectangle holding both
// end objects and every break point of a link between two objects that are
// not links: nothing of the link can be hit there. False when unsure.
bool FarFromLink(CBaseGraph* link, POINT p, int margin);

// Removes every occurrence of the pointer from the list.
void RemoveAllOf(CPtrList& list, void* item);

}  // namespace diagkit
