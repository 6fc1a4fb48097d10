// Writing a 2,000-line procedure's whole tree back through the token writer
// (@@-globals under their substitute names, the procedure's symbols
// entered) against the parse and release of the same text by the
// syntax-tree library. The first may cost at most the second.
#include <benchmark/benchmark.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <treewalk/treewalk.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "dbg_main.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "dbg_writer.h"
#include "procstep_module.h"

namespace procstep {
namespace {

constexpr int kBlocks = 200;  // 10 lines each, and the header
constexpr size_t kOutputSize = 1 << 22;

// A procedure of 10 lines per block: variables, @@-globals, conditions,
// loops, calls, comments and data statements.
std::string Procedure() {
  std::string text = "create procedure bench @p int, @q varchar(30) = 'x' output as\n";
  for (int block = 0; block < kBlocks; ++block) {
    char lines[600];
    snprintf(lines, sizeof lines,
             "declare @a%1$d int /* counter */, @b%1$d char(10)\n"
             "select @a%1$d = @@rowcount, @b%1$d = convert(char(10), @@error)\n"
             "if @a%1$d > 10 and @@trancount = 0\n"
             "  update t%1$d set c = c + 1 where id = @a%1$d -- more\n"
             "while @a%1$d < 100\n"
             "  select @a%1$d = @a%1$d + 1\n"
             "exec @a%1$d = other%1$d @p, @x = @b%1$d output\n"
             "insert into log (a, b) values (@a%1$d, 'row')\n"
             "select @q = convert(varchar(30), @a%1$d + @@nestlevel)\n"
             "print 'block %1$d'\n",
             block);
    text += lines;
  }
  return text + "return\n";
}

struct Loaded {
  Loaded() : text(Procedure()), output(kOutputSize) {
    QVdbg_OpenLibrary(nullptr, 0, 0);
    QVdbg_Reset_QVDBG_Fields(&record);
    record.ObjectText = text.data();
    record.TSqlVersion = 2;
    record.Kind = 'P';
    record.SymbolTable = SymStoreDLL_Create(kObjectTableSize, 1, Library().SymbolsRamHandler);
    block = GlobalAlloc(GHND, kInstrSlots * sizeof(TSQL_ELT*));
    record.InstrArrayHandle = block;
    record.InstrArray = static_cast<TSQL_ELT**>(GlobalLock(block));
    for (const char* name : {"@p", "@q"}) Enter(name, PARAM_IN);
    for (const char* name : {"@@rowcount", "@@error", "@@trancount", "@@nestlevel"}) Enter(name, SYMB_GLBVAR);
    for (int i = 0; i < kBlocks; ++i) {
      Enter(("@a" + std::to_string(i)).c_str(), SYMB_LOCVAR);
      Enter(("@b" + std::to_string(i)).c_str(), SYMB_LOCVAR);
    }
  }
  ~Loaded() {
    QVdbg_CleanAndDeleteSymbolsTS(&record, record.SymbolTable);
    GlobalUnlock(block);
    GlobalFree(block);
    QVdbg_CloseLibrary(nullptr);
  }
  void Enter(const char* name, uint32_t kind) {
    QVdbg_SymbolManage(record.SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, name, kind, nullptr);
  }
  std::string text;
  std::vector<char> output;
  HGLOBAL block = nullptr;
  sQVDBG record{};
};

Loaded& Bench() {
  static Loaded loaded;
  return loaded;
}

bool WriteWholeTree() {
  Loaded& bench = Bench();
  return QVdbg_Tree_2_SQLtext(TREE_SUBSTITUTE_GLOBALS, &bench.record, bench.record.ParseInfo.TreeRoot,
                              bench.output.data(), bench.output.size()) == 1;
}

// One parse and release of the text by the syntax-tree library.
bool AnalyzeAndRelease(const std::string& text) {
  TSQLinfo info{};
  if (ParseForestDLL_AnalyzeTSQL(2, &info, nullptr, 0, text.c_str(), static_cast<uint32_t>(text.size()), 2, 1,
                                 1, 1, 0, 0, 0) != 1)
    return false;
  if (info.CommentList) ParsecoreDLL_DelCommentList(info.CommentList);
  TreeWalkDLL_DeleteTree(TreeWalkDLL_GetTsqlTreeId(), info.TreeRoot);
  SymStoreDLL_Delete(info.ParseSymbols);
  TreeWalkDLL_FreeTreeHandler(TreeWalkDLL_GetTsqlTreeId());
  for (int32_t handler : info.ParseMemHandlers) HeapKeepDLL_FreeMemoryHandler(handler);
  return true;
}

// Both in turn in each iteration; the counter "ratio" is the writing's
// time over the parse's. The record's tree is loaded before the writing and
// dropped after it, outside both measures, since a parse of the syntax-tree
// library first drops the loaded tree.
void BM_WriteTreeOverParse(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration writing{}, parse{};
  for (auto _ : state) {
    const bool loaded = QVdbg_SetObjectAsCurrentOne(&Bench().record, nullptr) == 1;
    const Clock::time_point start = Clock::now();
    const bool written = loaded && WriteWholeTree();
    writing += Clock::now() - start;
    QVdbg_R7AvoCleanup_Callback();
    const Clock::time_point middle = Clock::now();
    const bool parsed = AnalyzeAndRelease(Bench().text);
    parse += Clock::now() - middle;
    if (!written || !parsed) {
      state.SkipWithError("a writing or a parse failed");
      break;
    }
  }
  state.counters["ratio"] = parse.count() ? static_cast<double>(writing.count()) / parse.count() : 0.0;
}
BENCHMARK(BM_WriteTreeOverParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace procstep

BENCHMARK_MAIN();
