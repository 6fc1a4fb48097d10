// Stepping through generated procedures of 2,000 and of 250 lines built
// from the same statement groups, on a tdsfake connection: the batch of an
// ad-hoc text of 1,500 body lines against the parse and release of that
// text (at most 3 times), and a whole stepping pass with the test switch,
// whose cost per instruction must not grow with the object (at most 1.25
// times on the long procedure what it is on the short one).
#include <benchmark/benchmark.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <procstep/procstep.h>
#include <sqlport/sqlport.h>
#include <stdlib.h>
#include <tdsfake/tdsfake.h>
#include <treewalk/treewalk.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kGroupLines = 25;
constexpr const char* kVariables =
    "declare @i0 int, @i1 int, @i2 int, @i3 int, @i4 int, @i5 int, @i6 int, @i7 int, @i8 int, @i9 int\n"
    "declare @c0 varchar(30), @c1 varchar(30), @c2 char(10), @c3 varchar(30), @c4 varchar(30)\n"
    "declare @d0 datetime, @d1 datetime, @m0 money, @n0 numeric(10,2), @f0 float\n";

// One group of every kind of statement the stepping handles, 25 lines.
std::string Group(int g) {
  char text[1600];
  snprintf(text, sizeof text,
           "select @i0 = @i0 + 1, @c0 = 'g%1$d'\n"
           "set nocount on\n"
           "if @i1 > 10\n"
           "  select @i2 = @i2 - 1\n"
           "else\n"
           "  select @i3 = @i3 + @@error\n"
           "while @i4 < 100\n"
           "begin\n"
           "  select @i4 = @i4 + 1\n"
           "  if @i4 = 50 break\n"
           "  continue\n"
           "end\n"
           "exec other%1$d @i5, @x = @c1 output\n"
           "insert into log%1$d (a, b) values (@i6, @c2)\n"
           "update t%1$d set c = @i7, d = @m0 where id = @i8\n"
           "delete from t%1$d where id = @i9 and n = @n0\n"
           "declare k%1$d cursor for select a from t%1$d where b = @i0\n"
           "open k%1$d\n"
           "fetch k%1$d into @i1\n"
           "close k%1$d\n"
           "deallocate cursor k%1$d\n"
           "print 'group %1$d'\n"
           "goto l%1$d\n"
           "l%1$d:\n"
           "select @d0 = getdate(), @d1 = @d0, @f0 = @f0 * 2, @c3 = @c4\n",
           g);
  return text;
}

// The body of `lines` lines (whole groups) and the procedure around it.
std::string Body(int lines) {
  std::string body;
  for (int g = 0; g * kGroupLines < lines; ++g) body += Group(g);
  return body;
}
std::string Procedure(int lines) {
  return std::string("create procedure bench @p1 int, @p2 varchar(30) = 'x' as\n") + kVariables +
         Body(lines - 5) + "return\n";
}

bool AnalyzeAndRelease(const std::string& text) {
  TSQLinfo info{};
  if (ParseForestDLL_AnalyzeTSQL(2, &info, nullptr, 0, text.c_str(), static_cast<uint32_t>(text.size()), 2, 1,
                                 1, 1, 0, 0, 0) != 1)
    return false;
  if (info.CommentList) ParsecoreDLL_DelCommentList(info.CommentList);
  if (info.LeafList && !info.TreeRoot) ParsecoreDLL_DelListOfLeaves(info.LeafList);
  TreeWalkDLL_DeleteTree(TreeWalkDLL_GetTsqlTreeId(), info.TreeRoot);
  SymStoreDLL_Delete(info.ParseSymbols);
  TreeWalkDLL_FreeTreeHandler(TreeWalkDLL_GetTsqlTreeId());
  for (int32_t handler : info.ParseMemHandlers) HeapKeepDLL_FreeMemoryHandler(handler);
  return true;
}

// The server, the connection and one started record per procedure.
struct Stepping {
  Stepping() {
    char pattern[] = "/tmp/procstep-bench-XXXXXX";
    directory = mkdtemp(pattern);
    // The list of @@-globals is looked for in the working directory first.
    std::filesystem::copy_file(PROCSTEP_GLOB_VAR_LIST, directory + "/GLOB_VAR.LST");
    previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    server.Start();
    server.WriteConfig(directory + "/freetds.conf", "FAKE");
    setenv("FREETDSCONF", (directory + "/freetds.conf").c_str(), 1);
    dbinitopenclient(0, 2);
    connection = dbconnect("FAKE", "sa", "secret", "bench", "procstep-bench", 0, 0, 0);
    QVdbg_OpenLibrary(&output, 0, 1);
  }
  ~Stepping() {
    QVdbg_CloseLibrary(&output);
    if (connection) dbdisconnect(connection);
    server.Stop();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(directory);
  }
  // A record of the procedure, initialised and started with triggers off.
  bool Begin(sQVDBG* record, std::string& text) {
    char* cleanup = nullptr;
    return connection &&
           QVdbg_Init(record, &output, connection, 2, 'P', "db.dbo.bench", 5, text.data(), nullptr, 38,
                      "bench", 0, nullptr) == 1 &&
           QVdbg_Start(record, &cleanup) == 1 && QVdbg_SetTriggers(record, 0) == 1;
  }

