// The progress dialog, its bar and the throttled cube step.
#include "progress_dialog.h"

#include <mfc/app.h>
#include <spinner/spinner.h>
#include <win/controls.h>
#include <win/kernel.h>

#include <cstdio>
#include <cstring>

#include "page_setup.h"
#include "session.h"

namespace srvsetup {
namespace {

// Shows installation progress in a single modeless dialog with a label, a self-drawn percent bar
// and, outside safe mode, a cube. Open creates the instance and Close destroys it; StepProgress
// and AnimateProgress do nothing while there is none, so work can report progress without
// checking. SetRange must come before the first Step, because it finds the bar and measures its
// area. After that each Step counts, redraws the bar and lets Animate decide whether the cube is
// due.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int kTextTop = 4;

// Returns a reference so that Open, Close and the destructor can replace the pointer as well as
// read it.
CProgressDlg*& OpenDialog() {
  static CProgressDlg* dialog = nullptr;
  return dialog;
}

win::DialogTemplate ProgressTemplate(int id, bool withCube) {
  win::DialogTemplate dialog;
  dialog.name = MAKEINTRESOURCE(id);
  dialog.caption = "Installation";
  dialog.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
  dialog.cx = 220;
  dialog.cy = withCube ? 96 : 64;
  // The bar is a disabled edit control used only as a drawing surface; OnInitDialog replaces its
  // window procedure.
  dialog.controls = {
      {"Static", kProgressLabel, "Initializing...", 10, 8, 200, 10, WS_VISIBLE},
      {"Edit", kProgressBar, "", 10, 24, 200, 14, WS_VISIBLE | WS_DISABLED | WS_BORDER},
  };
  if (withCube)
    dialog.controls.push_back({"TAVREL_3D_CUBE", kProgressCube, "NOTIMER", 96, 46, 28, 28, WS_VISIBLE});
  return dialog;
}

}  // namespace

void RegisterProgressTemplates() {
  static const bool registered = [] {
    win::RegisterDialogTemplates(GetModuleHandle(nullptr), {ProgressTemplate(kProgressDialog, true),
                                                            ProgressTemplate(kSafeProgressDialog, false)});
    return true;
  }();
  (void)registered;
}

ProgressFill MeasureProgress(int32_t done, int32_t range, const RECT& area) {
  // 64-bit arithmetic keeps the products from overflowing. For done 3, range 8 and an area from 10
  // to 210 this gives 37 percent and a right edge of 85. With done counting up from 0, the
  // division is reached only for a positive range; a range of 0 shows as full.
  const int64_t width = area.right - area.left;
  if (done < range)
    return {static_cast<int>(int64_t{done} * 100 / range),
            static_cast<int>(area.left + width * done / range)};
  return {100, static_cast<int>(area.right)};
}

void DrawProgressBar(HDC target, const RECT& area, int32_t done, int32_t range) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  // Drawing goes to a bitmap first to avoid flicker. If the memory DC or bitmap cannot be made, it
  // goes straight to the target, and box then carries the target's coordinates instead of starting
  // at 0.
  HDC memory = CreateCompatibleDC(target);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(target, width, height) : nullptr;
  HDC dc = bitmap ? memory : target;
  HGDIOBJ oldBitmap = bitmap ? SelectObject(memory, bitmap) : nullptr;
  RECT box = bitmap ? RECT{0, 0, width, height} : area;

  const ProgressFill fill = MeasureProgress(done, range, area);
  char text[16];
  std::snprintf(text, sizeof text, "%d %%", fill.percent);

  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, kBlue);
  SetBkMode(dc, TRANSPARENT);
  SIZE extent{};
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
  TextOut(dc, box.left + (width - extent.cx) / 2, box.top + kTextTop, text,
          static_cast<int>(std::strlen(text)));

  HBRUSH brush = CreateSolidBrush(kBlue);
  HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // This mode combines the pen colour with the inverse of what is there: white turns blue, and
  // blue text turns white where the bar covers it. It therefore needs the white background and the
  // text to be drawn first.
  const int oldMode = SetROP2(dc, R2_MERGEPENNOT);
  const int filled = fill.right - area.left;
  if (filled > 0) Rectangle(dc, box.left, box.top, box.left + filled, box.bottom);
  SetROP2(dc, oldMode);
  // The empty brush lets the black frame go around the bar without painting over it.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
  DeleteObject(pen);
  DeleteObject(brush);

  if (bitmap) {
    BitBlt(target, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
  }
  if (memory) DeleteDC(memory);
}

