// Parse memory per leaf as the process holds it: its resident bytes
// before and after the parses, which are kept (the memory handlers map
// their chunks themselves, where the C library's counts do not see them),
// beside what the memory handlers count (the sum of the sizes asked for).
// One object of 100,000 lines with fresh names on every line, one of
// 100,000 lines of the corpus's statements, and 2,000 small objects kept at
// once. Each measure runs in a child process that has parsed nothing
// before, so that no memory kept from an earlier parse is reused unseen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "corpus_generator.h"
#include "fresh_process.h"
#include "large_object.h"

namespace {

struct PerLeaf {
  double held = 0;
  double counted = 0;
};

// The process's resident bytes; 0 when they cannot be read.
size_t Resident() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long size = 0, resident = 0;
  const bool read = std::fscanf(statm, "%lu %lu", &size, &resident) == 2;
  std::fclose(statm);
  return read ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Parses every text and keeps the results until all are measured.
PerLeaf Measure(const std::vector<std::string>& texts) {
  const int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  std::vector<TSQLinfo> parses(texts.size());
  const size_t before = Resident();
  for (size_t i = 0; i < texts.size(); ++i)
    if (!tsqlbench::ParseObject(texts[i], parses[i])) return {};
  const size_t after = Resident();
  double leaves = 0, counted = 0;
  for (TSQLinfo& info : parses) {
    for (const TSQL_ELT* leaf = info.LeafList; leaf != nullptr; leaf = leaf->next) ++leaves;
    for (int32_t heap : info.ParseMemHandlers) counted += HeapKeepDLL_RAMusage(heap);
    tsqlbench::ReleaseObject(info, tree);
  }
  return {static_cast<double>(after - before) / leaves, counted / leaves};
}

// Measure in a child process; zeros when it fails.
PerLeaf MeasureApart(const std::vector<std::string>& texts) {
  PerLeaf result;
  if (!tsqlbench::InFreshProcess([&texts] { return Measure(texts); }, result)) result = {};
  return result;
}

void Report(benchmark::State& state, const std::vector<std::string>& texts) {
  PerLeaf result;
  for (auto _ : state) result = MeasureApart(texts);
  if (result.held == 0) state.SkipWithError("the parse failed");
  state.counters["held_bytes_per_leaf"] = result.held;
  state.counters["counted_bytes_per_leaf"] = result.counted;
}

void BM_HeldOneObject(benchmark::State& state) { Report(state, {tsqlbench::LargeProcedure(100000)}); }

// One object of 100,000 lines of the corpus's statements (about four nodes
// for five leaves, where the object above has one node for every leaf).
void BM_HeldOneCorpusObject(benchmark::State& state) {
  Report(state, {tsqlbench::OneCorpusProcedure(2, 100000)});
}

void BM_HeldSmallObjectsKept(benchmark::State& state) {
  std::vector<std::string> texts = tsqlbench::GenerateCorpus(2, 200000).objects;
  if (texts.size() > 2000) texts.resize(2000);
  state.counters["objects"] = static_cast<double>(texts.size());
  Report(state, texts);
}

}  // namespace

BENCHMARK(BM_HeldOneObject)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldOneCorpusObject)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeldSmallObjectsKept)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
