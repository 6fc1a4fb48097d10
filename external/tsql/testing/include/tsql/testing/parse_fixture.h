// Parses texts into trees, writes them as one-line dumps and releases them
// the way clients do, checking that every memory handler balances.
//
// Dump: a node is its label and its sons in parentheses, a list its label
// with "L"; an absent son is "-"; leaves are "I:name", "K:KEYWORD", "C:text"
// and "X:c".
#pragma once

#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/packed_text.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <treewalk/treewalk.h>

#include <cstring>
#include <string>

namespace testing_parse {

inline std::string Dump(const TSQL_ELT* element) {
  if (element == nullptr) return "-";
  if (parsecore::IsLeaf(element)) {
    char one[2];
    return std::string(1, element->kind) + ":" + std::string(parsecore::WrittenText(element, one));
  }
  std::string text = std::to_string(element->value.label) + (element->kind == TSQL_LIST ? "L" : "") + "(";
  for (int32_t i = 0; i < element->u.node.sonCount; ++i) {
    if (i > 0) text += ' ';
    text += Dump(element->u.node.sons[i]);
  }
  return text + ")";
}

// Releases a parse result as a client does; every handler must balance.
inline void Release(TSQLinfo& info) {
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  if (info.CommentList != nullptr) {
    EXPECT_EQ(ParsecoreDLL_DelCommentList(info.CommentList), 1);
  }
  if (info.TreeRoot != nullptr) {
    EXPECT_EQ(TreeWalkDLL_DeleteTree(tree, info.TreeRoot), 1);
  }
  if (info.ParseSymbols != nullptr) {
    EXPECT_EQ(SymStoreDLL_Delete(info.ParseSymbols), 1);
  }
  if (TreeWalkDLL_GoodTreeHandlerNo(tree) != 0) TreeWalkDLL_FreeTreeHandler(tree);
  for (int32_t heap : info.ParseMemHandlers) {
    if (HeapKeepDLL_GoodMemHandlerNo(heap) != 0) {
      EXPECT_EQ(HeapKeepDLL_GetBalance(heap), 0) << "heap " << heap;
      HeapKeepDLL_FreeMemoryHandler(heap);
    }
  }
  parseforest::ResetInfo(&info);
}

// A parse that is released at the end of the scope.
struct Parsed {
  Parsed(int32_t version, const std::string& text) : source(text) {
    ok = ParseForestDLL_AnalyzeTSQL(version, &info, nullptr, 0, source.c_str(),
                                    static_cast<uint32_t>(source.size()), 2, 1, 1, 1, 0, 0, 0);
  }
  ~Parsed() { Release(info); }
  std::string source;
  TSQLinfo info{};
  int32_t ok = 0;
};

// The dump of the first statement's instruction node of a batch.
inline std::string FirstStatement(int32_t version, const std::string& text) {
  Parsed parsed(version, text);
  if (parsed.ok != 1)
    return "syntax error at " + std::to_string(parsed.info.ParseErrorPos1) + ":" +
           std::to_string(parsed.info.ParseErrorPos2);
  const TSQL_ELT* root = parsed.info.TreeRoot;
  if (root->u.node.sonCount == 0) return "empty";
  return Dump(root->u.node.sons[0]->u.node.sons[0]);
}

}  // namespace testing_parse
