// Parse plus release of a generated corpus of at least 100,000 lines, per
// dialect, on one thread: lines per second, and the parse memory per leaf
// that the parse's memory handlers hold before the release.
#include <benchmark/benchmark.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <symstore/sym_store.h>
#include <treewalk/treewalk.h>

#include <map>
#include <string>

#include "corpus_generator.h"

namespace {

constexpr size_t kCorpusLines = 100000;

const tsqlbench::Corpus& CorpusOf(int32_t version) {
  static std::map<int32_t, tsqlbench::Corpus> corpora;
  auto found = corpora.find(version);
  if (found == corpora.end())
    found = corpora.emplace(version, tsqlbench::GenerateCorpus(version, kCorpusLines)).first;
  return found->second;
}

bool Parse(int32_t version, const std::string& text, TSQLinfo& info) {
  return ParseForestDLL_AnalyzeTSQL(version, &info, nullptr, 0, text.data(),
                                    static_cast<uint32_t>(text.size()), 2, 1, 1, 1, 0, 0, 0) == 1;
}

// Releases a parse result as a client does.
void Release(TSQLinfo& info, int32_t tree) {
  ParsecoreDLL_DelCommentList(info.CommentList);
  TreeWalkDLL_DeleteTree(tree, info.TreeRoot);
  SymStoreDLL_Delete(info.ParseSymbols);
  for (int32_t heap : info.ParseMemHandlers) HeapKeepDLL_FreeMemoryHandler(heap);
}

std::string ErrorOf(const TSQLinfo& info, size_t object) {
  return "object " + std::to_string(object) + ": syntax error at " + std::to_string(info.ParseErrorPos1) +
         ":" + std::to_string(info.ParseErrorPos2);
}

struct Usage {
  double bytes[3] = {0, 0, 0};  // by handler: nodes, leaves and comments, names
  double leaves = 0;
};

// Heap usage and leaves of every object's parse; false with the error on a
// parse that fails.
bool MeasureUsage(int32_t version, const tsqlbench::Corpus& corpus, int32_t tree, Usage& usage,
                  std::string& error) {
  for (size_t i = 0; i < corpus.objects.size(); ++i) {
    TSQLinfo info{};
    if (!Parse(version, corpus.objects[i], info)) {
      error = ErrorOf(info, i);
      return false;
    }
    for (int i = 0; i < 3; ++i) usage.bytes[i] += HeapKeepDLL_RAMusage(info.ParseMemHandlers[i]);
    for (const TSQL_ELT* leaf = info.LeafList; leaf != nullptr; leaf = leaf->next) ++usage.leaves;
    Release(info, tree);
  }
  return true;
}

void BM_ParseAndRelease(benchmark::State& state) {
  int32_t version = static_cast<int32_t>(state.range(0));
  const tsqlbench::Corpus& corpus = CorpusOf(version);
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  Usage usage;
  std::string error;
  if (!MeasureUsage(version, corpus, tree, usage, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    for (const std::string& text : corpus.objects) {
      TSQLinfo info{};
      if (!Parse(version, text, info)) {
        state.SkipWithError("a parse failed");
        return;
      }
      Release(info, tree);
    }
  }
  double lines = static_cast<double>(corpus.lines);
  state.counters["lines"] = lines;
  state.counters["lines_per_second"] =
      benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["leaves"] = usage.leaves;
  state.counters["bytes_per_leaf"] = (usage.bytes[0] + usage.bytes[1] + usage.bytes[2]) / usage.leaves;
  state.counters["node_bytes_per_leaf"] = usage.bytes[0] / usage.leaves;
  state.counters["leaf_bytes_per_leaf"] = usage.bytes[1] / usage.leaves;
  state.counters["name_bytes_per_leaf"] = usage.bytes[2] / usage.leaves;
}

}  // namespace

// The argument is the T-SQL version: 1 4.9x, 2 System 10, 5 Microsoft 6.5.
BENCHMARK(BM_ParseAndRelease)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
