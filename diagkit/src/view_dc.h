// A DC of a view's window (the screen without one) in the view's zoom
// mapping, optionally with a font selected, released when it goes.
#pragma once

#include <diagkit/graph_list.h>
#include <gdikit/mapping.h>
#include <mfc/dc.h>
#include <win/user.h>

namespace diagkit {

class ViewDC {
 public:
  explicit ViewDC(CGraphContext* context, HFONT* font = nullptr)
      : window_(context ? context->m_hWnd : nullptr) {
    dc.Attach(::GetDC(window_));
    InitMappingMode(&dc, context ? context->m_nZoom : 1000, 0);
    if (font && *font) old_ = dc.SelectObject(*font);
  }
  ~ViewDC() {
    if (old_) dc.SelectObject(old_);
    ResetDCA(&dc);
    ::ReleaseDC(window_, dc.Detach());
  }
  ViewDC(const ViewDC&) = delete;
  ViewDC& operator=(const ViewDC&) = delete;

  CDC dc;

 private:
  HWND window_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace diagkit
