// Substring search over folded bytes that stays linear in the text. A block
// filter tests 64 starts at a time for two of the pattern's rarest bytes
// and compares the pattern only where both are in place; when those
// comparisons come to cost more than a linear search would, the next
// stretch of text is searched two-way, then the filter takes over again.
// The first (or last) occurrence found is always the lowest (or highest).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "big_text_folds.h"
#include "big_text_two_way.h"

#define BIGTEXT_WIDE __attribute__((target("avx2,bmi")))

namespace bigtext {

// What a measuring forward search found: the lowest start (or NULL) and the
// length of the text, or a length above `limit` when the text is longer.
struct MeasuredFind {
  const char* found;
  uint64_t length;
};

// True when the processor runs the block filter.
inline bool HasWideFilter() {
  static const bool has =
      (__builtin_cpu_init(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi"));
  return has;
}

// How common a byte is in the texts searched (scripts, sources, prose);
// the filter tests the pattern bytes with the lowest weights.
unsigned ByteWeight(unsigned char c);

// Bit k set when the aligned block of 32 bytes at `at` holds a zero byte
// at k.
BIGTEXT_WIDE __attribute__((no_sanitize_address)) inline unsigned ZeroMask(const char* at) {
  const __m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256())));
}

// True when an aligned block of 32 bytes in [from, to) holds a zero byte.
BIGTEXT_WIDE __attribute__((no_sanitize_address)) inline bool HoldsZero(const char* from, const char* to) {
  __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(from));
  for (from += 32; from < to; from += 32)
    low = _mm256_min_epu8(low, _mm256_load_si256(reinterpret_cast<const __m256i*>(from)));
  return _mm256_movemask_epi8(_mm256_cmpeq_epi8(low, _mm256_setzero_si256())) != 0;
}

template <class Fold>
class PatternSearch {
 public:
  // `pattern` holds `length` >= 1 bytes and outlives the object.
  PatternSearch(const char* pattern, size_t length, Fold fold);

  size_t length() const { return m_; }
  const char* pattern() const { return pattern_; }
  // Lowest start of an occurrence lying wholly inside the n bytes of `text`.
  const char* First(const char* text, size_t n) const;
  // Highest such start.
  const char* Last(const char* text, size_t n) const;
  // Calls `onFound` (returning whether to go on) with each occurrence
  // lying wholly inside the n bytes of `text` that does not overlap the
  // one before, from the left.
  template <class OnFound>
  void ForEach(const char* text, size_t n, OnFound onFound) const;
  // Lowest start in the zero-ended `text`, measured in the same pass.
  MeasuredFind FirstMeasuring(const char* text, uint64_t limit) const;
  // ForEach over the zero-ended `text`, measured in the same pass; its length.
  template <class OnFound>
  size_t ForEachMeasuring(const char* text, OnFound onFound) const;

 private:
  static constexpr size_t kBlock = 32;            // bytes of one vector
  static constexpr size_t kStep = 64;             // starts the forward filter tests at once
  static constexpr size_t kBatch = 16;            // blocks of starts ScanBlocks tests at most
  static constexpr size_t kMeasureAhead = 1024;   // bytes measured at once
  static constexpr size_t kPrefetchAhead = 8192;  // how far ahead of the measure memory is asked for
  static constexpr int kSet = Fold::kProbeBytes;

  // One pattern position the filter tests and the bytes that fold to the
  // pattern's byte there (repeated to fill the set).
  struct Probe {
    size_t offset = 0;
    unsigned char bytes[kSet] = {};
  };
  // The probes as the filter compares them.
  struct WideProbes {
    __m256i bytes[2][kSet];
    size_t offset[2];
  };
  // Progress of one search: the next start to test (forward) or one past
  // it (backward), where the current stretch began, what its comparisons
  // cost, the probes in use and where the last comparison failed.
  struct Progress {
    Progress(size_t start, const Probe (&chosen)[2]) : next(start), stretch(start) {
      probes[0] = chosen[0];
      probes[1] = chosen[1];
    }
    size_t next;
    size_t stretch;
    uint64_t cost = 0;
    Probe probes[2];
    size_t mismatch = 0;
    int reprobes = 0;
  };

