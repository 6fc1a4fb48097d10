// The host's whole sequence of script calls over a repository of 100 and of
// 500 tables served by tdsfake. Ratio runs both sizes in turn in one run and
// reports the cost of 500 tables over that of 100 (the target is at most 5.5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

double SecondsOf(const std::vector<ScriptTable>& tables) {
  auto start = std::chrono::steady_clock::now();
  bool ok = WholeScript(tables);
  std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return ok ? spent.count() : -1.0;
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

// The best of several alternated runs of each size.
void BM_Ratio500To100(benchmark::State& state) {
  const auto small = schemagen::testing::UniformTables(100);
  const auto large = schemagen::testing::UniformTables(500);
  double best100 = std::numeric_limits<double>::max(), best500 = best100;
  for (auto _ : state) {
    double t100 = SecondsOf(small), t500 = SecondsOf(large);
    if (t100 < 0 || t500 < 0) {
      state.SkipWithError("a script call failed");
      return;
    }
    best100 = std::min(best100, t100);
    best500 = std::min(best500, t500);
  }
  state.counters["ms_100"] = best100 * 1000;
  state.counters["ms_500"] = best500 * 1000;
  state.counters["ratio"] = best500 / best100;
}
BENCHMARK(BM_Ratio500To100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
