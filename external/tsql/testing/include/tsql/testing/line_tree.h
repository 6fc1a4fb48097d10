// Builds one-statement trees from a source line, token by token: words in
// upper case are keywords, @names and names are identifiers, digits and
// quoted texts constants, anything else a single character.
#pragma once

#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parsecore/tree_builder.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace testing_tree {

inline uint32_t KeywordCode(const std::string& word) {
  for (uint32_t code = 256; code < 1024; ++code) {
    const char* text = ParsecoreDLL_Code_2_Keyword(code);
    if (text != nullptr && word == text) return code;
  }
  return 0;
}

// Makes the leaves of `source` on `line` and a node labelled 1000 over them.
inline TSQL_ELT* LineTree(parsecore::TreeBuilder& builder, const std::string& source, int32_t line = 1) {
  std::vector<TSQL_ELT*> leaves;
  size_t i = 0;
  while (i < source.size()) {
    unsigned char c = source[i];
    int32_t column = static_cast<int32_t>(i) + 1;
    if (c == ' ') {
      ++i;
      continue;
    }
    size_t start = i;
    if (std::isalpha(c) || c == '@' || c == '#' || c == '_') {
      while (i < source.size() && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '@' ||
                                   source[i] == '#' || source[i] == '_')) {
        ++i;
      }
      std::string word = source.substr(start, i - start);
      uint32_t code = KeywordCode(word);
      leaves.push_back(code != 0 ? builder.Keyword(code, line, column) : builder.Ident(word, line, column));
    } else if (std::isdigit(c)) {
      while (i < source.size() && std::isdigit(static_cast<unsigned char>(source[i]))) ++i;
      leaves.push_back(builder.Constant(source.substr(start, i - start), line, column));
    } else if (c == '\'') {
      i = source.find('\'', i + 1) + 1;
      leaves.push_back(builder.Constant(source.substr(start, i - start), line, column));
    } else {
      leaves.push_back(builder.Char(static_cast<char>(c), line, column));
      ++i;
    }
  }
  return builder.Make(TSQL_NODE, 1000, leaves.data(), static_cast<int32_t>(leaves.size()));
}

// Releases a finished parse the way clients do and checks the balances.
inline void ReleaseAndCheck(const parsecore::ParseLists& lists) {
  if (lists.commentList != nullptr) {
    EXPECT_EQ(ParsecoreDLL_DelCommentList(lists.commentList), 1);
  }
  if (lists.leafList != nullptr) {
    EXPECT_EQ(ParsecoreDLL_DelListOfLeaves(lists.leafList), 1);
  }
  for (TSQL_ELT* node = lists.nodeList; node != nullptr;) {
    TSQL_ELT* next = node->next;
    parsecore::FreeElement(node);
    node = next;
  }
  EXPECT_EQ(SymStoreDLL_Delete(lists.names), 1);
  for (int32_t heap : lists.heaps) {
    EXPECT_EQ(HeapKeepDLL_GetBalance(heap), 0) << "heap " << heap;
    HeapKeepDLL_FreeMemoryHandler(heap);
  }
}

}  // namespace testing_tree
