// CGrFrm: the MDI child frame of diagram views, with a window class of its
// own carrying the frames' icon, a view kept exactly over its client area
// and a print preview that rebuilds the drawing cache as it is resized.
#pragma once

// clang-format off
// The window types come first: the frame header uses them.
#include <win/menus.h>
#include <win/user.h>
// clang-format on

#include <diagkit/diagkit_export.h>
#include <mfc/frame.h>
#include <mfc/message_map.h>

// Icon resource of the frames until SetIcon chooses another.
constexpr UINT kDefaultFrameIcon = 3;

class DIAGKIT_EXPORT CGrFrm : public CMDIChildWnd {
  DECLARE_DYNCREATE(CGrFrm)

 public:
  CGrFrm();
  ~CGrFrm() override;

  // Sets the frames' icon resource and forgets their window class, so that
  // the next frame registers a class with that icon.
  static void SetIcon(UINT iconId);
  // Registers the frames' window class when it is not known yet and uses it.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnNcCalcSize(WPARAM calcValidRects, LPARAM params);
  DECLARE_MESSAGE_MAP()
};
