// The packed text of a subtree, for the libraries built on parsecore.
#pragma once

#include <parsecore/parsecore_export.h>
#include <parsecore/tree_element.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace parsecore {

// True for kinds that carry a position ('I', 'e', 'K', 'C', 'X', '%', '*', comments).
PARSECORE_EXPORT bool IsLeaf(const TSQL_ELT* element);
// Calls `visit` with each leaf of the subtree in text order (the element
// itself when it is a leaf); stops when it returns false. Null sons are
// passed over. Returns false when stopped.
PARSECORE_EXPORT bool ForEachLeaf(const TSQL_ELT* element, const std::function<bool(TSQL_ELT*)>& visit);
// Text that the default writers write for a leaf; empty for leaves that
// write nothing. `one` holds the text of a character leaf.
PARSECORE_EXPORT std::string_view WrittenText(const TSQL_ELT* leaf, char (&one)[2]);
// Whether a blank goes between two leaves written one after the other.
PARSECORE_EXPORT bool BlankBetween(const TSQL_ELT* previous, const TSQL_ELT* leaf);

// One written leaf of a packed text.
struct PackedPiece {
  TSQL_ELT* leaf;
  size_t offset;  // of the leaf's text
  size_t length;
  bool blankBefore;
};
// Calls `visit` with each written leaf in order; stops when it returns false.
PARSECORE_EXPORT void ForEachPackedPiece(const TSQL_ELT* element,
                                         const std::function<bool(const PackedPiece&)>& visit);
// The packed text of the subtree.
PARSECORE_EXPORT std::string PackedText(const TSQL_ELT* element);

}  // namespace parsecore