CProgressDlg::CProgressDlg(bool safeMode)
    : CDialog(safeMode ? kSafeProgressDialog : kProgressDialog, nullptr), safeMode_(safeMode) {
  RegisterProgressTemplates();
  InitTavrel3DCubeLibrary();
}

CProgressDlg::~CProgressDlg() {
  if (OpenDialog() == this) OpenDialog() = nullptr;
}

CProgressDlg* CProgressDlg::Open() {
  if (OpenDialog()) return OpenDialog();
  Session& session = TheSession();
  auto* dialog = new CProgressDlg(session.safeMode);
  // Starting the clock here delays the first cube step by a full interval.
  dialog->lastCubeStep_ = GetTickCount();
  if (!dialog->Create(dialog->m_lpszTemplateName, CWnd::FromHandle(session.backdrop))) {
    delete dialog;
    return nullptr;
  }
  // Stored only once Create has succeeded; OnInitDialog has already run by then and would still
  // find no open dialog.
  OpenDialog() = dialog;
  session.progressLabel = ::GetDlgItem(dialog->m_hWnd, kProgressLabel);
  return dialog;
}

void CProgressDlg::Close() {
  CProgressDlg* dialog = OpenDialog();
  if (!dialog) return;
  // Both shared pointers are cleared first, so code that runs during the destruction no longer
  // finds the dialog or its label.
  OpenDialog() = nullptr;
  TheSession().progressLabel = nullptr;
  dialog->DestroyWindow();
  delete dialog;
}

BOOL CProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd);
  if (HWND bar = ::GetDlgItem(m_hWnd, kProgressBar)) {
    // The old procedure and the owner pointer are stored before the switch, because BarProc needs
    // both from its first message.
    barProc_ = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(bar, GWLP_WNDPROC));
    ::SetWindowLongPtr(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtr(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BarProc));
  }
  return TRUE;
}

LRESULT CProgressDlg::BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* owner = reinterpret_cast<CProgressDlg*>(::GetWindowLongPtr(bar, GWLP_USERDATA));
  if (!owner || !owner->barProc_) return ::DefWindowProc(bar, message, wParam, lParam);
  if (message == WM_PAINT) {
    // This pair only marks the area as painted; without it WM_PAINT would keep coming. DrawBar
    // then redraws the whole bar through its own DC, not just the damaged part.
    PAINTSTRUCT paint;
    ::BeginPaint(bar, &paint);
    ::EndPaint(bar, &paint);
    owner->DrawBar();
    return 0;
  }
  return ::CallWindowProc(owner->barProc_, bar, message, wParam, lParam);
}

void CProgressDlg::SetRange(int32_t count, const char* label) {
  if (label) SetLabel(label);
  range_ = count;
  bar_ = ::GetDlgItem(m_hWnd, kProgressBar);
  if (bar_) ::GetClientRect(bar_, &barArea_);
  // Restarts the count, so one dialog can serve several phases. The bar itself changes only at the
  // next Step or paint.
  done_ = 0;
}

void CProgressDlg::SetLabel(const char* text) {
  if (text) ::SetDlgItemText(m_hWnd, kProgressLabel, text);
}

void CProgressDlg::Step() {
  ++done_;
  DrawBar();
  Animate();
}

void CProgressDlg::DrawBar() {
  // Null until SetRange has run, so earlier paints draw nothing.
  if (!bar_) return;
  HDC dc = ::GetDC(bar_);
  if (!dc) return;
  DrawProgressBar(dc, barArea_, done_, range_);
  ::ReleaseDC(bar_, dc);
}

void CProgressDlg::Animate() {
  if (safeMode_ || !m_hWnd) return;
  const DWORD now = GetTickCount();
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  if (now - lastCubeStep_ < kCubeStepInterval) return;
  ::SendDlgItemMessage(m_hWnd, kProgressCube, WM_USER, 0, 0);
  lastCubeStep_ = now;
}

CProgressDlg* TheProgressDialog() { return OpenDialog(); }

void StepProgress() {
  if (CProgressDlg* dialog = OpenDialog()) dialog->Step();
}

// Keeps the cube turning during long work without counting a step.
void AnimateProgress() {
  if (CProgressDlg* dialog = OpenDialog()) dialog->Animate();
}

}  // namespace srvsetup