  bool MakeProbe(size_t offset, Probe& probe) const;
  void ChooseProbes();
  bool Reprobe(Progress& p) const;
  size_t Matched(const char* at) const;
  bool Matches(const char* at) const { return Matched(at) == m_; }
  bool OverBudget(const Progress& p, size_t scanned) const;
  size_t StretchLength() const;
  const char* TwoWayFirst(const char* text, size_t n) const;
  const char* TwoWayLast(const char* text, size_t n) const;

  BIGTEXT_WIDE static WideProbes Widen(const Probe (&probes)[2]);
  BIGTEXT_WIDE static unsigned ProbeMask(const WideProbes& probes, const char* at);
  BIGTEXT_WIDE const char* TestBlock(const char* text, Progress& p, const WideProbes& probes) const;
  template <class OnFound>
  BIGTEXT_WIDE bool ScanBlocks(const char* text, size_t base, size_t blocks, Progress& p,
                               const WideProbes& probes, OnFound& onFound) const;
  template <class OnFound>
  BIGTEXT_WIDE void FinishWide(const char* text, size_t n, Progress& p, WideProbes& probes,
                               OnFound& onFound) const;
  BIGTEXT_WIDE const char* Rebalance(const char* text, size_t n, Progress& p, WideProbes& probes) const;
  BIGTEXT_WIDE const char* AdvanceWide(const char* text, size_t n, Progress& p, bool complete) const;
  BIGTEXT_WIDE const char* LastWide(const char* text, size_t n) const;
  template <class OnFound>
  BIGTEXT_WIDE __attribute__((no_sanitize_address)) uint64_t MeasuringWide(const char* text, uint64_t limit,
                                                                           OnFound& onFound) const;

  const char* pattern_;
  size_t m_;
  Fold fold_;
  bool filtered_ = false;  // both probes could be chosen
  Probe probes_[2];
  Factorization forward_, backward_;
};

// The cost model of the filter: a candidate start costs kCandidateCost,
// and a compared byte 1 (folded) or 1/8 (exact, compared a word at a time);
// a stretch may spend kBaseBudget plus kBudgetPerByte per byte it scanned.
// Over budget, the filter first tests where the comparisons failed instead
// of its second probe (kMaxReprobes times per search), then gives a
// stretch to the two-way search.
namespace pattern_search {
constexpr uint64_t kCandidateCost = 8;
constexpr uint64_t kBaseBudget = 2048;
constexpr uint64_t kBudgetPerByte = 2;
constexpr size_t kMinStretch = 64 * 1024;
constexpr int kMaxReprobes = 2;
}  // namespace pattern_search

template <class Fold>
PatternSearch<Fold>::PatternSearch(const char* pattern, size_t length, Fold fold)
    : pattern_(pattern), m_(length), fold_(fold) {
  forward_ = Factorize(View<false>{pattern_}, m_, fold_);
  backward_ = Factorize(View<true>{pattern_ + m_ - 1}, m_, fold_);
  ChooseProbes();
}

// The two positions whose folded bytes are rarest: weighted by how common
// the bytes are and how often the value recurs in the pattern itself; the
// second differs in value from the first where the pattern allows.
template <class Fold>
void PatternSearch<Fold>::ChooseProbes() {
  uint32_t members[256] = {};
  uint64_t weight[256] = {};
  for (int c = 0; c < 256; ++c) {
    const unsigned char v = fold_(static_cast<char>(c));
    ++members[v];
    weight[v] += ByteWeight(static_cast<unsigned char>(c));
  }
  uint64_t recurs[256] = {};
  for (size_t k = 0; k < m_; ++k) ++recurs[fold_(pattern_[k])];
  const auto score = [&](size_t k) {
    const unsigned char v = fold_(pattern_[k]);
    return members[v] > static_cast<uint32_t>(kSet) ? UINT64_MAX : weight[v] * recurs[v];
  };
  size_t best = SIZE_MAX, second = SIZE_MAX;
  for (size_t k = 0; k < m_; ++k) {
    if (score(k) == UINT64_MAX) continue;
    if (best == SIZE_MAX || score(k) < score(best)) best = k;
  }
  if (best == SIZE_MAX) return;
  const unsigned char bestValue = fold_(pattern_[best]);
  for (size_t k = 0; k < m_; ++k) {
    if (k == best || score(k) == UINT64_MAX || fold_(pattern_[k]) == bestValue) continue;
    if (second == SIZE_MAX || score(k) < score(second)) second = k;
  }
  if (second == SIZE_MAX) second = best == 0 ? m_ - 1 : 0;
  if (score(second) == UINT64_MAX) return;
  filtered_ = MakeProbe(best, probes_[0]) && MakeProbe(second, probes_[1]);
}

