// A headless window whose procedure forwards painting and the mouse to a
// text zone, with reading of the painted pixels.
#pragma once

#include <codepad/text_zone.h>
#include <gtest/gtest.h>
#include <mfc/dc.h>
#include <mfc/wnd.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <set>

namespace codepad_test {

// Colours that antialiasing cannot produce from one another by accident.
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBack = RGB(255, 255, 255);
constexpr COLORREF kSelText = RGB(255, 255, 0);
constexpr COLORREF kSelBack = RGB(0, 0, 160);

// Liberation Mono at 20 pixels (a fixed pitch of 12 pixels).
inline HFONT CreateMonoFont() {
  return CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                    FIXED_PITCH, "Liberation Mono");
}

inline HFONT CreateProportionalFont() {
  return CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                    VARIABLE_PITCH, "Arial");
}

// A visible 400 x 200 window with the focus, its zone over the client area (or the given rectangle)
// in the test colours. The font is not owned.
class PaintHost {
 public:
  explicit PaintHost(HFONT font, RECT zoneRect = {0, 0, 400, 200}) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &PaintHost::Procedure;
    wc.hInstance = reinterpret_cast<HINSTANCE>(0x7301);
    wc.lpszClassName = "CodepadPaintHost";
    RegisterClass(&wc);
    hwnd = CreateWindow("CodepadPaintHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                        wc.hInstance, nullptr);
    EXPECT_NE(hwnd, nullptr);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window.Attach(hwnd);
    zone.SetWindow(&window);
    zone.SetRect(&zoneRect);
    zone.SetFont(font);
    zone.SetColors(kText, kBack, kSelText, kSelBack);
    SetFocus(hwnd);
  }
  ~PaintHost() {
    ReleaseCapture();
    zone.SetWindow(nullptr);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
    window.Detach();
    DestroyWindow(hwnd);
  }
  PaintHost(const PaintHost&) = delete;
  PaintHost& operator=(const PaintHost&) = delete;

  // Repaints the whole window now.
  void Paint() {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }
  COLORREF Pixel(int x, int y) {
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
  }
  // The colours of the pixels of a rectangle.
  std::set<COLORREF> Colours(int left, int top, int right, int bottom) {
    std::set<COLORREF> out;
    HDC dc = GetDC(hwnd);
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) out.insert(GetPixel(dc, x, y));
    ReleaseDC(hwnd, dc);
    return out;
  }
  // Left edge of column `column` of a line (its tab-expanded form padded with spaces), unscrolled.
  int X(int line, int column) {
    CStringEx expanded;
    zone.GetSpaceEquivalentLine(&expanded, line < zone.GetLineCount() ? zone.GetLine(line) : nullptr);
    CString text = expanded.m_Text.Left(expanded.m_Text.GetLength() - expanded.IsEnded());
    if (text.GetLength() < column) text += CString(' ', column - text.GetLength());
    CDC* dc = zone.GetStandardDC();
    int width = zone.GetTextWidth(dc, text, column);
    zone.ReleaseStandardDC(dc);
    return zone.m_Rect.left + width;
  }
  int Top(int line) { return zone.m_Rect.top + line * zone.m_LineHeight; }
  // The colours of a character cell, without its outermost columns of pixels (where a glyph may
  // spill over from the next cell).
  std::set<COLORREF> Cell(int line, int column) {
    return Colours(X(line, column) + 1, Top(line), X(line, column + 1) - 1, Top(line + 1));
  }
  // A point inside a character cell, a third of the cell from its left edge.
  POINT At(int line, int column) {
    int x = X(line, column);
    return POINT{static_cast<LONG>(x + (X(line, column + 1) - x) / 3),
                 static_cast<LONG>(Top(line) + zone.m_LineHeight / 2)};
  }
  void Send(UINT message, UINT flags, POINT p) {
    SendMessage(hwnd, message, flags, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  }

  HWND hwnd = nullptr;
  CWnd window;
  CTextZone zone;

 private:
  static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<PaintHost*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!host) return DefWindowProc(hwnd, message, wParam, lParam);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    UINT flags = static_cast<UINT>(wParam);
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        CDC dc;
        dc.Attach(hdc);
        host->zone.HandlePaint(&dc);
        dc.Detach();
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_LBUTTONDOWN:
        host->zone.HandleLButtonDown(flags, &p);
        return 0;
      case WM_LBUTTONUP:
        host->zone.HandleLButtonUp(flags, &p);
        return 0;
      case WM_LBUTTONDBLCLK:
        host->zone.HandleLButtonDblClk(flags, &p);
        return 0;
      case WM_MOUSEMOVE:
        host->zone.HandleMouseMove(flags, &p);
        return 0;
      default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
  }
};

}  // namespace codepad_test
