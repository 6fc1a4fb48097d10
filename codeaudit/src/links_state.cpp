// State of the link and action collections and their message boxes.
#include "links_state.h"

#include <linesift/sort_order_compare.h>
#include <win/kernel.h>

#include "error_box.h"
#include "run_state.h"

namespace codeaudit {

// Holds the link collection, the error flag shared by both collections, and the name comparison
// settings, which are kept in Run(). KeepNameComparison must therefore come before CompareNames.
int32_t g_collectionError = 0;

LinkCollection& Links() {
  static LinkCollection links;
  return links;
}

void ReportCollectorError(const char* text) {
  ShowErrorBox(text);
  g_collectionError = 1;
}

int32_t ReportLibraryFailure() {
  ReportCollectorError("Error occurs in K7_SQL (1). Please, contact support.");
  return 0;
}

void KeepNameComparison(void* sortMap, int32_t caseFlag) {
  Run().sortMap = sortMap;
  Run().ignoreCase = caseFlag;
}

int CompareNames(const char* first, const char* second) {
  // Callers treat 0 as equal.
  return SpecialStrcmp(Run().sortMap, Run().ignoreCase, first, second);
}

}  // namespace codeaudit