// The probe at `offset`; false when too many bytes fold to its value.
template <class Fold>
bool PatternSearch<Fold>::MakeProbe(size_t offset, Probe& probe) const {
  probe.offset = offset;
  const unsigned char v = fold_(pattern_[offset]);
  int count = 0;
  for (int c = 0; c < 256; ++c) {
    if (fold_(static_cast<char>(c)) != v) continue;
    if (count == kSet) return false;
    probe.bytes[count++] = static_cast<unsigned char>(c);
  }
  for (; count < kSet; ++count) probe.bytes[count] = probe.bytes[0];
  return true;
}

// Tests the place of the last failed comparison instead of the second
// probe; false when that is no better.
template <class Fold>
bool PatternSearch<Fold>::Reprobe(Progress& p) const {
  if (p.reprobes == pattern_search::kMaxReprobes || p.mismatch >= m_) return false;
  if (p.mismatch == p.probes[0].offset || p.mismatch == p.probes[1].offset) return false;
  Probe probe;
  if (!MakeProbe(p.mismatch, probe)) return false;
  p.probes[1] = probe;
  ++p.reprobes;
  p.cost = 0;
  p.stretch = p.next;
  return true;
}

// Number of leading bytes at `at` that match the pattern.
template <class Fold>
inline __attribute__((always_inline)) size_t PatternSearch<Fold>::Matched(const char* at) const {
  size_t k = 0;
  if constexpr (std::is_same_v<Fold, SameBytes>) {
    if (m_ >= 4 && m_ <= 8) {  // the whole pattern in two words that may overlap
      uint32_t a0, b0, a1, b1;
      memcpy(&a0, at, 4);
      memcpy(&b0, pattern_, 4);
      memcpy(&a1, at + m_ - 4, 4);
      memcpy(&b1, pattern_ + m_ - 4, 4);
      if (((a0 ^ b0) | (a1 ^ b1)) == 0) return m_;
    }
    for (uint64_t a, b; k + 8 <= m_; k += 8) {
      memcpy(&a, at + k, 8);
      memcpy(&b, pattern_ + k, 8);
      if (a != b) break;
    }
    while (k < m_ && at[k] == pattern_[k]) ++k;
  } else {
    while (k < m_ && fold_(at[k]) == fold_(pattern_[k])) ++k;
  }
  return k;
}

template <class Fold>
bool PatternSearch<Fold>::OverBudget(const Progress& p, size_t scanned) const {
  using namespace pattern_search;
  return p.cost > kBaseBudget + m_ / 8 + kBudgetPerByte * scanned;
}

template <class Fold>
size_t PatternSearch<Fold>::StretchLength() const {
  return m_ > pattern_search::kMinStretch / 8 ? 8 * m_ : pattern_search::kMinStretch;
}

template <class Fold>
const char* PatternSearch<Fold>::TwoWayFirst(const char* text, size_t n) const {
  const size_t at = TwoWayFind(View<false>{text}, n, View<false>{pattern_}, m_, forward_, fold_);
  return at == two_way::kNone ? nullptr : text + at;
}

template <class Fold>
const char* PatternSearch<Fold>::TwoWayLast(const char* text, size_t n) const {
  if (n < m_) return nullptr;
  const size_t at =
      TwoWayFind(View<true>{text + n - 1}, n, View<true>{pattern_ + m_ - 1}, m_, backward_, fold_);
  return at == two_way::kNone ? nullptr : text + (n - at - m_);
}

template <class Fold>
const char* PatternSearch<Fold>::First(const char* text, size_t n) const {
  if (n < m_) return nullptr;
  if (!filtered_ || !HasWideFilter()) return TwoWayFirst(text, n);
  Progress p(0, probes_);
  return AdvanceWide(text, n, p, true);
}

