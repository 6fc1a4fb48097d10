// Installing a procedure set and a script of N procedures and batches
// through RunProcSetFile and RunScriptFile against the in-process tdsfake
// with its catalogue, for N = 250 and N = 1,000: the cost per procedure
// should not grow with N (4N at most 4.5 times N).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <tdsfake/tdsfake.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/fake_catalogue.h"
#include "data_file_formats.h"
#include "data_file_runs.h"
#include "data_file_source.h"
#include "install_state.h"
#include "server_connection.h"
#include "server_kind.h"
#include "session.h"

namespace {

using namespace srvsetup;

tdsfake::ResultSet Integer(int value) {
  tdsfake::ResultSet set;
  set.columns = {{"value", tdsfake::ColumnType::Int}};
  set.rows = {{std::to_string(value)}};
  return set;
}

struct Bench {
  tdsfake::Server server;
  FakeCatalogue catalogue;
  std::string directory;
  CServerConnection* connection = nullptr;

  Bench() {
    char pattern[] = "/tmp/srvsetup-bench-XXXXXX";
    directory = mkdtemp(pattern);
    server.Start();
    server.WriteConfig(directory + "/freetds.conf", "SRV");
    setenv("FREETDSCONF", (directory + "/freetds.conf").c_str(), 1);
    server.OnLanguage(kServerKindQuery, tdsfake::Reply().Rows(Integer(11)));
    server.OnLanguage(kRepositoryExistsQuery, tdsfake::Reply().Rows(Integer(0)));
    server.OnLanguage(kAdministratorRoleQuery, tdsfake::Reply().Rows(Integer(1)));
    catalogue.AcceptOthers();
    catalogue.Serve(server);
    std::filesystem::current_path(directory);
    TheSession().hostName = "BENCH";
    connection = new CServerConnection;
    if (connection->Connect("SRV", "sa", "pw")) connection->QueryServerKind();
    TheSession().current = connection;
  }

  void Write(const std::string& name, const std::string& plain) const {
    std::ofstream file(directory + "/" + name, std::ios::binary | std::ios::trunc);
    const std::string bytes = Scrambled(plain);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // A set of `count` procedures and a script of `count` batches.
  bool MakeFiles(int count) const {
    std::vector<NamedProcedure> procedures;
    std::string script;
    for (int i = 0; i < count; ++i) {
      const std::string name = "bench_p" + std::to_string(i);
      procedures.push_back(
          {name, "create procedure " + name + "\r\nas\r\nselect " + std::to_string(i) + "\r\n"});
      script += "insert Bench ( Id ) values ( " + std::to_string(i) + " )\r\ngo\r\n";
    }
    const std::string set = BuildProcSet(procedures);
    Write("SET.DLL", set);
    Write("SCRIPT.DLL", script);
    return set.size() <= kDataFileLimit && script.size() <= kDataFileLimit;
  }
};

Bench& TheBench() {
  static Bench* bench = new Bench;
  return *bench;
}

void InstallProcedureSetsAndScripts(benchmark::State& state) {
  Bench& bench = TheBench();
  if (!bench.MakeFiles(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the files exceed the data-file limit");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    bench.server.ClearRequests();  // the fake's record of requests is no part of the cost
    TheInstallState() = InstallState();
    state.ResumeTiming();
    if (!RunProcSetFile("SET.DLL") || !RunScriptFile("SCRIPT.DLL")) {
      state.SkipWithError("a file failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["procedures"] = static_cast<double>(state.range(0));
}

// The machine may be shared and each request is a loopback round trip
// between two threads: the fastest of ten repetitions is the figure to
// compare.
BENCHMARK(InstallProcedureSetsAndScripts)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(10)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();
