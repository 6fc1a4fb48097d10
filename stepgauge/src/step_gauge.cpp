// The STEPGAUGE window class, its painting and the exported setters.
#include <stepgauge/stepgauge.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>

namespace stepgauge {
namespace {

// Paints percentage bars in child windows whose state lives in records of the host's global memory
// block. StepGaugeCreate registers the class on first use, checks the record and passes block and
// index to WM_CREATE, which keeps them in the window's extra bytes and writes the window handle
// into the record. Afterwards a paint message finds the record from the window, while a setter
// finds the window from the record through Update; both call Paint with the block locked. The
// window caches no percentage, so a host that writes a record directly must invalidate the scale
// to show it.
constexpr char kClassName[] = "STEPGAUGE";
// Window extra bytes: the block, the record index, and whether a failed
// lock at painting was reported already.
constexpr int kBlockOffset = 0;
// The block handle takes up to 8 bytes in a 64-bit process, so the two 4-byte values follow at 8
// and 12.
constexpr int kIndexOffset = 8;
constexpr int kReportedOffset = 12;
constexpr int kExtraBytes = 16;

HINSTANCE g_module = nullptr;
bool g_classRegistered = false;

// The pair that StepGaugeCreate hands to WM_CREATE.
struct CreationPair {
  HGLOBAL block;
  int index;
};
CreationPair g_pair{};

// The record `index` of a locked block, NULL when it lies outside.
StepGaugeItem* RecordOf(HGLOBAL block, void* data, int index) {
  if (!data || index < 0) return nullptr;
  // Widening the index before the addition keeps the largest int from overflowing. In a block of
  // 128 bytes index 3 ends at 128 and fits, while index 4 ends at 160 and is refused.
  const size_t end = (static_cast<size_t>(index) + 1) * sizeof(StepGaugeItem);
  if (end > GlobalSize(block)) return nullptr;
  return static_cast<StepGaugeItem*>(data) + index;
}

void Paint(HWND window, const StepGaugeItem& record, bool paintMode) {
  RECT c;
  GetClientRect(window, &c);
  HBRUSH background = CreateSolidBrush(record.background);
  HBRUSH barBrush = CreateSolidBrush(record.bar);
  HPEN barPen = CreatePen(PS_SOLID, 0, record.bar);
  const int value = record.ended ? 100 : record.percentage;
  LONG barEnd = c.right;
  if (!record.ended) {
    // The product is taken unsigned; a negative percentage shows no bar.
    const uint32_t width = static_cast<uint32_t>(c.right - c.left);
    // A width of 200 at 42 % gives 200 x 42 / 100 = 84. Values above 100 are not capped here: 105
    // % gives 210, and the device context clips the bar at the window's edge.
    barEnd = record.percentage <= 0
                 ? c.left
                 : c.left + static_cast<LONG>(width * static_cast<uint32_t>(record.percentage) / 100);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d %%", value);
  PAINTSTRUCT ps;
  HDC dc = paintMode ? BeginPaint(window, &ps) : GetDC(window);
  if (dc) {
    // The whole area is filled first because a setter paints through GetDC, which erases nothing;
    // the former bar and text would otherwise remain.
    FillRect(dc, &c, background);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    const COLORREF oldColour = SetTextColor(dc, record.bar);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SIZE size{};
    const int length = static_cast<int>(std::strlen(text));
    GetTextExtentPoint(dc, text, length, &size);
    TextOut(dc, (c.right - c.left - size.cx) / 2 + c.left, c.top + 4, text, length);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    // This mode writes pen OR NOT screen. On a white background the bar comes out in its own
    // colour, and text already drawn in that colour turns white, so the text has to be drawn
    // before the bar.
    const int oldRop = SetROP2(dc, R2_MERGEPENNOT);
    SelectObject(dc, barBrush);
    SelectObject(dc, barPen);
    Rectangle(dc, c.left, c.top, barEnd, c.bottom);
    SetROP2(dc, oldRop);
    // Selecting stock objects takes the bar's pen and brush out of the device context, so that
    // they can be deleted below. The null brush lets the frame be drawn without covering the bar.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, c.left, c.top, c.right, c.bottom);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
  }
  if (paintMode)
    EndPaint(window, &ps);
  else if (dc)
    ReleaseDC(window, dc);
  DeleteObject(background);
  DeleteObject(barBrush);
  DeleteObject(barPen);
}

LRESULT StepGaugeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      const auto* pair = static_cast<const CreationPair*>(cs->lpCreateParams);
      void* data = pair ? GlobalLock(pair->block) : nullptr;
      StepGaugeItem* record = pair ? RecordOf(pair->block, data, pair->index) : nullptr;
      if (!record) {
        if (data) GlobalUnlock(pair->block);
        MessageBox(nullptr, "Create, unable to lock scale str", "Debug", MB_OK);
        // Returning 0 lets the creation go on. The window then exists with zeroed extra bytes, so
        // WM_PAINT finds no block and takes its failure path.
        return 0;
      }
      SetWindowLongPtr(window, kBlockOffset, reinterpret_cast<LONG_PTR>(pair->block));
      SetWindowLong(window, kIndexOffset, pair->index);
      // Window handles have 32 significant bits, so the record's field is wide enough; Update
      // widens it back.
      record->window = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
      GlobalUnlock(pair->block);
      return DefWindowProc(window, message, wParam, lParam);
    }
    case WM_PAINT: {
      auto block = reinterpret_cast<HGLOBAL>(GetWindowLongPtr(window, kBlockOffset));
      const int index = GetWindowLong(window, kIndexOffset);
      void* data = block ? GlobalLock(block) : nullptr;
      const StepGaugeItem* record = RecordOf(block, data, index);
      if (record) {
        Paint(window, *record, true);
        // A successful paint clears the mark, so a later lock failure is reported anew.
        SetWindowLong(window, kReportedOffset, 0);
      } else {
        // The area is validated whatever happens, and the failure is
        // reported once, so that no paint comes back for the same reason.
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        if (!GetWindowLong(window, kReportedOffset)) {
          // The mark is set before the box opens, because the box runs its own message loop and
          // another paint may arrive meanwhile.
          SetWindowLong(window, kReportedOffset, 1);
          MessageBox(nullptr, "on evt: Unable to lock scale str", "Debug", MB_OK);
        }
      }
      if (data) GlobalUnlock(block);
      return 1;
    }
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void StepGaugeRegisterClass() {
  if (g_classRegistered) return;
  WNDCLASS wc{};
  wc.style = 0;
  wc.lpfnWndProc = StepGaugeWndProc;
  wc.cbWndExtra = kExtraBytes;
  wc.hInstance = g_module;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = kClassName;
  if (!RegisterClass(&wc)) MessageBox(nullptr, "Scale class registration failed", "ERROR", MB_OK);
  g_classRegistered = true;
}

// Locks the block, changes record `index` and repaints its scale.
template <class Change>
int Update(HGLOBAL block, int index, Change&& change) {
  void* data = GlobalLock(block);
  if (!data) return 0;
  if (StepGaugeItem* record = RecordOf(block, data, index)) {
    change(*record);
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(record->window));
    // A record without a live scale is still changed; only the painting is skipped.
    if (IsWindow(window)) Paint(window, *record, false);
  }
  return GlobalUnlock(block);
}

__attribute__((constructor)) void OnLoad() {
  g_module = win::ModuleFromAddress(reinterpret_cast<const void*>(&StepGaugeCreate));
}

}  // namespace
}  // namespace stepgauge

