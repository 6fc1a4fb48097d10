// The control classes: owner-draw reflection, bitmap buttons, text getters.
#include <mfc/controls.h>

#include "resource_module.h"

// Turns owner-draw requests sent back to a button into DrawItem calls, and lets a bitmap button
// paint one of up to four pictures according to its state. LoadBitmaps or AutoLoad fills the
// pictures, and only the "up" one is required, as it stands in for those that are missing. List
// and combo boxes get getters that size a CString to the item's text.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CBitmapButton, CButton)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Only WM_DRAWITEM is taken; for the rest FALSE tells the caller that it was not handled.
BOOL CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return FALSE;
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult) *pResult = TRUE;
  return TRUE;
}

namespace {

BOOL LoadInto(CBitmap& bitmap, LPCSTR name) {
  // The old bitmap goes first, so loading again is possible, and a null name leaves the slot
  // empty.
  bitmap.DeleteObject();
  return name ? bitmap.LoadBitmap(name) : FALSE;
}

}  // namespace

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR down, LPCSTR focus, LPCSTR disabled) {
  const BOOL ok = LoadInto(m_bitmap, up);
  LoadInto(m_bitmapSel, down);
  LoadInto(m_bitmapFocus, focus);
  LoadInto(m_bitmapDisabled, disabled);
  return ok;
}

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  // A resource ID travels as a pointer whose value is the number itself; 0 becomes null, meaning
  // no picture.
  auto name = [](UINT id) { return id ? reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)) : nullptr; };
  return LoadBitmaps(name(up), name(down), name(focus), name(disabled));
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
  if (!SubclassDlgItem(nID, pParent)) return FALSE;
  CString base;
  GetWindowText(base);
  if (base.IsEmpty()) return FALSE;
  // The button's caption names its pictures: "OK" loads "OKU", "OKD", "OKF" and "OKX".
  if (!LoadBitmaps(base + "U", base + "D", base + "F", base + "X")) return FALSE;
  SizeToContent();
  return TRUE;
}

void CBitmapButton::SizeToContent() {
  BITMAP bm{};
  if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&bm)) return;
  SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (!lpDIS) return;
  CBitmap* bitmap = &m_bitmap;
  // Selected wins over focused and focused over disabled. A state whose picture is absent falls
  // through to the next test and finally to the "up" picture.
  if ((lpDIS->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject)
    bitmap = &m_bitmapSel;
  else if ((lpDIS->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject)
    bitmap = &m_bitmapFocus;
  else if ((lpDIS->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
    bitmap = &m_bitmapDisabled;
  if (!bitmap->m_hObject) return;
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  CDC memory;
  if (!memory.CreateCompatibleDC(dc)) return;
  CBitmap* old = memory.SelectObject(bitmap);
  const CRect r(lpDIS->rcItem);
  dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &memory, 0, 0, SRCCOPY);
  // The former bitmap goes back in before the memory context is destroyed, so the button's bitmap
  // is free to be selected again or deleted.
  memory.SelectObject(old);
}

void CListBox::GetText(int index, CString& text) const {
  // A negative length signals an invalid index and gives an empty string.
  const int n = GetTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  GetText(index, text.GetBuffer(n));
  text.ReleaseBuffer();
}

void CComboBox::GetLBText(int index, CString& text) const {
  const int n = GetLBTextLen(index);
  if (n < 0) {
    text.Empty();
    return;
  }
  // The buffer has room for n characters and the closing zero; ReleaseBuffer then sets the
  // string's length from that zero.
  GetLBText(index, text.GetBuffer(n));
  text.ReleaseBuffer();
}
