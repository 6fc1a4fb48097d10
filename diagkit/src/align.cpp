// CGraphList: aligning the selected objects on the rectangle around them,
// spreading them with equal gaps and giving them one width or height, then
// bringing the links and attached objects that hang on them back in line.
#include <diagkit/absolute_graph.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/relative_graph.h>
#include <diagkit/square_relative_graph.h>
#include <win/user.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

CBaseGraph* At(CPtrList& list, POSITION& pos) { return static_cast<CBaseGraph*>(list.GetNext(pos)); }

constexpr int kFirstType = 1;
constexpr int kLastType = 14;

// The access right an alignment type needs: moving for 1 .. 8, resizing after.
unsigned RightFor(int type) { return type <= 8 ? kRightMove : kRightResize; }

// Whether the grid step rules the type out: right and bottom edges with a
// grid that snaps positions only, centring, spreading and averages with any.
bool GridRefuses(int type, int grid) {
  if (grid == 0) return false;
  switch (type) {
    case 2:
    case 4:
      return grid < 0;
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 14:
      return true;
    default:
      return false;
  }
}

// The selected objects that take part: no links, and the type's right.
std::vector<CBaseGraph*> Group(CGraphContext* context, int type) {
  std::vector<CBaseGraph*> group;
  for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;) {
    CBaseGraph* object = At(context->m_SelectList, pos);
    if (!object->IsRelativeObject() && (object->GetAccessRights() & RightFor(type))) group.push_back(object);
  }
  return group;
}

// The union of the including rectangles of the moving list.
RECT MovingArea(CGraphContext* context) {
  RECT area{};
  bool first = true;
  for (POSITION pos = context->m_MovingList.GetHeadPosition(); pos;) {
    RECT r{};
    At(context->m_MovingList, pos)->GetIncludingRect(&r);
    if (first)
      area = r;
    else
      UnionRect(&area, &area, &r);
    first = false;
  }
  return area;
}

// The target size within the object's own limits.
int Clamp(int target, int min, int max) { return std::min(std::max(target, min), max); }

// Puts every object of the moving list back on what it hangs on.
void Reanchor(CGraphContext* context) {
  for (POSITION pos = context->m_MovingList.GetHeadPosition(); pos;) {
    CBaseGraph* object = At(context->m_MovingList, pos);
    if (object->IsRelativeObject()) {
      if (auto* square = dynamic_cast<CSquareRelativeGraph*>(object);
          square && object->IsSquareRelativeObject())
        square->EnsureSquareOk();
      auto* link = dynamic_cast<CRelativeGraph*>(object);
      if (!link) continue;
      if (link->m_pFirstObject && link->m_pFirstObject->IsRelativeObject())
        link->m_FirstPos.SetPosition(link->m_FirstPos.GetPosition());
      if (link->m_pSecondObject && link->m_pSecondObject->IsRelativeObject())
        link->m_SecondPos.SetPosition(link->m_SecondPos.GetPosition());
    } else if (object->IsAttachedObject() && object->m_pOwner) {
      const POINT at = object->GetPosition(), size = object->GetSize();
      auto* attached = dynamic_cast<CAttachedGraph*>(object);
      if (object->m_pOwner->IsRelativeObject() && attached) {
        const POINT anchor = attached->m_AttachPos.GetPosition();
        object->SetPosition(POINT{anchor.x - size.x / 2, anchor.y - size.y / 2});
      } else if (!object->m_pOwner->IsRelativeObject()) {
        int dx = 0, dy = 0;
        object->AcceptMove(dx, dy);
        object->SetPosition(POINT{at.x + dx, at.y + dy});
      }
    }
  }
}

}  // namespace

