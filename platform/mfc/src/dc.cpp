// CDC and the window, paint and metafile DCs.
#include <mfc/dc.h>
#include <mfc/exceptions.h>
#include <mfc/wnd.h>

#include "temp_maps.h"

// Wraps GDI device contexts in objects with two handles: m_hDC takes the output and m_hAttribDC
// answers queries. Attach and FromHandle set both to the same DC and go through a map kept per
// thread. When the two differ, settings go to both and the attribute DC's result is returned. The
// window and paint DCs take their handle in the constructor and must give it up in the destructor,
// before ~CDC would delete it. The metafile DC starts with an output handle only and stays out of
// the map.
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

namespace {

// With both handles cleared, ~CDC skips DeleteDC, so a wrapper can be dropped while its DC lives
// on.
void ForgetDC(CDC& dc) { dc.m_hDC = dc.m_hAttribDC = nullptr; }

using DcMaps = mfc_detail::HandleMaps<HDC, CDC, &ForgetDC>;

// Each thread has its own maps, so a wrapper attached on one thread is not found by FromHandle on
// another.
DcMaps& Maps() {
  thread_local DcMaps maps;
  return maps;
}

}  // namespace

namespace mfc_detail {
void DeleteDcTempMap() { Maps().DeleteTemporaries(); }
}  // namespace mfc_detail

// A derived class whose DC needs ReleaseDC, EndPaint or CloseMetaFile must have cleared m_hDC by
// now, or the DC is deleted here instead.
CDC::~CDC() {
  if (m_hDC) DeleteDC();
}

// As usual in MFC, a wrapper made by the lambda is temporary and callers must not keep the
// pointer.
CDC* CDC::FromHandle(HDC hDC) {
  return Maps().FromHandle(hDC, [hDC] {
    auto dc = std::make_unique<CDC>();
    dc->m_hDC = dc->m_hAttribDC = hDC;
    return dc;
  });
}

// The handles are set only once the map has accepted the pair, so a FALSE return leaves the object
// as it was. An object that already holds a DC is refused.
BOOL CDC::Attach(HDC hDC) {
  if (m_hDC || !Maps().Attach(hDC, this)) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  return TRUE;
}

// The DC itself is not deleted; the caller has to free or release the returned handle. An empty
// object returns null.
HDC CDC::Detach() {
  const HDC hDC = m_hDC;
  if (hDC) Maps().Detach(hDC, this);
  m_hDC = m_hAttribDC = nullptr;
  return hDC;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  // Detach runs first, as the argument, so the map has let go of the handle before GDI frees it
  // and can reuse its value.
  return ::DeleteDC(Detach());
}

// Settings go to the output DC and to the attribute DC, which answers.
#define MFC_BOTH(...)                                              \
  do {                                                             \
    if (m_hDC && m_hDC != m_hAttribDC) (void)(__VA_ARGS__)(m_hDC); \
    if (m_hAttribDC) return (__VA_ARGS__)(m_hAttribDC);            \
  } while (0)

// With two DCs the saved levels can differ, say 3 and 1, and one number could not serve both. The
// result is then -1, which RestoreDC applies to each DC as its latest save.
int CDC::SaveDC() {
  int level = 0;
  if (m_hAttribDC) level = ::SaveDC(m_hAttribDC);
  if (m_hDC && m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) level = -1;  // restore by relative level
  return level;
}

BOOL CDC::RestoreDC(int nSavedDC) {
  BOOL ok = TRUE;
  if (m_hDC && m_hDC != m_hAttribDC) ok = ::RestoreDC(m_hDC, nSavedDC);
  // The call stands to the left of &&, so the attribute DC is restored even when the output DC
  // failed.
  if (m_hAttribDC) ok = ::RestoreDC(m_hAttribDC, nSavedDC) && ok;
  return ok;
}

// With two DCs the object returned is the one the attribute DC held; the output DC's previous
// object is overwritten in old.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
  HGDIOBJ old = nullptr;
  if (m_hDC && m_hDC != m_hAttribDC) old = ::SelectObject(m_hDC, object);
  if (m_hAttribDC) old = ::SelectObject(m_hAttribDC, object);
  return old;
}

CGdiObject* CDC::SelectGdiObject(CGdiObject* object) {
  return CGdiObject::FromHandle(SelectObject(object ? object->m_hObject : nullptr));
}

CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(SelectObject(::GetStockObject(index)));
}

