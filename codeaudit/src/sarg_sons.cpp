// The table of sub-terms collected below the current term.
#include <codeaudit/sarg_analysis.h>
#include <treewalk/treewalk.h>

#include "error_box.h"
#include "sarg_state.h"

namespace codeaudit {

// Keeps the analysis state in one shared object and fills its table of sub-terms, each stored with
// its depth below the current term. Depths are measured against currentTerm at the moment of
// adding, so that field must be set first. The search for the deepest sub-term then reads the
// stored depths without walking the tree again.
SargState& Sarg() {
  static SargState state;
  return state;
}

bool IsSargTerm(const TSQL_ELT* element) {
  if (element == nullptr || element->kind != TSQL_NODE) return false;
  for (const uint32_t* label = kSargTermLabels; *label != TSQL_LABEL_END; ++label) {
    if (element->value.label == *label) return true;
  }
  return false;
}

}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

int32_t AllocateSonsNonSargMemory(void) {
  GlobalTable<SargSon>& sons = Sarg().sons;
  // The limit is tested only on a table that already exists: 3100 + 100 is still allowed, 3200 +
  // 100 is refused.
  if (sons.allocated() && sons.capacity() + kSargSonsStep > kSargSonsMaximum) {
    ShowErrorBox("The maximum number of referenced objects has been reached");
    return 0;
  }
  if (!sons.Grow(kSargSonsStep)) {
    ShowErrorBox(kLowMemoryText);
    return 0;
  }
  return 1;
}

void ReleaseSons(void) { Sarg().sons.Free(); }

int32_t AddASonsNonSarg(TSQL_ELT* subTerm) {
  SargState& sarg = Sarg();
  if (sarg.sons.full() && AllocateSonsNonSargMemory() == 0) return 0;
  uint16_t depth = TreeWalkDLL_GetEltsDeltaDepth(sarg.currentTerm, subTerm);
  if (depth == 65535) {
    ShowErrorBox("Error in probelint.dll. Please call Tavrel Support with this error number:65 535");
    depth = 0;
  }
  sarg.sons.Append(SargSon{subTerm, depth});
  return 1;
}

TSQL_ELT* FindDeepestSonNonSargOfThisNonSarg(TSQL_ELT* term) {
  GlobalTable<SargSon>& sons = Sarg().sons;
  TSQL_ELT* deepest = term;
  uint16_t greatest = 0;
  for (size_t i = 0; i < sons.count(); ++i) {
    // The strict comparison keeps the first of equally deep sub-terms: depths 2, 3, 3 give the
    // second entry. An empty table, or one with only zero depths, gives the term itself.
    if (sons[i].depth > greatest) {
      greatest = sons[i].depth;
      deepest = sons[i].subTerm;
    }
  }
  return deepest;
}

}  // extern "C"
