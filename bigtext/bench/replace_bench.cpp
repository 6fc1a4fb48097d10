// Speed of the replacement loops on large texts: _hstrNreplace of a 4-byte
// pattern by an 8-byte one at every 100th byte, against std::string
// rebuilds of the same result, and _hstrmultireplace with 20 couples (also
// at 64 MB, where neither size stays in the processor's cache between its
// 20 passes). The first rebuild reserves twice the text inside the timed
// loop; the three others write into memory a program would have touched
// already: reserved for the final size, reused across calls, grown by
// doubling.
#include <benchmark/benchmark.h>
#include <bigtext/bigtext.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMB = 1024 * 1024;
constexpr size_t kSpacing = 100;
const char kPattern[] = "WXYZ";
const char kReplacement[] = "12345678";

// Lower-case filler with the pattern at every 100th byte.
std::string MakeText(size_t size) {
  std::string text(size, ' ');
  uint32_t seed = 12345;
  for (char& c : text) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>('a' + (seed >> 16) % 26);
  }
  for (size_t at = 0; at + 4 <= size; at += kSpacing) memcpy(&text[at], kPattern, 4);
  return text;
}

// Pushes every earlier text out of the caches, so that each run starts
// cold whatever the text's size.
void EvictCaches() {
  static std::vector<char> scratch(128 * kMB);
  for (size_t i = 0; i < scratch.size(); i += 64) scratch[i] = static_cast<char>(scratch[i] + 1);
  benchmark::ClobberMemory();
}

// A buffer with room for the grown text.
std::vector<char> Room(const std::string& text) { return std::vector<char>(text.size() * 2 + 1); }

void BM_NReplace(benchmark::State& state) {
  const std::string text = MakeText(static_cast<size_t>(state.range(0)) * kMB);
  std::vector<char> buffer = Room(text);
  for (auto _ : state) {
    state.PauseTiming();
    memcpy(buffer.data(), text.c_str(), text.size() + 1);
    EvictCaches();
    state.ResumeTiming();
    benchmark::DoNotOptimize(_hstrNreplace(buffer.data(), kPattern, kReplacement, 0xFFFFFFFFu));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The rebuild of `text` appended to `result`.
void Rebuild(const std::string& text, std::string& result) {
  const std::string_view pattern = kPattern;
  size_t from = 0;
  for (size_t at; (at = text.find(pattern, from)) != std::string::npos; from = at + pattern.size()) {
    result.append(text, from, at - from);
    result.append(kReplacement);
  }
  result.append(text, from, std::string::npos);
}

// Where a rebuild writes: a string reserving twice the text, one reserving
// the final size, one reused from the previous call, one grown by doubling.
enum class Target { TwiceTheText, FinalSize, Reused, Doubling };

void RunRebuild(benchmark::State& state, Target room) {
  const std::string text = MakeText(static_cast<size_t>(state.range(0)) * kMB);
  std::string reused, sized;
  Rebuild(text, sized);
  const size_t finalSize = sized.size();
  if (room == Target::Reused) Rebuild(text, reused);  // the first call grows it, outside the timing
  for (auto _ : state) {
    state.PauseTiming();
    reused.clear();
    EvictCaches();
    state.ResumeTiming();
    std::string fresh;
    if (room == Target::TwiceTheText) fresh.reserve(text.size() * 2);
    if (room == Target::FinalSize) fresh.reserve(finalSize);
    std::string& result = room == Target::Reused ? reused : fresh;
    Rebuild(text, result);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_StdStringRebuild(benchmark::State& state) { RunRebuild(state, Target::TwiceTheText); }
void BM_RebuildFinalSize(benchmark::State& state) { RunRebuild(state, Target::FinalSize); }
void BM_RebuildReused(benchmark::State& state) { RunRebuild(state, Target::Reused); }
void BM_RebuildDoubling(benchmark::State& state) { RunRebuild(state, Target::Doubling); }

void BM_MultiReplace(benchmark::State& state) {
  const std::string text = MakeText(static_cast<size_t>(state.range(0)) * kMB);
  // The pattern and 19 texts that occur rarely or never, the replacements
  // of each never matching a later couple.
  std::vector<std::string> texts;
  std::vector<hstr_couple> list = {{kPattern, kReplacement}};
  for (int i = 0; i < 19; ++i) {
    texts.push_back(std::string("q") + static_cast<char>('A' + i) + "z");
  }
  for (int i = 0; i < 19; ++i) list.push_back({texts[i].c_str(), "#"});
  list.push_back({nullptr, nullptr});
  std::vector<char> buffer = Room(text);
  for (auto _ : state) {
    state.PauseTiming();
    memcpy(buffer.data(), text.c_str(), text.size() + 1);
    EvictCaches();
    state.ResumeTiming();
    benchmark::DoNotOptimize(_hstrmultireplace(buffer.data(), list.data(), 0xFFFFFFFFu));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_NReplace)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStringRebuild)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFinalSize)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildReused)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildDoubling)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiReplace)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
