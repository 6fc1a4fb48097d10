// Making a record current on a 2,000-line procedure (its parse, the clean-up
// callback and the numbering, then the drop of its tree) against the parse
// and release of the same text by the syntax-tree library alone. The first
// may cost at most 1.5 times the second.
#include <benchmark/benchmark.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <treewalk/treewalk.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "dbg_main.h"
#include "dbg_tree.h"
#include "procstep_module.h"

namespace procstep {
namespace {

constexpr int kLines = 2000;

// A procedure of kLines lines, in blocks of 15 that mix declarations,
// assignments, blocks, conditions, loops, calls and data statements.
std::string Procedure() {
  std::string text = "create procedure bench @p int, @q varchar(30) = 'x' output as\n";
  for (int block = 0; 15 * block + 2 < kLines; ++block) {
    char lines[640];
    snprintf(lines, sizeof lines,
             "declare @v%1$d int, @w%1$d char(10)\n"
             "select @v%1$d = count(*) from t%1$d where c = @p and d > 0\n"
             "if @v%1$d > 10\n"
             "begin\n"
             "  update t%1$d set c = c + 1 where id = @v%1$d\n"
             "  print 'more'\n"
             "end\n"
             "else\n"
             "  print 'less'\n"
             "while @v%1$d < 100\n"
             "  select @v%1$d = @v%1$d + 1\n"
             "exec @v%1$d = other%1$d @p, @x = @w%1$d output\n"
             "insert into log (a, b) values (@v%1$d, 'row')\n"
             "goto next%1$d\n"
             "next%1$d: select @q = convert(varchar(30), @v%1$d)\n",
             block);
    text += lines;
  }
  return text + "return\n";
}

struct Loaded {
  Loaded() : text(Procedure()) {
    QVdbg_OpenLibrary(nullptr, 0, 0);
    QVdbg_Reset_QVDBG_Fields(&record);
    record.ObjectText = text.data();
    record.TSqlVersion = 2;
    record.Kind = 'P';
    block = GlobalAlloc(GHND, kInstrSlots * sizeof(TSQL_ELT*));
    record.InstrArrayHandle = block;
    record.InstrArray = static_cast<TSQL_ELT**>(GlobalLock(block));
  }
  ~Loaded() {
    GlobalUnlock(block);
    GlobalFree(block);
    QVdbg_CloseLibrary(nullptr);
  }
  std::string text;
  HGLOBAL block = nullptr;
  sQVDBG record{};
};

Loaded& Bench() {
  static Loaded loaded;
  return loaded;
}

// One making current and drop of the record: false when it failed.
bool MakeCurrentAndDrop(sQVDBG* record) {
  if (QVdbg_SetObjectAsCurrentOne(record, nullptr) != 1 || Library().CurrentRecord != record) return false;
  QVdbg_R7AvoCleanup_Callback();
  return true;
}

// One parse and release of the text by the syntax-tree library: false when
// the parse failed.
bool AnalyzeAndRelease(const std::string& text) {
  TSQLinfo info{};
  if (ParseForestDLL_AnalyzeTSQL(2, &info, nullptr, 0, text.c_str(), static_cast<uint32_t>(text.size()), 2, 1,
                                 1, 1, 0, 0, 0) != 1)
    return false;
  const int32_t treeId = TreeWalkDLL_GetTsqlTreeId();
  if (info.CommentList) ParsecoreDLL_DelCommentList(info.CommentList);
  TreeWalkDLL_DeleteTree(treeId, info.TreeRoot);
  SymStoreDLL_Delete(info.ParseSymbols);
  TreeWalkDLL_FreeTreeHandler(treeId);
  for (int32_t handler : info.ParseMemHandlers) HeapKeepDLL_FreeMemoryHandler(handler);
  return true;
}

void BM_MakeCurrentAndDrop(benchmark::State& state) {
  sQVDBG* record = &Bench().record;
  for (auto _ : state) {
    if (!MakeCurrentAndDrop(record)) {
      state.SkipWithError("the record could not be made current");
      break;
    }
  }
}
BENCHMARK(BM_MakeCurrentAndDrop)->Unit(benchmark::kMillisecond);

void BM_AnalyzeAndRelease(benchmark::State& state) {
  const std::string& text = Bench().text;
  for (auto _ : state) {
    if (!AnalyzeAndRelease(text)) {
      state.SkipWithError("the parse failed");
      break;
    }
  }
}
BENCHMARK(BM_AnalyzeAndRelease)->Unit(benchmark::kMillisecond);

// Both in turn in each iteration, so that a changing load weighs on both
// alike; the counter "ratio" is the first's time over the second's.
void BM_MakeCurrentOverParse(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  sQVDBG* record = &Bench().record;
  Clock::duration current{}, parse{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool made = MakeCurrentAndDrop(record);
    const Clock::time_point middle = Clock::now();
    const bool parsed = AnalyzeAndRelease(Bench().text);
    current += middle - start;
    parse += Clock::now() - middle;
    if (!made || !parsed) {
      state.SkipWithError("a parse failed");
      break;
    }
  }
  state.counters["ratio"] = parse.count() ? static_cast<double>(current.count()) / parse.count() : 0.0;
}
BENCHMARK(BM_MakeCurrentOverParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace procstep

BENCHMARK_MAIN();