// MFC_BOTH returns from the method when there is an attribute DC, so the last line is reached only
// without one. A DC with just m_hDC gets the colour set and still answers CLR_INVALID.
COLORREF CDC::SetBkColor(COLORREF color) {
  MFC_BOTH([&](HDC h) { return ::SetBkColor(h, color); });
  return CLR_INVALID;
}
COLORREF CDC::SetTextColor(COLORREF color) {
  MFC_BOTH([&](HDC h) { return ::SetTextColor(h, color); });
  return CLR_INVALID;
}
int CDC::SetBkMode(int mode) {
  MFC_BOTH([&](HDC h) { return ::SetBkMode(h, mode); });
  return 0;
}
int CDC::SetROP2(int mode) {
  MFC_BOTH([&](HDC h) { return ::SetROP2(h, mode); });
  return 0;
}
UINT CDC::SetTextAlign(UINT align) {
  MFC_BOTH([&](HDC h) { return ::SetTextAlign(h, align); });
  return 0;
}
int CDC::SetPolyFillMode(int mode) {
  MFC_BOTH([&](HDC h) { return ::SetPolyFillMode(h, mode); });
  return 0;
}
int CDC::SetStretchBltMode(int mode) {
  MFC_BOTH([&](HDC h) { return ::SetStretchBltMode(h, mode); });
  return 0;
}
int CDC::SetMapMode(int mode) {
  MFC_BOTH([&](HDC h) { return ::SetMapMode(h, mode); });
  return 0;
}

// The lambda fills old by reference, so with only an output DC the final return still passes on
// that DC's previous origin. With two DCs the attribute DC's call comes last and its origin is
// returned.
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT old{0, 0};
  MFC_BOTH([&](HDC h) { return ::SetViewportOrgEx(h, x, y, &old), CPoint(old); });
  return CPoint(old);
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT old{0, 0};
  MFC_BOTH([&](HDC h) { return ::OffsetViewportOrgEx(h, dx, dy, &old), CPoint(old); });
  return CPoint(old);
}
CSize CDC::SetViewportExt(int cx, int cy) {
  SIZE old{0, 0};
  MFC_BOTH([&](HDC h) { return ::SetViewportExtEx(h, cx, cy, &old), CSize(old); });
  return CSize(old);
}
CPoint CDC::SetWindowOrg(int x, int y) {
  POINT old{0, 0};
  MFC_BOTH([&](HDC h) { return ::SetWindowOrgEx(h, x, y, &old), CPoint(old); });
  return CPoint(old);
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  POINT old{0, 0};
  MFC_BOTH([&](HDC h) { return ::OffsetWindowOrgEx(h, dx, dy, &old), CPoint(old); });
  return CPoint(old);
}
CSize CDC::SetWindowExt(int cx, int cy) {
  SIZE old{0, 0};
  MFC_BOTH([&](HDC h) { return ::SetWindowExtEx(h, cx, cy, &old), CSize(old); });
  return CSize(old);
}

CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hAttribDC, &p);
  return CPoint(p);
}
CSize CDC::GetViewportExt() const {
  SIZE s{0, 0};
  ::GetViewportExtEx(m_hAttribDC, &s);
  return CSize(s);
}
CPoint CDC::GetWindowOrg() const {
  POINT p{0, 0};
  ::GetWindowOrgEx(m_hAttribDC, &p);
  return CPoint(p);
}
CSize CDC::GetWindowExt() const {
  SIZE s{0, 0};
  ::GetWindowExtEx(m_hAttribDC, &s);
  return CSize(s);
}

// A size converts as the difference of two points.
void CDC::LPtoDP(LPSIZE size) const {
  // Origins cancel out in the subtraction. With a scale of 2 and a window origin of (10, 10), size
  // (5, 5) maps as the points (-20, -20) and (-10, -10), which leaves (10, 10).
  POINT p[2] = {{0, 0}, {size->cx, size->cy}};
  ::LPtoDP(m_hAttribDC, p, 2);
  size->cx = p[1].x - p[0].x;
  size->cy = p[1].y - p[0].y;
}
void CDC::DPtoLP(LPSIZE size) const {
  POINT p[2] = {{0, 0}, {size->cx, size->cy}};
  ::DPtoLP(m_hAttribDC, p, 2);
  size->cx = p[1].x - p[0].x;
  size->cy = p[1].y - p[0].y;
}