using namespace stepgauge;

extern "C" HWND StepGaugeCreate(HGLOBAL block, int index, int x, int y, int width, int height, HWND parent) {
  StepGaugeRegisterClass();
  void* data = GlobalLock(block);
  if (!data) {
    MessageBox(nullptr, "Unable to lock scale str", "Debug", MB_OK);
    return nullptr;
  }
  const bool exists = RecordOf(block, data, index) != nullptr;
  // The lock is needed only for the check; WM_CREATE takes its own during CreateWindowEx, which is
  // also when g_pair is read.
  GlobalUnlock(block);
  if (!exists) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  g_pair = CreationPair{block, index};
  HWND window = CreateWindowEx(0, "STEPGAUGE", "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                               nullptr, g_module, &g_pair);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

extern "C" int StepGaugeSetAbsAdvance(HGLOBAL block, int index, int percentage) {
  return Update(block, index, [&](StepGaugeItem& r) { r.percentage = percentage; });
}

extern "C" int StepGaugeSetRelAdvance(HGLOBAL block, int index, int change) {
  return Update(block, index, [&](StepGaugeItem& r) {
    // The sum is taken unsigned because signed overflow is undefined. It is not limited to 100: 95
    // plus 10 stores 105.
    r.percentage = static_cast<int32_t>(static_cast<uint32_t>(r.percentage) + static_cast<uint32_t>(change));
  });
}

extern "C" int StepGaugeSetEnd(HGLOBAL block, int index) {
  // The percentage stays as it was, but Paint ignores it while `ended` is set, and no setter here
  // clears that field.
  return Update(block, index, [](StepGaugeItem& r) { r.ended = 1; });
}

extern "C" int StepGaugeSetRealAdvance(HGLOBAL block, int index, int percentage) {
  return Update(block, index, [&](StepGaugeItem& r) { r.percentage = percentage; });
}
