// The replacement loop: one pass for texts that keep or lose length; for
// texts that grow, a counting pass, the text moved to the end of its final
// extent and a pass that writes the result from the front.
#include "big_text_replace_engine.h"

#include <immintrin.h>

#include <cstdlib>
#include <cstring>

namespace bigtext {

WordTable::WordTable(const char* delimiters) {
  memset(isWordChar, 1, sizeof isWordChar);
  isWordChar[0] = 0;
  for (const char* d = delimiters; *d; ++d) isWordChar[static_cast<unsigned char>(*d)] = 0;
}

namespace {

constexpr int kStringStart = -1;
// How far below the stretch being moved the backward pass asks for memory.
constexpr size_t kPrefetchBack = 8192;

// Places of the occurrences found by the counting pass of a growing run,
// so that the writing pass need not search again, and their count. Each
// run keeps its own; when they cannot be kept (no memory, or a text beyond
// 4 GB) the writing pass searches again.
class PlaceList {
 public:
  PlaceList() = default;
  PlaceList(const PlaceList&) = delete;
  PlaceList& operator=(const PlaceList&) = delete;
  ~PlaceList() { free(places_); }

  // Keeps `place`, or only counts it once places could not be kept. The
  // places of a text beyond 4 GB are kept cut to 32 bits, and `Usable`
  // then refuses them.
  void Add(size_t place) {
    if (count_ < capacity_ || (usable_ && Grow())) places_[count_] = static_cast<uint32_t>(place);
    ++count_;
  }
  size_t size() const { return count_; }
  // Whether every place of the text of `length` bytes was kept.
  bool Usable(size_t length) const { return usable_ && length <= UINT32_MAX; }
  size_t operator[](size_t i) const { return places_[i]; }

 private:
  __attribute__((noinline)) bool Grow() {
    const size_t capacity = capacity_ ? capacity_ * 2 : 1024;
    void* grown = realloc(places_, capacity * sizeof(uint32_t));
    if (!grown) return usable_ = false;
    places_ = static_cast<uint32_t*>(grown);
    capacity_ = capacity;
    return true;
  }

