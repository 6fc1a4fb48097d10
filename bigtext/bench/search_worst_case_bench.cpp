// Every substring search form on 64 MB texts that filtered searches find
// hard, each right after its C library anchor on the same text: uniform
// letters, a 20-word vocabulary, this project's own sources, one repeated
// letter and a short period, searched for needles of 4 to 256 bytes that
// fail at their last byte or in their middle (so they occur nowhere).
// Anchors: memmem and strcasestr; for the searches from the end, the last
// of their forward finds (and the text measured first where the form
// takes a zero-ended text).
#include <benchmark/benchmark.h>
#include <bigtext/bigtext.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kTextSize = size_t{64} << 20;

enum Texts { kUniform, kVocabulary, kSources, kOneLetter, kShortPeriod, kTextKinds };
const char* const kTextNames[] = {"uniform", "vocabulary", "sources", "one_letter", "period3"};
enum Failure { kLastByte, kMiddle };

std::string Repeated(const std::string& unit) {
  std::string text;
  text.reserve(kTextSize);
  while (text.size() < kTextSize) text.append(unit, 0, std::min(unit.size(), kTextSize - text.size()));
  return text;
}

// The project's .cpp and .h files one after the other, zero bytes left out.
std::string Sources() {
  std::string all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(CORVANT_SOURCE_DIR)) {
    const std::string path = entry.path().string();
    if (path.find("/build") != std::string::npos || path.find("/.git") != std::string::npos) continue;
    if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
      continue;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    all += text.str();
  }
  all.erase(std::remove(all.begin(), all.end(), '\0'), all.end());
  return all;
}

std::string MakeText(int kind) {
  std::mt19937_64 random(7);
  switch (kind) {
    case kUniform: {
      static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz ";
      std::string text(kTextSize, ' ');
      for (char& c : text) c = kAlphabet[random() % 27];
      return text;
    }
    case kVocabulary: {
      static const char* const kWords[] = {"select", "from",   "where",  "table", "insert", "into",  "values",
                                           "update", "delete", "create", "index", "on",     "and",   "or",
                                           "not",    "null",   "order",  "by",    "group",  "having"};
      std::string text;
      text.reserve(kTextSize + 16);
      while (text.size() < kTextSize) (text += kWords[random() % 20]) += ' ';
      text.resize(kTextSize);
      return text;
    }
    case kSources:
      return Repeated(Sources());
    case kOneLetter:
      return std::string(kTextSize, 'a');
    default:
      return Repeated("abc");
  }
}

// A text, a needle that occurs nowhere in it, and where each search must
// land.
struct Case {
  int kind = -1, failure = -1;
  size_t length = 0;
  std::string text, needle, upperNeedle;
  const char* first = nullptr;        // what the forward exact searches return
  const char* firstFolded = nullptr;  // and the case-insensitive ones
  const char* last = nullptr;
  const char* lastFolded = nullptr;
};

