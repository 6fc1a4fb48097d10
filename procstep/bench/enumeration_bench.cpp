// One walk of a 1,000-symbol object table with a kind mask: through
// QVdbg_EnumObjectSymbols, and directly through symstore with the same
// mask test. The step batches walk a table several times each.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "dbg_main.h"
#include "dbg_symb.h"
#include "procstep_module.h"

namespace procstep {
namespace {

constexpr int kSymbolCount = 1000;

// An open library and a record whose table holds local variables,
// parameters, cursors and #tables in turn, and every hundredth an @@-global:
// the mask of local variables and parameters lists about half the symbols,
// that of cursors a quarter, that of @@-globals ten.
struct ObjectTable {
  ObjectTable() {
    QVdbg_OpenLibrary(nullptr, 0, 0);
    QVdbg_Reset_QVDBG_Fields(&record);
    record.Depth = 1;
    record.SymbolTable = SymStoreDLL_Create(kObjectTableSize, 1, Library().SymbolsRamHandler);
    const uint32_t kinds[] = {SYMB_LOCVAR, PARAM_IN | PARAM_MNDTORY, SYMB_CURSOR, SYMB_TMP_TABLE};
    for (int i = 0; i < kSymbolCount; ++i) {
      char name[16];
      snprintf(name, sizeof name, "@s%04d", i);
      const uint32_t kind = i % 100 == 0 ? SYMB_GLBVAR : kinds[i % 4];
      QVdbg_SymbolManage(record.SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, name, kind, nullptr);
    }
  }
  ~ObjectTable() { QVdbg_CloseLibrary(nullptr); }
  sQVDBG record{};
};

ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

void BM_EnumObjectSymbols(benchmark::State& state) {
  sQVDBG* record = &Table().record;
  const uint32_t kMask = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    int listed = 0;
    int32_t entry = -1;
    for (char* name = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, kMask); name;
         name = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, kMask))
      ++listed;
    QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, kMask);
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_EnumObjectSymbols)->Arg(SYMB_LOCVAR | SYMB_PARAM)->Arg(SYMB_CURSOR)->Arg(SYMB_GLBVAR);

void BM_DirectWalk(benchmark::State& state) {
  tbl_symb* table = Table().record.SymbolTable;
  const uint32_t kMask = static_cast<uint32_t>(state.range(0));
  for (auto _ : state) {
    int listed = 0;
    int32_t cursor = -1;
    for (symbol_elt* element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_FIRST); element;
         element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_NEXT)) {
      const uint32_t kind = element->data ? static_cast<sSYMBdata*>(element->data)->KindBits : 0;
      if ((kind & kMask) != 0) ++listed;
    }
    SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_STOP);
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_DirectWalk)->Arg(SYMB_LOCVAR | SYMB_PARAM)->Arg(SYMB_CURSOR)->Arg(SYMB_GLBVAR);

}  // namespace
}  // namespace procstep

BENCHMARK_MAIN();
