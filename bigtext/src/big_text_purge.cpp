// _hstrpurge: a copy of a separated list without the items that another
// list names, in two working blocks of global memory kept between calls.
#include <bigtext/case_compare_copy.h>
#include <bigtext/replace.h>
#include <win/kernel.h>

#include <cstring>

#include "big_text_finder.h"
#include "big_text_frame.h"
#include "big_text_replace_engine.h"

namespace {

constexpr size_t kFirstPatternSize = 128;

// One locked block of movable, zero-filled global memory.
struct Block {
  HGLOBAL handle = nullptr;
  char* data = nullptr;
  size_t size = 0;
};

Block g_result;
Block g_pattern;
char g_emptyText[1] = {0};

// Unlocks and frees the block; false when either step failed.
bool Release(Block& block) {
  if (!block.handle) return true;
  bool released = true;
  SetLastError(NO_ERROR);
  if (GlobalUnlock(block.handle) || GetLastError() != NO_ERROR) released = false;
  if (GlobalFree(block.handle) != nullptr) released = false;
  block = Block{};
  return released;
}

// Replaces the block by one of `size` bytes; false with message 110 or 111.
bool Renew(Block& block, size_t size) {
  if (!Release(block)) {
    BIGTEXT_WARN(110);
    return false;
  }
  HGLOBAL handle = GlobalAlloc(GHND, size);
  char* data = handle ? static_cast<char*>(GlobalLock(handle)) : nullptr;
  if (!data) {
    if (handle) GlobalFree(handle);
    BIGTEXT_WARN(111);
    return false;
  }
  block = Block{handle, data, size};
  return true;
}

// The copy being purged, with its length kept up to date.
class Copy {
 public:
  Copy(char* text, const char* separator)
      : text_(text), length_(strlen(text)), sep_(separator), sepLength_(strlen(separator)) {}

  size_t length() const { return length_; }

  // Removes every separator at the front and at the back.
  void TrimSeparators() {
    size_t front = 0;
    while (length_ - front >= sepLength_ && memcmp(text_ + front, sep_, sepLength_) == 0) front += sepLength_;
    Remove(0, front);
    while (length_ >= sepLength_ && memcmp(text_ + length_ - sepLength_, sep_, sepLength_) == 0)
      Cut(length_ - sepLength_);
  }

  // The word (compared without case) at the front, followed by a separator
  // or the end: removed with the separators after it.
  bool RemoveHead(const char* word, size_t wordLength) {
    if (length_ < wordLength || _hstrnicmp(text_, word, static_cast<uint32_t>(wordLength)) != 0) return false;
    const char* after = text_ + wordLength;
    if (*after && strncmp(after, sep_, sepLength_) != 0) return false;
    Remove(0, wordLength);
    size_t front = 0;
    while (length_ - front >= sepLength_ && memcmp(text_ + front, sep_, sepLength_) == 0) front += sepLength_;
    Remove(0, front);
    return true;
  }

  // A separator and the word (compared without case) at the back: cut with
  // the separators before them.
  bool RemoveTail(const char* word, size_t wordLength) {
    const size_t itemLength = sepLength_ + wordLength;
    if (length_ < itemLength) return false;
    const char* at = text_ + length_ - itemLength;
    if (memcmp(at, sep_, sepLength_) != 0 ||
        _hstrnicmp(at + sepLength_, word, static_cast<uint32_t>(wordLength)))
      return false;
    Cut(length_ - itemLength);
    while (length_ >= sepLength_ && memcmp(text_ + length_ - sepLength_, sep_, sepLength_) == 0)
      Cut(length_ - sepLength_);
    return true;
  }

