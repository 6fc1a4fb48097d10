// CDC: a device context of the drawing layer with an output DC (m_hDC)
// and an attribute DC (m_hAttribDC) that answers queries. They are the
// same DC except for metafiles and print preview, where drawing goes to
// one and measuring comes from the other.
#pragma once

#include <mfc/gdi_objects.h>
#include <mfc/geometry.h>
#include <mfc/string.h>
#include <win/gdi.h>
#include <win/gdi_extras.h>
#include <win/gdi_print.h>
#include <win/icons.h>
#include <win/user.h>

// Wraps a GDI device context so that callers draw, measure, clip and print through one object.
// Inline drawing calls forward straight to m_hDC, while colour, mode, metrics and coordinate
// queries read m_hAttribDC, so state has to stay alike on both handles for the answers to match
// the output. A handle must be in place, through Attach or one of the Create calls, before the
// rest is of use. The derived classes differ in where the DC comes from: a paint cycle, a client
// area, a whole window or a metafile recording.
class CWnd;

class WINMFC_EXPORT CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  CDC() = default;
  ~CDC() override;
  // A copy would hold the same two handles as its source, leaving two objects that could each
  // delete one DC.
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // ---- handles -----------------------------------------------------------
  static CDC* FromHandle(HDC hDC);
  BOOL Attach(HDC hDC);
  HDC Detach();
  // Stores the handle and nothing more: the previous one is overwritten, not deleted, and no
  // fonts, colours or mapping are carried over to the new DC.
  virtual void SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
  virtual void SetOutputDC(HDC hDC) { m_hDC = hDC; }
  // Forgets the handle without deleting the DC, so the owner must still hold it. Queries then pass
  // NULL to GDI until another attribute DC is set.
  virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
  virtual void ReleaseOutputDC() { m_hDC = nullptr; }
  HDC GetSafeHdc() const { return m_hDC; }
  // Lets a CDC be passed to raw GDI calls, but yields the output DC only. State changed that way
  // does not reach a separate m_hAttribDC, so getters such as GetTextColor would still report the
  // old value.
  operator HDC() const { return m_hDC; }
  BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode) {
    // A failed creation reaches Attach as NULL, and Attach's result is what the caller sees.
    return Attach(::CreateDC(driver, device, port, devMode));
  }
  BOOL CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode) {
    return Attach(::CreateIC(driver, device, port, devMode));
  }
  // With a null pDC the memory DC matches the screen. A new memory DC starts with a 1 by 1
  // monochrome bitmap, so a real bitmap must be selected before drawing.
  BOOL CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }
  BOOL DeleteDC();
  // Whether the output goes to a printer (or its preview).
  BOOL IsPrinting() const { return m_bPrinting; }

  // ---- state, kept alike on both DCs -------------------------------------
  virtual int SaveDC();
  virtual BOOL RestoreDC(int nSavedDC);
  CGdiObject* SelectStockObject(int index);
  // The downcast relies on GDI handing back the previous object of the same kind: selecting a pen
  // returns a pen. Keep the result and select it back before the new pen is deleted.
  CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectGdiObject(pen)); }
  CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectGdiObject(brush)); }
  // The one virtual overload of SelectObject, so a derived class can substitute fonts while pens,
  // brushes and bitmaps keep the common path.
  virtual CFont* SelectObject(CFont* font) { return static_cast<CFont*>(SelectGdiObject(font)); }
  CBitmap* SelectObject(CBitmap* bitmap) { return static_cast<CBitmap*>(SelectGdiObject(bitmap)); }
  // Regions break the pattern: the result is an int, not the previous object, so there is nothing
  // to select back.
  int SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }
  HGDIOBJ SelectObject(HGDIOBJ object);
  virtual COLORREF SetBkColor(COLORREF color);
  virtual COLORREF SetTextColor(COLORREF color);
  int SetBkMode(int mode);
  int SetROP2(int mode);
  UINT SetTextAlign(UINT align);
  int SetPolyFillMode(int mode);
  int SetStretchBltMode(int mode);
  COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
  int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
  int GetROP2() const { return ::GetROP2(m_hAttribDC); }

  // ---- mapping -------------------------------------------------------------
  virtual int SetMapMode(int mode);
  int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
  virtual CPoint SetViewportOrg(int x, int y);
  // Forwards to the virtual two-integer form, so an override of that form also serves callers who
  // pass a POINT.
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  virtual CPoint OffsetViewportOrg(int dx, int dy);
  virtual CSize SetViewportExt(int cx, int cy);
  CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  CPoint OffsetWindowOrg(int dx, int dy);
  virtual CSize SetWindowExt(int cx, int cy);
  CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
  CPoint GetViewportOrg() const;
  CSize GetViewportExt() const;
  CPoint GetWindowOrg() const;
  CSize GetWindowExt() const;
  void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hAttribDC, points, count); }
  // Treats the RECT as two adjacent POINTs, (left, top) and (right, bottom), and converts them in
  // place. In MM_TEXT with the viewport origin at (10, 20) and the window origin at zero, (0, 0,
  // 5, 5) becomes (10, 20, 15, 25).
  void LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }
  void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hAttribDC, points, count); }
  void DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }
  void LPtoDP(LPSIZE size) const;
  void DPtoLP(LPSIZE size) const;

  // ---- clipping --------------------------------------------------------------
  virtual int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
  int SelectClipRgn(CRgn* rgn);
  int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b);
  // Clipping belongs to the surface drawn on, so visibility is asked of the output DC, unlike most
  // queries.
  BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
  BOOL RectVisible(LPCRECT r) const { return ::RectVisible(m_hDC, r); }

  // ---- drawing (output DC) ---------------------------------------------------
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  CPoint GetCurrentPosition() const;
  // Neither uses nor moves the current position, unlike LineTo.
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  // The right and bottom edges are excluded by default: in MM_TEXT, (0, 0, 10, 10) covers pixels 0
  // to 9 each way.
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  // Here p is a size, not a place: p.x is the width and p.y the height of the corner ellipse.
  BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
  void FillRect(LPCRECT r, CBrush* brush) {
    ::FillRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr);
  }
  void FrameRect(LPCRECT r, CBrush* brush) {
    ::FrameRect(m_hDC, r, brush ? static_cast<HBRUSH>(*brush) : nullptr);
  }
  void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
  // Drawn by XOR, so a second call with the same rectangle erases it.
  void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
  // Fills with a solid colour; the background colour becomes that colour.
  void FillSolidRect(LPCRECT r, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  // Both pointers are dereferenced unchecked and must not be null, whereas FillRect accepts a null
  // brush.
  BOOL FillRgn(CRgn* rgn, CBrush* brush) { return ::FillRgn(m_hDC, *rgn, *brush); }
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
  BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
    // A null src suits raster operations that read no source, such as BLACKNESS. Otherwise pixels
    // come from the source's output DC.
    return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }
  COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
  COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }

  // ---- text ------------------------------------------------------------------
  virtual BOOL TextOut(int x, int y, LPCSTR text, int length);
  // Passes the stored length, so the text is not scanned for a terminator.
  BOOL TextOut(int x, int y, const CString& s) { return TextOut(x, y, s, s.GetLength()); }
  virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCSTR text, UINT length, const INT* dx);
  virtual CSize TabbedTextOut(int x, int y, LPCSTR text, int length, int tabCount, const INT* tabStops,
                              int tabOrigin);
  virtual int DrawText(LPCSTR text, int length, LPRECT r, UINT format);
  int DrawText(const CString& s, LPRECT r, UINT format) { return DrawText(s, s.GetLength(), r, format); }
  CSize GetTextExtent(LPCSTR text, int length) const;
  CSize GetTextExtent(const CString& s) const { return GetTextExtent(s, s.GetLength()); }
  CSize GetOutputTextExtent(LPCSTR text, int length) const;
  CSize GetTabbedTextExtent(LPCSTR text, int length, int tabCount, const INT* tabStops) const;
  CSize GetOutputTabbedTextExtent(LPCSTR text, int length, int tabCount, const INT* tabStops) const;
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hAttribDC, metrics); }
  // Measures on the DC drawn to. In print preview this can differ from GetTextMetrics, which
  // answers for the attribute DC that layout is based on.
  BOOL GetOutputTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
  int GetTextFace(int size, LPSTR face) const { return ::GetTextFace(m_hAttribDC, size, face); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

  // ---- scrolling -------------------------------------------------------------
  BOOL ScrollDC(int dx, int dy, LPCRECT scroll, LPCRECT clip, CRgn* update, LPRECT updateRect) {
    // A null update skips the region; otherwise it must already hold a created region, which GDI
    // overwrites with the uncovered area.
    return ::ScrollDC(m_hDC, dx, dy, scroll, clip, update ? static_cast<HRGN>(*update) : nullptr, updateRect);
  }

  // ---- printing --------------------------------------------------------------
  int StartDoc(LPCSTR name);
  int StartDoc(const DOCINFO* info) { return ::StartDoc(m_hDC, info); }
  // Pages go between StartDoc and EndDoc, each drawn between StartPage and EndPage. A result of
  // zero or less means failure.
  int StartPage() { return ::StartPage(m_hDC); }
  int EndPage() { return ::EndPage(m_hDC); }
  int EndDoc() { return ::EndDoc(m_hDC); }
  int AbortDoc() { return ::AbortDoc(m_hDC); }
  int SetAbortProc(ABORTPROC proc) { return ::SetAbortProc(m_hDC, proc); }

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;
  BOOL m_bPrinting = FALSE;

 private:
  CGdiObject* SelectGdiObject(CGdiObject* object);
};

