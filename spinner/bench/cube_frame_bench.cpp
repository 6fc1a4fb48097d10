// One cube frame into a 256 x 256 window at 32 bits per pixel.
#include <benchmark/benchmark.h>
#include <win/gdi_surface.h>
#include <win/user.h>

#include "cube_instance.h"

namespace {

// Makes a visible child that fills a visible popup, so the cube has a 256 x 256 area to paint in.
HWND CubeHost() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "CUBE_BENCH";
  RegisterClass(&wc);
  HWND parent = CreateWindowEx(0, "CUBE_BENCH", "", WS_POPUP | WS_VISIBLE, 0, 0, 256, 256, nullptr, nullptr,
                               nullptr, nullptr);
  return CreateWindowEx(0, "CUBE_BENCH", "", WS_CHILD | WS_VISIBLE, 0, 0, 256, 256, parent, nullptr, nullptr,
                        nullptr);
}

// The screen format and the cube are set up before the loop and so are not timed.
void RenderOneFrame(benchmark::State& state) {
  win::SetScreenFormat(1024, 768, 32, 96);
  spinner::CubeInstance* cube = spinner::CreateCubeInstance(CubeHost());
  for (auto _ : state) {
    // A small turn before each frame keeps the picture changing; its cost is part of the
    // measurement.
    cube->camera.RotateCamera(0.01, 0.02, 0.005);
    spinner::RenderCubeFrame(*cube);
  }
  // kIsRate divides the count by the elapsed time.
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  spinner::DestroyAllCubeInstances();
}
BENCHMARK(RenderOneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