template <class Fold>
const char* PatternSearch<Fold>::Last(const char* text, size_t n) const {
  if (n < m_) return nullptr;
  if (!filtered_ || !HasWideFilter()) return TwoWayLast(text, n);
  return LastWide(text, n);
}

template <class Fold>
template <class OnFound>
void PatternSearch<Fold>::ForEach(const char* text, size_t n, OnFound onFound) const {
  if (n < m_) return;
  if (filtered_ && HasWideFilter()) {
    Progress p(0, probes_);
    WideProbes probes = Widen(p.probes);
    return FinishWide(text, n, p, probes, onFound);
  }
  for (size_t next = 0; next + m_ <= n;) {
    const char* at = TwoWayFirst(text + next, n - next);
    if (!at || !onFound(at)) return;
    next = static_cast<size_t>(at - text) + m_;
  }
}

template <class Fold>
MeasuredFind PatternSearch<Fold>::FirstMeasuring(const char* text, uint64_t limit) const {
  const char* first = nullptr;
  const auto record = [&first](const char* at) {
    first = at;
    return false;
  };
  if (filtered_ && HasWideFilter()) {
    auto onFound = record;
    const uint64_t n = MeasuringWide(text, limit, onFound);
    return {first, n};
  }
  const size_t n = strlen(text);
  return {n > limit ? nullptr : First(text, n), n};
}

template <class Fold>
template <class OnFound>
size_t PatternSearch<Fold>::ForEachMeasuring(const char* text, OnFound onFound) const {
  if (filtered_ && HasWideFilter()) return MeasuringWide(text, UINT64_MAX, onFound);
  const size_t n = strlen(text);
  ForEach(text, n, onFound);
  return n;
}

template <class Fold>
BIGTEXT_WIDE inline typename PatternSearch<Fold>::WideProbes PatternSearch<Fold>::Widen(
    const Probe (&probes)[2]) {
  WideProbes wide;
  for (int p = 0; p < 2; ++p) {
    wide.offset[p] = probes[p].offset;
    for (int k = 0; k < kSet; ++k) wide.bytes[p][k] = _mm256_set1_epi8(static_cast<char>(probes[p].bytes[k]));
  }
  return wide;
}

// Bit k set when start `at`+k has both probe bytes in place.
template <class Fold>
BIGTEXT_WIDE inline unsigned PatternSearch<Fold>::ProbeMask(const WideProbes& probes, const char* at) {
  __m256i both = _mm256_set1_epi8(-1);
  for (int p = 0; p < 2; ++p) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + probes.offset[p]));
    __m256i any = _mm256_cmpeq_epi8(bytes, probes.bytes[p][0]);
    for (int k = 1; k < kSet; ++k) any = _mm256_or_si256(any, _mm256_cmpeq_epi8(bytes, probes.bytes[p][k]));
    both = _mm256_and_si256(both, any);
  }
  return static_cast<unsigned>(_mm256_movemask_epi8(both));
}

// Tests the kStep starts from p.next on and moves past them.
template <class Fold>
BIGTEXT_WIDE inline const char* PatternSearch<Fold>::TestBlock(const char* text, Progress& p,
                                                               const WideProbes& probes) const {
  const uint64_t byteCost = Fold::kProbeBytes == 1 ? 8 : 1;
  uint64_t mask = ProbeMask(probes, text + p.next) | uint64_t{ProbeMask(probes, text + p.next + kBlock)}
                                                         << 32;
  for (; mask != 0; mask &= mask - 1) {
    const size_t start = p.next + static_cast<size_t>(__builtin_ctzll(mask));
    const size_t matched = Matched(text + start);
    if (matched == m_) return text + start;
    p.cost += pattern_search::kCandidateCost + matched / byteCost;
    p.mismatch = matched;
  }
  p.next += kStep;
  return nullptr;
}

