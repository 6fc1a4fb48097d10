// Fuzz target of the T-SQL parser. The first byte picks the T-SQL version
// ('1' to '5'; any byte maps to one of them), the rest is the text. Every
// parse is checked for a sound tree and result, then released as a client
// does, and each memory handler must balance before it is freed.
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>
#include <symstore/sym_store.h>
#include <treewalk/treewalk.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_checks.h"

const char* const tsqlfuzz::kTargetName = "parse_fuzz";

namespace {

using tsqlfuzz::Release;
using tsqlfuzz::Require;

bool IsLeaf(const TSQL_ELT* element) { return element->kind != TSQL_NODE && element->kind != TSQL_LIST; }

// Walks the tree without recursion: every son names its parent, and the
// leaves met in son order are the leaf list's, in the same order.
void CheckTree(const TSQLinfo& info) {
  Require(info.TreeRoot != nullptr && info.TreeRoot->parent == nullptr, "root missing or with a parent");
  const TSQL_ELT* listed = info.LeafList;
  std::vector<const TSQL_ELT*> pending{info.TreeRoot};
  while (!pending.empty()) {
    const TSQL_ELT* element = pending.back();
    pending.pop_back();
    if (IsLeaf(element)) {
      Require(element == listed, "leaf list out of tree order");
      listed = listed->next;
      continue;
    }
    Require(element->u.node.sonCount >= 0, "negative son count");
    for (int32_t i = element->u.node.sonCount - 1; i >= 0; --i) {
      const TSQL_ELT* son = element->u.node.sons[i];
      if (son == nullptr) continue;
      Require(son->parent == element, "son without its parent");
      pending.push_back(son);
    }
  }
  // Only the end leaf, which carries the comments after the last leaf, may follow.
  if (listed != nullptr)
    Require(listed->kind == TSQL_END && listed->next == nullptr, "leaves outside the tree");
  int32_t line = 0, column = 0;
  for (const TSQL_ELT* leaf = info.LeafList; leaf != nullptr; leaf = leaf->next) {
    bool ordered = leaf->u.leaf.line > line || (leaf->u.leaf.line == line && leaf->u.leaf.column >= column);
    Require(ordered, "leaf positions out of text order");
    line = leaf->u.leaf.line;
    column = leaf->u.leaf.column;
  }
}

// The written text fills exactly the packed length, and a short buffer is
// never overrun (the sanitizer watches the copy's end).
void CheckWriting(const TSQLinfo& info, int32_t tree) {
  int32_t length = ParsecoreDLL_Tree_2_PackedLength(tree, info.TreeRoot);
  Require(length >= 0, "negative packed length");
  std::vector<char> output(static_cast<size_t>(length) + 1, '\0');
  Require(TreeWalkDLL_StrWriteTree(tree, output.data(), output.size(), info.TreeRoot) == 1, "write failed");
  Require(std::strlen(output.data()) == static_cast<size_t>(length), "written text not of the packed length");
  std::vector<char> shortOutput(static_cast<size_t>(length / 2) + 1, '\0');
  TreeWalkDLL_StrWriteTree(tree, shortOutput.data(), shortOutput.size(), info.TreeRoot);
}

void CheckFailure(const TSQLinfo& info, size_t length) {
  Require(info.TreeRoot == nullptr && info.LeafList == nullptr && info.TreeList == nullptr &&
              info.CommentList == nullptr && info.ParseSymbols == nullptr,
          "failed parse keeps lists");
  for (int32_t heap : info.ParseMemHandlers) Require(heap == -1, "failed parse keeps a memory handler");
  Require(info.ParseErrorFlag != 0, "failed parse without the error flag");
  Require(info.ParseCode == PARSEFOREST_CODE_SYNTAX || info.ParseCode == PARSEFOREST_CODE_FAILED,
          "failed parse with a success code");
  Require(info.ParseErrorPos3 >= 0 && static_cast<size_t>(info.ParseErrorPos3) <= length,
          "error offset outside the text");
}

void CheckValue(const char* text, size_t length, int32_t version) {
  std::string value(text, length);  // ends at its first zero byte, as a caller's string does
  int32_t line = 0, column = 0, offset = 0, read = 0;
  ParseForestDLL_CheckTextSyntax(PARSEFOREST_ELEMENT_VALUE, value.c_str(), version, &line, &column, &offset,
                                 &read);
  Require(read == static_cast<int32_t>(std::strlen(value.c_str())), "value length not the text's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int32_t version = static_cast<uint8_t>(data[0] - '1') % 5 + 1;
  const char* text = reinterpret_cast<const char*>(data + 1);
  size_t length = size - 1;
  TSQLinfo info{};
  int32_t ok = ParseForestDLL_AnalyzeTSQL(version, &info, nullptr, 0, text, static_cast<uint32_t>(length), 2,
                                          1, 1, 1, 0, 0, 0);
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  if (ok == 1) {
    Require(info.ParseCode == PARSEFOREST_CODE_OK && info.ParseErrorFlag == 0, "success with error codes");
    CheckTree(info);
    CheckWriting(info, tree);
    Release(info, tree);
  } else {
    CheckFailure(info, length);
  }
  TreeWalkDLL_FreeTreeHandler(tree);
  CheckValue(text, length, version);
  return 0;
}
