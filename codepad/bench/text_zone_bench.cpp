// The text engine on a generated T-SQL text at the line limit: setting the
// text against reading its file, the heap the zone holds, and keys at the
// end of the text against keys near its start.
#include <benchmark/benchmark.h>
#include <codepad/text_zone.h>
#include <malloc.h>
#include <unistd.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr int kLines = 64000;

// 64,000 lines of 1 to 400 characters of T-SQL-looking text.
const std::string& TextFile() {
  static const std::string path = [] {
    static std::string file = "/tmp/codepad_bench_" + std::to_string(::getpid()) + ".sql";
    std::atexit([] { std::remove(file.c_str()); });
    std::mt19937 random(2024);
    const char* words[] = {"select", "from",    "where",  "and", "@count", "=",   "insert",
                           "into",   "values",  "(",      ")",   "begin",  "end", "if",
                           "exec",   "sp_help", "'text'", "42",  "--",     "#tmp"};
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < kLines; ++i) {
      int length = 1 + static_cast<int>(random() % 400);
      std::string line;
      while (static_cast<int>(line.size()) < length) {
        line += words[random() % 20];
        line += ' ';
      }
      line.resize(length);
      out << line << "\r\n";
    }
    return file;
  }();
  return path;
}

std::string ReadFile() {
  std::ifstream in(TextFile(), std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_ReadFileAndCountLineEnds(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = ReadFile();
    int ends = 0;
    for (char c : text) ends += c == '\n';
    benchmark::DoNotOptimize(ends);
  }
}
BENCHMARK(BM_ReadFileAndCountLineEnds)->Unit(benchmark::kMillisecond);

void BM_SetTextFromFile(benchmark::State& state) {
  double perByte = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = ReadFile();
    size_t before = HeapInUse();
    state.ResumeTiming();
    auto zone = std::make_unique<CTextZone>();
    zone->SetText(text.c_str());
    state.PauseTiming();
    size_t after = HeapInUse();
    perByte = (static_cast<double>(after) - before - text.size()) / text.size();
    if (zone->GetLineCount() != kLines) state.SkipWithError("the text was not taken whole");
    zone.reset();
    state.ResumeTiming();
  }
  state.counters["heap_bytes_per_text_byte"] = perByte;
}
BENCHMARK(BM_SetTextFromFile)->Unit(benchmark::kMillisecond);

// One zone holding the text, shared by the key benchmarks.
CTextZone& LoadedZone() {
  static CTextZone* zone = [] {
    auto* z = new CTextZone;
    z->SetText(ReadFile().c_str());
    return z;
  }();
  return *zone;
}

// A key at column 0 of `line`, undone after each press so that the text stays the same.
void PressAt(benchmark::State& state, UINT key) {
  CTextZone& zone = LoadedZone();
  const int line = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    zone.SetSelection(line, line, 0, 0, 0, 0);
    state.ResumeTiming();
    if (key == 'x')
      zone.HandleChar('x', 1, 0);
    else
      zone.HandleKeyDown(key, 1, 0);
    state.PauseTiming();
    zone.Undo();
    state.ResumeTiming();
  }
}

void BM_HandleChar(benchmark::State& state) { PressAt(state, 'x'); }
void BM_Enter(benchmark::State& state) { PressAt(state, VK_RETURN); }
void BM_Backspace(benchmark::State& state) { PressAt(state, VK_BACK); }
BENCHMARK(BM_HandleChar)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Enter)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Backspace)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
