// CGraphList: scrolling a view (scroll-bar messages with accelerating line
// steps, scrolling by a device distance) and a new window size. One scroll
// position is 8 pixels; the origins are -8 times the positions.
#include <diagkit/graph_list.h>
#include <gdikit/mapping.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>

namespace {

constexpr int kScrollUnit = 8;
// Positions of a page scroll.
constexpr int kPageStep = 20;

// The position a scroll code asks for; the line steps accelerate up to the
// context's maximum step.
int TargetPosition(CGraphContext* context, unsigned code, int position, int current, int minimum,
                   int maximum) {
  const auto accelerate = [context] {
    if (context->m_nScrollStep < context->m_nMaxScrollStep) ++context->m_nScrollStep;
  };
  switch (code) {
    case SB_LINEUP: {
      const int target = std::max(current - context->m_nScrollStep, minimum);
      accelerate();
      return target;
    }
    case SB_LINEDOWN: {
      const int target = std::min(current + context->m_nScrollStep, maximum);
      accelerate();
      return target;
    }
    case SB_PAGEUP:
      return std::max(current - kPageStep, minimum);
    case SB_PAGEDOWN:
      return std::min(current + kPageStep, maximum);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return position;
    case SB_TOP:
      // The diagram origin, not the range's start.
      return 0;
    case SB_BOTTOM:
      return maximum;
    case SB_ENDSCROLL:
      UpdateWindow(context->m_hWnd);
      context->m_nScrollStep = 1;
      return current;
    default:
      return current;
  }
}

// Moves the picture by dx, dy pixels; the areas waiting to be painted move
// with it.
void ScrollPicture(HWND window, int dx, int dy) {
  HRGN pending = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(window, pending, FALSE);
  OffsetRgn(pending, dx, dy);
  ValidateRect(window, nullptr);
  ScrollWindow(window, dx, dy, nullptr, nullptr);
  InvalidateRgn(window, pending, FALSE);
  DeleteObject(pending);
}

void HandleScroll(CGraphList* list, CGraphContext* context, int bar, unsigned code, int position) {
  if (!context || !context->m_hWnd) return;
  HWND window = context->m_hWnd;
  if (context->m_nScrollStep == 0) {
    context->m_nScrollStep = 1;
    RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_UPDATENOW);
  }
  list->DoHideCaret(context);
  int minimum = 0, maximum = 0;
  GetScrollRange(window, bar, &minimum, &maximum);
  const int current = GetScrollPos(window, bar);
  const int target = TargetPosition(context, code, position, current, minimum, maximum);
  if (target != current) {
    SetScrollPos(window, bar, target, TRUE);
    // The bar keeps the position inside its range.
    const int distance = (current - GetScrollPos(window, bar)) * kScrollUnit;
    if (distance != 0) {
      ScrollPicture(window, bar == SB_HORZ ? distance : 0, bar == SB_VERT ? distance : 0);
      GetViewportOffsets(window, &context->m_nXOrigin, &context->m_nYOrigin);
    }
  }
  list->DoShowCaret(context);
}

// The bar's position after scrolling by `pixels`, inside its range.
int ScrolledPosition(HWND window, int bar, int pixels) {
  int minimum = 0, maximum = 0;
  GetScrollRange(window, bar, &minimum, &maximum);
  const int target = GetScrollPos(window, bar) - pixels / kScrollUnit;
  return std::clamp(target, std::min(minimum, maximum), maximum);
}

}  // namespace

void CGraphList::HandleScrollHorz(CGraphContext* context, unsigned code, int position) {
  HandleScroll(this, context, SB_HORZ, code, position);
}

void CGraphList::HandleScrollVert(CGraphContext* context, unsigned code, int position) {
  HandleScroll(this, context, SB_VERT, code, position);
}

void CGraphList::ScrollView(CGraphContext* context, int dx, int dy) {
  if (!context || !context->m_hWnd) return;
  HWND window = context->m_hWnd;
  const int oldX = GetScrollPos(window, SB_HORZ), oldY = GetScrollPos(window, SB_VERT);
  const int newX = ScrolledPosition(window, SB_HORZ, dx), newY = ScrolledPosition(window, SB_VERT, dy);
  if (newX == oldX && newY == oldY) return;
  SetScrollPos(window, SB_HORZ, newX, TRUE);
  SetScrollPos(window, SB_VERT, newY, TRUE);
  ScrollWindow(window, (oldX - GetScrollPos(window, SB_HORZ)) * kScrollUnit,
               (oldY - GetScrollPos(window, SB_VERT)) * kScrollUnit, nullptr, nullptr);
  GetViewportOffsets(window, &context->m_nXOrigin, &context->m_nYOrigin);
  UpdateWindow(window);
}

void CGraphList::HandleNewSize(CGraphContext* context) {
  if (!context) return;
  DoHideCaret(context);
  if (context->m_hWnd) {
    ComputeScrollingRanges(context->m_hWnd, context->m_nZoom, 1);
    GetViewportOffsets(context->m_hWnd, &context->m_nXOrigin, &context->m_nYOrigin);
  }
  DoShowCaret(context);
}
