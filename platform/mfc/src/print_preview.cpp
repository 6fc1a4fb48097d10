// Print preview: a window over the frame's client area showing, scaled,
// the page the view prints, with Print, Next Page, Prev Page and Close.
#include "print_preview.h"

#include <mfc/app.h>
#include <mfc/common_dialogs.h>
#include <mfc/controls.h>
#include <mfc/frame.h>
#include <mfc/module_state.h>
#include <mfc/view.h>

#include <memory>

#include "preview_dc.h"

namespace mfc_detail {

namespace {
// Shows a view's printed pages in a child window laid over the frame. AfxShowPrintPreview creates
// the object, and Start prepares the job, takes over the printer DC and adds the buttons. Each
// paint runs the view's printing methods for page_ through a PreviewDC, and the page buttons
// change page_ and repaint. Close ends the job, destroys the window, which deletes the object, and
// brings the view back.
constexpr int kButtonHeight = 24;
constexpr int kMargin = 8;
constexpr UINT kPrint = 0xE107;  // ID_FILE_PRINT
constexpr UINT kNext = 0xE110, kPrev = 0xE111, kClose = 0xE112;
}  // namespace

BEGIN_MESSAGE_MAP(PreviewWindow, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_COMMAND(kNext, OnNextPage)
ON_COMMAND(kPrev, OnPrevPage)
ON_COMMAND(kPrint, OnPrint)
ON_COMMAND(kClose, OnClose)
END_MESSAGE_MAP()

PreviewWindow::PreviewWindow(CView* view, CFrameWnd* frame) : view_(view), frame_(frame) {
  // Must be set before Start, since DoPreparePrinting reads it to use the printer's defaults
  // instead of asking with a dialog.
  info_.m_bPreview = TRUE;
}

PreviewWindow::~PreviewWindow() {
  if (printer_) ::DeleteDC(printer_);
}

bool PreviewWindow::Start() {
  if (!view_->OnPreparePrinting(&info_)) return false;
  printer_ = info_.m_pPD->m_pd.hDC;
  // The DC now belongs to printer_, and the destructor deletes it.
  info_.m_pPD->m_pd.hDC = nullptr;
  page_ = info_.GetMinPage();
  CDC printer;
  printer.m_hDC = printer.m_hAttribDC = printer_;
  printer.m_bPrinting = TRUE;
  view_->OnBeginPrinting(&printer, &info_);
  // The local CDC only borrows the handle; left set, its destructor would delete the DC that later
  // paints need.
  printer.m_hDC = printer.m_hAttribDC = nullptr;
  CRect client;
  frame_->GetClientRect(&client);
  if (!CreateEx(0,
                AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_APPWORKSPACE)),
                "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.Width(), client.Height(),
                frame_->m_hWnd, nullptr))
    return false;
  const struct {
    UINT id;
    LPCSTR text;
  } buttons[] = {{kPrint, "&Print..."}, {kNext, "&Next Page"}, {kPrev, "Pre&v Page"}, {kClose, "&Close"}};
  int x = kMargin;
  for (const auto& b : buttons) {
    ::CreateWindowEx(0, "Button", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, 4, 80, kButtonHeight - 4,
                     m_hWnd, reinterpret_cast<HMENU>(static_cast<uintptr_t>(b.id)), AfxGetInstanceHandle(),
                     nullptr);
    // Buttons are 80 wide with a gap of 4, so their left edges are at 8, 92, 176 and 260.
    x += 84;
  }
  UpdateButtons();
  return true;
}

// Fits the printer's page below the button row and centres it. For a page of 2000 by 3000 in an
// area of 600 by 600, the height is the tighter limit: the scale is 600/3000 and the page shows as
// 400 by 600.
CRect PreviewWindow::PageRect(int* num, int* den) const {
  CRect client;
  GetClientRect(&client);
  client.top += kButtonHeight + kMargin;
  client.DeflateRect(kMargin, kMargin / 2);
  const int pw = ::GetDeviceCaps(printer_, HORZRES), ph = ::GetDeviceCaps(printer_, VERTRES);
  // The page fits the area, keeping its proportions: scale num/den.
  int n = client.Width(), d = pw;
  // Compares the two proportions by cross-multiplying in 64 bits, without rounding or int
  // overflow.
  if (static_cast<long long>(client.Height()) * pw < static_cast<long long>(client.Width()) * ph)
    n = client.Height(), d = ph;
  // A tiny window can leave a width or height of zero or less; the scale must stay positive and
  // the divisor nonzero.
  if (n < 1) n = 1;
  if (d < 1) d = 1;
  *num = n;
  *den = d;
  const int w = static_cast<int>(static_cast<long long>(pw) * n / d),
            h = static_cast<int>(static_cast<long long>(ph) * n / d);
  const int left = client.left + (client.Width() - w) / 2, top = client.top + (client.Height() - h) / 2;
  return CRect(left, top, left + w, top + h);
}

