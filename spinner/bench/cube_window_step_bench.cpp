// What a user sees of one cube window: the library's own window (its
// texture registered at load), stepped by WM_USER as its program steps a
// "NOTIMER" cube, 100 ms of animation a step, each step turning, rendering
// the textured cube and painting it into the 256 x 256 window. The share of
// steps whose picture shows the cube in the window's middle is reported.
#include <benchmark/benchmark.h>
#include <spinner/spinner.h>
#include <win/gdi_surface.h>
#include <win/kernel.h>
#include <win/user.h>

namespace {

constexpr int kSize = 256;

HWND CubeWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "CUBE_STEP_BENCH";
  RegisterClass(&wc);
  HWND parent = CreateWindowEx(0, "CUBE_STEP_BENCH", "", WS_POPUP | WS_VISIBLE, 0, 0, kSize, kSize, nullptr,
                               nullptr, nullptr, nullptr);
  return CreateWindowEx(0, "TAVREL_3D_CUBE", "NOTIMER", WS_CHILD | WS_VISIBLE, 0, 0, kSize, kSize, parent,
                        nullptr, nullptr, nullptr);
}

void StepOneFrame(benchmark::State& state) {
  win::SetScreenFormat(1024, 768, 32, 96);
  win::SetTickCountForTesting(50000);
  InitTavrel3DCubeLibrary();
  HWND cube = CubeWindow();
  if (cube == nullptr) {
    state.SkipWithError("no cube window");
    return;
  }
  const uint32_t background = win::WindowPixel(cube, 0, 0);
  int64_t steps = 0, shown = 0;
  for (auto _ : state) {
    win::AdvanceTickCountForTesting(100);
    SendMessage(cube, WM_USER, 0, 0);
    if (++steps % 64 == 0) {
      state.PauseTiming();
      shown += win::WindowPixel(cube, kSize / 2, kSize / 2) != background;
      state.ResumeTiming();
    }
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["cube_shown"] =
      steps >= 64 ? static_cast<double>(shown) / static_cast<double>(steps / 64) : 0;
  DestroyWindow(GetParent(cube));
  win::UseRealClock();
}
BENCHMARK(StepOneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
