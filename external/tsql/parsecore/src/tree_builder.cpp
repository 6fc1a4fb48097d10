// Leaves, nodes and lists of a parse, and the loaded parse's lists.
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parsecore/tree_builder.h>

#include <cstring>
#include <string>

namespace parsecore {
namespace {

// Builds the leaves, nodes and comments of one parse in its own memory handlers and keeps the
// registry of live parses. Each new element is carved from an arena, filled and linked at the tail
// of its list; comments wait until the next leaf takes them. A failed allocation clears good_,
// after which no more elements are made. Finish hands the lists to the caller and registers them;
// without it the destructor frees everything.
void FreeChain(TSQL_ELT* element, TSQL_ELT* TSQL_ELT::*link) {
  while (element != nullptr) {
    TSQL_ELT* next = element->*link;
    FreeElement(element);
    element = next;
  }
}

void FreeComments(TSQL_ELT* item) {
  while (item != nullptr) {
    TSQL_ELT* next = item->u.leaf.comments;
    FreeElement(item);
    item = next;
  }
}

}  // namespace

// The vector is never destroyed, so it stays usable while other static objects are torn down at
// exit.
std::vector<LoadedParse>& LiveParses() {
  static auto* parses = new std::vector<LoadedParse>();
  return *parses;
}

// Searches the newest parse first; a null element matches none. The pointer leads into the vector
// and holds only until parses are added or erased.
LoadedParse* FindParse(TSQL_ELT* LoadedParse::*list, const TSQL_ELT* element) {
  auto& parses = LiveParses();
  for (auto it = parses.rbegin(); it != parses.rend(); ++it) {
    if (element != nullptr && (*it).*list == element) return &*it;
  }
  return nullptr;
}

// A parse stays until its root and its three lists are all null. Erasing moves the later entries,
// so pointers from FindParse must not be used afterwards.
void ForgetReleasedParses() {
  std::erase_if(LiveParses(), [](const LoadedParse& parse) {
    return parse.root == nullptr && parse.leafList == nullptr && parse.nodeList == nullptr &&
           parse.commentList == nullptr;
  });
}

void FreeElement(TSQL_ELT* element) { FreeArenaElement(element); }

TreeBuilder::TreeBuilder(int32_t nameBuckets) {
  // The loop goes on after a failure so that each handler is set and the destructor can tell the
  // valid ones by their sign.
  for (int32_t& heap : lists_.heaps) {
    heap = HeapKeepDLL_AllocMemoryHandler(32);
    if (heap < 0) good_ = false;
  }
  if (good_) lists_.names = SymStoreDLL_Create(nameBuckets, 1, lists_.heaps[kNameHeap]);
  if (lists_.names == nullptr) good_ = false;
  nodes_.SetHeap(lists_.heaps[kNodeHeap]);
  leaves_.SetHeap(lists_.heaps[kLeafHeap]);
}

TreeBuilder::~TreeBuilder() {
  // After Finish the lists and handlers belong to the caller.
  if (finished_) return;
  FreeChain(lists_.leafList, &TSQL_ELT::next);
  FreeChain(lists_.nodeList, &TSQL_ELT::next);
  FreeComments(lists_.commentList);
  // An open block counts its arena as one more live element, so the arenas are closed before the
  // handlers are freed.
  nodes_.Close();
  leaves_.Close();
  if (lists_.names != nullptr) SymStoreDLL_Delete(lists_.names);
  for (int32_t heap : lists_.heaps) {
    if (heap >= 0) HeapKeepDLL_FreeMemoryHandler(heap);
  }
}

// The leaf is not in any list yet; `extra` bytes are added for text stored behind it. The end
// starts equal to the start, which is what an empty leaf keeps.
TSQL_ELT* TreeBuilder::NewLeaf(char kind, int32_t line, int32_t column, size_t extra) {
  if (!good_) return nullptr;
  TSQL_ELT* leaf = leaves_.Take(TSQL_LEAF_BYTES + extra);
  if (leaf == nullptr) {
    good_ = false;
    return nullptr;
  }
  leaf->kind = kind;
  leaf->u.leaf.line = line;
  leaf->u.leaf.column = column;
  leaf->u.leaf.endLine = line;
  leaf->u.leaf.endColumn = column;
  return leaf;
}

void TreeBuilder::EndFromText(TSQL_ELT* leaf, std::string_view text) {
  int32_t line = leaf->u.leaf.line, column = leaf->u.leaf.column;
  for (size_t i = 0; i < text.size(); ++i) {
    // LF, and a CR that no LF follows, end a line.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  SetEnd(leaf, line, column);
}

void TreeBuilder::SetEnd(TSQL_ELT* leaf, int32_t endLine, int32_t endColumn) {
  leaf->u.leaf.endLine = endLine;
  leaf->u.leaf.endColumn = endColumn;
}

void TreeBuilder::AppendLeaf(TSQL_ELT* leaf) {
  // The leaf takes the comments read since the leaf before it, and the next comment starts a new
  // chain.
  leaf->u.leaf.comments = pendingComments_;
  pendingComments_ = lastPending_ = nullptr;
  if (lastLeaf_ != nullptr)
    lastLeaf_->next = leaf;
  else
    lists_.leafList = leaf;
  lastLeaf_ = leaf;
}

TSQL_ELT* TreeBuilder::Ident(std::string_view name, int32_t line, int32_t column, int32_t endLine,
                             int32_t endColumn) {
  if (!good_) return nullptr;
  // The table wants a zero-ended name: short ones are copied on the stack.
  char shortKey[128];
  std::string longKey;
  const char* key = shortKey;
  // Names of up to 127 characters fit with their closing zero.
  if (name.size() < sizeof shortKey) {
    std::memcpy(shortKey, name.data(), name.size());
    shortKey[name.size()] = '\0';
  } else {
    longKey.assign(name);
    key = longKey.c_str();
  }
  // Looking the name up first lets leaves of the same name share an entry.
  symbol_elt* entry = SymStoreDLL_Symbol_Exists(key, lists_.names);
  if (entry == nullptr) entry = SymStoreDLL_Symbol_Inserts(key, lists_.names);
  if (entry == nullptr) {
    good_ = false;
    return nullptr;
  }
  TSQL_ELT* leaf = NewLeaf(TSQL_IDENT, line, column, 0);
  if (leaf == nullptr) return nullptr;
  leaf->value.entry = entry;
  // An endLine of zero or less means that the caller gives no end, and it is counted from the
  // text.
  if (endLine > 0)
    SetEnd(leaf, endLine, endColumn);
  else
    EndFromText(leaf, name);
  AppendLeaf(leaf);
  return leaf;
}

void TreeBuilder::ForeseeName(std::string_view name) const {
  if (good_) SymStoreDLL_Foresee(name.data(), name.size(), lists_.names);
}

TSQL_ELT* TreeBuilder::Keyword(uint32_t code, int32_t line, int32_t column, int32_t endLine,
                               int32_t endColumn) {
  TSQL_ELT* leaf = NewLeaf(TSQL_KEYWORD, line, column, 0);
  if (leaf == nullptr) return nullptr;
  leaf->value.code = code;
  if (endLine > 0) {
    SetEnd(leaf, endLine, endColumn);
  } else {
    const char* text = ParsecoreDLL_Code_2_Keyword(code);
    // An unknown code counts as empty text, so the leaf ends where it starts.
    EndFromText(leaf, text != nullptr ? text : "");
  }
  AppendLeaf(leaf);
  return leaf;
}

namespace {

// A leaf with its TSQL_TEXT and characters in the same block.
void PlaceText(TSQL_ELT* leaf, std::string_view text) {
  auto* holder = reinterpret_cast<TSQL_TEXT*>(leaf + 1);
  holder->text = reinterpret_cast<char*>(holder + 1);
  std::memcpy(holder->text, text.data(), text.size());
  holder->text[text.size()] = '\0';
  leaf->value.text = holder;
}

}  // namespace

TSQL_ELT* TreeBuilder::Constant(std::string_view text, int32_t line, int32_t column, int32_t endLine,
                                int32_t endColumn) {
  // The extra room holds the TSQL_TEXT, the characters and their closing zero, and is freed with
  // the leaf.
  TSQL_ELT* leaf = NewLeaf(TSQL_CONSTANT, line, column, sizeof(TSQL_TEXT) + text.size() + 1);
  if (leaf == nullptr) return nullptr;
  PlaceText(leaf, text);
  if (endLine > 0)
    SetEnd(leaf, endLine, endColumn);
  else
    EndFromText(leaf, text);
  AppendLeaf(leaf);
  return leaf;
}

TSQL_ELT* TreeBuilder::Char(char character, int32_t line, int32_t column) {
  TSQL_ELT* leaf = NewLeaf(TSQL_CHAR, line, column, 0);
  if (leaf == nullptr) return nullptr;
  // The cast keeps characters above 127 from becoming negative values.
  leaf->value.character = static_cast<unsigned char>(character);
  SetEnd(leaf, line, column + 1);
  AppendLeaf(leaf);
  return leaf;
}

TSQL_ELT* TreeBuilder::End(int32_t line, int32_t column) {
  TSQL_ELT* leaf = NewLeaf(TSQL_END, line, column, 0);
  if (leaf == nullptr) return nullptr;
  AppendLeaf(leaf);
  return leaf;
}

TSQL_ELT* TreeBuilder::Comment(std::string_view text, int32_t line, int32_t column) {
  TSQL_ELT* item = NewLeaf(TSQL_COMMENT, line, column, sizeof(TSQL_TEXT) + text.size() + 1);
  if (item == nullptr) return nullptr;
  PlaceText(item, text);
  EndFromText(item, text);
  // A comment is in two chains. With c1 and c2 before leaf A and c3 before leaf B, `next` links c1
  // to c2 for A and c3 stands alone for B, while u.leaf.comments links c1, c2 and c3 for the whole
  // parse.
  if (lastPending_ != nullptr)
    lastPending_->next = item;
  else
    pendingComments_ = item;
  lastPending_ = item;
  if (lastComment_ != nullptr)
    lastComment_->u.leaf.comments = item;
  else
    lists_.commentList = item;
  lastComment_ = item;
  return item;
}

TSQL_ELT* TreeBuilder::Node(uint32_t label, std::initializer_list<TSQL_ELT*> sons) {
  return Make(TSQL_NODE, label, sons.begin(), static_cast<int32_t>(sons.size()));
}

TSQL_ELT* TreeBuilder::List(uint32_t label, std::initializer_list<TSQL_ELT*> sons) {
  return Make(TSQL_LIST, label, sons.begin(), static_cast<int32_t>(sons.size()));
}

TSQL_ELT* TreeBuilder::Make(char kind, uint32_t label, TSQL_ELT* const* sons, int32_t count) {
  if (!good_ || count < 0) return nullptr;
  TSQL_ELT* node = nodes_.Take(TSQL_NODE_BYTES + sizeof(TSQL_ELT*) * static_cast<size_t>(count));
  if (node == nullptr) {
    good_ = false;
    return nullptr;
  }
  node->kind = kind;
  node->value.label = label;
  node->u.node.sonCount = count;
  // The array of sons lies in the node's own memory, right after its fixed part, and needs no
  // release of its own.
  node->u.node.sons = reinterpret_cast<TSQL_ELT**>(reinterpret_cast<char*>(node) + TSQL_NODE_BYTES);
  for (int32_t i = 0; i < count; ++i) {
    node->u.node.sons[i] = sons[i];
    // Null sons keep their place in the array. A son put under a second node has that one as its
    // parent.
    if (sons[i] != nullptr) sons[i]->parent = node;
  }
  if (lastNode_ != nullptr)
    lastNode_->next = node;
  else
    lists_.nodeList = node;
  lastNode_ = node;
  return node;
}

ParseLists TreeBuilder::Finish(TSQL_ELT* root) {
  if (pendingComments_ != nullptr)
    End(lastLeaf_ != nullptr ? lastLeaf_->u.leaf.endLine : 1,
        lastLeaf_ != nullptr ? lastLeaf_->u.leaf.endColumn : 1);
  lists_.root = root;
  finished_ = true;
  // Closing trims the open blocks to what was carved and gives up the arenas' own counts, so that
  // each block can go with its last element.
  nodes_.Close();
  leaves_.Close();
  // The registry holds copies of the list heads, by which the release functions find the parse
  // again.
  LiveParses().push_back(LoadedParse{root, lists_.leafList, lists_.nodeList, lists_.commentList});
  return lists_;
}

}  // namespace parsecore
