// Tree iteration for the T-SQL tree family: pattern searches that call back
// by export name, navigation, tree-to-text writing with writers installed
// per leaf kind, text searches in the packed text, search-argument tests and
// the release of trees. Calls that take a tree id want the one that
// TreeWalkDLL_GetTsqlTreeId gives; it stays valid until the tree handler is
// freed, and the next TreeWalkDLL_GetTsqlTreeId makes a new handler.
#pragma once

#include <parsecore/tree_element.h>
#include <treewalk/treewalk_export.h>
#include <win/types.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// A search callback, exported by its caller under an undecorated name: the
// matched element with signal 0; at the end of a search a null element with
// -3, or with -4 when the library failed. It answers -1 to stop the search
// with failure, anything else to go on.
typedef int32_t (*TREEWALK_SearchCallback)(TSQL_ELT* element, signed char signal);
// The callback of TreeWalkDLL_FindTsqlString mode 12: an occurrence and the
// start of the packed text; -1 stops.
typedef int32_t (*TREEWALK_StringCallback)(char* occurrence, char* packedStart);

// Search kinds. 0x100 may be added to a kind; it changes nothing.
enum {
  TREEWALK_SEARCH_LABELS = 1,  // nodes and lists whose label is searched
  TREEWALK_SEARCH_LEAVES = 4,  // leaves whose kind letter is listed
  TREEWALK_SEARCH_FLAG = 0x100
};

// FindTsqlString modes.
enum { TREEWALK_FIND_FIRST = 10, TREEWALK_FIND_NEXT = 11, TREEWALK_FIND_EACH = 12 };

// Signals given to search callbacks.
enum { TREEWALK_SIGNAL_MATCH = 0, TREEWALK_SIGNAL_END = -3, TREEWALK_SIGNAL_FAILURE = -4 };

// An installed search, saved and given back by callers that run a search
// of their own while another is installed. Callers treat it as opaque.
typedef struct TREEWALK_PatternParms {
  int32_t kind;
  uint32_t label;           // one-label search; TSQL_LABEL_END for a set
  const uint32_t* labels;   // label set ended by TSQL_LABEL_END (caller's, must outlive the search)
  const uint32_t* labels2;  // second set as given (kept, not used)
  char leafKinds[16];       // leaf search: kind letters
  HINSTANCE module;
  TREEWALK_SearchCallback callback;
} TREEWALK_PatternParms;

// Id of the T-SQL tree family's handler, made when none is live.
TREEWALK_EXPORT int32_t TreeWalkDLL_GetTsqlTreeId(void);
// Non-zero when the tree id names the live handler.
TREEWALK_EXPORT int32_t TreeWalkDLL_GoodTreeHandlerNo(int32_t treeId);
// Frees the handler with its installed search, writers and search state; 1
// on success.
TREEWALK_EXPORT int32_t TreeWalkDLL_FreeTreeHandler(int32_t treeId);

// With a null block: 1 when a search is installed, else 0. With a block:
// copies the installed search into it; 1, or 0 when none is installed.
TREEWALK_EXPORT int32_t TreeWalkDLL_GetCurrentPattern(int32_t treeId, TREEWALK_PatternParms* state);
// Installs a search of one label (kind 1) or of the leaf kinds listed in
// `leafKinds` (kind 4; the label is not used), replacing the installed one;
// the callback is found by its export name in `module`. 1 when installed.
TREEWALK_EXPORT int32_t TreeWalkDLL_InstallPatternSearch(int32_t treeId, HINSTANCE module,
                                                         const char* callbackName, int32_t kind,
                                                         uint32_t label, int32_t reserved,
                                                         const char* leafKinds);
// The same for the labels of a set ended by 0x80000003 (kind 1).
TREEWALK_EXPORT int32_t TreeWalkDLL_InstallMultiplePatternsSearch(int32_t treeId, HINSTANCE module,
                                                                  const char* callbackName, int32_t kind,
                                                                  const uint32_t* labels,
                                                                  const uint32_t* labels2,
                                                                  const char* leafKinds);
// Runs the installed search over the subtree of `element`: the callback gets
// every match, in text order with an enclosing element before those inside
// it, then the end signal. A callback may install, run and finish searches
// of its own and put this one back; this run goes on unchanged. 1 when
// completed, -1 when the callback stopped it or the library failed.
TREEWALK_EXPORT int32_t TreeWalkDLL_ExecuteSearchings(int32_t treeId, TSQL_ELT* element);
// Removes the installed search; 1, or 0 for a bad tree id.
TREEWALK_EXPORT int32_t TreeWalkDLL_FinishPatternSearch(int32_t treeId);
// Installs a saved search again; 1, or 0 for a bad tree id or state.
TREEWALK_EXPORT int32_t TreeWalkDLL_ReplacePattern(int32_t treeId, const TREEWALK_PatternParms* state);

