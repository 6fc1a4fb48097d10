// Release of leaf and comment lists, and the library's module.
#include <parsecore/packed_text.h>
#include <parsecore/parsecore.h>
#include <parsecore/tree_builder.h>
#include <win/kernel.h>

using namespace parsecore;

extern "C" {

// Releases a whole leaf list or comment list, and finds the module that holds this code. Both
// releases walk the list first and return 0, with nothing freed, when an element is of the wrong
// kind. Then they clear the head in the live parse that owns the list, drop parses that have
// nothing left, and free the elements.
int32_t ParsecoreDLL_DelListOfLeaves(TSQL_ELT* list) {
  if (list == nullptr) return 0;
  for (TSQL_ELT* leaf = list; leaf != nullptr; leaf = leaf->next) {
    if (!IsLeaf(leaf) || leaf->kind == TSQL_COMMENT) return 0;
  }
  if (LoadedParse* parse = FindParse(&LoadedParse::leafList, list)) parse->leafList = nullptr;
  ForgetReleasedParses();
  while (list != nullptr) {
    TSQL_ELT* next = list->next;
    FreeElement(list);
    list = next;
  }
  return 1;
}

// Comments of a parse are chained through u.leaf.comments, not through next, which links only
// those waiting for the same leaf.
int32_t ParsecoreDLL_DelCommentList(TSQL_ELT* list) {
  if (list == nullptr) return 0;
  for (TSQL_ELT* item = list; item != nullptr; item = item->u.leaf.comments) {
    if (item->kind != TSQL_COMMENT) return 0;
  }
  if (LoadedParse* parse = FindParse(&LoadedParse::commentList, list)) parse->commentList = nullptr;
  ForgetReleasedParses();
  while (list != nullptr) {
    // The link is read before the element is freed, as its block may go with it.
    TSQL_ELT* next = list->u.leaf.comments;
    FreeElement(list);
    list = next;
  }
  return 1;
}

HINSTANCE ParsecoreDLL_GetDLLinstance(void) {
  return win::ModuleFromAddress(reinterpret_cast<const void*>(&ParsecoreDLL_GetDLLinstance));
}

}  // extern "C"
