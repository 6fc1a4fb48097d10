// Messages dispatched through a CWnd message map against the same messages
// sent to a plain window procedure that handles them in a switch.
#include <benchmark/benchmark.h>
#include <mfc/wnd.h>

namespace {

// Send picks an entry with `i & 3`, so the length must stay four; each entry also needs a case in
// PlainProc and a line in CBenchWnd's map.
constexpr UINT kMessages[] = {WM_MOUSEMOVE, WM_TIMER, WM_USER + 1, WM_KEYDOWN};
long g_sink = 0;

LRESULT PlainProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      // The SHORT casts keep the sign of the coordinates: a low word of 0xFFFF adds -1, not 65535.
      g_sink +=
          static_cast<SHORT>(LOWORD(lParam)) + static_cast<SHORT>(HIWORD(lParam)) + static_cast<long>(wParam);
      return 0;
    case WM_TIMER:
      g_sink += static_cast<long>(wParam);
      return 0;
    case WM_USER + 1:
      return static_cast<LRESULT>(wParam + lParam);
    case WM_KEYDOWN:
      g_sink += static_cast<long>(wParam) + LOWORD(lParam) + HIWORD(lParam);
      return 0;
  }
  return DefWindowProc(hWnd, message, wParam, lParam);
}

// Each handler does the same arithmetic as the matching case in PlainProc, so the two benchmarks
// differ in dispatch and not in work. Change both sides together.
class CBenchWnd : public CWnd {
 protected:
  void OnMouseMove(UINT flags, CPoint p) { g_sink += p.x + p.y + static_cast<long>(flags); }
  void OnTimer(UINT_PTR id) { g_sink += static_cast<long>(id); }
  LRESULT OnUser(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) { g_sink += static_cast<long>(ch + repeat + flags); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBenchWnd, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_MESSAGE(WM_USER + 1, OnUser)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void Send(benchmark::State& state, HWND hWnd) {
  uint32_t i = 0;
  for (auto _ : state) {
    const UINT message = kMessages[i & 3];
    // For i = 5 this sends WM_TIMER with wParam 5 and lParam 0x00030005: x, or the repeat count,
    // in the low word and 3 in the high word.
    benchmark::DoNotOptimize(SendMessage(hWnd, message, i & 0xFF, MAKELPARAM(i & 0x7FF, 3)));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PlainWindowProcedure(benchmark::State& state) {
  WNDCLASS wc{};
  wc.lpfnWndProc = &PlainProc;
  wc.lpszClassName = "bench-plain";
  RegisterClass(&wc);
  const HWND hWnd =
      CreateWindow("bench-plain", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Send(state, hWnd);
  DestroyWindow(hWnd);
}

void BM_MessageMap(benchmark::State& state) {
  CBenchWnd wnd;
  wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr);
  // Passing the raw handle puts both benchmarks through the same SendMessage call.
  Send(state, wnd.m_hWnd);
  wnd.DestroyWindow();
}

// The fixed count gives 250,000 sends of each of the four messages.
BENCHMARK(BM_PlainWindowProcedure)->Iterations(1000000);
BENCHMARK(BM_MessageMap)->Iterations(1000000);

}  // namespace

BENCHMARK_MAIN();
