// CGraphContext and CGraphList: defaults, construction, destruction and
// the setters that only store settings.
#include <diagkit/base_app.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/mapping.h>

#include "hit_areas.h"

// Sets up and tears down a diagram and the context through which a view works with it. A context
// starts without window or diagram until InitGraphContext supplies both. The diagram's constructor
// starts from fixed defaults, then asks for the paper size and fetches the default font, brush and
// pen. The setters write working mode and scroll speed into the context, not the diagram, so views
// with their own contexts can differ.
CGraphContext::CGraphContext()
    : m_pGraphList(nullptr),
      m_SelectList(10),
      m_MovingList(10),
      m_hWnd(nullptr),
      m_nXOrigin(0),
      m_nYOrigin(0),
      m_nZoom(1000),
      m_bTool(0),
      m_bLinkTool(0),
      m_bAttachTool(0),
      m_bZoomRect(0),
      m_bShowPages(1),
      m_bShowGrid(0),
      m_bPageMap(1),
      m_bRefresh(0),
      m_RefreshRect{},
      m_nMaxScrollStep(1),
      m_nScrollStep(1) {}

// Only the lists are emptied: the objects in them belong to the diagram, whose destructor deletes
// them.
CGraphContext::~CGraphContext() {
  m_SelectList.RemoveAll();
  m_MovingList.RemoveAll();
}

void CGraphContext::InitGraphContext(HWND window, CGraphList* graphList) {
  m_hWnd = window;
  m_pGraphList = graphList;
}

CGraphList::CGraphList()
    : m_pDocument(nullptr),
      m_nNextObjectID(1),
      m_ObjectList(10),
      m_nDragState(0),
      m_nCurrentOperation(0),
      m_nResizeHandle(1),
      m_StartPoint{},
      m_PrevPoint{},
      m_CurrentPoint{},
      m_nPageWidth(2100),
      m_nPageHeight(2970),
      m_nFirstPageColumn(0),
      m_nEndPageColumn(0),
      m_nFirstPageRow(0),
      m_nEndPageRow(0),
      m_bPrinting(0),
      m_bSeveralPages(0),
      m_nPagesPerSheet(0),
      m_nGridStep(0),
      m_nUndoGroups(0),
      m_UndoList(10),
      m_nRedoMarker(0),
      m_RedoList(10),
      m_pHilitedObject(nullptr),
      m_pLinkTarget(nullptr),
      m_pCaretOwner(nullptr),
      m_bRedrawOverlapped(1),
      m_bSquareOverlap(0),
      m_pDefaultFont(nullptr),
      m_hDefaultBrush(nullptr),
      m_hDefaultPen(nullptr),
      m_DefaultTextColor(0),
      m_DefaultBkColor(0xFFFFFF),
      m_nLastScrollTick(0) {
  GetPrinterFormat();
  char face[] = "Arial";
  m_pDefaultFont = GetGDIFont(face, 10, 0, 0, 0, 0);
  m_hDefaultBrush = GetGDIBrush(0xFFFFFF, 0, 0);
  m_hDefaultPen = GetGDIPen(0, 0, 0);
}

// The identity index and the hit areas hold bare pointers to the objects, so they are dropped
// before the objects are deleted.
CGraphList::~CGraphList() {
  EndIdentityIndex();
  diagkit::FreeHitAreas(m_pHitAreas);
  FreeUndoList();
  // Each object leaves the list before it is detached and deleted, so the list never holds a dead
  // pointer. Taking the head anew each round keeps no position across DetachObject.
  while (!m_ObjectList.IsEmpty()) {
    auto* object = static_cast<CBaseGraph*>(m_ObjectList.RemoveHead());
    object->DetachObject();
    delete object;
  }
}

void CGraphList::SetFlags(int redrawOverlapped, int squareOverlap) {
  m_bRedrawOverlapped = redrawOverlapped;
  m_bSquareOverlap = squareOverlap;
}

// All four flags are rewritten on each call, so no earlier mode lingers. kModeLink sets m_bTool
// and m_bLinkTool, kModeZoomRect sets m_bZoomRect alone, and a mode not named here clears them
// all.
void CGraphList::SetWorkingMode(CGraphContext* context, unsigned mode) {
  if (!context) return;
  context->m_bTool = mode == kModeNewObject || mode == kModeLink || mode == kModeAttach;
  context->m_bLinkTool = mode == kModeLink;
  context->m_bAttachTool = mode == kModeAttach;
  context->m_bZoomRect = mode == kModeZoomRect;
}

void CGraphList::SetScrollSpeed(CGraphContext* context, int speed) {
  if (!context) return;
  // The step is held to 1 to 12: -3 becomes 1, 7 stays and 20 becomes 12.
  context->m_nMaxScrollStep = speed <= 0 ? 1 : speed > 12 ? 12 : speed;
}

void CGraphList::GetPrinterFormat() {
  if (auto* app = dynamic_cast<CGrBaseApp*>(AfxGetApp()))
    app->GetPaperSize(&m_nPageWidth, &m_nPageHeight);
  else
    GetDefaultPrinterFormat(&m_nPageWidth, &m_nPageHeight);
}
