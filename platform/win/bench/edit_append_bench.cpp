// Appending lines one by one to a read-only multi-line edit, as a log
// window does: caret to the end, EM_REPLACESEL, scrolled into view, and the
// paint that follows. The last thousand lines must cost no more than 1.5
// times the first thousand.
#include <benchmark/benchmark.h>
#include <win/user.h>

#include <chrono>
#include <string>

namespace {

constexpr int kLines = 20000;
constexpr int kSample = 1000;

LRESULT ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

void AppendLine(HWND edit, const std::string& line) {
  const int end = GetWindowTextLength(edit);
  SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  SendMessage(edit, EM_SCROLLCARET, 0, 0);
  win::DispatchPendingMessages();
}

void BM_AppendToReadOnlyLog(benchmark::State& state) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ParentProc;
  wc.lpszClassName = "LOG_FRAME";
  RegisterClass(&wc);
  double first = 0, last = 0;
  for (auto _ : state) {
    HWND frame = CreateWindowEx(0, "LOG_FRAME", "Messages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
    HWND log = CreateWindowEx(
        0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0,
        580, 360, frame, nullptr, nullptr, nullptr);
    for (int i = 0; i < kLines; ++i) {
      const auto start = std::chrono::steady_clock::now();
      AppendLine(log, "Step " + std::to_string(i) + ": configuring the server, copying files\r\n");
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (i < kSample) first += seconds;
      if (i >= kLines - kSample) last += seconds;
    }
    benchmark::DoNotOptimize(SendMessage(log, EM_GETLINECOUNT, 0, 0));
    DestroyWindow(frame);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["first_1000_ms"] = first * 1000 / runs;
  state.counters["last_1000_ms"] = last * 1000 / runs;
  state.counters["last_over_first"] = first > 0 ? last / first : 0;
}
BENCHMARK(BM_AppendToReadOnlyLog)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