  uint32_t* places_ = nullptr;
  size_t count_ = 0, capacity_ = 0;
  bool usable_ = true;
};

// Whether an occurrence at `at` stands as a whole word, `before` being the
// character in front of it in the text as edited so far.
bool CountsAsWord(const WordTable* words, int before, const char* at, size_t length) {
  if (!words) return true;
  if (before != kStringStart && words->isWordChar[static_cast<unsigned char>(before)]) return false;
  return !words->isWordChar[static_cast<unsigned char>(at[length])];
}

// The walk over the occurrences that count, in text order. `text` is the
// unedited text and `end` its terminator; `written` tells the character
// that precedes an occurrence starting right where the previous edit ended.
// A NULL `end` is measured during the walk.
template <typename OnOccurrence>
void WalkOccurrences(const char* text, const char*& end, const Finder& finder, const WordTable* words,
                     size_t maxCount, int (*lastWritten)(void*), void* context, OnOccurrence onOccurrence) {
  if (maxCount == 0) return;
  const size_t m = finder.length();
  const auto walk = [&](auto onFound) {
    if (end == nullptr) {
      end = finder.ForEachMeasuring(text, onFound);
    } else {
      finder.ForEach(text, end, onFound);
    }
  };
  if (!words && maxCount == kEveryOccurrence) return walk(onOccurrence);
  if (!words) {
    size_t left = maxCount;
    walk([&](const char* at) { return onOccurrence(at) && --left > 0; });
    return;
  }
  const char* editedUpTo = text;  // end of the last replaced occurrence
  size_t count = 0;
  walk([&](const char* at) {
    if (count == maxCount) return false;
    const int before = at == editedUpTo ? lastWritten(context) : at[-1];
    if (!CountsAsWord(words, at == text ? kStringStart : before, at, m)) return true;
    if (!onOccurrence(at)) return false;
    editedUpTo = at + m;
    return ++count < maxCount;
  });
}

struct Writer {
  char* start;
  char* out;
  static int Last(void* self) {
    auto* w = static_cast<Writer*>(self);
    return w->out == w->start ? kStringStart : w->out[-1];
  }
};

struct Simulation {
  const char* replacement;
  size_t replacementLength;
  bool replacedAny = false;
  static int Last(void* self) {
    auto* s = static_cast<Simulation*>(self);
    return s->replacementLength ? s->replacement[s->replacementLength - 1] : kStringStart;
  }
};

// Moves `count` bytes (one to two words) from `from` to `to`, either way:
// two words that may overlap, both loaded before either is stored.
template <typename Word>
inline void MoveTwoWords(char* to, const char* from, size_t count) {
  Word first, last;
  memcpy(&first, from, sizeof(Word));
  memcpy(&last, from + count - sizeof(Word), sizeof(Word));
  memcpy(to + count - sizeof(Word), &last, sizeof(Word));
  memcpy(to, &first, sizeof(Word));
}

// Moves fewer than 16 bytes either way.
inline void MoveShort(char* to, const char* from, size_t count) {
  if (count >= 8) return MoveTwoWords<uint64_t>(to, from, count);
  if (count >= 4) return MoveTwoWords<uint32_t>(to, from, count);
  if (count >= 2) return MoveTwoWords<uint16_t>(to, from, count);
  if (count == 1) *to = *from;
}

// A 16-byte piece of a stretch being moved.
struct Piece {
  uint64_t low, high;
  static Piece Load(const char* from) {
    Piece p;
    memcpy(&p.low, from, 8);
    memcpy(&p.high, from + 8, 8);
    return p;
  }
  void Store(char* to) const {
    memcpy(to, &low, 8);
    memcpy(to + 8, &high, 8);
  }
};

// Moves `count` bytes from `from` up to `to` (above it), the short moves
// without a library call: pieces from the end, each loaded before the
// stores over it, the first piece loaded first and stored last.
inline void MoveUp(char* to, const char* from, size_t count) {
  if (count > 256) {
    memmove(to, from, count);
    return;
  }
  if (count < 16) return MoveShort(to, from, count);
  const Piece first = Piece::Load(from);
  for (size_t k = count; k > 16; k -= 16) Piece::Load(from + k - 16).Store(to + k - 16);
  first.Store(to);
}

// MoveUp in 32-byte pieces.
BIGTEXT_WIDE inline void MoveUpWide(char* to, const char* from, size_t count) {
  if (count > 512) {
    memmove(to, from, count);
    return;
  }
  if (count < 32) {
    if (count < 16) return MoveShort(to, from, count);
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + count - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 16), last);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), first);
    return;
  }
  const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  for (size_t k = count; k > 32; k -= 32)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k - 32),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + k - 32)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), first);
}

// Writes a grown text from the back, each stretch moved once to its final
// place by `move`: the `count` occurrences at `places` of the text ending at
// `end` become `replacement`, longer than the pattern's `m` bytes.
template <void (*move)(char*, const char*, size_t)>
inline __attribute__((always_inline)) void MoveStretchesUp(char* string, const char* end,
                                                           const PlaceList& places, size_t count, size_t m,
                                                           const char* replacement,
                                                           size_t replacementLength) {
  const size_t growth = replacementLength - m;
  const char* stretchEnd = end + 1;  // the terminator moves too
  const char* asked = stretchEnd;    // lowest line asked for ahead of the moves
  for (size_t i = count; i-- > 0;) {
    const char* occurrence = string + places[i];
    for (const char* want = occurrence > string + kPrefetchBack ? occurrence - kPrefetchBack : string;
         asked > want; asked -= 64)
      __builtin_prefetch(asked - 64, 0);
    char* target = string + places[i] + i * growth;
    move(target + replacementLength, occurrence + m, static_cast<size_t>(stretchEnd - (occurrence + m)));
    move(target, replacement, replacementLength);
    stretchEnd = occurrence;
  }
}

BIGTEXT_WIDE void GrowFromTheBackWide(char* string, const char* end, const PlaceList& places, size_t count,
                                      size_t m, const char* replacement, size_t replacementLength) {
  MoveStretchesUp<MoveUpWide>(string, end, places, count, m, replacement, replacementLength);
}

