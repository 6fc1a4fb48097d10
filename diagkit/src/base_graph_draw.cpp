// CBaseGraph: drawing an object, its cached metafile, its selection
// handles and its highlight.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/square_relative_graph.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/lines.h>
#include <gdikit/mapping.h>
#include <win/gdi_print.h>
#include <win/user.h>

#include <vector>

#include "link_route.h"

namespace {

// Draws an object, its selection handles and its highlight. PrepareDrawing records DrawInDC into a
// metafile for objects that use one, and DrawThisObject plays it in mode 1 on screen; other modes
// and printing call DrawInDC directly. A changed look therefore shows in mode 1 only after
// PrepareDrawing has run again. Handles and highlight combine with the pixels beneath, so drawing
// them a second time in the same place erases them.
int Printing(CBaseGraph* object) { return object->m_pGraphList ? object->m_pGraphList->m_bPrinting : 0; }

}  // namespace

void CBaseGraph::PrepareDrawing(CGraphContext* context) {
  if (!UseMainMetaFile() || !context) return;
  // The old metafile goes first. If no new one can be made the handle stays null, and
  // DrawThisObject falls back to DrawInDC.
  if (m_hMetaFile) {
    DeleteMetaFile(m_hMetaFile);
    m_hMetaFile = nullptr;
  }
  HDC window = ::GetDC(context->m_hWnd);
  if (!window) return;
  CDC attribute;
  attribute.Attach(window);
  InitMappingMode(&attribute, context->m_nZoom, Printing(this));
  CMetaFileDC meta;
  if (meta.Create()) {
    // A metafile DC only records and cannot answer queries such as text metrics, so those go to
    // the window's DC, whose mapping mode was set above.
    meta.SetAttribDC(window);
    DrawInDC(context, &meta, 1, 0, 0);
    m_hMetaFile = meta.Close();
  }
  ResetDCA(&attribute);
  attribute.Detach();
  ::ReleaseDC(context->m_hWnd, window);
}

void CBaseGraph::DrawThisObject(CGraphContext* context, CDC* dc, unsigned mode) {
  if (!context || !dc) return;
  if (IsRelativeObject()) {
    dc->SetViewportOrg(nXBmpOffset, nYBmpOffset);
    DrawInDC(context, dc, mode, 0, 0);
  } else if (SetObjectOrg(dc, m_x, m_y, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin,
                          Printing(this))) {
    // The recording was made with mode 1, so it stands in for that mode alone.
    if (UseMainMetaFile() && mode == 1 && m_hMetaFile && !Printing(this))
      PlayMetaFile(dc->m_hDC, m_hMetaFile);
    else
      DrawInDC(context, dc, mode, 0, 0);
  }
  // The origin is shared state of the DC and is reset for whatever is drawn next.
  dc->SetViewportOrg(0, 0);
}

void CBaseGraph::GetSelPointRect(CGraphContext*, RECT* rect, POINT p) {
  if (rect) *rect = RECT{p.x - 10, p.y - 10, p.x + 10, p.y + 10};
}

void CBaseGraph::DrawSelPoint(CGraphContext*, CDC* dc, POINT p) {
  // Rectangle leaves out the right and bottom edges, so 11 makes the box reach from -10 to +10
  // around the point.
  if (dc) dc->Rectangle(p.x - 10, p.y - 10, p.x + 11, p.y + 11);
}

