// The text engine on a generated T-SQL text at the line limit: setting the
// text against reading its file, the heap the zone holds, and keys at the
// end of the text against keys near its start.
#include <benchmark/benchmark.h>
#include <codepad/text_zone.h>
#include <win/user.h>

#include <memory>
#include <string>

#include "bench_text.h"

namespace {

using codepad_bench::HeapInUse;
using codepad_bench::kLines;
using codepad_bench::ReadFile;

void BM_ReadFileAndCountLineEnds(benchmark::State& state) {
  codepad_bench::TextFile();  // generated before the timing
  for (auto _ : state) {
    std::string text = ReadFile();
    int ends = 0;
    for (char c : text) ends += c == '\n';
    benchmark::DoNotOptimize(ends);
  }
}
BENCHMARK(BM_ReadFileAndCountLineEnds)->Unit(benchmark::kMillisecond);

void BM_SetTextFromFile(benchmark::State& state) {
  double perByte = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = ReadFile();
    size_t before = HeapInUse();
    state.ResumeTiming();
    auto zone = std::make_unique<CTextZone>();
    zone->SetText(text.c_str());
    state.PauseTiming();
    size_t after = HeapInUse();
    perByte = (static_cast<double>(after) - before - text.size()) / text.size();
    if (zone->GetLineCount() != kLines) state.SkipWithError("the text was not taken whole");
    zone.reset();
    state.ResumeTiming();
  }
  state.counters["heap_bytes_per_text_byte"] = perByte;
}
BENCHMARK(BM_SetTextFromFile)->Unit(benchmark::kMillisecond);

// One zone holding the text, shared by the key benchmarks.
CTextZone& LoadedZone() {
  static CTextZone* zone = [] {
    auto* z = new CTextZone;
    z->SetText(ReadFile().c_str());
    return z;
  }();
  return *zone;
}

// A key at column 0 of `line`, undone after each press so that the text stays the same.
void PressAt(benchmark::State& state, UINT key) {
  CTextZone& zone = LoadedZone();
  const int line = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    zone.SetSelection(line, line, 0, 0, 0, 0);
    state.ResumeTiming();
    if (key == 'x')
      zone.HandleChar('x', 1, 0);
    else
      zone.HandleKeyDown(key, 1, 0);
    state.PauseTiming();
    zone.Undo();
    state.ResumeTiming();
  }
}

void BM_HandleChar(benchmark::State& state) { PressAt(state, 'x'); }
void BM_Enter(benchmark::State& state) { PressAt(state, VK_RETURN); }
void BM_Backspace(benchmark::State& state) { PressAt(state, VK_BACK); }
BENCHMARK(BM_HandleChar)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Enter)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Backspace)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
