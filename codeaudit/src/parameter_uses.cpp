// How an occurrence of a name is used: assigned, the parameter name of a
// called procedure's argument, or this very name.
#include <codeaudit/parameters.h>
#include <linesift/sort_order_compare.h>
#include <treewalk/treewalk.h>

#include "assignment_context.h"
#include "element_access.h"
#include "run_state.h"

namespace codeaudit {
namespace {

struct AssignedLeaf {
  uint32_t label;
  int32_t leaf;     // which leaf of the element is the assigned name
  int32_t minSons;  // sons the element must have at least
};

// tsql::kCallStatus (@status = procedure without EXEC) assigns its first leaf, the status.
constexpr AssignedLeaf kAssignedLeaves[] = {
    {tsql::kArgOutput, 1, 1},          {tsql::kArgOut, 1, 1},
    {tsql::kAssignment, 1, 1},         {tsql::kFetchIntoSybase, 1, 1},
    {tsql::kFetchIntoMicrosoft, 1, 1}, {tsql::kCallStatus, 1, 1},
    {tsql::kExecStatus, 2, 2},         {tsql::kExecStatusVar, 2, 2},
    {tsql::kArgNamedOutput, 3, 1},     {tsql::kArgNamedOut, 3, 1},
};

// Named arguments of a called procedure: the first leaf is the called
// procedure's parameter name.
constexpr uint32_t kNamedArgumentLabels[] = {tsql::kArgNamed, tsql::kArgNamedOutput, tsql::kArgNamedOut,
                                             tsql::kArgNamedVariable, tsql::kArgNamedDefault};

}  // namespace

bool IsAssignedName(TSQL_ELT* leaf, const char* name) {
  for (uint32_t label : kAssignmentLabels) {
    if (FoundThisFather(leaf, label, name) != nullptr) return true;
  }
  return false;
}

}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

TSQL_ELT* FoundThisFather(TSQL_ELT* leaf, uint32_t label, const char*) {
  if (leaf == nullptr) return nullptr;
  for (const AssignedLeaf& context : kAssignedLeaves) {
    if (context.label != label) continue;
    TSQL_ELT* element = TreeWalkDLL_ClimbUpToLabeledElt(leaf, label);
    if (element == nullptr || !IsNodeOrList(element) || element->u.node.sonCount < context.minSons)
      return nullptr;
    return TreeWalkDLL_FindNthLeaf(element, context.leaf) == leaf ? element : nullptr;
  }
  return nullptr;
}

int32_t VerifyItIsAParam(TSQL_ELT* leaf, const char*) {
  for (uint32_t label : kNamedArgumentLabels) {
    TSQL_ELT* argument = TreeWalkDLL_ClimbUpToLabeledElt(leaf, label);
    if (argument == nullptr) continue;
    TSQL_ELT* first = TreeWalkDLL_Find1stLeaf(argument);
    if (argument->u.node.sonCount < 1 || first == nullptr) return -1;
    if (first == leaf) return 0;
  }
  return 1;
}

int32_t VerifyItIsTheParam(TSQL_ELT* leaf, const char* name) {
  if (leaf == nullptr || name == nullptr) return 0;
  return SpecialStrcmp(Run().sortMap, Run().ignoreCase, LeafText(leaf).c_str(), name) == 0 ? 1 : 0;
}

}  // extern "C"
