// The DC of a print preview: settings reach the printer's DC, which
// answers every query, and, scaled to the page on screen, the screen DC
// that shows the drawing.
#pragma once

#include <mfc/dc.h>

namespace mfc_detail {

class PreviewDC : public CDC {
 public:
  // Draws on `screen` what printing on `printer` would give, scaled by
  // num/den and moved by `offset` (screen pixels).
  PreviewDC(HDC screen, HDC printer, int num, int den, POINT offset);
  ~PreviewDC() override;

  int SetMapMode(int mode) override;
  CPoint SetViewportOrg(int x, int y) override;
  CPoint OffsetViewportOrg(int dx, int dy) override;
  CSize SetViewportExt(int cx, int cy) override;
  CSize SetWindowExt(int cx, int cy) override;
  int SaveDC() override;
  BOOL RestoreDC(int nSavedDC) override;

 private:
  // Gives the screen DC the printer's mapping, scaled.
  void MirrorMapping();
  int MulDivRound(int v) const;

  int num_, den_;
  POINT offset_;
};

}  // namespace mfc_detail
