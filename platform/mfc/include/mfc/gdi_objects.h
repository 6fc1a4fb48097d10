// Drawing objects: CGdiObject holding a pen, brush, font, bitmap or region
// handle of the drawing layer, deleted with the object unless detached.
#pragma once

#include <mfc/object.h>
#include <win/gdi.h>
#include <win/user.h>

// Wraps the drawing layer's handles in typed objects that share one handle field, held by the base
// class. The Create functions make a raw handle and give it straight to Attach, whose result they
// return, so creation and attaching succeed or fail as one call. The typed conversion operators
// cast that field back, which lets an object stand wherever the drawing functions want a handle.
// FromHandle goes the other way, from a raw handle to an object. A handle that must outlive its
// object has to be detached first.
class CBitmap;
class CDC;

class WINMFC_EXPORT CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
 public:
  // Starts without a handle; a Create call or Attach supplies one later.
  CGdiObject() = default;
  ~CGdiObject() override;
  // Copying is ruled out because two objects holding one handle would both delete it.
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // The object of a handle: its own, or a temporary one until idle time.
  static CGdiObject* FromHandle(HGDIOBJ h);
  // The Create functions pass their handle on unchecked, so the null of a failed creation arrives
  // here too.
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // The :: is needed: inside the class the plain name finds this member, which hides the Windows
  // function.
  int GetObject(int size, LPVOID buffer) const { return ::GetObject(m_hObject, size, buffer); }
  BOOL CreateStockObject(int index);
  operator HGDIOBJ() const { return m_hObject; }

  HGDIOBJ m_hObject = nullptr;
};

class WINMFC_EXPORT CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  // A constructor has no result and this one drops that of CreatePen, so callers look at the
  // handle to learn whether the pen was made.
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  // The cast has no run-time check, so the handle must not belong to an object of another wrapper
  // class. The same holds for FromHandle in the classes below.
  static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }
  BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
  BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class WINMFC_EXPORT CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }
  BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
  BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
  BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
  BOOL CreatePatternBrush(CBitmap* bitmap);
  // Reads the system colour once, at the call: the brush keeps that colour when the system colours
  // change later. It is a new brush that this object owns, not a shared system one.
  BOOL CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(::GetSysColor(index))); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class WINMFC_EXPORT CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }
  BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCSTR faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                               charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
  }
  // Returns the number of bytes stored, 0 on failure.
  int GetLogFont(LOGFONT* font) const { return GetObject(sizeof(LOGFONT), font); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class WINMFC_EXPORT CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }
  // A bitmap of the resource module.
  BOOL LoadBitmap(LPCSTR name);
  BOOL LoadBitmap(UINT id);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
  }
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class WINMFC_EXPORT CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  static CRgn* FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
  BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
  BOOL CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
  // This object receives the result and must already hold a region, since the Windows function
  // changes an existing region rather than making one. A null `a` or `b` becomes a null handle;
  // RGN_COPY, for one, uses only the first source. The result tells the kind of region, or ERROR.
  int CombineRgn(CRgn* a, CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr,
                        mode);
  }
  int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
  int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
  // Reshapes the region already held; the handle stays the same, unlike with CreateRectRgn.
  void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
  int GetRgnBox(LPRECT r) const { return ::GetRgnBox(*this, r); }
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  // True as soon as some part of the rectangle lies in the region.
  BOOL RectInRegion(LPCRECT r) const { return ::RectInRegion(*this, r); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};