// Tests the starts from p.next on among those of `blocks` (at most kBatch)
// blocks of kStep from `base` on and reports each occurrence that does not
// overlap the one before; false once `onFound` stops the walk. p.next then
// follows the last occurrence reported or the blocks, or lies after the
// candidate whose failed comparison passed the budget.
template <class Fold>
template <class OnFound>
BIGTEXT_WIDE inline bool PatternSearch<Fold>::ScanBlocks(const char* text, size_t base, size_t blocks,
                                                         Progress& p, const WideProbes& probes,
                                                         OnFound& onFound) const {
  const uint64_t byteCost = Fold::kProbeBytes == 1 ? 8 : 1;
  const size_t end = base + blocks * kStep;
  size_t next = p.next;  // the first start an occurrence may take
  for (; base < end; base += kStep) {
    uint64_t mask = ProbeMask(probes, text + base) | uint64_t{ProbeMask(probes, text + base + kBlock)} << 32;
    for (; mask != 0; mask = _blsr_u64(mask)) {
      const size_t start = base + _tzcnt_u64(mask);
      if (start < next) continue;
      const size_t matched = Matched(text + start);
      if (matched == m_) {
        next = start + m_;
        if (!onFound(text + start)) return p.next = next, false;
        continue;
      }
      p.cost += pattern_search::kCandidateCost + matched / byteCost;
      p.mismatch = matched;
      if (OverBudget(p, start - p.stretch)) return p.next = std::max(next, start + 1), true;
    }
  }
  p.next = std::max(next, end);
  return true;
}

// Reports the occurrences from p.next on among the n known bytes, in
// batches of blocks; the last starts in one block that ends with the last
// start, which the tests of the block before may overlap.
template <class Fold>
template <class OnFound>
BIGTEXT_WIDE void PatternSearch<Fold>::FinishWide(const char* text, size_t n, Progress& p, WideProbes& probes,
                                                  OnFound& onFound) const {
  if (n < m_ + kStep - 1) {  // less than one block of starts
    while (const char* at = AdvanceWide(text, n, p, true)) {
      if (!onFound(at)) return;
      p.next = static_cast<size_t>(at - text) + m_;
    }
    return;
  }
  const size_t starts = n - m_ + 1;
  while (p.next < starts) {
    const bool whole = p.next + kStep <= starts;
    const size_t base = whole ? p.next : starts - kStep;
    if (!ScanBlocks(text, base, whole ? std::min(kBatch, (starts - p.next) / kStep) : 1, p, probes, onFound))
      return;
    if (const char* found = Rebalance(text, n, p, probes)) {
      if (!onFound(found)) return;
      p.next = static_cast<size_t>(found - text) + m_;
    }
  }
}

// Over budget, changes the probe or searches the next stretch of the n
// known bytes two-way.
template <class Fold>
BIGTEXT_WIDE inline const char* PatternSearch<Fold>::Rebalance(const char* text, size_t n, Progress& p,
                                                               WideProbes& probes) const {
  if (!OverBudget(p, p.next - p.stretch)) return nullptr;
  if (Reprobe(p)) {
    probes = Widen(p.probes);
    return nullptr;
  }
  if (p.next + m_ > n) return nullptr;
  const size_t end = p.next + StretchLength() + m_ - 1 < n ? p.next + StretchLength() + m_ - 1 : n;
  if (const char* found = TwoWayFirst(text + p.next, end - p.next)) return found;
  p.next = p.stretch = end - m_ + 1;
  p.cost = 0;
  return nullptr;
}

// Tests the starts from p.next on among the n known bytes: those of whole
// blocks, and with `complete` the rest too. NULL when none matched; p.next
// is then the first start not yet tested.
template <class Fold>
BIGTEXT_WIDE const char* PatternSearch<Fold>::AdvanceWide(const char* text, size_t n, Progress& p,
                                                          bool complete) const {
  WideProbes probes = Widen(p.probes);
  while (p.next + kStep + m_ - 1 <= n) {
    if (const char* found = TestBlock(text, p, probes)) return found;
    if (const char* found = Rebalance(text, n, p, probes)) return found;
  }
  if (!complete || p.next + m_ > n) return nullptr;
  if (m_ > 64) return TwoWayFirst(text + p.next, n - p.next);
  for (; p.next + m_ <= n; ++p.next)
    if (Matches(text + p.next)) return text + p.next;
  return nullptr;
}

