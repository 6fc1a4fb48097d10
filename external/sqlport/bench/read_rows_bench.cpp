// Reading 1,000,000 rows of (int, varchar(30)) from tdsfake: through dbscanf,
// and through CT-Library's ct_bind/ct_fetch directly, side by side.
#include <benchmark/benchmark.h>
#include <ctpublic.h>
#include <sqlport/sqlport.h>
#include <stdlib.h>
#include <tdsfake/tdsfake.h>

#include <string>

namespace {

constexpr int64_t kRows = 1000000;
constexpr size_t kRowsPerBlock = 1000;

// Builds the server on the first call and returns the same one afterwards, so both benchmarks read
// identical data. It is held by pointer and not deleted, so no destructor runs for it at exit.
tdsfake::Server& Server() {
  static tdsfake::Server* server = [] {
    auto* s = new tdsfake::Server;
    s->Start();
    tdsfake::ResultSet set;
    set.columns = {{"id", tdsfake::ColumnType::Int, 0, false}, {"name", tdsfake::ColumnType::VarChar, 30}};
    for (size_t i = 0; i < kRowsPerBlock; ++i)
      set.rows.push_back({std::to_string(i), "name number " + std::to_string(i) + " of the block"});
    // 1,000,000 / 1,000 = 1,000 repeats, so only one block of rows has to be built here.
    set.repeat = kRows / kRowsPerBlock;
    s->OnLanguage("select rows", tdsfake::Reply().Rows(set));
    std::string config = "/tmp/sqlport-bench-" + std::to_string(getpid()) + ".conf";
    s->WriteConfig(config, "BENCH");
    // Must be set before a client looks up "BENCH", which is why both benchmarks call Server()
    // before they connect.
    setenv("FREETDSCONF", config.c_str(), 1);
    return s;
  }();
  return *server;
}

void ReadWithDbscanf(benchmark::State& state) {
  Server();
  DBPROCESS* dbproc = dbconnect("BENCH", "sa", "", "bench", "bench", 0, 0, 0);
  if (!dbproc) {
    state.SkipWithError("connect failed");
    return;
  }
  for (auto _ : state) {
    if (!dbcallrequest(dbproc, "select rows")) {
      state.SkipWithError("request failed");
      break;
    }
    DBINT id = 0;
    // Room for the 30 characters of the column and a terminator, matching the bound in "%s31".
    char name[31];
    int64_t rows = 0;
    while (dbscanf(dbproc, nullptr, "%d%s31", &id, name)) ++rows;
    benchmark::DoNotOptimize(id);
    // A short or failed read would otherwise pass for a fast one.
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  dbdisconnect(dbproc);
}

// Connects outside the timed loop, as the dbscanf benchmark does, so that only sending the request
// and reading its rows are measured.
void ReadWithCtLibrary(benchmark::State& state) {
  Server();
  CS_CONTEXT* context = nullptr;
  CS_CONNECTION* connection = nullptr;
  CS_COMMAND* command = nullptr;
  cs_ctx_alloc(CS_VERSION_100, &context);
  ct_init(context, CS_VERSION_100);
  ct_con_alloc(context, &connection);
  ct_con_props(connection, CS_SET, CS_USERNAME, const_cast<char*>("sa"), CS_NULLTERM, nullptr);
  if (ct_connect(connection, const_cast<char*>("BENCH"), CS_NULLTERM) != CS_SUCCEED) {
    state.SkipWithError("connect failed");
    return;
  }
  ct_cmd_alloc(connection, &command);
  for (auto _ : state) {
    ct_command(command, CS_LANG_CMD, const_cast<char*>("select rows"), CS_NULLTERM, CS_UNUSED);
    ct_send(command);
    CS_INT type = 0;
    int64_t rows = 0;
    CS_INT id = 0;
    char name[31];
    CS_INT idLength = 0, nameLength = 0;
    CS_SMALLINT idNull = 0, nameNull = 0;
    // Runs until CT-Library reports no further results. Stopping after the rows would leave the
    // command with results pending, and the next iteration could not send on it.
    while (ct_results(command, &type) == CS_SUCCEED) {
      // Results without rows, such as the end-of-command report, have nothing to bind or fetch.
      if (type != CS_ROW_RESULT) continue;
      CS_DATAFMT idFormat{};
      idFormat.datatype = CS_INT_TYPE;
      idFormat.maxlength = sizeof id;
      idFormat.count = 1;
      CS_DATAFMT nameFormat{};
      nameFormat.datatype = CS_CHAR_TYPE;
      nameFormat.maxlength = sizeof name;
      // Has CT-Library terminate the text, as dbscanf does; the 31 bytes of maxlength include the
      // terminator.
      nameFormat.format = CS_FMT_NULLTERM;
      nameFormat.count = 1;
      ct_bind(command, 1, &idFormat, &id, &idLength, &idNull);
      ct_bind(command, 2, &nameFormat, name, &nameLength, &nameNull);
      CS_INT fetched = 0;
      while (ct_fetch(command, CS_UNUSED, CS_UNUSED, CS_UNUSED, &fetched) == CS_SUCCEED) ++rows;
    }
    benchmark::DoNotOptimize(id);
    if (rows != kRows) state.SkipWithError("wrong row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  // Torn down from the inside out: the command belongs to the connection, and the connection to
  // the context.
  ct_cmd_drop(command);
  ct_close(connection, CS_UNUSED);
  ct_con_drop(connection);
  ct_exit(context, CS_UNUSED);
  cs_ctx_drop(context);
}

}  // namespace

// The two readers are registered alternately and twice each, so drift during the run shows up as a
// difference between two results of the same reader. Five iterations make 5,000,000 rows per
// result.
BENCHMARK(ReadWithCtLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReadWithDbscanf)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReadWithCtLibrary)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReadWithDbscanf)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
