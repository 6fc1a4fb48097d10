// 10,000 small requests sent through sqlshim (a batch with dbcmd and
// dbsqlexec, or dbrequestexec, each ended by DBP_CLEANUP) and through
// sqlport alone (dbcallrequest and dbendrequest), to a tdsfake server on
// loopback. SideBySide alternates them in one run and reports the ratios.
#include <benchmark/benchmark.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>
#include <stdlib.h>
#include <tdsfake/tdsfake.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kRequests = 10000;
constexpr char kRequest[] = "select 1";

// One server and one connection for the whole run.
class Fixture {
 public:
  Fixture() {
    char pattern[] = "/tmp/sqlshim-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    directory_ = pattern;
    tdsfake::ResultSet one;
    one.columns = {{"n", tdsfake::ColumnType::Int}};
    one.rows = {{std::string("1")}};
    server_.OnLanguage(kRequest, tdsfake::Reply().Rows(one));
    if (!server_.Start()) return;
    std::string config = directory_ + "/freetds.conf";
    if (!server_.WriteConfig(config, "BENCH")) return;
    setenv("FREETDSCONF", config.c_str(), 1);
    if (dbinitopenclient(0, 2) == 0) return;
    conn_ = dbconnect("BENCH", "sa", "secret", "host1", "sqlshim-bench", 0, 0, 0);
  }
  ~Fixture() {
    if (conn_ != nullptr) dbdisconnect(conn_);
    server_.Stop();
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }
  DBPROCESS* conn() const { return conn_; }

 private:
  tdsfake::Server server_;
  std::string directory_;
  DBPROCESS* conn_ = nullptr;
};

Fixture& Server() {
  static Fixture fixture;
  return fixture;
}

bool SendThroughSqlport(DBPROCESS* conn, int count) {
  for (int i = 0; i < count; ++i) {
    if (dbcallrequest(conn, kRequest) != 1) return false;
    dbendrequest(conn);
  }
  return true;
}

bool SendThroughSqlshimBatches(DBPROCESS* conn, int count) {
  for (int i = 0; i < count; ++i) {
    dbcmd(conn, kRequest);
    if (dbsqlexec(conn) != 1) return false;
    DBP_CLEANUP(conn);
  }
  return true;
}

bool SendThroughSqlshimRequests(DBPROCESS* conn, int count) {
  for (int i = 0; i < count; ++i) {
    if (dbrequestexec(conn, kRequest) != 1) return false;
    DBP_CLEANUP(conn);
  }
  return true;
}

template <bool (*Send)(DBPROCESS*, int)>
void BM_Requests(benchmark::State& state) {
  DBPROCESS* conn = Server().conn();
  if (conn == nullptr) {
    state.SkipWithError("no connection to the tdsfake server");
    return;
  }
  for (auto _ : state) {
    if (!Send(conn, kRequests)) {
      state.SkipWithError("a request failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRequests);
}

// Sends `count` requests of each form in turn and adds their times.
struct Round {
  double sqlport = 0, batches = 0, requests = 0;
  bool ok = true;
};

template <bool (*Send)(DBPROCESS*, int)>
double Timed(DBPROCESS* conn, int count, bool* ok) {
  auto start = std::chrono::steady_clock::now();
  *ok = Send(conn, count) && *ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Alternates the three forms in slices of 500 requests, 10,000 of each per
// iteration, so that they share the machine's load alike, and reports
// sqlshim's time over sqlport's for the batch form and the request form.
void BM_SideBySide(benchmark::State& state) {
  DBPROCESS* conn = Server().conn();
  if (conn == nullptr) {
    state.SkipWithError("no connection to the tdsfake server");
    return;
  }
  constexpr int kSlice = 500;
  Round total;
  for (auto _ : state) {
    for (int sent = 0; sent < kRequests; sent += kSlice) {
      total.sqlport += Timed<SendThroughSqlport>(conn, kSlice, &total.ok);
      total.batches += Timed<SendThroughSqlshimBatches>(conn, kSlice, &total.ok);
      total.requests += Timed<SendThroughSqlshimRequests>(conn, kSlice, &total.ok);
    }
  }
  if (!total.ok) {
    state.SkipWithError("a request failed");
    return;
  }
  double iterations = static_cast<double>(state.iterations());
  state.counters["sqlport_ms"] = 1000 * total.sqlport / iterations;
  state.counters["batches_ms"] = 1000 * total.batches / iterations;
  state.counters["requests_ms"] = 1000 * total.requests / iterations;
  state.counters["batch_ratio"] = total.batches / total.sqlport;
  state.counters["request_ratio"] = total.requests / total.sqlport;
}

BENCHMARK(BM_Requests<SendThroughSqlport>)
    ->Name("SqlportAlone")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Requests<SendThroughSqlshimBatches>)
    ->Name("SqlshimBatches")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Requests<SendThroughSqlshimRequests>)
    ->Name("SqlshimRequests")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
