// The private clipboard block's layout: a rectangle line, an identification
// line and brace groups of object records ended by "{END}". Blocks may come
// from any process, so the reader keeps within the block and refuses
// headers that are not of the format.
#pragma once

#include <win/geometry.h>

#include <cstddef>
#include <string>
#include <vector>

namespace diagkit {

// The rectangle line's field, before its CR LF.
constexpr int kClipboardRectangleWidth = 27;
// The identification text with its terminating zero.
constexpr int kClipboardIdentSize = 256;
// Names are compared in this many characters.
constexpr size_t kClipboardNameLength = 255;

struct ClipboardBlock {
  RECT copied{};
  std::string ident;
  std::string records;
};

// Reads a block of `size` bytes, whose text ends at its first zero or at the
// block's end. False when the rectangle line lacks its three commas, either
// of the first two lines its CR LF, or the identification line is longer
// than 255 characters.
bool ReadClipboardBlock(const char* data, size_t size, ClipboardBlock* block);

// The contents of the top-level brace groups of the record text, up to the
// group "END" or the last closed group.
std::vector<std::string> SplitClipboardRecords(const std::string& records);

}  // namespace diagkit
