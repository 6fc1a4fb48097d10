// Building a tree: the parser and tests make leaves in text order and nodes
// over them; the builder keeps the leaf, node and comment lists and the name
// table, all in the parse's three memory handlers.
#pragma once

#include <parsecore/element_arena.h>
#include <parsecore/parsecore_export.h>
#include <parsecore/tree_element.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace parsecore {

// Memory handlers of a parse.
enum ParseHeap { kNodeHeap = 0, kLeafHeap = 1, kNameHeap = 2 };

// What a finished build hands over.
struct ParseLists {
  TSQL_ELT* root = nullptr;
  TSQL_ELT* leafList = nullptr;     // leaves in text order, chained by `next`
  TSQL_ELT* nodeList = nullptr;     // nodes and lists in creation order
  TSQL_ELT* commentList = nullptr;  // comment items in text order, chained by `u.leaf.comments`
  tbl_symb* names = nullptr;        // every identifier, interned
  int32_t heaps[3] = {-1, -1, -1};
};

class PARSECORE_EXPORT TreeBuilder {
 public:
  // Allocates the three memory handlers and the name table, with about
  // `nameBuckets` hash buckets.
  explicit TreeBuilder(int32_t nameBuckets = 256);
  // Releases everything that Finish did not hand over.
  ~TreeBuilder();
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  // False once an allocation has failed.
  bool Good() const { return good_; }

  // Leaves, made in text order; each gets the comments made since the leaf
  // before. The end position follows from the text unless given (an end
  // line of 0 means none is given).
  TSQL_ELT* Ident(std::string_view name, int32_t line, int32_t column, int32_t endLine = 0,
                  int32_t endColumn = 0);
  // Readies the look-up of a name whose leaf comes soon (a hint only).
  void ForeseeName(std::string_view name) const;
  TSQL_ELT* Keyword(uint32_t code, int32_t line, int32_t column, int32_t endLine = 0, int32_t endColumn = 0);
  TSQL_ELT* Constant(std::string_view text, int32_t line, int32_t column, int32_t endLine = 0,
                     int32_t endColumn = 0);
  TSQL_ELT* Char(char character, int32_t line, int32_t column);
  TSQL_ELT* End(int32_t line, int32_t column);
  // A comment item before the next leaf.
  TSQL_ELT* Comment(std::string_view text, int32_t line, int32_t column);
  // Sets a leaf's end position.
  static void SetEnd(TSQL_ELT* leaf, int32_t endLine, int32_t endColumn);

  // Nodes and lists over elements made before; null sons stay absent.
  TSQL_ELT* Node(uint32_t label, std::initializer_list<TSQL_ELT*> sons);
  TSQL_ELT* List(uint32_t label, std::initializer_list<TSQL_ELT*> sons);
  TSQL_ELT* Make(char kind, uint32_t label, TSQL_ELT* const* sons, int32_t count);

  // Hands the tree and its lists over and adds them to the live parses; the
  // comments made after the last leaf go to an end leaf made here.
  ParseLists Finish(TSQL_ELT* root);

 private:
  TSQL_ELT* NewLeaf(char kind, int32_t line, int32_t column, size_t extra);
  void AppendLeaf(TSQL_ELT* leaf);
  static void EndFromText(TSQL_ELT* leaf, std::string_view text);

  bool good_ = true;
  bool finished_ = false;
  ParseLists lists_;
  ElementArena nodes_{"nodes"};
  ElementArena leaves_{"leaves"};
  TSQL_ELT* lastLeaf_ = nullptr;
  TSQL_ELT* lastNode_ = nullptr;
  TSQL_ELT* lastComment_ = nullptr;
  TSQL_ELT* pendingComments_ = nullptr;
  TSQL_ELT* lastPending_ = nullptr;
};

// The lists of a finished parse that are not released yet. Releasing them,
// or the tree over them, in any order frees each element once.
struct LoadedParse {
  TSQL_ELT* root = nullptr;
  TSQL_ELT* leafList = nullptr;
  TSQL_ELT* nodeList = nullptr;
  TSQL_ELT* commentList = nullptr;
};
// The finished parses, oldest first; look them up from the newest.
PARSECORE_EXPORT std::vector<LoadedParse>& LiveParses();
// The newest live parse whose member `list` is `element`, or null.
PARSECORE_EXPORT LoadedParse* FindParse(TSQL_ELT* LoadedParse::*list, const TSQL_ELT* element);
// Drops the parses whose lists are all released.
PARSECORE_EXPORT void ForgetReleasedParses();
// Gives an element back: to the block it shares with others, which goes
// back to its memory handler with the last of them. Each element once.
PARSECORE_EXPORT void FreeElement(TSQL_ELT* element);

}  // namespace parsecore
