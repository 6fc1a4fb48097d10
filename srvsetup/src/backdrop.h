// The full-screen background window: a blue gradient, the title and the
// program's picture; its first timer tick runs the wizard.
#pragma once

#include <mfc/dialog.h>
#include <win/gdi.h>

#include "program_resources.h"

namespace srvsetup {

// The blue of band `band` of a client area `height` pixels high.
COLORREF BandColour(int height, int band);
// Fills the client area with its bands.
void PaintBands(HDC dc, int width, int height);
// The top of the picture on a screen `screenHeight` high: centred, on a
// multiple of 8, at least 64.
int PictureTop(int screenHeight, int pictureHeight);
// Builds the picture composed over `dc` at (x, y): where the picture is
// black the copied background shows through.
HBITMAP ComposePicture(HDC dc, HBITMAP picture, int x, int y, int width, int height);

class CBackdropDlg : public CDialog {
 public:
  CBackdropDlg();
  ~CBackdropDlg() override;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override {}
  void OnOK() override {}

 private:
  void OnFirstTick();
  void Paint();

  HBITMAP composed_ = nullptr;
};

}  // namespace srvsetup