// The DC of a WM_PAINT: BeginPaint at construction, EndPaint at destruction.
class WINMFC_EXPORT CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  // Filled by BeginPaint; rcPaint in it bounds the area needing repaint. EndPaint needs the same
  // structure, so handlers should only read it.
  PAINTSTRUCT m_ps{};

 protected:
  // Kept because EndPaint takes the window handle along with m_ps.
  HWND m_hWnd;
};

// The DC of a window's client area.
class WINMFC_EXPORT CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  // Kept because releasing a window's DC takes the window handle as well as the DC.
  HWND m_hWnd;
};

// The DC of a whole window, frame included.
class WINMFC_EXPORT CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  // Coordinates start at the frame's top left corner, so (0, 0) is not the client area's origin.
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};

// A DC recording into a memory metafile. Drawing is recorded; measuring
// asks the attribute DC, which the caller sets (none at first).
class WINMFC_EXPORT CMetaFileDC : public CDC {
  DECLARE_DYNAMIC(CMetaFileDC)
 public:
  CMetaFileDC() = default;
  ~CMetaFileDC() override;
  // Starts recording into memory (or the named file).
  BOOL Create(LPCSTR fileName = nullptr);
  // Ends the recording and gives the metafile, NULL on failure.
  HMETAFILE Close();
  // A metafile DC cannot answer queries itself, so text measuring needs a screen or printer DC
  // here.
  void SetAttribDC(HDC hDC) override { m_hAttribDC = hDC; }
};
