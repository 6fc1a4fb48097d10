// The default leaf writers. They remember the leaf they wrote last, into
// which output and up to where, so that the packed-text blank rule can look
// at it; when the output changed since, its last character decides.
#include <parsecore/packed_text.h>
#include <parsecore/parsecore.h>

#include <cstring>

namespace parsecore {
namespace {

// Appends a leaf's text to the caller's zero-ended buffer, putting a blank first where the
// packed-text rule wants one. Append measures the text already there, chooses the blank rule by
// whether the remembered leaf still ends that text, copies what fits and records the new end in
// g_state. The four exported writers share that state, so a keyword written by one is the previous
// leaf for an identifier written by another.
struct WriterState {
  const char* output = nullptr;
  size_t length = 0;
  const TSQL_ELT* previous = nullptr;
};
WriterState g_state;

size_t CurrentLength(const char* output, size_t capacity) {
  const void* end = std::memchr(output, '\0', capacity);
  size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - output) : capacity;
  // Another address or length means that the text no longer ends with the remembered leaf, so the
  // pointer is dropped before BlankBetween can read through it.
  if (length == 0 || g_state.output != output || g_state.length != length) g_state.previous = nullptr;
  return length;
}

bool BlankAfterText(const char* output, size_t length, const TSQL_ELT* leaf) {
  if (length == 0) return false;
  char last = output[length - 1];
  if (std::strchr("(.,", last) != nullptr || last == ' ' || last == '\n') return false;
  if (leaf->kind == TSQL_CHAR &&
      std::strchr(",.)", static_cast<int>(leaf->value.character & 0xff)) != nullptr) {
    return false;
  }
  return true;
}

void Append(char* output, TSQL_ELT* leaf, size_t capacity) {
  if (output == nullptr) {
    // A null output clears the memory, and the next append starts without a previous leaf.
    g_state = WriterState{};
    return;
  }
  if (leaf == nullptr || capacity == 0) return;
  size_t length = CurrentLength(output, capacity);
  // There is no zero within capacity, so there is no end to append at and the buffer stays as it
  // is.
  if (length >= capacity) return;
  bool blank = g_state.previous != nullptr ? BlankBetween(g_state.previous, leaf)
                                           : BlankAfterText(output, length, leaf);
  char one[2];
  std::string_view text = WrittenText(leaf, one);
  // One byte is kept for the closing zero. With capacity 10 and length 6, room is 3: a blank and
  // two characters fit, and the rest of the text is cut.
  size_t room = capacity - 1 - length;
  if (blank && room > 0) {
    output[length++] = ' ';
    --room;
  }
  size_t copied = text.size() < room ? text.size() : room;
  std::memcpy(output + length, text.data(), copied);
  length += copied;
  output[length] = '\0';
  g_state = WriterState{output, length, leaf};
}

}  // namespace
}  // namespace parsecore

extern "C" {

void ParsecoreDLL_Append_SglId(char* output, TSQL_ELT* leaf, size_t capacity) {
  parsecore::Append(output, leaf, capacity);
}
void ParsecoreDLL_Append_Keyword(char* output, TSQL_ELT* leaf, size_t capacity) {
  parsecore::Append(output, leaf, capacity);
}
void ParsecoreDLL_Append_Cst(char* output, TSQL_ELT* leaf, size_t capacity) {
  parsecore::Append(output, leaf, capacity);
}
void ParsecoreDLL_Append_SglCh(char* output, TSQL_ELT* leaf, size_t capacity) {
  parsecore::Append(output, leaf, capacity);
}

}  // extern "C"
