// Leaves of a subtree in text order and the packed text they make.
#include <parsecore/packed_text.h>
#include <parsecore/parsecore.h>

#include <cstring>
#include <vector>

namespace parsecore {

// Walks the leaves of a subtree in text order and decides what each one writes and where blanks go
// between them. ForEachLeaf gives the order, WrittenText the characters and BlankBetween the
// blanks; ForEachPackedPiece joins the three and counts offsets, and PackedText builds the string
// from its pieces. A visitor that returns false ends the walk.
bool IsLeaf(const TSQL_ELT* element) {
  return element != nullptr && element->kind != TSQL_NODE && element->kind != TSQL_LIST;
}

bool ForEachLeaf(const TSQL_ELT* element, const std::function<bool(TSQL_ELT*)>& visit) {
  if (element == nullptr) return true;
  std::vector<const TSQL_ELT*> stack{element};
  while (!stack.empty()) {
    const TSQL_ELT* top = stack.back();
    stack.pop_back();
    if (IsLeaf(top)) {
      if (!visit(const_cast<TSQL_ELT*>(top))) return false;
      continue;
    }
    // Sons are pushed last to first so that the first is popped first; null sons are skipped. The
    // explicit stack keeps deep trees from using up the call stack.
    for (int32_t i = top->u.node.sonCount - 1; i >= 0; --i) {
      if (const TSQL_ELT* son = top->u.node.sons[i]) stack.push_back(son);
    }
  }
  return true;
}

// For a character leaf the view points into `one`, so the caller's array must outlive it.
std::string_view WrittenText(const TSQL_ELT* leaf, char (&one)[2]) {
  switch (leaf->kind) {
    case TSQL_IDENT:
    case TSQL_EXTERNAL:
      return leaf->value.entry != nullptr && leaf->value.entry->name != nullptr ? leaf->value.entry->name
                                                                                : "";
    case TSQL_KEYWORD: {
      const char* text = ParsecoreDLL_Code_2_Keyword(leaf->value.code);
      return text != nullptr ? text : "";
    }
    case TSQL_CONSTANT:
      return leaf->value.text != nullptr && leaf->value.text->text != nullptr ? leaf->value.text->text : "";
    case TSQL_CHAR:
      one[0] = static_cast<char>(leaf->value.character & 0xff);
      one[1] = '\0';
      return std::string_view(one, 1);
    default:
      return {};
  }
}

namespace {

bool IsChar(const TSQL_ELT* leaf, const char* set) {
  // Zero is ruled out first because strchr would find it at the end of any set.
  return leaf->kind == TSQL_CHAR && (leaf->value.character & 0xff) != 0 &&
         std::strchr(set, static_cast<int>(leaf->value.character & 0xff)) != nullptr;
}

// The end position is one past the last character, so equal positions mean that nothing stood
// between the two leaves.
bool Touch(const TSQL_ELT* previous, const TSQL_ELT* leaf) {
  return previous->u.leaf.endLine == leaf->u.leaf.line && previous->u.leaf.endColumn == leaf->u.leaf.column;
}

}  // namespace

bool BlankBetween(const TSQL_ELT* previous, const TSQL_ELT* leaf) {
  if (previous == nullptr) return false;
  if (IsChar(leaf, ",.)") || IsChar(previous, "(.,")) return false;
  if (IsChar(leaf, "(") &&
      (previous->kind == TSQL_IDENT || previous->kind == TSQL_EXTERNAL || previous->kind == TSQL_KEYWORD)) {
    return false;
  }
  // Operators keep the spacing of the source: in `x=1` the leaves touch and get no blank, in `x =
  // 1` they get one on both sides.
  if ((previous->kind == TSQL_CHAR || leaf->kind == TSQL_CHAR) && Touch(previous, leaf)) return false;
  return true;
}

void ForEachPackedPiece(const TSQL_ELT* element, const std::function<bool(const PackedPiece&)>& visit) {
  const TSQL_ELT* previous = nullptr;
  size_t offset = 0;
  ForEachLeaf(element, [&](TSQL_ELT* leaf) {
    char one[2];
    std::string_view text = WrittenText(leaf, one);
    // A leaf without text makes no piece and does not become `previous`, so the blank is decided
    // between the written leaves around it.
    if (text.empty()) return true;
    bool blank = BlankBetween(previous, leaf);
    // The offset is that of the text after the blank: in `SELECT a` the pieces start at 0 and 7.
    if (blank) ++offset;
    if (!visit(PackedPiece{leaf, offset, text.size(), blank})) return false;
    offset += text.size();
    previous = leaf;
    return true;
  });
}

std::string PackedText(const TSQL_ELT* element) {
  std::string text;
  ForEachPackedPiece(element, [&](const PackedPiece& piece) {
    if (piece.blankBefore) text += ' ';
    char one[2];
    text += WrittenText(piece.leaf, one);
    return true;
  });
  return text;
}

}  // namespace parsecore
