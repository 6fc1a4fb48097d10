// The print preview's DC.
#include "preview_dc.h"

namespace mfc_detail {

// Makes drawing meant for a printer appear scaled on the screen. Mapping changes go to the
// printer's DC first; MirrorMapping then reads its origins and extents back and gives them, scaled
// and shifted, to the screen DC. The setters return the printer DC's old values, so callers keep
// working in printer terms.
PreviewDC::PreviewDC(HDC screen, HDC printer, int num, int den, POINT offset)
    : num_(num), den_(den > 0 ? den : 1), offset_(offset) {
  m_hDC = screen;
  m_hAttribDC = printer;
  m_bPrinting = TRUE;
  MirrorMapping();
}

PreviewDC::~PreviewDC() {
  // Neither DC is this object's to delete.
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
}

// The scale is split over the two extents, window times den_ and viewport times num_, so nothing
// is divided and no precision is lost. With extents of 1 and a scale of 1/4, 400 logical units
// cover 100 screen pixels. The mapping mode is set first because MM_TEXT and the fixed modes
// ignore new extents.
void PreviewDC::MirrorMapping() {
  POINT windowOrg{0, 0}, viewportOrg{0, 0};
  SIZE windowExt{1, 1}, viewportExt{1, 1};
  ::GetWindowOrgEx(m_hAttribDC, &windowOrg);
  ::GetViewportOrgEx(m_hAttribDC, &viewportOrg);
  ::GetWindowExtEx(m_hAttribDC, &windowExt);
  ::GetViewportExtEx(m_hAttribDC, &viewportExt);
  ::SetMapMode(m_hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(m_hDC, windowExt.cx * den_, windowExt.cy * den_, nullptr);
  ::SetViewportExtEx(m_hDC, viewportExt.cx * num_, viewportExt.cy * num_, nullptr);
  ::SetWindowOrgEx(m_hDC, windowOrg.x, windowOrg.y, nullptr);
  ::SetViewportOrgEx(m_hDC, offset_.x + MulDivRound(viewportOrg.x), offset_.y + MulDivRound(viewportOrg.y),
                     nullptr);
}

// Multiplies in 64 bits and rounds halves away from zero: at 1/4, 10 gives (10 + 2) / 4 = 3 and
// -10 gives -3.
int PreviewDC::MulDivRound(int v) const {
  const long long p = static_cast<long long>(v) * num_;
  return static_cast<int>(p >= 0 ? (p + den_ / 2) / den_ : (p - den_ / 2) / den_);
}

int PreviewDC::SetMapMode(int mode) {
  const int old = ::SetMapMode(m_hAttribDC, mode);
  MirrorMapping();
  return old;
}

CPoint PreviewDC::SetViewportOrg(int x, int y) {
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hAttribDC, x, y, &old);
  MirrorMapping();
  return CPoint(old);
}

CPoint PreviewDC::OffsetViewportOrg(int dx, int dy) {
  POINT old{0, 0};
  ::OffsetViewportOrgEx(m_hAttribDC, dx, dy, &old);
  MirrorMapping();
  return CPoint(old);
}

CSize PreviewDC::SetViewportExt(int cx, int cy) {
  SIZE old{0, 0};
  ::SetViewportExtEx(m_hAttribDC, cx, cy, &old);
  MirrorMapping();
  return CSize(old);
}

CSize PreviewDC::SetWindowExt(int cx, int cy) {
  SIZE old{0, 0};
  ::SetWindowExtEx(m_hAttribDC, cx, cy, &old);
  MirrorMapping();
  return CSize(old);
}

int PreviewDC::SaveDC() {
  ::SaveDC(m_hDC);
  return ::SaveDC(m_hAttribDC);
}

BOOL PreviewDC::RestoreDC(int nSavedDC) {
  const BOOL ok = ::RestoreDC(m_hAttribDC, nSavedDC);
  ::RestoreDC(m_hDC, nSavedDC);
  MirrorMapping();
  return ok;
}

}  // namespace mfc_detail