  std::string directory;
  std::filesystem::path previous;
  tdsfake::Server server;
  DBPROCESS* connection = nullptr;
  OutputCallback output = &Remember;
  // The lines of the host's output since the last look; shown when a
  // benchmark cannot run.
  static std::string& Lines() {
    static std::string lines;
    return lines;
  }
  static void Remember(const char* text, int32_t) { Lines() += text; }
};

Stepping& Setting() {
  static Stepping stepping;
  return stepping;
}

char* StepText(sQVDBG* record, char* text) {
  char *before, *after;
  uint32_t flags;
  return QVdbg_GetNextStepText(record, text, &before, &after, nullptr, &flags, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr);
}

// The batch of 1,500 body lines run as an ad-hoc text, against the parse
// and release of the same text; "ratio" is the first over the second.
void BM_AdHocTextOverParse(benchmark::State& state) {
  std::string procedure = Procedure(2000);
  auto record = std::make_unique<sQVDBG>();
  if (!Setting().Begin(record.get(), procedure)) {
    fprintf(stderr, "%s", Stepping::Lines().c_str());
    state.SkipWithError("the record could not be started");
    return;
  }
  int32_t s, n, a, b, c, d;
  QVdbg_GetNextStepPoints(record.get(), &s, &n, &a, &b, &c, &d);
  const std::string body = Body(1500);
  Clock::duration batch{}, parse{};
  size_t length = 0;
  for (auto _ : state) {
    std::string text = body;
    const Clock::time_point start = Clock::now();
    const char* written = StepText(record.get(), text.data());
    batch += Clock::now() - start;
    const Clock::time_point middle = Clock::now();
    const bool parsed = AnalyzeAndRelease(body);
    parse += Clock::now() - middle;
    if (!written || !parsed) {
      state.SkipWithError("a batch or a parse failed");
      break;
    }
    length = strlen(written);
  }
  state.counters["ratio"] = parse.count() ? static_cast<double>(batch.count()) / parse.count() : 0.0;
  state.counters["batch_bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_AdHocTextOverParse)->Unit(benchmark::kMillisecond);

// One stepping pass with the test switch: every instruction's step point
// and batch. "per_instruction_us" is the pass's time per instruction,
// "over_parse" the pass's time over the parse and release of the text.
void Pass(benchmark::State& state, int lines) {
  std::string procedure = Procedure(lines);
  auto record = std::make_unique<sQVDBG>();
  if (!Setting().Begin(record.get(), procedure)) {
    fprintf(stderr, "%s", Stepping::Lines().c_str());
    state.SkipWithError("the record could not be started");
    return;
  }
  Clock::duration pass{}, parse{};
  long instructions = 0;
  for (auto _ : state) {
    char* cleanup = nullptr;
    state.PauseTiming();
    QVdbg_Start(record.get(), &cleanup);
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    long steps = 0;
    for (;;) {
      int32_t s, n, a, b, c, d;
      if (QVdbg_GetNextStepPoints(record.get(), &s, &n, &a, &b, &c, &d) != 1 || n <= 0) break;
      if (!StepText(record.get(), nullptr)) break;
      ++steps;
    }
    pass += Clock::now() - start;
    const Clock::time_point middle = Clock::now();
    AnalyzeAndRelease(procedure);
    parse += Clock::now() - middle;
    instructions = steps;
  }
  state.counters["instructions"] = static_cast<double>(instructions);
  state.counters["per_instruction_us"] =
      instructions
          ? std::chrono::duration<double, std::micro>(pass).count() / state.iterations() / instructions
          : 0.0;
  state.counters["over_parse"] = parse.count() ? static_cast<double>(pass.count()) / parse.count() : 0.0;
}
void BM_SteppingPassShort(benchmark::State& state) { Pass(state, 250); }
void BM_SteppingPassLong(benchmark::State& state) { Pass(state, 2000); }
BENCHMARK(BM_SteppingPassShort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SteppingPassLong)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