// First and last leaf of a subtree in text order (the element itself when
// it is a leaf), or null.
TREEWALK_EXPORT TSQL_ELT* TreeWalkDLL_Find1stLeaf(TSQL_ELT* element);
TREEWALK_EXPORT TSQL_ELT* TreeWalkDLL_FindLastLeaf(TSQL_ELT* element);
// The n-th leaf (from 1), or null.
TREEWALK_EXPORT TSQL_ELT* TreeWalkDLL_FindNthLeaf(TSQL_ELT* element, int32_t n);
// The first node or list with the label at or under the element, in text
// order (kind 1; the other arguments are not used), or null.
TREEWALK_EXPORT TSQL_ELT* TreeWalkDLL_Find1stMatchingElt(int32_t treeId, int32_t kind, uint32_t label,
                                                         int32_t reserved, const char* leafKinds,
                                                         TSQL_ELT* element);
// The nearest node or list with the label from the element (itself when it
// is a node) up to the root, or null.
TREEWALK_EXPORT TSQL_ELT* TreeWalkDLL_ClimbUpToLabeledElt(TSQL_ELT* element, uint32_t label);
// Items of a list: step 1 the first, 2 the next (null at the end), 0 ends
// the walk. Each list keeps its own place, so walks of different lists may
// nest.
TREEWALK_EXPORT TSQL_ELT* TreeWalkDLL_IterateListSons(TSQL_ELT* list, int32_t step);
// Number of levels from `upper` down to `lower`; 65,535 when `upper` does
// not enclose `lower`.
TREEWALK_EXPORT uint16_t TreeWalkDLL_GetEltsDeltaDepth(const TSQL_ELT* upper, const TSQL_ELT* lower);
// The leaf whose text covers `position` in the element's packed text that
// starts at `textStart`, or null (blanks cover no leaf).
TREEWALK_EXPORT TSQL_ELT* TreeWalkDLL_LeafFromTxtPtr(int32_t treeId, TSQL_ELT* element, const char* textStart,
                                                     const char* position);

// Searches `sought` in the element's packed text, comparing bytes through
// the 256-byte sort map when one is given. Mode 10: the first occurrence;
// 11: the next one after the last found; 12: calls the callback found by
// name in `module` for each occurrence and gives the packed text. Sets
// *text to the packed text, which stays valid until the tree handler is
// freed or several later searches have run. Null for none or a failure.
TREEWALK_EXPORT char* TreeWalkDLL_FindTsqlString(int32_t treeId, TSQL_ELT* element, int32_t packedLength,
                                                 char** text, const void* sortMap, const char* sought,
                                                 void* reserved1, void* reserved2, int32_t reserved3,
                                                 int32_t mode, HINSTANCE module, const char* callbackName);

// Installs, for each leaf-kind letter, the writer found by export name in
// the module: one name per letter separated by commas, or one name followed
// by "..." for every letter. Nothing changes when a name is not found.
// Non-zero on success. A new handler has parsecore's writers for 'I', 'e',
// 'K', 'C' and 'X'.
TREEWALK_EXPORT int32_t TreeWalkDLL_FctsForTxtWrite(int32_t treeId, HINSTANCE module, const char* kinds,
                                                    const char* writerNames);
// Writes the subtree: calls the installed writer of each leaf's kind with
// (output, leaf, capacity), leaves in text order; leaves of a kind without
// a writer are passed over. The output is not emptied first. 1 on success.
TREEWALK_EXPORT int32_t TreeWalkDLL_StrWriteTree(int32_t treeId, char* output, size_t capacity,
                                                 TSQL_ELT* element);

// Releases a tree: the nodes, lists and leaves under the root (for the
// loaded parse, every element of its node and leaf lists, those already
// released excepted). Comments go with ParsecoreDLL_DelCommentList. 1 on
// success.
TREEWALK_EXPORT int32_t TreeWalkDLL_DeleteTree(int32_t treeId, TSQL_ELT* root);
// Releases the nodes and lists chained from `list`; 1 on success.
TREEWALK_EXPORT int32_t TreeWalkDLL_DelListOfTrees(int32_t treeId, TSQL_ELT* list);

// Search-argument class of a comparison term (labels 9110 to 9113): 0 not a
// search argument but its negation is, 1 a search argument, 2 constants
// only, 3 not a search argument, 4 cannot be qualified (a sub-query over
// columns, LIKE with ESCAPE); 5 for an element that is no such term.
TREEWALK_EXPORT int32_t SARG_GetIfSarg(TSQL_ELT* term);
// Non-zero when the term is made of constants only.
TREEWALK_EXPORT int32_t SARG_GetIfCste(TSQL_ELT* term);
// Non-zero when the term compares two columns (an inner join).
TREEWALK_EXPORT int32_t SARG_GetIfJoin(TSQL_ELT* term);
// Non-zero for an outer join ("*=" or "=*").
TREEWALK_EXPORT int32_t SARG_GetIfOuterJoin(TSQL_ELT* term);

}  // extern "C"
