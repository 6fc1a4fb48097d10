// What the mouse and keyboard handlers of a diagram share: device points
// converted to clamped logical ones, the modifier keys, the area outside
// which a drag scrolls, focus rectangles and the automatic scroll step.
#pragma once

#include <diagkit/graph_list.h>
#include <win/types.h>

namespace diagkit {

// Operations of the left button (CGraphList::m_nCurrentOperation).
namespace operation {
constexpr int kNothing = 0;
constexpr int kMoveRequested = 1;
constexpr int kMoving = 2;
constexpr int kResizeRequested = 3;
constexpr int kResizing = 4;
constexpr int kRubberBand = 5;
constexpr int kClickOnSelected = 6;
constexpr int kToolDrag = 7;
}  // namespace operation

// A device point of the view's client area in logical units, each
// coordinate kept in -30000 .. 30000.
POINT ToLogicalPoint(CGraphContext* context, POINT device);

// Ctrl or Shift in a message's key-state word.
bool CtrlOrShift(unsigned keys);
// The Alt key held down.
bool AltDown();

// The client area with its left edge 3 pixels inwards; a drag scrolls
// while the cursor is outside it.
RECT ScrollArea(CGraphContext* context);
bool IsOutside(const RECT& area, POINT device);

// Toggles the focus rectangle between two logical points (normalised, in
// device units) on the view's window.
void DrawFocusFrame(CGraphContext* context, POINT from, POINT to);
// The normalised logical rectangle between two points.
RECT NormalRect(POINT from, POINT to);

// One automatic scroll step toward the cursor, at most one per 50 ms, then
// a WM_MOUSEMOVE posted to the view when the queue is empty so that
// scrolling goes on while the mouse stands still.
void AutoScroll(CGraphList* list, CGraphContext* context, unsigned keys, POINT device, const RECT& area);

// The end of a zoom rectangle (logical): the zoom and scroll positions
// that show it in the window, and the view back in selection mode.
void ZoomToRectangle(CGraphList* list, CGraphContext* context, RECT rect);

// The cursor shown over a hit code (GetGlobalHitTestCode).
const char* CursorForHitCode(unsigned code);
// A move without the left button: the cursor of the hit code at the point,
// and in the link and attach tools the highlighted object under it.
void TrackCursor(CGraphList* list, CGraphContext* context, POINT logical, bool outside);

}  // namespace diagkit
