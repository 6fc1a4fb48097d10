// The background window: painting, full-screen sizing and the first tick.
#include "backdrop.h"

#include <win/bitmap_resources.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <string>

#include "messages_window.h"
#include "program_resources.h"
#include "program_strings.h"
#include "session.h"
#include "wizard.h"

namespace srvsetup {
namespace {

// Paints a full-screen window and starts the wizard from it. OnInitDialog sizes the window and
// sets a timer, whose first tick opens the messages window, runs the wizard and then ends the
// dialog. Paint draws the bands, the title and the picture in that order, because ComposePicture
// copies what is already on the device context as the picture's background. The composed bitmap is
// built once and kept in composed_ until the destructor.
constexpr UINT_PTR kStartTimer = 1;

}  // namespace

// A height of 600 gives 75 bands and a step of 3, so blue falls from 255 in band 0 to 33 in band
// 74. The minimum of 1 keeps a height under 8 from causing a division by 0.
COLORREF BandColour(int height, int band) {
  const int bands = std::max(height / 8, 1);
  const int step = 255 / bands;
  return RGB(0, 0, std::max(255 - step * band, 0));
}

void PaintBands(HDC dc, int width, int height) {
  for (int band = 0; band * 8 < height; ++band) {
    HBRUSH brush = CreateSolidBrush(BandColour(height, band));
    // The last band is clipped: at height 604 it covers 600 to 604.
    RECT rect{0, band * 8, width, std::min(band * 8 + 8, height)};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  }
}

int PictureTop(int screenHeight, int pictureHeight) {
  // For a screen of 768 and a picture of 300, 234 becomes 232; for 480 and 400 the result 40 is
  // raised to 64.
  const int centred = (screenHeight - pictureHeight) / 2;
  return std::max(centred - centred % 8, 64);
}

HBITMAP ComposePicture(HDC dc, HBITMAP picture, int x, int y, int width, int height) {
  HDC pictureDc = CreateCompatibleDC(dc);
  HDC maskDc = CreateCompatibleDC(dc);
  HDC composedDc = CreateCompatibleDC(dc);
  HBITMAP composed = CreateCompatibleBitmap(dc, width, height);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  HGDIOBJ oldPicture = SelectObject(pictureDc, picture);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  HGDIOBJ oldComposed = SelectObject(composedDc, composed);
  BitBlt(composedDc, 0, 0, width, height, dc, x, y, SRCCOPY);
  // Copying colour to a one-bit bitmap turns pixels of the source's background colour white and
  // the rest black, so the mask is white where the picture is black. The AND keeps the background
  // there and blackens the rest, and the OR then adds the picture.
  SetBkColor(pictureDc, RGB(0, 0, 0));
  BitBlt(maskDc, 0, 0, width, height, pictureDc, 0, 0, SRCCOPY);
  BitBlt(composedDc, 0, 0, width, height, maskDc, 0, 0, SRCAND);
  BitBlt(composedDc, 0, 0, width, height, pictureDc, 0, 0, SRCPAINT);
  // A bitmap must be out of its device context before it is deleted or selected into another; the
  // caller receives composed and has to delete it.
  SelectObject(pictureDc, oldPicture);
  SelectObject(maskDc, oldMask);
  SelectObject(composedDc, oldComposed);
  DeleteObject(mask);
  DeleteDC(pictureDc);
  DeleteDC(maskDc);
  DeleteDC(composedDc);
  return composed;
}

CBackdropDlg::CBackdropDlg() : CDialog(kBackdropTemplate, nullptr) { RegisterProgramResources(); }

CBackdropDlg::~CBackdropDlg() {
  if (composed_) DeleteObject(composed_);
}

BOOL CBackdropDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TheSession().backdrop = m_hWnd;
  ::MoveWindow(m_hWnd, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
  ::SetTimer(m_hWnd, kStartTimer, 10, nullptr);
  return TRUE;
}

// The timer repeats, so it is stopped before the wizard runs; a later tick would start a second
// one.
void CBackdropDlg::OnFirstTick() {
  ::KillTimer(m_hWnd, kStartTimer);
  if (!MessagesWindow()) {
    auto* messages = new CMessagesWnd;
    if (messages->CreateLogWindow(m_hWnd)) {
      SetMessagesWindow(messages);
      ::ShowWindow(messages->GetSafeHwnd(), SW_SHOW);
    } else {
      delete messages;
    }
  }
  CWizard(m_hWnd).Run();
  EndDialog(0);
}

void CBackdropDlg::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  PaintBands(dc, client.right, client.bottom);
  const std::string title = "Server Side Install " + ProgramString(kReleaseLabelString);
  HFONT font = CreateFont(-40, 0, 0, 0, 900, TRUE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOut(dc, 20, 20, title.c_str(), static_cast<int>(title.size()));
  SetTextColor(dc, RGB(255, 255, 255));
  TextOut(dc, 16, 16, title.c_str(), static_cast<int>(title.size()));
  SelectObject(dc, oldFont);
  DeleteObject(font);
  if (HBITMAP picture = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(kBackdropPicture))) {
    BITMAP info{};
    GetObject(picture, sizeof info, &info);
    const int y = PictureTop(GetSystemMetrics(SM_CYSCREEN), info.bmHeight);
    if (!composed_) composed_ = ComposePicture(dc, picture, 50, y, info.bmWidth, info.bmHeight);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, composed_);
    BitBlt(dc, 50, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(picture);
  }
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CBackdropDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kStartTimer) {
        OnFirstTick();
        return 0;
      }
      break;
    case WM_PAINT:
      Paint();
      return 0;
    // Paint covers the whole client area, so erasing it first would only add flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE: {
      const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
      if (LOWORD(lParam) != width || HIWORD(lParam) != height)
        ::MoveWindow(m_hWnd, 0, 0, width, height, TRUE);
      break;
    }
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace srvsetup
