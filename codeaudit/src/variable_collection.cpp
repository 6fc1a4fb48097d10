/*
 * Hands each variable of a DECLARE list to AddAVariable along with the current tree id; an element
 * that is not a list is itself taken as the one variable.
 */
#include "variable_collection.h"

#include <codeaudit/variables.h>
#include <treewalk/treewalk.h>

#include <cstdint>

namespace codeaudit {

void CollectDeclaredVariables(TSQL_ELT* list) {
  if (list == nullptr) return;
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  if (list->kind != TSQL_LIST) {
    AddAVariable(tree, list);
    return;
  }
  for (TSQL_ELT* item = TreeWalkDLL_IterateListSons(list, 1); item != nullptr;
       item = TreeWalkDLL_IterateListSons(list, 2)) {
    AddAVariable(tree, item);
  }
  TreeWalkDLL_IterateListSons(list, 0);
}

}  // namespace codeaudit
