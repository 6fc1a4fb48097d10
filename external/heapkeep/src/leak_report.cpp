// The leak report: one line per live block of a handler, oldest first.
#include <heapkeep/heap_keep.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "handlers.h"

namespace heapkeep {
namespace {

constexpr size_t kDumpBytes = 16;

// Borrows the tag and data pointers rather than copying what they point to, so a list is good only
// while the handler's blocks and tags stay as they are.
struct LiveBlock {
  uint64_t serial;
  size_t size;
  const char* tag;
  const unsigned char* data;
};

// Every live block of the handler, oldest first.
std::vector<LiveBlock> LiveBlocksOf(const Handler& handler) {
  std::vector<LiveBlock> blocks;
  blocks.reserve(static_cast<size_t>(handler.balance));
  for (Chunk* chunk : handler.chunks) {
    for (char* at = FirstBlockOf(chunk); at < chunk->used;) {
      auto* header = reinterpret_cast<BlockHeader*>(at);
      if (StateOf(header) == kLive)
        blocks.push_back({SerialOf(header), SizeOf(header), handler.tags[TagOf(header)],
                          static_cast<const unsigned char*>(DataOf(header))});
      // Freed blocks are stepped over too, by the size still in their header, so a release must
      // leave that size intact or the walk loses its place in the chunk.
      at += SizeClass(SizeOf(header)) * kGranule;
    }
  }
  // These headers hold the tag pointer itself, where blocks in the shared chunks hold an index
  // into the handler's tags.
  const auto addLarge = [&blocks](LargeHeader* header) {
    blocks.push_back(
        {header->serial, header->size, header->tag, static_cast<const unsigned char*>(DataOf(header))});
  };
  for (LargeHeader* header : handler.large) addLarge(header);
  for (LargeHeader* header : handler.own) addLarge(header);
  // Chunks and the two large lists are gathered one after another, so only the serial restores the
  // order of allocation.
  std::sort(blocks.begin(), blocks.end(),
            [](const LiveBlock& a, const LiveBlock& b) { return a.serial < b.serial; });
  return blocks;
}

void WriteBlock(FILE* file, const LiveBlock& block) {
  std::fprintf(file, "block %llu: %zu bytes, tag \"%s\", data", static_cast<unsigned long long>(block.serial),
               block.size, block.tag != nullptr ? block.tag : "");
  size_t shown = block.size < kDumpBytes ? block.size : kDumpBytes;
  for (size_t i = 0; i < shown; ++i) std::fprintf(file, " %02x", block.data[i]);
  std::fputs(" |", file);
  for (size_t i = 0; i < shown; ++i)
    std::fputc(block.data[i] >= 0x20 && block.data[i] < 0x7f ? block.data[i] : '.', file);
  std::fputs("|\n", file);
}

}  // namespace
}  // namespace heapkeep

using namespace heapkeep;

extern "C" int32_t HeapKeepDLL_ReportCheks(int32_t number, const char* fileName) {
  Handler* handler = FindHandler(number);
  if (handler == nullptr || fileName == nullptr || *fileName == '\0') return 0;
  std::vector<LiveBlock> blocks;
  try {
    // The list is built before the file is opened, so running out of memory leaves an existing
    // report untouched.
    blocks = LiveBlocksOf(*handler);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  FILE* file = std::fopen(fileName, "w");
  if (file == nullptr) return 0;
  std::fprintf(file, "memory handler %d: %d live blocks, %zu bytes\n", number, handler->balance,
               handler->bytes);
  for (const LiveBlock& block : blocks) WriteBlock(file, block);
  bool written = std::ferror(file) == 0;
  // Closing writes out what is still buffered, so it can fail even after ferror found nothing.
  if (std::fclose(file) != 0) written = false;
  return written ? 1 : 0;
}
