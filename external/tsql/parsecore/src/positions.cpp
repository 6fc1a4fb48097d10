// Positions of leaves in the source, and of packed-text characters.
#include <parsecore/packed_text.h>
#include <parsecore/parsecore.h>

namespace parsecore {
namespace {

// The source position of character `index` of a leaf's written text; LF,
// and a CR that no LF follows, end a line.
void PositionInLeaf(const TSQL_ELT* leaf, std::string_view text, size_t index, int32_t* line,
                    int32_t* column) {
  int32_t l = leaf->u.leaf.line, c = leaf->u.leaf.column;
  if (leaf->kind == TSQL_CONSTANT || leaf->kind == TSQL_COMMENT) {
    for (size_t i = 0; i < index && i < text.size(); ++i) {
      if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
        ++l;
        c = 1;
      } else {
        ++c;
      }
    }
  } else {
    c += static_cast<int32_t>(index);
  }
  *line = l;
  *column = c;
}

}  // namespace
}  // namespace parsecore

using namespace parsecore;

extern "C" {

int32_t ParsecoreDLL_GetLeaf1stCharPos(const TSQL_ELT* leaf, int32_t* line, int32_t* column) {
  if (!IsLeaf(leaf) || line == nullptr || column == nullptr) return 0;
  *line = leaf->u.leaf.line;
  *column = leaf->u.leaf.column;
  return 1;
}

int32_t ParsecoreDLL_GetLeafLastCharPos(const TSQL_ELT* leaf, int32_t* line, int32_t* column) {
  if (!IsLeaf(leaf) || line == nullptr || column == nullptr) return 0;
  const TSQL_LEAF_PART& p = leaf->u.leaf;
  if (p.endLine == p.line && p.endColumn <= p.column) {
    *line = p.line;  // an empty leaf
    *column = p.column;
  } else if (p.endColumn > 1) {
    *line = p.endLine;
    *column = p.endColumn - 1;
  } else {
    // The text ends with a line feed, which is its last character.
    char one[2];
    std::string_view text =
        leaf->kind == TSQL_COMMENT ? std::string_view(leaf->value.text->text) : WrittenText(leaf, one);
    *line = p.line;
    *column = p.column;
    if (!text.empty()) PositionInLeaf(leaf, text, text.size() - 1, line, column);
  }
  return 1;
}

int32_t ParsecoreDLL_Tree_2_PackedLength(int32_t, const TSQL_ELT* element) {
  if (element == nullptr) return -1;
  size_t end = 0;
  ForEachPackedPiece(element, [&](const PackedPiece& piece) {
    end = piece.offset + piece.length;
    return true;
  });
  return end > INT32_MAX ? INT32_MAX : static_cast<int32_t>(end);
}

int32_t ParsecoreDLL_RowColFromTxtPtr(int32_t, const TSQL_ELT* element, const char* textStart,
                                      const char* position, int32_t* line, int32_t* column) {
  if (element == nullptr || textStart == nullptr || position == nullptr || line == nullptr ||
      column == nullptr || position < textStart) {
    return 0;
  }
  size_t target = static_cast<size_t>(position - textStart);
  const TSQL_ELT* before = nullptr;
  int32_t found = 0;
  ForEachPackedPiece(element, [&](const PackedPiece& piece) {
    if (target < piece.offset) {
      // A blank: the position just after the leaf before it.
      if (before != nullptr) {
        *line = before->u.leaf.endLine;
        *column = before->u.leaf.endColumn;
        found = 1;
      }
      return false;
    }
    if (target < piece.offset + piece.length) {
      char one[2];
      PositionInLeaf(piece.leaf, WrittenText(piece.leaf, one), target - piece.offset, line, column);
      found = 1;
      return false;
    }
    before = piece.leaf;
    return true;
  });
  return found;
}

}  // extern "C"
