// CDefPos: places on a link kept as segment, per mille along it and offset
// beside it, matched from points and turned back into points.
#include <diagkit/base_graph.h>
#include <diagkit/def_pos.h>
#include <win/formatting.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hit_areas.h"
#include "link_route.h"

namespace {

// The bounds count as inside and may come in either order, as a segment can run left or up.
bool Between(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// Where a point matched a segment.
struct Match {
  // False until a point is near enough; position and offset may be filled in even then, so callers
  // test this first.
  bool fits = false;
  int position = 0;
  // Signed per mille of the host's half size: 1000 is one half size away, and the sign tells the
  // side of the segment.
  int offset = 0;
};

// The foot of the perpendicular from p to the line s-e, and its parameter t.
POINT Foot(POINT s, POINT e, POINT p, double* t) {
  // Here t is the distance from the line in segment lengths, not the way along it, and its sign
  // gives the side. For s (0,0), e (100,0), p (50,30) it is -0.3 and the foot is (50,0). Both
  // points equal would divide by zero, so callers sort that case out first.
  const double dx = s.x - e.x, dy = s.y - e.y;
  *t = (dx * (p.y - s.y) - (p.x - s.x) * dy) / (dy * dy + dx * dx);
  return POINT{static_cast<int>(p.x + dy * *t), static_cast<int>(p.y + (e.x - s.x) * *t)};
}

// The per mille of the foot along s-e, on the longer axis (y when equal).
int AlongLongerAxis(POINT s, POINT e, POINT foot) {
  // The longer axis is never zero for a segment with a length, and it loses least to integer
  // division.
  if (std::abs(e.x - s.x) > std::abs(e.y - s.y)) return (foot.x - s.x) * 1000 / (e.x - s.x);
  return (foot.y - s.y) * 1000 / (e.y - s.y);
}

// A link end must lie nearly on the line: less than 20 units beside an upright or level segment,
// less than 40 on each axis for a slanted one. A segment without length never matches.
Match MatchLinkEnd(POINT s, POINT e, POINT p) {
  Match m;
  if (s.x == e.x && s.y == e.y) return m;
  if (e.x == s.x) {
    m.fits = s.x - 20 < p.x && p.x < s.x + 20 && Between(p.y, s.y, e.y);
    m.position = std::clamp((p.y - s.y) * 1000 / (e.y - s.y), 0, 1000);
  } else if (e.y == s.y) {
    m.fits = s.y - 20 < p.y && p.y < s.y + 20 && Between(p.x, s.x, e.x);
    m.position = std::clamp((p.x - s.x) * 1000 / (e.x - s.x), 0, 1000);
  } else if (Between(p.x, s.x, e.x) && Between(p.y, s.y, e.y)) {
    // The point is rebuilt from the rounded per mille, so the test uses the place that will be
    // kept. For s (0,0), e (300,400), p (150,210) the foot is (154,206), the position 515 and the
    // rebuilt point (154,206), 4 units off on each axis.
    double t = 0;
    const POINT foot = Foot(s, e, p, &t);
    m.position = AlongLongerAxis(s, e, foot);
    const POINT on{s.x + (e.x - s.x) * m.position / 1000, s.y + (e.y - s.y) * m.position / 1000};
    m.fits = std::abs(on.x - p.x) < 40 && std::abs(on.y - p.y) < 40;
  }
  return m;
}

// `zeroAsVertical`: a zero-length segment is tested as a vertical one.
Match MatchAttached(POINT s, POINT e, POINT p, int hx, int hy, bool zeroAsVertical) {
  // An attached object may sit up to 1.2 half sizes beside the segment: hy counts for a level
  // segment, hx for an upright one, and a mix by direction for a slanted one.
  Match m;
  const bool zero = s.x == e.x && s.y == e.y;
  if (zero && !zeroAsVertical) return m;
  if (e.y == s.y && e.x != s.x) {
    if (!Between(p.x, s.x, e.x)) return m;
    m.position = MulDiv(1000, p.x - s.x, e.x - s.x);
    const int d = std::abs(s.y - p.y);
    m.fits = d <= hy * 12 / 10;
    m.offset = d * 1000 / hy;
    // The sign follows the segment's direction, so that GetPosition finds the same side again.
    // From (0,0) to (1000,0) with hy 100, the point (250,60) gives position 250 and offset -600.
    if ((e.x < s.x) != (s.y < p.y)) m.offset = -m.offset;
  } else if (e.x == s.x) {
    if (!Between(p.y, s.y, e.y)) return m;
    m.position = zero ? 0 : MulDiv(1000, p.y - s.y, e.y - s.y);
    const int d = std::abs(s.x - p.x);
    m.fits = d <= hx * 12 / 10;
    m.offset = d * 1000 / hx;
    if ((e.y < s.y) == (s.x < p.x)) m.offset = -m.offset;
  } else {
    double t = 0;
    const POINT foot = Foot(s, e, p, &t);
    const int q = AlongLongerAxis(s, e, foot);
    if (q < 0 || q > 1000) return m;
    // The half sizes are taken in the direction from the foot to the point, and the distance is
    // measured on the larger component to keep the divisor away from zero.
    const double a = std::atan2(p.y - foot.y, p.x - foot.x);
    const int ex = static_cast<int>(std::cos(a) * hx);
    const int ey = static_cast<int>(std::sin(a) * hy);
    int r = 0;
    if (std::abs(ey) < std::abs(ex))
      r = (p.x - foot.x) * 1000 / ex;
    else if (ey != 0)
      r = (p.y - foot.y) * 1000 / ey;
    m.fits = std::abs(r) <= 1200;
    m.position = q;
    m.offset = t < 0 ? -std::abs(r) : std::abs(r);
  }
  return m;
}

}  // namespace

CDefPos::CDefPos()
    : m_nSideFlags(0),
      m_nSegment(0),
      m_nPosition(0),
      m_nOffset(0),
      m_x(0),
      m_y(0),
      m_pAnchoredObject(nullptr),
      m_pLinkedObject(nullptr),
      m_nKind(0) {}

// Both object pointers are borrowed; destroying or copying a place leaves the objects alone.
CDefPos::~CDefPos() = default;

CDefPos& CDefPos::operator=(const CDefPos& other) = default;

// Kind 0 is an attached object, kind 1 a link end. Segment, position and offset keep their values.
// Flag 1 ties the place to the first segment and 2 to the last; both together make 3, which
// MakeScan treats like no tie.
void CDefPos::Init(CBaseGraph* anchored, CBaseGraph* linked, int kind, int firstSegment, int lastSegment) {
  m_pAnchoredObject = anchored;
  m_pLinkedObject = linked;
  m_nKind = kind;
  m_nSideFlags = (firstSegment ? 1u : 0u) + (lastSegment ? 2u : 0u);
}

// The buffer must hold kDefStringSize characters; SetDefString reads the fields in this same
// order.
void CDefPos::GetDefString(char* out) {
  if (out)
    std::snprintf(out, kDefStringSize, "%d,%d,%d,%u", m_nSegment, m_nPosition, m_nOffset, m_nSideFlags);
}

namespace {

// A number of the text form, kept within int.
int ReadNumber(const char* text) {
  // Reading stops at the comma, and text without a number gives 0. The clamp matters where long is
  // wider than int.
  const long value = std::strtol(text, nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

// A shortened text is accepted and the missing fields become 0. "2,1500,-1300,1" is read as
// segment 2, position 1000, offset -1200, flags 1. The segment is not limited here, since only
// GetPosition knows the route.
void CDefPos::SetDefString(char* text) {
  if (!text) return;
  m_nSideFlags = 0;
  m_nPosition = 0;
  m_nOffset = 0;
  m_nSegment = ReadNumber(text);
  const char* p = std::strchr(text, ',');
  if (!p) return;
  // Texts come from files and the clipboard: a place lies along its segment
  // and at most 1.2 half sizes beside it.
  m_nPosition = std::clamp(ReadNumber(++p), 0, 1000);
  if (!(p = std::strchr(p, ','))) return;
  m_nOffset = std::clamp(ReadNumber(++p), -1200, 1200);
  if (!(p = std::strchr(p, ','))) return;
  m_nSideFlags = static_cast<unsigned>(ReadNumber(++p));
}

namespace {

// The scan shared by SetPosition and TestPosition.
struct Scan {
  std::vector<POINT> route;
  // Index of the last segment, two less than the number of points, so that route[k + 1] exists for
  // each k up to it.
  int n = 0;
  int first = 0;
  int last = 0;
  int hx = 200;
  int hy = 200;
};

// Callers check IsLink first. The side flags and the host's size count only for attached objects;
// link ends scan the whole route.
Scan MakeScan(const CDefPos& pos) {
  Scan scan;
  const bool attached = pos.m_nKind == 0;
  scan.route = diagkit::LinkRoute(pos.m_pLinkedObject,
                                  attached ? diagkit::RouteKind::kAttached : diagkit::RouteKind::kLinkEnd);
  scan.n = static_cast<int>(scan.route.size()) - 2;
  scan.last = scan.n;
  if (attached) {
    if (pos.m_nSideFlags == 1) scan.last = 0;
    if (pos.m_nSideFlags == 2) scan.first = scan.n;
    if (pos.m_pAnchoredObject) {
      const POINT size = pos.m_pAnchoredObject->GetSize();
      // A host object narrower than 2 units still has a half size of 1.
      scan.hx = std::max(1, size.x / 2);
      scan.hy = std::max(1, size.y / 2);
    }
  }
  return scan;
}

bool IsLink(CBaseGraph* object) { return object && object->IsRelativeObject(); }

}  // namespace

// Changes nothing in the place, so it can be asked before SetPosition.
int CDefPos::TestPosition(POINT p) {
  if (!IsLink(m_pLinkedObject)) return 0;
  const Scan scan = MakeScan(*this);
  for (int k = scan.first; k <= scan.last; ++k) {
    const POINT s = scan.route[k], e = scan.route[k + 1];
    if (m_nKind == 1) {
      if (MatchLinkEnd(s, e, p).fits) return 1;
      continue;
    }
    const Match m = MatchAttached(s, e, p, scan.hx, scan.hy, true);
    if (!m.fits) continue;
    // A single segment is both first and last, so each flag gets its own half, the middle
    // belonging to both. From x 0 to 100, flag 2 accepts 50 to 100.
    if (scan.n == 0 && (m_nSideFlags == 1 || m_nSideFlags == 2)) {
      const bool first = m_nSideFlags == 1;
      const POINT mid{(s.x + e.x) / 2, (s.y + e.y) / 2};
      if (s.y == e.y && s.x != e.x) return Between(p.x, first ? s.x : mid.x, first ? mid.x : e.x);
      if (s.x == e.x) return Between(p.y, first ? s.y : mid.y, first ? mid.y : e.y);
      return first ? m.position <= 500 : m.position >= 500;
    }
    return 1;
  }
  return 0;
}

// The first matching segment wins. When none matches, the old segment, position and offset stay,
// and the next GetPosition returns to that place on the link.
void CDefPos::SetPosition(POINT p) {
  m_x = p.x;
  m_y = p.y;
  if (!IsLink(m_pLinkedObject)) return;
  // The end or the object held here moves with the place.
  diagkit::NoteGeometryChangeOf(m_pLinkedObject);
  const Scan scan = MakeScan(*this);
  for (int k = scan.first; k <= scan.last; ++k) {
    const POINT s = scan.route[k], e = scan.route[k + 1];
    const Match m = m_nKind == 1 ? MatchLinkEnd(s, e, p) : MatchAttached(s, e, p, scan.hx, scan.hy, false);
    if (!m.fits) continue;
    m_nSegment = k;
    m_nPosition = m.position;
    m_nOffset = m_nKind == 1 ? 0 : m.offset;
    return;
  }
}

// Not a plain getter: it corrects the stored position and segment and refreshes m_x and m_y. Off a
// link, a link end gives (0,0) and an attached object its last point.
POINT CDefPos::GetPosition() {
  POINT result{m_x, m_y};
  if (m_nKind == 1 && !IsLink(m_pLinkedObject)) {
    result = POINT{0, 0};
  } else if (IsLink(m_pLinkedObject)) {
    Scan scan = MakeScan(*this);
    if (m_nKind == 0 && scan.n == 0) {
      // Keeps the place in the half its flag allows, after the route has shrunk to one segment.
      if (m_nSideFlags == 1 && m_nPosition > 500) m_nPosition = 200;
      if (m_nSideFlags == 2 && m_nPosition < 500) m_nPosition = 800;
    }
    if (m_nKind == 1) scan.first = 0, scan.last = scan.n;
    // The route may have fewer segments than when the place was stored: segment 4 of a route with
    // three becomes 2.
    m_nSegment = std::clamp(m_nSegment, scan.first, scan.last);
    const POINT s = scan.route[m_nSegment], e = scan.route[m_nSegment + 1];
    result = POINT{s.x + (e.x - s.x) * m_nPosition / 1000, s.y + (e.y - s.y) * m_nPosition / 1000};
    if (m_nKind == 0 && m_nOffset != 0) {
      // A vector at right angles to the segment; only its direction is used, the distance coming
      // from the half sizes. Position 250 and offset -600 on (0,0) to (1000,0) with hy 100 give
      // (250,60) again, the reverse of MatchAttached.
      const double dx = m_nOffset < 0 ? -(e.y - s.y) : (e.y - s.y);
      const double dy = m_nOffset < 0 ? (e.x - s.x) : -(e.x - s.x);
      const double a = std::atan2(dy, dx);
      const int off = std::abs(m_nOffset);
      const int rx = m_pAnchoredObject ? scan.hx * off / 1000 : off * 200 / 1000;
      const int ry = m_pAnchoredObject ? scan.hy * off / 1000 : off * 200 / 1000;
      result.x += static_cast<int>(std::cos(a) * rx);
      result.y += static_cast<int>(std::sin(a) * ry);
    }
  }
  m_x = result.x;
  m_y = result.y;
  return result;
}
