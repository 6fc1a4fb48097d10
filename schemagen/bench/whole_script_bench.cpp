// The host's whole sequence of script calls over a repository of 100 and of
// 500 tables served by tdsfake. Ratio runs both sizes in turn in one run and
// reports the cost of 500 tables over that of 100 (the target is at most
// 5.5), in wall time and in CPU time of the process. The LookedUp forms
// serve the same requests from a table of their exact texts (recorded once
// from the pattern rules), so that the server's matching costs next to
// nothing, and report the generator's share: the CPU time of the thread
// that runs it (with the client library) over that of the process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <regex>
#include <unordered_map>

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

// A second session whose server answers the texts the first one received
// for 100 and 500 tables from a look-up table, each with the reply of the
// first pattern rule that matches it; the pattern rules stay behind it.
ScriptSession& LookedUpSession() {
  static ScriptSession* session = [] {
    ScriptSession& recording = Session();
    std::unordered_map<std::string, tdsfake::Reply> replies;
    const auto rules = schemagen::testing::UniformRepositoryRules();
    std::vector<std::regex> patterns;
    for (const auto& rule : rules) patterns.emplace_back(rule.regex);
    for (const int count : {100, 500}) {
      recording.Restart();
      recording.server.ClearRequests();
      recording.RunHostSequence(schemagen::testing::UniformTables(count));
      for (const std::string& text : recording.server.LanguageTexts()) {
        if (replies.count(text) != 0) continue;
        for (size_t k = 0; k < rules.size(); ++k)
          if (std::regex_search(text, patterns[k])) {
            replies.emplace(text, rules[k].reply);
            break;
          }
      }
    }
    auto* opened = new ScriptSession;
    if (!opened->Open()) {
      fprintf(stderr, "schemagen_bench: cannot open the second session\n");
      return opened;
    }
    opened->server.OnLanguageTexts(std::move(replies));
    schemagen::testing::ServeUniformRepository(opened->server);
    return opened;
  }();
  return *session;
}

// Generates the whole script of `tables`; false when a call failed.
bool WholeScript(const std::vector<ScriptTable>& tables, bool lookedUp = false) {
  ScriptSession& session = lookedUp ? LookedUpSession() : Session();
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

// CPU seconds of the calling thread: the generator and the client library.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

struct Cost {
  double wall = -1.0, cpu = -1.0, generator = -1.0;
};

Cost CostOf(const std::vector<ScriptTable>& tables, bool lookedUp = false) {
  auto start = std::chrono::steady_clock::now();
  double cpuStart = ProcessSeconds(), threadStart = ThreadSeconds();
  bool ok = WholeScript(tables, lookedUp);
  double cpu = ProcessSeconds() - cpuStart, generator = ThreadSeconds() - threadStart;
  std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  if (!ok) return {};
  return {wall.count(), cpu, generator};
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

// The ratio with the requests looked up, and the generator's share of the
// process's CPU time at each size.
void BM_Ratio500To100LookedUp(benchmark::State& state) {
  const auto small = schemagen::testing::UniformTables(100);
  const auto large = schemagen::testing::UniformTables(500);
  LookedUpSession();
  Cost best100{1e9, 1e9, 1e9}, best500{1e9, 1e9, 1e9};
  for (auto _ : state) {
    Cost c100 = CostOf(small, true), c500 = CostOf(large, true);
    if (c100.wall < 0 || c500.wall < 0) {
      state.SkipWithError("a script call failed");
      return;
    }
    if (c100.wall < best100.wall) best100 = c100;
    if (c500.wall < best500.wall) best500 = c500;
  }
  state.counters["ms_100"] = best100.wall * 1000;
  state.counters["ms_500"] = best500.wall * 1000;
  state.counters["ratio"] = best500.wall / best100.wall;
  state.counters["cpu_ratio"] = best500.cpu / best100.cpu;
  state.counters["generator_share_100"] = best100.generator / best100.cpu;
  state.counters["generator_share_500"] = best500.generator / best500.cpu;
}
BENCHMARK(BM_Ratio500To100LookedUp)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
