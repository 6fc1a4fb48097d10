// In-place edits of a text inside its buffer: reverse, shift, insertion and
// the exchange of two areas.
#include <bigtext/big_text_search.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>

#include "big_text_frame.h"

namespace bigtext {
namespace {

constexpr uint64_t kLengthLimit = 2147483647u;

// Warnings of this file's refusals that the library's table lacks: they are
// added to the module's strings the first time one is recorded.
constexpr UINT kShiftBeyondLength = 194;
constexpr UINT kSwapBadAreas = 195;
const win::StringEntry kEditMessages[] = {
    {kShiftBeyondLength,
     "_hstrshift() - Warning: <offset> given in argument exceeds the length of <string> while its length "
     "has to be kept: NULL was returned as result of shifting."},
    {kSwapBadAreas,
     "_hstrswap() - Warning: the areas given in argument overlap, or have different lengths and do not lie "
     "in one string: no swapping was performed."},
};

void WarnEdit(int line, UINT id) {
  static bool registered = false;
  if (!registered) {
    win::RegisterStrings(win::ModuleFromAddress(reinterpret_cast<const void*>(&_hstrswap)), kEditMessages);
    registered = true;
  }
  _hwarn(line, static_cast<int>(id));
}

// Number of characters from `start` to its terminator or to `stop`.
uint32_t MeasureUpTo(const char* start, const char* stop) {
  const char* p = start;
  while (*p != '\0' && p != stop) ++p;
  return static_cast<uint32_t>(p - start);
}

// True when a zero byte lies in the `span` bytes from `start`, looking no
// further than the first one.
bool HasZeroWithin(const char* start, size_t span) { return strnlen(start, span) < span; }

// Moves [first excess bytes][between][second area] so that the areas of
// lengths `firstLength` and `secondLength` (their common part already
// exchanged) end up in each other's place; `saved` holds the difference.
void MoveExcess(char* first, uint32_t firstLength, char* second, uint32_t secondLength, char* saved) {
  char* spanEnd = second + secondLength;
  if (firstLength > secondLength) {
    const size_t excess = firstLength - secondLength;
    std::memcpy(saved, first + secondLength, excess);
    std::memmove(first + secondLength, first + firstLength,
                 static_cast<size_t>(spanEnd - (first + firstLength)));
    std::memcpy(spanEnd - excess, saved, excess);
  } else {
    const size_t excess = secondLength - firstLength;
    std::memcpy(saved, second + firstLength, excess);
    std::memmove(first + firstLength + excess, first + firstLength,
                 static_cast<size_t>(second + firstLength - (first + firstLength)));
    std::memcpy(first + firstLength, saved, excess);
  }
}

}  // namespace
}  // namespace bigtext

using namespace bigtext;

extern "C" {

char* _hstrrev(char* string) {
  if (string == nullptr) return _hwarn(__LINE__, 55), nullptr;
  std::reverse(string, string + std::strlen(string));
  return string;
}

char* _hstrshift(char* string, int32_t offset, char fill, int keepLength) {
  if (string == nullptr) return _hwarn(__LINE__, 56), nullptr;
  if (offset == 0) return string;
  const uint64_t length = std::strlen(string);
  if (length > kLengthLimit) return _hwarn(__LINE__, 57), nullptr;
  const size_t distance = offset > 0 ? static_cast<size_t>(offset) : static_cast<size_t>(-int64_t{offset});
  if (keepLength != 0 && distance > length) return WarnEdit(__LINE__, kShiftBeyondLength), nullptr;
  char* work = string;
  size_t moved = length;
  if (keepLength != 0) {
    moved = length - distance;
    if (offset > 0) {
      string[moved] = '\0';
    } else {
      work = string + distance;
    }
  }
  if (offset > 0) {
    std::memmove(work + distance, work, moved + 1);
    std::memset(work, fill, distance);
  } else {
    char* target = work - distance;
    std::memmove(target, work, moved);
    std::memset(target + moved, fill, distance);
    target[moved + distance] = '\0';
  }
  return string;
}

char* _hstrins(char* dest, const char* src) {
  if (dest == nullptr) return _hwarn(__LINE__, 8), nullptr;
  if (src == nullptr) return _hwarn(__LINE__, 9), dest;
  const size_t insert = std::strlen(src);
  if (insert == 0) return dest;
  const size_t length = std::strlen(dest);
  std::memmove(dest + insert, dest, length + 1);
  // A source inside the destination's text has moved with it.
  if (src >= dest && src <= dest + length) src += insert;
  std::memcpy(dest, src, insert);
  return dest;
}

int _hstrswap(char* dest, uint32_t destLength, char* src, uint32_t srcLength) {
  if (dest == nullptr) return _hwarn(__LINE__, 118), FALSE;
  if (src == nullptr) return _hwarn(__LINE__, 119), FALSE;
  if (dest == src) return TRUE;
  if (destLength == 0) destLength = MeasureUpTo(dest, src);
  if (srcLength == 0) srcLength = MeasureUpTo(src, dest);
  const uint32_t common = std::min(destLength, srcLength);
  if (common == 0) return TRUE;
  char* first = std::min(dest, src);
  char* second = std::max(dest, src);
  const uint32_t firstLength = first == dest ? destLength : srcLength;
  const uint32_t secondLength = first == dest ? srcLength : destLength;
  const bool overlap = first + firstLength > second;
  const size_t span = static_cast<size_t>(second - first) + secondLength;
  if (overlap || (destLength != srcLength && HasZeroWithin(first, span))) {
    return WarnEdit(__LINE__, kSwapBadAreas), FALSE;
  }
  HGLOBAL block = nullptr;
  char* saved = nullptr;
  if (destLength != srcLength) {
    const uint32_t difference = std::max(destLength, srcLength) - common;
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, difference);
    saved = block != nullptr ? static_cast<char*>(GlobalLock(block)) : nullptr;
    if (saved == nullptr) {
      if (block != nullptr) GlobalFree(block);
      return _hwarn(__LINE__, 120), FALSE;
    }
  }
  std::swap_ranges(dest, dest + common, src);
  if (block != nullptr) {
    MoveExcess(first, firstLength, second, secondLength, saved);
    SetLastError(NO_ERROR);
    if (!GlobalUnlock(block) && GetLastError() != NO_ERROR) _hwarn(__LINE__, 121);
    if (GlobalFree(block) != nullptr) _hwarn(__LINE__, 121);
  }
  return TRUE;
}

}  // extern "C"