int CDC::SelectClipRgn(CRgn* rgn) {
  // A null region becomes a null handle, which makes GDI remove the clipping region.
  const HRGN h = rgn ? static_cast<HRGN>(*rgn) : nullptr;
  int result = ERROR;
  if (m_hDC && m_hDC != m_hAttribDC) result = ::SelectClipRgn(m_hDC, h);
  if (m_hAttribDC) result = ::SelectClipRgn(m_hAttribDC, h);
  return result;
}
int CDC::IntersectClipRect(int l, int t, int r, int b) {
  MFC_BOTH([&](HDC h) { return ::IntersectClipRect(h, l, t, r, b); });
  return ERROR;
}
int CDC::ExcludeClipRect(int l, int t, int r, int b) {
  MFC_BOTH([&](HDC h) { return ::ExcludeClipRect(h, l, t, r, b); });
  return ERROR;
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  MFC_BOTH([&](HDC h) { return ::MoveToEx(h, x, y, &old), CPoint(old); });
  return CPoint(old);
}
BOOL CDC::LineTo(int x, int y) {
  // The attribute DC keeps the current position in step.
  if (m_hAttribDC && m_hAttribDC != m_hDC) ::MoveToEx(m_hAttribDC, x, y, nullptr);
  return ::LineTo(m_hDC, x, y);
}
CPoint CDC::GetCurrentPosition() const {
  POINT p{0, 0};
  ::GetCurrentPositionEx(m_hAttribDC, &p);
  return CPoint(p);
}

// ETO_OPAQUE without text paints the rectangle in the background colour, so no brush is needed.
// The colour stays set on m_hDC afterwards.
void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

BOOL CDC::TextOut(int x, int y, LPCSTR text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT length, const INT* dx) {
  return ::ExtTextOut(m_hDC, x, y, options, r, text, length, dx);
}
CSize CDC::TabbedTextOut(int x, int y, LPCSTR text, int length, int tabCount, const INT* tabStops,
                         int tabOrigin) {
  const LONG extent =
      ::TabbedTextOut(m_hDC, x, y, text, length, tabCount, const_cast<INT*>(tabStops), tabOrigin);
  // The width is in the low word and the height in the high word: 0x00100040 means 64 wide and 16
  // high.
  return CSize(LOWORD(static_cast<DWORD>(extent)), HIWORD(static_cast<DWORD>(extent)));
}
int CDC::DrawText(LPCSTR text, int length, LPRECT r, UINT format) {
  return ::DrawText(m_hDC, text, length, r, format);
}

CSize CDC::GetTextExtent(LPCSTR text, int length) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hAttribDC, text, length, &s);
  return CSize(s);
}
// Measures on the output DC, while GetTextExtent asks the attribute DC; the two can differ when
// the handles stand for different devices.
CSize CDC::GetOutputTextExtent(LPCSTR text, int length) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, length, &s);
  return CSize(s);
}
CSize CDC::GetTabbedTextExtent(LPCSTR text, int length, int tabCount, const INT* tabStops) const {
  const DWORD e = ::GetTabbedTextExtent(m_hAttribDC, text, length, tabCount, tabStops);
  return CSize(LOWORD(e), HIWORD(e));
}
CSize CDC::GetOutputTabbedTextExtent(LPCSTR text, int length, int tabCount, const INT* tabStops) const {
  const DWORD e = ::GetTabbedTextExtent(m_hDC, text, length, tabCount, tabStops);
  return CSize(LOWORD(e), HIWORD(e));
}

int CDC::StartDoc(LPCSTR name) {
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = name;
  return ::StartDoc(m_hDC, &info);
}

// pWnd must not be null, unlike for the client and window DCs. When Attach fails m_hDC is still
// null, so ~CDC deletes nothing as the exception leaves.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already released the DC; clearing the handles keeps ~CDC from deleting it.
  Detach();
}

// A null pWnd gives a null window handle, for which GetDC returns a DC for the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// A metafile nobody collected through Close is finished and deleted here.
CMetaFileDC::~CMetaFileDC() {
  if (m_hDC) ::DeleteMetaFile(Close());
}

// Attach is bypassed because it would set m_hAttribDC too. With that null, MFC_BOTH records each
// setting once, in m_hDC.
BOOL CMetaFileDC::Create(LPCSTR fileName) {
  if (m_hDC) return FALSE;
  m_hDC = ::CreateMetaFile(fileName);
  m_hAttribDC = nullptr;
  return m_hDC != nullptr;
}

// The caller owns the returned metafile. Clearing m_hDC lets Create be used again.
HMETAFILE CMetaFileDC::Close() {
  if (!m_hDC) return nullptr;
  const HDC hDC = m_hDC;
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
  return ::CloseMetaFile(hDC);
}

// Each GetDC needs a matching ReleaseDC on the same window, since dropping the wrapper does not
// release the DC.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }
