// The host's whole sequence of script calls over a repository of 100 and of
// 500 tables served by tdsfake. Ratio runs both sizes in turn in one run and
// reports the cost of 500 tables over that of 100 (the target is at most
// 5.5), in wall time and in CPU time of the process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>

#include "repository_fixture.h"

namespace {

using schemagen::testing::ScriptSession;
using schemagen::testing::ScriptTable;

// One server, connection and script file for the whole run.
ScriptSession& Session() {
  static ScriptSession* session = [] {
    auto* opened = new ScriptSession;
    if (!opened->Open()) {
      fprintf(stderr, "schemagen_bench: cannot open the session\n");
      return opened;
    }
    schemagen::testing::ServeUniformRepository(opened->server);
    return opened;
  }();
  return *session;
}

// Generates the whole script of `tables`; false when a call failed.
bool WholeScript(const std::vector<ScriptTable>& tables) {
  ScriptSession& session = Session();
  session.Restart();
  session.RunHostSequence(tables);
  return std::all_of(session.calls.begin(), session.calls.end(),
                     [](const ScriptSession::Call& call) { return call.result >= 0; });
}

// CPU seconds of the whole process: the generator and the server's threads.
double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

struct Cost {
  double wall = -1.0, cpu = -1.0;
};

Cost CostOf(const std::vector<ScriptTable>& tables) {
  auto start = std::chrono::steady_clock::now();
  double cpuStart = ProcessSeconds();
  bool ok = WholeScript(tables);
  double cpu = ProcessSeconds() - cpuStart;
  std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  if (!ok) return {};
  return {wall.count(), cpu};
}

void BM_WholeScript(benchmark::State& state) {
  const auto tables = schemagen::testing::UniformTables(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!WholeScript(tables)) {
      state.SkipWithError("a script call failed");
      return;
    }
  }
  state.counters["tables"] = static_cast<double>(tables.size());
  state.counters["script_bytes"] = static_cast<double>(Session().ScriptText().size());
}
BENCHMARK(BM_WholeScript)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);

// The best of several alternated runs of each size, in wall time and in
// CPU time of the whole process.
void BM_Ratio500To100(benchmark::State& state) {
  const auto small = schemagen::testing::UniformTables(100);
  const auto large = schemagen::testing::UniformTables(500);
  Cost best100{1e9, 1e9}, best500{1e9, 1e9};
  for (auto _ : state) {
    Cost c100 = CostOf(small), c500 = CostOf(large);
    if (c100.wall < 0 || c500.wall < 0) {
      state.SkipWithError("a script call failed");
      return;
    }
    best100 = {std::min(best100.wall, c100.wall), std::min(best100.cpu, c100.cpu)};
    best500 = {std::min(best500.wall, c500.wall), std::min(best500.cpu, c500.cpu)};
  }
  state.counters["ms_100"] = best100.wall * 1000;
  state.counters["ms_500"] = best500.wall * 1000;
  state.counters["ratio"] = best500.wall / best100.wall;
  state.counters["cpu_ratio"] = best500.cpu / best100.cpu;
}
BENCHMARK(BM_Ratio500To100)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
