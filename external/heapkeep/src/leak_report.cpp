// The leak report: one line per live block of a handler, oldest first.
#include <heapkeep/heap_keep.h>

#include <cstdio>
#include <vector>

#include "handlers.h"

namespace heapkeep {
namespace {

constexpr size_t kDumpBytes = 16;

void WriteBlock(FILE* file, const BlockHeader* header) {
  std::fprintf(file, "block %llu: %zu bytes, tag \"%s\", data",
               static_cast<unsigned long long>(header->serial), header->size,
               header->tag != nullptr ? header->tag : "");
  const auto* data = reinterpret_cast<const unsigned char*>(header + 1);
  size_t shown = header->size < kDumpBytes ? header->size : kDumpBytes;
  for (size_t i = 0; i < shown; ++i) std::fprintf(file, " %02x", data[i]);
  std::fputs(" |", file);
  for (size_t i = 0; i < shown; ++i) std::fputc(data[i] >= 0x20 && data[i] < 0x7f ? data[i] : '.', file);
  std::fputs("|\n", file);
}

}  // namespace
}  // namespace heapkeep

using namespace heapkeep;

extern "C" int32_t HeapKeepDLL_ReportCheks(int32_t number, const char* fileName) {
  Handler* handler = FindHandler(number);
  if (handler == nullptr || fileName == nullptr || *fileName == '\0') return 0;
  FILE* file = std::fopen(fileName, "w");
  if (file == nullptr) return 0;
  std::fprintf(file, "memory handler %d: %d live blocks, %zu bytes\n", number, handler->balance,
               handler->bytes);
  std::vector<const BlockHeader*> blocks;
  for (const BlockHeader* header = handler->first; header != nullptr; header = header->next)
    blocks.push_back(header);
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) WriteBlock(file, *it);
  bool written = std::ferror(file) == 0;
  if (std::fclose(file) != 0) written = false;
  return written ? 1 : 0;
}
