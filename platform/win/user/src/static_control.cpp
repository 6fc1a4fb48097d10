// The "Static" control: text, an icon or a bitmap, and filled or framed
// rectangles; with SS_NOTIFY it reports clicks.
#include <win/bitmap_resources.h>

#include <cstdlib>

#include "control_support.h"

namespace winuser {
namespace {

// The bitmap a template named, which the control deletes with itself.
constexpr int kOwnedBitmapIndex = kControlStateIndex + 8;

// The image kept at the state index: an HICON or an HBITMAP.
HANDLE ImageOf(HWND control) {
  return reinterpret_cast<HANDLE>(GetWindowLongPtr(control, kControlStateIndex));
}

// Masking off flags such as SS_NOTIFY and SS_CENTERIMAGE lets callers compare the kind directly.
DWORD KindOf(HWND control) { return static_cast<DWORD>(GetWindowLong(control, GWL_STYLE)) & SS_TYPEMASK; }

// A resource name written as a control text: "#number" or a name.
LPCSTR ResourceName(const std::string& text, std::string& keep) {
  // "#101" becomes the integer resource 101, while a lone "#" counts as a name.
  if (text.size() > 1 && text[0] == '#')
    return MAKEINTRESOURCE(static_cast<WORD>(std::strtoul(text.c_str() + 1, nullptr, 10)));
  // The returned pointer points into keep, so the caller's string must outlive its use.
  keep = text;
  return keep.c_str();
}

// Loads the icon or bitmap a control's creation text names from its module.
void LoadImageFromText(HWND control, const CREATESTRUCT* cs) {
  // A control created without a text starts without an image and can be given one by message.
  if (!cs || !cs->lpszName) return;
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(control, GWLP_HINSTANCE));
  std::string keep;
  // An integer resource is not a string, so it must be told apart before ResourceName reads it as
  // text.
  LPCSTR name = IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : ResourceName(cs->lpszName, keep);
  HANDLE image = nullptr;
  if (KindOf(control) == SS_ICON) {
    image = LoadIcon(instance, name);
    // The null instance stands for the system's predefined icons, tried when the module has none
    // of that name.
    if (!image) image = LoadIcon(nullptr, name);
  } else {
    image = LoadBitmap(instance, name);
    // This second slot still holds the loaded bitmap after STM_SETIMAGE has replaced the shown
    // one, so WM_NCDESTROY can delete it. Icons are not recorded there.
    SetWindowLongPtr(control, kOwnedBitmapIndex, reinterpret_cast<LONG_PTR>(image));
  }
  SetWindowLongPtr(control, kControlStateIndex, reinterpret_cast<LONG_PTR>(image));
}

// Sizes an icon or bitmap static to its picture, as Windows does.
void SizeToImage(HWND control) {
  int width = 0, height = 0;
  HANDLE image = ImageOf(control);
  if (KindOf(control) == SS_ICON) {
    if (!win::GetIconSize(static_cast<HICON>(image), &width, &height)) return;
  } else {
    BITMAP info{};
    if (!image || !GetObject(image, sizeof info, &info)) return;
    width = info.bmWidth;
    height = info.bmHeight;
  }
  // A centred picture is placed within the size the control already has.
  if (GetWindowLong(control, GWL_STYLE) & SS_CENTERIMAGE) return;
  SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  // The bitmap is taken out of the memory DC before the DC goes, so that it is free to be selected
  // or deleted elsewhere.
  SelectObject(source, old);
  DeleteDC(source);
}

void PaintImage(HWND control, HDC dc, const RECT& client) {
  HANDLE image = ImageOf(control);
  int width = 0, height = 0;
  const bool icon = KindOf(control) == SS_ICON;
  if (icon) {
    win::GetIconSize(static_cast<HICON>(image), &width, &height);
  } else if (image) {
    BITMAP info{};
    if (GetObject(image, sizeof info, &info)) width = info.bmWidth, height = info.bmHeight;
  }
  int x = 0, y = 0;
  if (GetWindowLong(control, GWL_STYLE) & SS_CENTERIMAGE) {
    // The offset is negative for a picture larger than the control, which cuts it evenly on both
    // sides: a width of 32 in 20 starts at -6.
    x = (client.right - width) / 2;
    y = (client.bottom - height) / 2;
  }
  if (icon)
    DrawIcon(dc, x, y, static_cast<HICON>(image));
  else
    DrawBitmap(dc, static_cast<HBITMAP>(image), x, y);
}

void PaintShape(HDC dc, const RECT& client, DWORD kind) {
  static const int kColours[] = {COLOR_WINDOWFRAME, COLOR_BTNSHADOW, COLOR_WINDOW};
  const bool frame = kind >= SS_BLACKFRAME;
  // The index relies on the SS_ values running black, grey, white for the rectangles and again for
  // the frames: SS_GRAYFRAME gives 1, COLOR_BTNSHADOW. The kind must lie between SS_BLACKRECT and
  // SS_WHITEFRAME, which PaintStatic checks, or the index leaves the table.
  HBRUSH brush = GetSysColorBrush(kColours[(kind - (frame ? SS_BLACKFRAME : SS_BLACKRECT))]);
  if (frame)
    FrameRect(dc, &client, brush);
  else
    FillRect(dc, &client, brush);
}

void PaintStatic(HWND control) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(control, &client);
  const DWORD kind = KindOf(control);
  HBRUSH background = ControlBrush(control, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  // Only the three filled rectangles skip the background, as they cover the whole client area.
  // Frames need it because they draw just their border.
  if (kind < SS_BLACKRECT || kind > SS_WHITEFRAME || kind >= SS_BLACKFRAME) FillRect(dc, &client, background);
  if (kind == SS_ICON || kind == SS_BITMAP) {
    PaintImage(control, dc, client);
  } else if (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) {
    PaintShape(dc, client, kind);
  } else {
    UINT format = DT_EXPANDTABS;
    if (GetWindowLong(control, GWL_STYLE) & SS_NOPREFIX) format |= DT_NOPREFIX;
    // Left, centred and right texts wrap at words, while the simple and no-wrap kinds stay on one
    // line.
    if (kind == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    if (kind == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    if (kind == SS_LEFT) format |= DT_WORDBREAK;
    if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) format |= DT_SINGLELINE;
    DrawControlText(control, dc, client, format);
  }
  EndPaint(control, &ps);
}

LRESULT SetImage(HWND control, HANDLE image) {
  // The old handle goes back to the sender and is not deleted here.
  const LONG_PTR old = SetWindowLongPtr(control, kControlStateIndex, reinterpret_cast<LONG_PTR>(image));
  // The size is set before the invalidation, so that the repaint covers the new area.
  SizeToImage(control);
  InvalidateRect(control, nullptr, TRUE);
  return old;
}

}  // namespace

LRESULT StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonControlMessage(control, message, wParam, lParam, result)) return result;
  const DWORD kind = KindOf(control);
  const bool picture = kind == SS_ICON || kind == SS_BITMAP;
  switch (message) {
    case WM_NCCREATE:
      if (picture) {
        // The image is loaded this early so that WM_CREATE can already size the control to it.
        LoadImageFromText(control, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return TRUE;  // the text is the image's name, not a caption
      }
      return DefWindowProc(control, message, wParam, lParam);
    case WM_CREATE:
      if (picture) SizeToImage(control);
      return 0;
    case WM_NCDESTROY:
      // Only the bitmap loaded from the creation text is deleted; images set by message stay with
      // their sender.
      if (HGDIOBJ owned = reinterpret_cast<HGDIOBJ>(GetWindowLongPtr(control, kOwnedBitmapIndex)))
        DeleteObject(owned);
      return DefWindowProc(control, message, wParam, lParam);
    case WM_SETTEXT:
      result = DefWindowProc(control, message, wParam, lParam);
      // The default procedure has stored the new text by now, and erasing removes what a longer
      // old one left behind.
      InvalidateRect(control, nullptr, TRUE);
      return result;
    case WM_PAINT:
      PaintStatic(control);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // HTTRANSPARENT passes the mouse on to the window beneath, so a static without SS_NOTIFY
      // does not get in the way of clicks on what it covers.
      return (GetWindowLong(control, GWL_STYLE) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (GetWindowLong(control, GWL_STYLE) & SS_NOTIFY) NotifyParent(control, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (GetWindowLong(control, GWL_STYLE) & SS_NOTIFY) NotifyParent(control, STN_DBLCLK);
      return 0;
    case STM_SETICON:
      // An icon sent to any other kind is refused with 0 and changes nothing.
      return kind == SS_ICON ? SetImage(control, reinterpret_cast<HANDLE>(wParam)) : 0;
    case STM_GETICON:
      return kind == SS_ICON ? reinterpret_cast<LRESULT>(ImageOf(control)) : 0;
    case STM_SETIMAGE:
      // Image type and control kind must agree, because the painting code casts the stored handle
      // by the kind alone.
      if ((wParam == IMAGE_ICON && kind == SS_ICON) || (wParam == IMAGE_BITMAP && kind == SS_BITMAP))
        return SetImage(control, reinterpret_cast<HANDLE>(lParam));
      return 0;
    case STM_GETIMAGE:
      if ((wParam == IMAGE_ICON && kind == SS_ICON) || (wParam == IMAGE_BITMAP && kind == SS_BITMAP))
        return reinterpret_cast<LRESULT>(ImageOf(control));
      return 0;
    default:
      return DefWindowProc(control, message, wParam, lParam);
  }
}

}  // namespace winuser
