// Set-up of the editing-command tests: the diagram fixture's window with
// its scroll bars set for the zoom, and a record of the window's paintings
// (the update region each WM_PAINT found and the erasures asked for).
#pragma once

#include <win/gdi.h>
#include <win/user.h>

#include <vector>

#include "diagram_fixture.h"

namespace diagkit_test {

struct Painting {
  RECT box;
  // The area waiting to be painted, for point tests.
  HRGN region;
};

class CommandsTest : public DiagramTest {
 protected:
  void SetUp() override {
    // The scroll bars' brushes live as long as the process.
    for (int colour : {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNTEXT, COLOR_3DDKSHADOW, COLOR_SCROLLBAR})
      GetSysColorBrush(colour);
    DiagramTest::SetUp();
    recorder_ = this;
    oldProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CommandsTest::RecordingProc)));
    ComputeScrollingRanges(window, context.m_nZoom, 1);
    GetViewportOffsets(window, &context.m_nXOrigin, &context.m_nYOrigin);
    Settle();
  }
  void TearDown() override {
    ForgetPaintings();
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
    recorder_ = nullptr;
    DiagramTest::TearDown();
  }

  // Paints what waits and forgets the paintings.
  void Settle() {
    UpdateWindow(window);
    ForgetPaintings();
    erasures = 0;
  }
  void ForgetPaintings() {
    for (Painting& p : paintings) DeleteObject(p.region);
    paintings.clear();
  }
  RECT Client() {
    RECT client{};
    GetClientRect(window, &client);
    return client;
  }
  // Scrolls both bars to the positions and takes the origins.
  void ScrollTo(int x, int y) {
    SetScrollPos(window, SB_HORZ, x, FALSE);
    SetScrollPos(window, SB_VERT, y, FALSE);
    GetViewportOffsets(window, &context.m_nXOrigin, &context.m_nYOrigin);
  }
  // The device point of a logical point in the view.
  POINT ToDevice(POINT p) {
    WindowDC dc(window, context.m_nZoom);
    LPtoDPEx(&dc.dc, &p, 1, context.m_nZoom, context.m_nXOrigin, context.m_nYOrigin, 0);
    return p;
  }
  POINT ToLogical(POINT p) {
    WindowDC dc(window, context.m_nZoom);
    DPtoLPEx(&dc.dc, &p, 1, context.m_nZoom, context.m_nXOrigin, context.m_nYOrigin, 0);
    return p;
  }
  bool WholeWindowPainted() const {
    const RECT client = const_cast<CommandsTest*>(this)->Client();
    for (const Painting& p : paintings)
      if (p.box == client) return true;
    return false;
  }

  std::vector<Painting> paintings;
  int erasures = 0;

 private:
  static LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (recorder_ && message == WM_PAINT) {
      Painting p{};
      p.region = CreateRectRgn(0, 0, 0, 0);
      GetUpdateRgn(window, p.region, FALSE);
      GetRgnBox(p.region, &p.box);
      recorder_->paintings.push_back(p);
    }
    if (recorder_ && message == WM_ERASEBKGND) ++recorder_->erasures;
    return CallWindowProc(recorder_ ? recorder_->oldProc_ : DefWindowProc, window, message, wParam, lParam);
  }

  static inline CommandsTest* recorder_ = nullptr;
  WNDPROC oldProc_ = nullptr;
};

}  // namespace diagkit_test
