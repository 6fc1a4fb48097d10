// Helpers of the text-zone tests: reading the text back, a zone that
// counts its refusals, and a headless host window with a fixed-pitch font.
#pragma once

#include <codepad/text_zone.h>
#include <gtest/gtest.h>
#include <mfc/wnd.h>
#include <win/gdi.h>
#include <win/user.h>

#include <cstring>
#include <string>

namespace codepad_test {

// The whole text as GetText writes it with the flags (a line end needs two free places).
inline std::string TextOf(CTextZone& zone, WORD flags = 0) {
  int32_t length = zone.GetTextLength(flags);
  std::string text(length + 2, '\0');
  zone.GetText(text.data(), length + 2, flags);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The stored lines, each with its carriage return shown as '|'.
inline std::string LinesOf(CTextZone& zone) {
  std::string out;
  for (int i = 0; i < zone.GetLineCount(); ++i) {
    if (i) out += '/';
    for (char c : std::string(zone.GetLine(i)->m_Text)) out += c == '\r' ? '|' : c;
  }
  return out;
}

struct Selection {
  int startLine, startChar, endLine, endChar;
  bool operator==(const Selection&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Selection& s) {
  return os << "(" << s.startLine << "," << s.startChar << ")-(" << s.endLine << "," << s.endChar << ")";
}

inline Selection SelectionOf(CTextZone& zone) {
  return {zone.m_SelStartLine, zone.m_SelStartChar, zone.m_SelEndLine, zone.m_SelEndChar};
}

// A zone that counts OnTextTooLong.
class CountingZone : public CTextZone {
 public:
  void OnTextTooLong() override { ++tooLong; }
  int tooLong = 0;
};

// A visible headless window of 400 x 200 pixels holding a zone over its client area, with Liberation
// Mono at 20 pixels (12-pixel cells) and the focus.
class HeadlessHost {
 public:
  HeadlessHost() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = reinterpret_cast<HINSTANCE>(0x7300);
    wc.lpszClassName = "CodepadHost";
    RegisterClass(&wc);
    hwnd = CreateWindow("CodepadHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                        wc.hInstance, nullptr);
    EXPECT_NE(hwnd, nullptr);
    window.Attach(hwnd);
    font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                      FIXED_PITCH, "Liberation Mono");
    zone.SetWindow(&window);
    RECT r{0, 0, 400, 200};
    zone.SetRect(&r);
    zone.SetFont(font);
    SetFocus(hwnd);
  }
  ~HeadlessHost() {
    zone.SetWindow(nullptr);
    window.Detach();
    DestroyWindow(hwnd);
    DeleteObject(font);
  }
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  HWND hwnd = nullptr;
  CWnd window;
  HFONT font = nullptr;
  CountingZone zone;
};

class HostedZone : public ::testing::Test {
 protected:
  HeadlessHost host;
  CountingZone& zone = host.zone;
  HWND hwnd_ = host.hwnd;
};

}  // namespace codepad_test
