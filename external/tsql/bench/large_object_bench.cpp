// Parse speed of one object as it grows: a procedure of 10,000, 100,000 and
// 1,000,000 lines with fresh names on every line, parsed and released, in
// lines per second (the rate should hold as the object grows). Parsed in a
// loop, a small object reuses the pages and caches of the parse before it,
// which one of a million lines (gigabytes of tree) cannot; the
// second measure therefore parses each object once in a fresh process, so
// that every size starts from memory the process never touched (after a
// parse of a few lines that readies the code).
#include <benchmark/benchmark.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <symstore/sym_store.h>
#include <treewalk/treewalk.h>

#include <chrono>
#include <string>

#include "fresh_process.h"
#include "large_object.h"

namespace {

void BM_OneLargeObject(benchmark::State& state) {
  const std::string text = tsqlbench::LargeProcedure(static_cast<size_t>(state.range(0)));
  const int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  for (auto _ : state) {
    TSQLinfo info{};
    if (!tsqlbench::ParseObject(text, info)) {
      state.SkipWithError("the parse failed");
      return;
    }
    tsqlbench::ReleaseObject(info, tree);
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OneObjectInFreshProcess(benchmark::State& state) {
  const std::string text = tsqlbench::LargeProcedure(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    double seconds = -1;
    const bool measured = tsqlbench::InFreshProcess(
        [&text] {
          // A small parse first readies the code and its tables, not the memory.
          const int32_t tree = TreeWalkDLL_GetTsqlTreeId();
          TSQLinfo info{};
          if (!tsqlbench::ParseObject(tsqlbench::LargeProcedure(10), info)) return -1.0;
          tsqlbench::ReleaseObject(info, tree);
          info = TSQLinfo{};
          const auto start = std::chrono::steady_clock::now();
          if (!tsqlbench::ParseObject(text, info)) return -1.0;
          tsqlbench::ReleaseObject(info, tree);
          return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        seconds);
    if (!measured || seconds < 0) {
      state.SkipWithError("the parse failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_OneLargeObject)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneObjectInFreshProcess)
    ->Arg(10000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
