// Two-way string matching: time linear in the text and the pattern whatever
// their contents. It works on views that read a text forward or backward,
// so that one algorithm finds both the first and the last occurrence.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace bigtext {

// Bytes read from `base` on (forward) or from `base` down (backward).
template <bool kBackward>
struct View {
  const char* base;
  char operator[](size_t i) const { return kBackward ? base[-static_cast<ptrdiff_t>(i)] : base[i]; }
};

// Where the pattern splits into a left and a right part for the search,
// the period the search shifts by, and whether the left part repeats
// within that period (so that matched bytes can be remembered).
struct Factorization {
  size_t split = 0;
  size_t period = 1;
  bool periodic = false;
};

namespace two_way {

constexpr size_t kNone = SIZE_MAX;

// Start of the maximal suffix of the pattern under the byte order (or the
// reversed order) and that suffix's period.
template <bool kBackward, class Fold>
size_t MaximalSuffix(View<kBackward> p, size_t m, Fold fold, bool reversed, size_t& period) {
  size_t suffix = kNone;  // one before the suffix start; wraps to 0 below
  size_t j = 0, k = 1;
  period = 1;
  while (j + k < m) {
    const unsigned char a = fold(p[j + k]);
    const unsigned char b = fold(p[suffix + k]);
    if (reversed ? a > b : a < b) {
      j += k;
      k = 1;
      period = j - suffix;
    } else if (a == b) {
      if (k != period) {
        ++k;
      } else {
        j += period;
        k = 1;
      }
    } else {
      suffix = j++;
      k = period = 1;
    }
  }
  return suffix + 1;
}

}  // namespace two_way

// The critical factorization of the m >= 1 bytes of `p`.
template <bool kBackward, class Fold>
Factorization Factorize(View<kBackward> p, size_t m, Fold fold) {
  size_t period = 1, reversedPeriod = 1;
  const size_t split = two_way::MaximalSuffix(p, m, fold, false, period);
  const size_t reversedSplit = two_way::MaximalSuffix(p, m, fold, true, reversedPeriod);
  Factorization f;
  if (split >= reversedSplit) {
    f.split = split;
    f.period = period;
  } else {
    f.split = reversedSplit;
    f.period = reversedPeriod;
  }
  f.periodic = f.split + f.period <= m;
  for (size_t i = 0; f.periodic && i < f.split; ++i) f.periodic = fold(p[i]) == fold(p[i + f.period]);
  if (!f.periodic) f.period = std::max(f.split, m - f.split) + 1;
  return f;
}

// Lowest index at which the m bytes of `p` occur among the n bytes of `t`,
// or SIZE_MAX.
template <bool kBackward, class Fold>
size_t TwoWayFind(View<kBackward> t, size_t n, View<kBackward> p, size_t m, const Factorization& f,
                  Fold fold) {
  if (m > n) return two_way::kNone;
  const size_t split = f.split;
  if (f.periodic) {
    size_t memory = 0;  // bytes known to match at the left of the window
    for (size_t j = 0; j <= n - m;) {
      size_t i = std::max(split, memory);
      while (i < m && fold(p[i]) == fold(t[i + j])) ++i;
      if (i < m) {
        j += i - split + 1;
        memory = 0;
        continue;
      }
      i = split;
      while (i > memory && fold(p[i - 1]) == fold(t[i - 1 + j])) --i;
      if (i <= memory) return j;
      j += f.period;
      memory = m - f.period;
    }
    return two_way::kNone;
  }
  for (size_t j = 0; j <= n - m;) {
    size_t i = split;
    while (i < m && fold(p[i]) == fold(t[i + j])) ++i;
    if (i < m) {
      j += i - split + 1;
      continue;
    }
    i = split;
    while (i > 0 && fold(p[i - 1]) == fold(t[i - 1 + j])) --i;
    if (i == 0) return j;
    j += f.period;
  }
  return two_way::kNone;
}

}  // namespace bigtext
