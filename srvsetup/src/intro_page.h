// The welcome page (dialog 106) with its framed logo; the first welcome
// makes the application's two page fonts.
#pragma once

#include <mfc/controls.h>
#include <mfc/dialog.h>

#include "page_setup.h"

namespace srvsetup {

inline constexpr int kIntroDialog = 106;
inline constexpr int kIntroLogo = 108;
inline constexpr int kIntroTitle = 200;
inline constexpr int kIntroNext = 1012;

// The logo: the application icon at twice its size in a black frame with
// a shadow of 4 pixels to the right and below.
class CLogoButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CIntroDlg : public CDialog {
 public:
  CIntroDlg(CWnd* parent, bool firstWelcome);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  bool firstWelcome_;
  CLogoButton logo_;
};

// Draws the logo of a button `width` x `height` on `dc`.
void DrawLogo(HDC dc, int width, int height);

}  // namespace srvsetup
