// Parse plus release speed on a generated corpus of procedures of every
// statement kind, and the parse memory per leaf (heapkeep's usage).
#include <benchmark/benchmark.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <treewalk/treewalk.h>

#include <string>

namespace {

// Not a complete procedure: @order and @status are parameters declared in the header line that
// Corpus puts in front.
const char* const kBody = R"(  declare @qty int, @left int, @msg varchar(255)
  select @qty = qty from orders holdlock where id = @order and kind in (1, 2, 3)
  if @@rowcount = 0
  begin
    raiserror 20001 'no order %1!', @order
    return -1
  end
  while @qty > 0
  begin
    select @left = count(*) from stock s where s.item = @order
    if @left < 1 break
    update stock set qty = qty - 1 where item = @order and qty >= 1
    select @qty = @qty - 1
  end
  insert into shipped (id, qty, note) values (@order, @qty, 'shipped')
  delete from pending where id = @order
  exec @status = audit..log_it @order, @msg output
  declare c cursor for select id from orders where qty > 0 for read only
  open c
  fetch c into @left
  close c
  deallocate cursor c
  begin tran
  save tran before_note
  print 'done %1!', @order
  commit tran
  set nocount on
  goto done
done:
  return @status
)";

// Each procedure gets its own number in its name, and an empty line separates it from the one
// before; a count of 0 gives an empty text.
std::string Corpus(int procedures) {
  std::string text;
  for (int i = 0; i < procedures; ++i) {
    if (i > 0) text += "\n";
    text += "create procedure ship_" + std::to_string(i) + " @order int, @status int = 0 output as\n";
    text += kBody;
  }
  return text;
}

// Counts line feeds plus one, so the empty line after a final line feed is included: one procedure
// has 31 line feeds and counts as 32 lines.
int Lines(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The heaps go last, because the comments, tree elements and names released before them live
// there. The comment list is null for a text without comments, hence the test.
void Release(TSQLinfo& info) {
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  if (info.CommentList != nullptr) ParsecoreDLL_DelCommentList(info.CommentList);
  TreeWalkDLL_DeleteTree(tree, info.TreeRoot);
  SymStoreDLL_Delete(info.ParseSymbols);
  TreeWalkDLL_FreeTreeHandler(tree);
  for (int32_t heap : info.ParseMemHandlers) HeapKeepDLL_FreeMemoryHandler(heap);
}

// One object of about 100,000 lines is parsed; the text is one batch per
// procedure, so the corpus is parsed procedure by procedure.
void BM_ParseAndRelease(benchmark::State& state) {
  const std::string one = Corpus(1);
  // With 32 lines per procedure this is 100000 / 32 + 1 = 3126 parses per iteration, or 100,032
  // lines.
  const int procedures = 100000 / Lines(one) + 1;
  int64_t lines = 0, leaves = 0, bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < procedures; ++i) {
      TSQLinfo info{};
      ParseForestDLL_AnalyzeTSQL(2, &info, nullptr, 0, one.c_str(), static_cast<uint32_t>(one.size()), 2, 1,
                                 1, 1, 0, 0, 0);
      // A failed parse keeps nothing, so leaving here needs no Release.
      if (info.TreeRoot == nullptr) {
        state.SkipWithError("parse failed");
        return;
      }
      // Leaves and heap usage must be read before Release, which frees the leaves and the
      // handlers.
      for (TSQL_ELT* leaf = info.LeafList; leaf != nullptr; leaf = leaf->next) ++leaves;
      for (int32_t heap : info.ParseMemHandlers) bytes += HeapKeepDLL_RAMusage(heap);
      Release(info);
      lines += Lines(one);
    }
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
  // Both sums grow over all iterations, so their quotient is an average that doesn't depend on the
  // iteration count.
  state.counters["bytes_per_leaf"] = static_cast<double>(bytes) / static_cast<double>(leaves);
}
BENCHMARK(BM_ParseAndRelease)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
