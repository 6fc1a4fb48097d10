// codeaudit's calls into the tree libraries: pattern searches that call
// back into codeaudit's exported callbacks, searches nested inside a
// running one, text searches in packed text, leaf positions and bounded
// tree-to-text writing. Every search is followed by draining the error
// store. Exported for codeaudit's own tests.
#pragma once

#include <parsecore/tree_element.h>
#include <treewalk/treewalk.h>

#include <cstddef>
#include <cstdint>

namespace codeaudit {

// What a pattern search looks for and whom it calls back.
struct SearchSpec {
  const char* callbackName;               // a callback exported by codeaudit
  int32_t kind = TREEWALK_SEARCH_LABELS;  // 1 labels (0x100 may be added), 4 leaves
  uint32_t label = 0;                     // the one label searched, when `labels` is null
  const uint32_t* labels = nullptr;       // label set ended by TSQL_LABEL_END
  const char* leafKinds = nullptr;        // kind 4: the leaf letters, e.g. "I"
  HINSTANCE module = nullptr;             // module of the callback; null: codeaudit
};

// Installs the search, executes it over `start` and, with `finish`, removes
// it; then drains the error store. 1 on success, -1 when the install, the
// execution or the finish failed.
int32_t RunSearch(const SearchSpec& spec, TSQL_ELT* start, bool finish);

// The search running when it was made, saved so that a callback can run
// searches of its own and put it back.
class SavedSearch {
 public:
  // Saves the running search; ok() is false when there is none to save.
  SavedSearch();
  bool ok() const { return ok_; }
  // Reinstalls the saved search; false on failure or when nothing was saved.
  bool Restore();

 private:
  TREEWALK_PatternParms state_{};
  bool ok_ = false;
};

// From inside a callback: saves the running search, runs `spec` over
// `start` without finishing it, reinstalls the saved search and drains. 1
// on success, -1 when saving, the search or the restore failed (the saved
// search is put back whenever it was saved).
int32_t RunNestedSearch(const SearchSpec& spec, TSQL_ELT* start);

// Text search in the element's packed text through the run's sort map.
// Mode 10 gives the first occurrence, 11 the next one; 12 calls the named
// callback for each and gives non-null when the search ran. `packedText`
// (may be null) receives the start of the packed text. Drains afterwards.
char* FindTextInTree(TSQL_ELT* element, const char* sought, int32_t mode, const char* callbackName,
                     char** packedText);

// Source line and column of `position` in the element's packed text that
// starts at `textStart`; false on failure.
bool PositionInPackedText(TSQL_ELT* element, const char* textStart, const char* position, int32_t* line,
                          int32_t* column);

// Line and column of a leaf (any leaf letter); false for a null element, a
// node or a list.
bool LeafPosition(const TSQL_ELT* leaf, int32_t* line, int32_t* column);
// Line and column of the element's first leaf; false when it has none.
bool FirstLeafPosition(TSQL_ELT* element, int32_t* line, int32_t* column);

// Writes the element's packed text into `output` of `capacity` bytes, cut
// to fit and always terminated; false on failure (the output is then "").
bool WriteTreeText(TSQL_ELT* element, char* output, size_t capacity);

}  // namespace codeaudit
