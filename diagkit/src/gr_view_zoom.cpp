// CGrBaseView: the zoom commands.
#include <diagkit/gr_view.h>

#include <algorithm>

namespace {

// Zoom of each zoom command; 0xFFFF shows the whole diagram.
constexpr unsigned kZooms[] = {20, 0xFFFF, 100, 250, 500, 750, 1000, 1200, 1500, 2000};

}  // namespace

void CGrBaseView::SetZoom(unsigned zoom) {
  CGraphList* list = m_GraphContext.m_pGraphList;
  if (!list) return;
  list->SetZoomFactor(&m_GraphContext, zoom);
  UpdateZoomInToolBar();
}

void CGrBaseView::OnZoom(UINT id) { SetZoom(kZooms[id - kCmdZoomFirst]); }

void CGrBaseView::OnZoomIn() { SetZoom(std::clamp(m_GraphContext.m_nZoom * 10 / 9, kMinZoom, kMaxZoom)); }

void CGrBaseView::OnZoomOut() { SetZoom(std::clamp(m_GraphContext.m_nZoom * 9 / 10, kMinZoom, kMaxZoom)); }
