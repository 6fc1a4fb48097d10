// Substring searches on a 64 MB text against the C library's memmem and
// strcasestr: needles of 4, 16 and 256 bytes, found near the end or absent.
#include <benchmark/benchmark.h>
#include <bigtext/bigtext.h>

#include <cstring>
#include <random>
#include <string>

namespace {

constexpr size_t kTextSize = size_t{64} << 20;
constexpr size_t kFromEnd = 4096;

// Lower-case letters and blanks; the needle's earlier occurrences are broken
// up so that the only one, when asked for, lies near the end.
struct Haystack {
  std::string text;
  std::string needle;
  const char* expected = nullptr;
};

const Haystack& Prepare(size_t needleLength, bool found) {
  static Haystack haystack;
  static size_t preparedLength = 0;
  static bool preparedFound = false;
  if (preparedLength == needleLength && preparedFound == found) return haystack;
  std::mt19937_64 random(needleLength);
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz ";
  haystack.text.resize(kTextSize);
  for (char& c : haystack.text) c = kAlphabet[random() % 27];
  haystack.needle = haystack.text.substr(kTextSize / 2, needleLength);
  char* text = haystack.text.data();
  for (char* at = text; (at = static_cast<char*>(memmem(at, kTextSize - (at - text), haystack.needle.data(),
                                                        needleLength))) != nullptr;) {
    at[needleLength / 2] = at[needleLength / 2] == ' ' ? 'q' : ' ';
  }
  haystack.expected = nullptr;
  if (found) {
    char* place = text + kTextSize - kFromEnd - needleLength;
    std::memcpy(place, haystack.needle.data(), needleLength);
    haystack.expected = place;
  }
  preparedLength = needleLength;
  preparedFound = found;
  return haystack;
}

std::string Upper(std::string s) {
  for (char& c : s) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  return s;
}

// Times `search` (text, text size, needle) on the prepared text; the
// case-insensitive searches get the needle upper-cased.
template <class Search>
void Run(benchmark::State& state, bool folded, Search search) {
  const Haystack& h = Prepare(state.range(0), state.range(1) != 0);
  const std::string needle = folded ? Upper(h.needle) : h.needle;
  for (auto _ : state) {
    const char* result = search(h.text.c_str(), h.text.size(), needle.c_str());
    benchmark::DoNotOptimize(result);
    if (result != h.expected) state.SkipWithError("wrong result");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextSize));
}

void BM_memmem(benchmark::State& state) {
  Run(state, false, [](const char* text, size_t size, const char* needle) {
    return static_cast<const char*>(memmem(text, size, needle, std::strlen(needle)));
  });
}

void BM_hstrstr(benchmark::State& state) {
  Run(state, false, [](const char* text, size_t, const char* needle) { return _hstrstr(text, needle); });
}

void BM_strcasestr(benchmark::State& state) {
  Run(state, true, [](const char* text, size_t, const char* needle) { return strcasestr(text, needle); });
}

void BM_hstristr(benchmark::State& state) {
  Run(state, true, [](const char* text, size_t, const char* needle) { return _hstristr(text, needle); });
}

// Needle length, then 1 for found near the end or 0 for absent; each search
// runs right after its reference on the same text.
void Cases(benchmark::internal::Benchmark* b) {
  b->ArgNames({"needle", "found"})->Unit(benchmark::kMillisecond);
}

}  // namespace

#define BIGTEXT_SEARCH_PAIR(needle, found)                       \
  BENCHMARK(BM_memmem)->Args({needle, found})->Apply(Cases);     \
  BENCHMARK(BM_hstrstr)->Args({needle, found})->Apply(Cases);    \
  BENCHMARK(BM_strcasestr)->Args({needle, found})->Apply(Cases); \
  BENCHMARK(BM_hstristr)->Args({needle, found})->Apply(Cases)

BIGTEXT_SEARCH_PAIR(4, 1);
BIGTEXT_SEARCH_PAIR(4, 0);
BIGTEXT_SEARCH_PAIR(16, 1);
BIGTEXT_SEARCH_PAIR(16, 0);
BIGTEXT_SEARCH_PAIR(256, 1);
BIGTEXT_SEARCH_PAIR(256, 0);
