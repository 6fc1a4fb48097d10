// Helpers of the parser's size and memory benchmarks: one procedure of a
// given number of lines, and the parse and release a client makes.
#pragma once

#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <symstore/sym_store.h>
#include <treewalk/treewalk.h>

#include <cstddef>
#include <string>

namespace tsqlbench {

// One procedure of `lines` lines (System 10/11 dialect), each statement
// with names of its own, so that the name table grows with the text.
inline std::string LargeProcedure(size_t lines) {
  std::string text = "create procedure big_one @order int as\n";
  for (size_t i = 1; i + 1 < lines; ++i) {
    const std::string n = std::to_string(i);
    text += "  select @v" + n + " = c" + n + " from t" + std::to_string(i % 977) + " where k = " + n + "\n";
  }
  text += "  return 0\n";
  return text;
}

// Parses one object as the benchmarks do (System 10/11); true on success.
inline bool ParseObject(const std::string& text, TSQLinfo& info) {
  return ParseForestDLL_AnalyzeTSQL(2, &info, nullptr, 0, text.data(), static_cast<uint32_t>(text.size()), 2,
                                    1, 1, 1, 0, 0, 0) == 1;
}

// Releases a parse result as a client does.
inline void ReleaseObject(TSQLinfo& info, int32_t tree) {
  ParsecoreDLL_DelCommentList(info.CommentList);
  TreeWalkDLL_DeleteTree(tree, info.TreeRoot);
  SymStoreDLL_Delete(info.ParseSymbols);
  for (int32_t heap : info.ParseMemHandlers) HeapKeepDLL_FreeMemoryHandler(heap);
}

}  // namespace tsqlbench