void GrowFromTheBack(char* string, const char* end, const PlaceList& places, size_t count, size_t m,
                     const char* replacement, size_t replacementLength) {
  if (HasWideFilter())
    return GrowFromTheBackWide(string, end, places, count, m, replacement, replacementLength);
  MoveStretchesUp<MoveUp>(string, end, places, count, m, replacement, replacementLength);
}

// Moves `count` bytes from `from` down to `to` (below it), as MoveUp does
// in the other direction.
inline void MoveDown(char* to, const char* from, size_t count) {
  if (count > 256) {
    memmove(to, from, count);
    return;
  }
  if (count < 16) return MoveShort(to, from, count);
  const Piece last = Piece::Load(from + count - 16);
  for (size_t k = 0; k + 16 < count; k += 16) Piece::Load(from + k).Store(to + k);
  last.Store(to + count - 16);
}

// Copies [from, to) down to the writer and the replacement after it.
void Emit(Writer& w, const char* from, const char* to, const char* replacement, size_t replacementLength) {
  const size_t kept = static_cast<size_t>(to - from);
  if (w.out != from) MoveDown(w.out, from, kept);
  w.out += kept;
  MoveDown(w.out, replacement, replacementLength);
  w.out += replacementLength;
}

}  // namespace

char* ReplaceOccurrences(char* string, size_t& length, const Finder& finder, const char* replacement,
                         size_t replacementLength, uint32_t maxLen, size_t maxCount, const WordTable* words) {
  const size_t m = finder.length();
  if (length == kUnknownLength && maxLen != kNoLimit && replacementLength > m) length = strlen(string);
  const char* end = length == kUnknownLength ? nullptr : string + length;
  if (replacementLength <= m) {
    Writer w{string, string};
    const char* copyFrom = string;
    WalkOccurrences(string, end, finder, words, maxCount, &Writer::Last, &w, [&](const char* at) {
      Emit(w, copyFrom, at, replacement, replacementLength);
      copyFrom = at + m;
      return true;
    });
    const size_t rest = static_cast<size_t>(end - copyFrom);
    if (w.out != copyFrom) {
      memmove(w.out, copyFrom, rest + 1);
      memset(w.out + rest + 1, 0, static_cast<size_t>(copyFrom - w.out));
    }
    length = static_cast<size_t>(w.out - string) + rest;
    return string;
  }

  // Growing: how many replacements fit the limit, and whether all of them do.
  const size_t growth = replacementLength - m;
  size_t allowed = maxCount;
  if (maxLen != kNoLimit) {
    const size_t room = maxLen >= length ? (maxLen - length) / growth : 0;
    if (room < allowed) allowed = room;
  }
  Simulation simulation{replacement, replacementLength};
  PlaceList places;
  bool refused = false;
  WalkOccurrences(string, end, finder, words, maxCount, &Simulation::Last, &simulation, [&](const char* at) {
    if (places.size() == allowed) {
      refused = true;
      return false;
    }
    places.Add(static_cast<size_t>(at - string));
    return true;
  });
  length = static_cast<size_t>(end - string);
  const size_t count = places.size();
  if (count == 0) return refused ? nullptr : string;
  const size_t oldLength = length;
  length += count * growth;
  if (places.Usable(oldLength)) {
    GrowFromTheBack(string, end, places, count, m, replacement, replacementLength);
    return refused ? nullptr : string;
  }
  // The places could not be kept: the text moves to the end of its final
  // extent and is written again from the front, searching a second time.
  {
    const size_t gap = count * growth;
    memmove(string + gap, string, oldLength + 1);
    const char* text = string + gap;
    Writer w{string, string};
    const char* copyFrom = text;
    size_t done = 0;
    const char* textEnd = text + oldLength;
    WalkOccurrences(text, textEnd, finder, words, count, &Writer::Last, &w, [&](const char* at) {
      Emit(w, copyFrom, at, replacement, replacementLength);
      copyFrom = at + m;
      return ++done < count;
    });
    // The rest already lies at its final place.
  }
  return refused ? nullptr : string;
}

}  // namespace bigtext