void PreviewWindow::OnPaint() {
  CPaintDC paint(this);
  int num = 1, den = 1;
  const CRect page = PageRect(&num, &den);
  CBrush white(RGB(255, 255, 255));
  paint.FillRect(&page, &white);
  paint.FrameRect(&page, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
  // Keeps the mapping and other settings the view selects for this paint from leaking into the
  // next one.
  const int saved = ::SaveDC(printer_);
  // The page clips the drawing; the clip is set in screen pixels, before
  // the preview's mapping.
  const int screenSaved = ::SaveDC(paint.m_hDC);
  ::IntersectClipRect(paint.m_hDC, page.left + 1, page.top + 1, page.right - 1, page.bottom - 1);
  {
    PreviewDC dc(paint.m_hDC, printer_, num, den, page.TopLeft());
    dc.SetMapMode(MM_TEXT);
    info_.m_nCurPage = page_;
    // Reset on each paint, as OnPrepareDC may clear it for a page that does not exist; the sheet
    // then stays blank.
    info_.m_bContinuePrinting = TRUE;
    view_->OnPrepareDC(&dc, &info_);
    info_.m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printer_, HORZRES), ::GetDeviceCaps(printer_, VERTRES));
    // Turns printer pixels into logical units, so it has to follow OnPrepareDC, where the view
    // chooses its mapping.
    dc.DPtoLP(&info_.m_rectDraw);
    if (info_.m_bContinuePrinting) view_->OnPrint(&dc, &info_);
  }
  ::RestoreDC(paint.m_hDC, screenSaved);
  ::RestoreDC(printer_, saved);
}

// The scale depends on the client size, so the whole window has to be redrawn.
void PreviewWindow::OnSize(UINT, int, int) { Invalidate(); }

void PreviewWindow::UpdateButtons() {
  ::EnableWindow(::GetDlgItem(m_hWnd, kPrev), page_ > info_.GetMinPage());
  ::EnableWindow(::GetDlgItem(m_hWnd, kNext), page_ < info_.GetMaxPage());
}

void PreviewWindow::OnNextPage() {
  if (page_ >= info_.GetMaxPage()) return;
  ++page_;
  UpdateButtons();
  Invalidate();
}

void PreviewWindow::OnPrevPage() {
  if (page_ <= info_.GetMinPage()) return;
  --page_;
  UpdateButtons();
  Invalidate();
}

void PreviewWindow::OnPrint() {
  // Copied because the members are gone once Close returns.
  CView* view = view_;
  CFrameWnd* frame = frame_;
  Close();  // deletes this
  (void)frame;
  view->SendMessage(WM_COMMAND, kPrint, 0);
}

void PreviewWindow::OnClose() { Close(); }

void PreviewWindow::Close() {
  CDC printer;
  printer.m_hDC = printer.m_hAttribDC = printer_;
  printer.m_bPrinting = TRUE;
  // Runs while printer_ is still open, since DestroyWindow below leads to the destructor, which
  // deletes it.
  view_->OnEndPrinting(&printer, &info_);
  printer.m_hDC = printer.m_hAttribDC = nullptr;
  frame_->m_bInPreview = FALSE;
  CFrameWnd* frame = frame_;
  CView* view = view_;
  DestroyWindow();
  view->ShowWindow(SW_SHOW);
  frame->RecalcLayout();
  frame->SetActiveView(view);
}

void PreviewWindow::PostNcDestroy() { delete this; }

}  // namespace mfc_detail

void AfxShowPrintPreview(CView* view) {
  CFrameWnd* frame = view->GetParentFrame();
  if (!frame || frame->m_bInPreview) return;
  auto preview = std::make_unique<mfc_detail::PreviewWindow>(view, frame);
  // Set before Start, so that a second request arriving meanwhile is turned away by the check
  // above.
  frame->m_bInPreview = TRUE;
  if (!preview->Start()) {
    frame->m_bInPreview = FALSE;
    // PostNcDestroy deletes the object only if there was a window; otherwise the unique_ptr does
    // it.
    if (preview->m_hWnd) preview.release()->DestroyWindow();  // deletes itself
    return;
  }
  // Hidden only after success, so a cancelled preview leaves the view showing.
  view->ShowWindow(SW_HIDE);
  preview.release();  // the window owns it now
}