  // Items in the middle: the word followed by a separator (the pattern) and
  // preceded by one, looked for after the first separator's length; the
  // first one forwards, or every one from the back with `all`.
  bool RemoveMiddle(const bigtext::Finder& pattern, bool all) {
    bool removed = false;
    const char* const from = text_ + sepLength_;
    if (!all) {
      for (const char* at = pattern.Find(from, text_ + length_); at;
           at = pattern.Find(at + 1, text_ + length_)) {
        if (PrecededBySeparator(at)) {
          Remove(static_cast<size_t>(at - text_), pattern.length());
          return true;
        }
      }
      return false;
    }
    const char* limit = text_ + length_;
    while (const char* at = pattern.FindLast(from, limit)) {
      if (PrecededBySeparator(at)) {
        Remove(static_cast<size_t>(at - text_), pattern.length());
        removed = true;
      }
      limit = at;
    }
    return removed;
  }

 private:
  bool PrecededBySeparator(const char* at) const {
    return static_cast<size_t>(at - text_) >= sepLength_ && memcmp(at - sepLength_, sep_, sepLength_) == 0;
  }
  void Remove(size_t at, size_t count) {
    if (count == 0) return;
    memmove(text_ + at, text_ + at + count, length_ - at - count + 1);
    length_ -= count;
  }
  void Cut(size_t newLength) {
    length_ = newLength;
    text_[length_] = 0;
  }

  char* text_;
  size_t length_;
  const char* sep_;
  size_t sepLength_;
};

// Purges the items that one word names: at the head, in the middle, at the
// tail; with `all` every such item, until a whole pass removes nothing.
void PurgeWord(Copy& copy, const char* word, size_t wordLength, size_t sepLength, bool all) {
  const bigtext::Finder pattern(g_pattern.data, wordLength + sepLength, false);
  bool headActive = true;  // with `all`, a failed head test is not tried again
  for (;;) {
    copy.TrimSeparators();
    bool removed = false;
    if (headActive) {
      while (copy.RemoveHead(word, wordLength)) {
        removed = true;
        if (!all) break;
      }
      if (all) headActive = false;
    }
    if ((all || !removed) && copy.length() >= wordLength + sepLength)
      removed = copy.RemoveMiddle(pattern, all) || removed;
    if ((all || !removed) && copy.length() >= wordLength + sepLength) {
      while (copy.RemoveTail(word, wordLength)) {
        removed = true;
        if (!all) break;
      }
    }
    if (!all || !removed) return;
  }
}

}  // namespace

namespace bigtext {

void ReleaseModuleBuffers() { _hstrpurge(nullptr, nullptr, nullptr, 0); }

}  // namespace bigtext

extern "C" {

char* _hstrpurge(const char* list, const char* words, const char* separator, int all) {
  if (!list && !words && !separator) {
    if (!Release(g_result)) BIGTEXT_WARN(110);
    if (!Release(g_pattern)) BIGTEXT_WARN(110);
    return nullptr;
  }
  if (!list) return nullptr;
  if (!*list) return g_emptyText;
  const size_t listLength = strlen(list);
  if (!g_result.data || g_result.size - 1 < listLength) {
    if (!Renew(g_result, listLength + 1)) return nullptr;
  }
  if (!g_pattern.data && !Renew(g_pattern, kFirstPatternSize)) return nullptr;
  memcpy(g_result.data, list, listLength + 1);
  if (!words || !*words) return g_result.data;

  if (!separator || !*separator) {
    if (all)
      _hstrNreplace(g_result.data, words, "", bigtext::kNoLimit);
    else
      _hstr1replace(g_result.data, words, "", bigtext::kNoLimit);
    return g_result.data;
  }

  const size_t sepLength = strlen(separator);
  Copy copy(g_result.data, separator);
  for (const char* word = words; *word;) {
    const char* next = strstr(word, separator);
    const size_t wordLength = next ? static_cast<size_t>(next - word) : strlen(word);
    if (wordLength > 0 && wordLength <= copy.length()) {
      // The word and a separator make the pattern of the middle search.
      if (wordLength + sepLength + 1 > g_pattern.size && !Renew(g_pattern, wordLength + sepLength + 1))
        return nullptr;
      memcpy(g_pattern.data, word, wordLength);
      memcpy(g_pattern.data + wordLength, separator, sepLength + 1);
      PurgeWord(copy, word, wordLength, sepLength, all != 0);
    }
    if (!next) break;
    word = next + sepLength;
  }
  return g_result.data;
}

}  // extern "C"
