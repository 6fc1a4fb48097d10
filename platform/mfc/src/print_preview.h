// The print preview window of a frame.
#pragma once

#include <mfc/view.h>
#include <mfc/wnd.h>

class CFrameWnd;

namespace mfc_detail {

class PreviewWindow : public CWnd {
 public:
  PreviewWindow(CView* view, CFrameWnd* frame);
  ~PreviewWindow() override;
  // Prepares printing and makes the window; false when cancelled or failed.
  bool Start();
  UINT CurrentPage() const { return page_; }

 protected:
  void OnPaint();
  void OnSize(UINT, int, int);
  void OnNextPage();
  void OnPrevPage();
  void OnPrint();
  void OnClose();
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  // Where the page shows, and the scale num/den from printer to screen pixels.
  CRect PageRect(int* num, int* den) const;
  void UpdateButtons();
  void Close();

  CView* view_;
  CFrameWnd* frame_;
  CPrintInfo info_;
  HDC printer_ = nullptr;
  UINT page_ = 1;
};

}  // namespace mfc_detail
