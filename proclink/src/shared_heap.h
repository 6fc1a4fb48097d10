// First-fit heap in the section: one list of blocks in address order that
// covers the whole heap, each with a 12-byte header before its data.
#pragma once

#include "shared_section.h"

namespace proclink {

// Header of a heap block.
struct sComBlock {
  uint32_t next;   // offset of the next block, 0 for the last
  uint32_t size;   // bytes including this header
  uint32_t inUse;  // 0 free, 1 in use
};
constexpr uint32_t kBlockHeader = sizeof(sComBlock);

// A block of at least `size` bytes carved from the top or the bottom of the
// first free block that fits; its data address, or NULL.
void* com_sharedalloc(uint32_t size, bool fromTop);
// Frees the block whose data begin at `data`; any other address changes
// nothing. Returns whether a block was freed.
bool com_sharedfree(const void* data);
// The largest size that com_sharedalloc can still give.
uint32_t com_sharedmaxfree();
// True when `data` is the data address of a block in use.
bool com_sharedinuse(const void* data);

}  // namespace proclink
