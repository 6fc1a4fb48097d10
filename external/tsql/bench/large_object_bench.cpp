// Parse speed of one object as it grows: a procedure of 10,000, 100,000 and
// 1,000,000 lines with fresh names on every line, parsed and released, in
// lines per second (the rate should hold as the object grows).
#include <benchmark/benchmark.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <symstore/sym_store.h>
#include <treewalk/treewalk.h>

#include <string>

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

}  // namespace

BENCHMARK(BM_OneLargeObject)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
