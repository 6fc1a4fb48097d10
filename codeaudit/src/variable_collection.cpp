#include "variable_collection.h"

#include <treewalk/treewalk.h>

#include <cstdint>

// The variable analysis enters one declared variable; weak so that the
// statement checks link on their own.
extern "C" __attribute__((weak)) void AddAVariable(int32_t treeId, TSQL_ELT* declared);

namespace codeaudit {

void CollectDeclaredVariables(TSQL_ELT* list) {
  if (AddAVariable == nullptr || list == nullptr) return;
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
