// What the fuzz targets over parsed trees share: a check that stops the run
// with its reason, and the release of a parse as a client does it, after
// which every memory handler of the parse must balance.
#pragma once

#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <symstore/sym_store.h>
#include <treewalk/treewalk.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tsqlfuzz {

// The target's name in its messages.
extern const char* const kTargetName;

inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "%s: %s\n", kTargetName, what);
  std::abort();
}

inline void Release(TSQLinfo& info, int32_t tree) {
  if (info.CommentList != nullptr) Require(ParsecoreDLL_DelCommentList(info.CommentList) == 1, "comments");
  Require(TreeWalkDLL_DeleteTree(tree, info.TreeRoot) == 1, "tree release failed");
  Require(SymStoreDLL_Delete(info.ParseSymbols) == 1, "name table release failed");
  for (int32_t heap : info.ParseMemHandlers) {
    Require(HeapKeepDLL_GoodMemHandlerNo(heap) != 0, "parse without its memory handler");
    Require(HeapKeepDLL_GetBalance(heap) == 0, "memory handler does not balance after release");
    HeapKeepDLL_FreeMemoryHandler(heap);
  }
}

}  // namespace tsqlfuzz