char UpperByte(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string Upper(std::string s) {
  for (char& c : s) c = UpperByte(c);
  return s;
}

// The last of memmem's finds in the first `n` bytes of the text.
const char* MemmemLast(const Case& c, size_t n) {
  const char* last = nullptr;
  const char* end = c.text.data() + n;
  for (const char* at = c.text.data();
       (at = static_cast<const char*>(memmem(at, end - at, c.needle.data(), c.length))) != nullptr; ++at)
    last = at;
  return last;
}

// The last of strcasestr's finds.
const char* StrcasestrLast(const Case& c) {
  const char* last = nullptr;
  for (const char* at = c.text.c_str(); (at = strcasestr(at, c.upperNeedle.c_str())) != nullptr; ++at)
    last = at;
  return last;
}

// The needle: a piece from the middle of the text with one byte changed to
// another byte of the text (or 'b'); the text's occurrences of it, with
// or without regard to case, are broken up.
const Case& Prepare(int kind, size_t length, int failure) {
  static Case c;
  if (c.kind == kind && c.length == length && c.failure == failure) return c;
  if (c.kind != kind) c.text = MakeText(kind);
  c.kind = kind;
  c.length = length;
  c.failure = failure;
  const size_t from = kTextSize / 2;
  c.needle = c.text.substr(from, length);
  const size_t changed = failure == kLastByte ? length - 1 : length / 2;
  const char original = c.needle[changed];
  char other = UpperByte(original) == 'B' ? 'a' : 'b';
  for (size_t k = from; k < from + 4096; ++k)
    if (UpperByte(c.text[k]) != UpperByte(original)) {
      other = c.text[k];
      break;
    }
  c.needle[changed] = other;
  char* text = c.text.data();
  for (char* at = text;
       (at = static_cast<char*>(memmem(at, kTextSize - (at - text), c.needle.data(), length)));)
    at[changed] = original;
  const std::string upper = Upper(c.needle);
  for (char* at = text; (at = strcasestr(at, upper.c_str()));) at[changed] = original;
  c.upperNeedle = Upper(c.needle);
  c.first = static_cast<const char*>(memmem(c.text.data(), kTextSize, c.needle.data(), length));
  c.firstFolded = strcasestr(c.text.c_str(), c.upperNeedle.c_str());
  c.last = MemmemLast(c, kTextSize);
  c.lastFolded = StrcasestrLast(c);
  return c;
}

hmap_handle CaseMap() {
  static hmap_handle map = _hmapdefine("a-z=A-Z");
  return map;
}

// One search form: what it runs and which result it must give.
struct Form {
  const char* name;
  std::function<const char*(const Case&)> run;
  std::function<const char*(const Case&)> expected;
};

const char* First(const Case& c) { return c.first; }
const char* FirstFolded(const Case& c) { return c.firstFolded; }
const char* Last(const Case& c) { return c.last; }
const char* LastFolded(const Case& c) { return c.lastFolded; }

const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = {
      {"memmem",
       [](const Case& c) {
         return static_cast<const char*>(memmem(c.text.data(), kTextSize, c.needle.data(), c.length));
       },
       First},
      {"_hstrstr", [](const Case& c) { return _hstrstr(c.text.c_str(), c.needle.c_str()); }, First},
      {"_hlfcstrstr",
       [](const Case& c) { return _hlfcstrstr(c.needle[c.length / 2], c.text.c_str(), c.needle.c_str()); },
       First},
      {"_hstrfind",
       [](const Case& c) {
         return _hstrfind(c.text.data(), kTextSize, c.needle.data(), static_cast<int32_t>(c.length), 0);
       },
       First},
      {"_hstrstrcnt",
       [](const Case& c) {
         return _hstrstrcnt(c.text.c_str(), c.needle.c_str()) == 0 ? nullptr : c.text.data();
       },
       First},
      {"strlen_memmem_last", [](const Case& c) { return MemmemLast(c, strlen(c.text.c_str())); }, Last},
      {"memmem_last", [](const Case& c) { return MemmemLast(c, kTextSize); }, Last},
      {"_hstrrstr", [](const Case& c) { return _hstrrstr(c.text.c_str(), c.needle.c_str()); }, Last},
      {"_hstrrfind",
       [](const Case& c) {
         return _hstrrfind(c.text.data(), kTextSize, c.needle.data(), static_cast<int32_t>(c.length), 0);
       },
       Last},
      {"strcasestr", [](const Case& c) { return strcasestr(c.text.c_str(), c.upperNeedle.c_str()); },
       FirstFolded},
      {"_hstristr", [](const Case& c) { return _hstristr(c.text.c_str(), c.upperNeedle.c_str()); },
       FirstFolded},
      {"_hmapstristr",
       [](const Case& c) { return _hmapstristr(CaseMap(), c.text.c_str(), c.upperNeedle.c_str()); },
       FirstFolded},
      {"strcasestr_last", StrcasestrLast, LastFolded},
      {"_hstrristr", [](const Case& c) { return _hstrristr(c.text.c_str(), c.upperNeedle.c_str()); },
       LastFolded},
  };
  return forms;
}

void Run(benchmark::State& state, const Form& form, int kind, size_t length, int failure) {
  const Case& c = Prepare(kind, length, failure);
  for (auto _ : state) {
    const char* result = form.run(c);
    benchmark::DoNotOptimize(result);
    if (result != form.expected(c)) state.SkipWithError("wrong result");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextSize));
}

// Text, needle length, failure: each form of a case runs after its anchor.
const bool kRegistered = [] {
  for (int kind = 0; kind < kTextKinds; ++kind)
    for (const size_t length : {4, 16, 64, 256})
      for (const int failure : {kLastByte, kMiddle})
        for (const Form& form : Forms()) {
          const std::string name = std::string("Worst/") + kTextNames[kind] + "/" + std::to_string(length) +
                                   (failure == kLastByte ? "/last/" : "/middle/") + form.name;
          benchmark::RegisterBenchmark(name.c_str(), [&form, kind, length, failure](benchmark::State& s) {
            Run(s, form, kind, length, failure);
          })->Unit(benchmark::kMillisecond);
        }
  return true;
}();

}  // namespace