int CGraphList::AlignSelectedObjects(CGraphContext* context, int type) {
  if (!context || type < kFirstType || type > kLastType || GridRefuses(type, m_nGridStep)) return 0;
  const RECT before = MovingArea(context);
  std::vector<CBaseGraph*> group = Group(context, type);
  if (group.size() < 2) return 0;

  RECT bounds{};
  int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0, sumWidth = 0, sumHeight = 0;
  for (size_t i = 0; i < group.size(); ++i) {
    RECT r{};
    group[i]->GetIncludingRect(&r);
    const POINT size = group[i]->GetSize();
    if (i == 0) {
      bounds = r;
      minWidth = maxWidth = size.x;
      minHeight = maxHeight = size.y;
    } else {
      UnionRect(&bounds, &bounds, &r);
      minWidth = std::min(minWidth, static_cast<int>(size.x));
      maxWidth = std::max(maxWidth, static_cast<int>(size.x));
      minHeight = std::min(minHeight, static_cast<int>(size.y));
      maxHeight = std::max(maxHeight, static_cast<int>(size.y));
    }
    sumWidth += size.x;
    sumHeight += size.y;
  }
  const int count = static_cast<int>(group.size());
  const int averageWidth = sumWidth / count, averageHeight = sumHeight / count;

  // Spreading: neighbours swapped until the group runs top to bottom (left
  // to right), then placed from the group's edge with equal gaps.
  int place = 0, gap = 0;
  if (type == 7 || type == 8) {
    auto key = [&](CBaseGraph* object) {
      return type == 7 ? object->GetPosition().y : object->GetPosition().x;
    };
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (size_t i = 0; i + 1 < group.size(); ++i) {
        if (key(group[i]) <= key(group[i + 1])) continue;
        std::swap(group[i], group[i + 1]);
        swapped = true;
      }
    }
    if (type == 7) {
      gap = (bounds.bottom - bounds.top - sumHeight) / (count - 1);
      place = bounds.top;
    } else {
      gap = (bounds.right - bounds.left - sumWidth) / (count - 1);
      place = bounds.left;
    }
  }

  for (CBaseGraph* object : group) {
    if (!(object->GetAccessRights() & RightFor(type))) continue;
    POINT at = object->GetPosition();
    POINT size = object->GetSize();
    switch (type) {
      case 1:
        at.x = bounds.left;
        break;
      case 2:
        at.x = bounds.right - size.x;
        break;
      case 3:
        at.y = bounds.top;
        break;
      case 4:
        at.y = bounds.bottom - size.y;
        break;
      case 5:
        at.x = (bounds.right - bounds.left - size.x) / 2 + bounds.left;
        break;
      case 6:
        at.y = (bounds.bottom - bounds.top - size.y) / 2 + bounds.top;
        break;
      case 7:
        at.y = place;
        place += size.y + gap;
        break;
      case 8:
        at.x = place;
        place += size.x + gap;
        break;
      case 9:
      case 10:
      case 11:
        size.x = Clamp(type == 9    ? minWidth
                       : type == 10 ? maxWidth
                                    : averageWidth,
                       object->m_nMinWidth, object->m_nMaxWidth);
        break;
      default:
        size.y = Clamp(type == 12   ? minHeight
                       : type == 13 ? maxHeight
                                    : averageHeight,
                       object->m_nMinHeight, object->m_nMaxHeight);
        break;
    }
    if (type <= 8)
      object->SetPosition(at);
    else
      object->SetSize(size);
    object->PrepareDrawing(context);
  }

  Reanchor(context);
  RECT after = MovingArea(context);
  UnionRect(&context->m_RefreshRect, &before, &after);
  InflateRect(&context->m_RefreshRect, 20, 20);
  context->m_bRefresh = 1;
  return 1;
}

int CGraphList::CanAlignSelectedObjects(CGraphContext* context, int type) {
  if (!context || type < kFirstType || type > kLastType) return 0;
  const size_t needed = type == 7 || type == 8 ? 3 : 2;
  size_t count = 0;
  for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos && count < needed;) {
    CBaseGraph* object = At(context->m_SelectList, pos);
    if (!object->IsRelativeObject() && (object->GetAccessRights() & RightFor(type))) ++count;
  }
  return count >= needed && !GridRefuses(type, m_nGridStep) ? 1 : 0;
}