// The same from the end: blocks of 32 starts below p.next, the highest
// candidate of each first.
template <class Fold>
BIGTEXT_WIDE const char* PatternSearch<Fold>::LastWide(const char* text, size_t n) const {
  using namespace pattern_search;
  const uint64_t byteCost = Fold::kProbeBytes == 1 ? 8 : 1;
  Progress p(n - m_ + 1, probes_);
  WideProbes probes = Widen(p.probes);
  while (p.next >= kBlock) {
    const size_t base = p.next - kBlock;
    for (unsigned mask = ProbeMask(probes, text + base); mask != 0;) {
      const unsigned bit = 31u - static_cast<unsigned>(__builtin_clz(mask));
      const size_t matched = Matched(text + base + bit);
      if (matched == m_) return text + base + bit;
      p.cost += kCandidateCost + matched / byteCost;
      p.mismatch = matched;
      mask &= ~(1u << bit);
    }
    p.next = base;
    if (!OverBudget(p, p.stretch - p.next)) continue;
    if (Reprobe(p)) {
      probes = Widen(p.probes);
      continue;
    }
    if (p.next > 0) {
      const size_t low = p.next > StretchLength() ? p.next - StretchLength() : 0;
      if (const char* found = TwoWayLast(text + low, p.next - 1 + m_ - low)) return found;
      p.next = p.stretch = low;
      p.cost = 0;
    }
  }
  if (p.next == 0) return nullptr;
  if (m_ > 64) return TwoWayLast(text, p.next - 1 + m_);
  while (p.next-- > 0)
    if (Matches(text + p.next)) return text + p.next;
  return nullptr;
}

// Measures the text a few aligned blocks ahead of the starts tested, so that
// no load leaves the text's pages and the measure costs no second pass
// over memory; returns the length, or one above `limit` when the text is
// longer. The aligned loads may read the bytes around the text that share
// its blocks, which the address checker would report, hence its exemption.
// On a long text the memory a few kilobytes ahead is asked for early; a
// prefetch past the text's pages is dropped, never a fault.
template <class Fold>
template <class OnFound>
BIGTEXT_WIDE uint64_t PatternSearch<Fold>::MeasuringWide(const char* text, uint64_t limit,
                                                         OnFound& onFound) const {
  const uintptr_t misalign = reinterpret_cast<uintptr_t>(text) & (kBlock - 1);
  const char* block = text - misalign;
  unsigned ends = ZeroMask(block) & (0xFFFFFFFFu << misalign);
  size_t known = kBlock - misalign;  // bytes known to hold no terminator
  Progress p(0, probes_);
  WideProbes probes = Widen(p.probes);
  for (;;) {
    if (p.next + kStep + m_ - 1 > known) {
      if (ends != 0) {
        const size_t n = static_cast<size_t>(block - text) + static_cast<size_t>(__builtin_ctz(ends));
        FinishWide(text, n, p, probes, onFound);
        return n;
      }
      if (known > limit) break;  // longer than the limit
      // Up to the next boundary of kMeasureAhead bytes, within one page.
      const char* from = block + kBlock;
      const char* to = from + (kMeasureAhead - (reinterpret_cast<uintptr_t>(from) & (kMeasureAhead - 1)));
      if (known >= kPrefetchAhead) {  // a long text: its next kilobyte is asked for well ahead
        for (const char* ahead = to + kPrefetchAhead; ahead < to + kPrefetchAhead + kMeasureAhead;
             ahead += 64)
          _mm_prefetch(ahead, _MM_HINT_T0);
      }
      if (!HoldsZero(from, to)) {
        known += static_cast<size_t>(to - from);
        block = to - kBlock;
        continue;
      }
      while (ends == 0) {
        block += kBlock;
        ends = ZeroMask(block);
        if (ends == 0) known += kBlock;
      }
      continue;
    }
    const size_t blocks = std::min(kBatch, (known - (m_ - 1) - p.next) / kStep);
    if (!ScanBlocks(text, p.next, blocks, p, probes, onFound)) break;
    const char* found = Rebalance(text, known, p, probes);
    if (found == nullptr) continue;
    if (!onFound(found)) break;
    p.next = static_cast<size_t>(found - text) + m_;
  }
  // Stopped before the end, or the text is longer than the limit: measure the rest.
  if (ends != 0) return static_cast<uint64_t>(block - text) + static_cast<uint64_t>(__builtin_ctz(ends));
  const uint64_t measured = static_cast<uint64_t>(block + kBlock - text);
  return measured + strlen(block + kBlock);
}

}  // namespace bigtext