void CBaseGraph::DrawSelection(CGraphContext* context, CDC* dc) {
  if (!context || !dc) return;
  // A relative object uses its centre as origin; its handles are collected in diagram coordinates
  // and made relative to that centre below.
  const POINT origin = IsRelativeObject() ? GetCenterPoint() : POINT{m_x, m_y};
  if (!SetObjectOrg(dc, origin.x, origin.y, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin,
                    Printing(this)))
    return;
  const int rop = dc->SetROP2(R2_NOT);
  HGDIOBJ pen = dc->SelectObject(GetStockObject(BLACK_PEN));
  HGDIOBJ brush = dc->SelectObject(GetStockObject(BLACK_BRUSH));
  std::vector<POINT> handles;
  if (!IsRelativeObject()) {
    const struct {
      int bit;
      POINT at;
    } boxHandles[] = {{kHandleTopLeft, {0, 0}},       {kHandleTopRight, {m_cx, 0}},
                      {kHandleBottomLeft, {0, m_cy}}, {kHandleBottomRight, {m_cx, m_cy}},
                      {kHandleLeft, {0, m_cy / 2}},   {kHandleRight, {m_cx, m_cy / 2}},
                      {kHandleTop, {m_cx / 2, 0}},    {kHandleBottom, {m_cx / 2, m_cy}}};
    for (const auto& h : boxHandles)
      if (m_nHandleMask & h.bit) handles.push_back(h.at);
  } else {
    const POINT first = GetFirstPoint(), second = GetSecondPoint();
    // Break points each get a handle, counted from 1. Without any, a self link shows its middle
    // point, a square link its two default points, and another link the midpoint: ends (100,200)
    // and (300,260) give (200,230).
    if (m_nBreakPoints > 0) {
      for (int i = 1; i <= m_nBreakPoints; ++i) handles.push_back(BreakPoint(i));
    } else if (m_pFirstObject && m_pFirstObject == m_pSecondObject) {
      POINT middle{};
      GetSelfLinkPoints(nullptr, &middle, nullptr);
      handles.push_back(middle);
    } else if (auto* square =
                   IsSquareRelativeObject() ? dynamic_cast<CSquareRelativeGraph*>(this) : nullptr) {
      POINT d1{}, d2{};
      square->GetDefaultPoints(&d1, &d2);
      handles.push_back(d1);
      handles.push_back(d2);
    } else {
      handles.push_back(POINT{(first.x + second.x) / 2, (first.y + second.y) / 2});
    }
    // An end that rests on another relative object gets a handle of its own; ends on other objects
    // get none.
    if (m_pFirstObject && m_pFirstObject->IsRelativeObject()) handles.push_back(first);
    if (m_pSecondObject && m_pSecondObject->IsRelativeObject()) handles.push_back(second);
    for (POINT& p : handles) p = POINT{p.x - origin.x, p.y - origin.y};
  }
  for (const POINT& p : handles) DrawSelPoint(context, dc, p);
  dc->SelectObject(brush);
  dc->SelectObject(pen);
  dc->SetROP2(rop);
  dc->SetViewportOrg(0, 0);
}

void CBaseGraph::DrawHiliting(CGraphContext* context, CDC* dc) {
  if (!context || !dc) return;
  HPEN pen = GetGDIPen(0x7F7F7F, IsRelativeObject() ? 10 : 20, PS_SOLID);
  // XOR with 0x7F7F7F turns white into 0x808080, and a second pass turns it back to white.
  const int rop = dc->SetROP2(R2_XORPEN);
  if (!IsRelativeObject()) {
    if (SetObjectOrg(dc, m_x, m_y, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin,
                     Printing(this))) {
      HGDIOBJ oldPen = dc->SelectObject(pen);
      // The null brush keeps the interior out of the XOR, so only the frame changes.
      HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
      dc->Rectangle(0, 0, m_cx, m_cy);
      dc->SelectObject(oldBrush);
      dc->SelectObject(oldPen);
      dc->SetViewportOrg(0, 0);
    }
  } else {
    const std::vector<POINT> route = diagkit::LinkRoute(this, diagkit::RouteKind::kPath);
    // Written as i + 1 because size() - 1 would wrap around for an empty route.
    for (size_t i = 0; i + 1 < route.size(); ++i)
      DrawLine(dc, route[i], route[i + 1], pen, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin,
               0);
  }
  dc->SetROP2(rop);
}
