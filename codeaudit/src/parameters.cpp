// The parameter checks: input parameters without default, parameters not
// used, output parameters not assigned, input parameters assigned.
#include <codeaudit/parameters.h>
#include <treewalk/treewalk.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "assignment_context.h"
#include "message_ids.h"
#include "run_state.h"
#include "tree_calls.h"

namespace codeaudit {
namespace {

constexpr int32_t kCountBias = 100;
constexpr int32_t kFirstBlockRecords = 150;
constexpr int32_t kAllChecks = 256;  // check values from here on select nothing
constexpr int32_t kFirstParameterLine = 2;

int32_t Key(int32_t line, int32_t column) { return line * 1000 + column; }

// A host's name, which need not be terminated within its field.
std::string NameOf(const PROC_PARAM& parameter) {
  return std::string(parameter.name, strnlen(parameter.name, sizeof(parameter.name)));
}

// Adds a parameter finding; false only when the message cannot be loaded.
// A record the buffer refuses is dropped and the check goes on.
template <typename... Args>
bool Report(unsigned id, Args... args) {
  char format[256];
  if (!LoadMessage(id, format, sizeof format)) return false;
  AddFormattedMessage(id, args...);
  return true;
}

// W11 for an input parameter without default at position `position` of
// the list. 1, or -1 when the message cannot be loaded.
int32_t MissingDefault(const PROC_PARAM& parameter, int32_t position) {
  if (parameter.input == 0 || parameter.defaultValue[0] != '\0') return 1;
  std::string name = NameOf(parameter);
  return Report(kMsgW11, position + kFirstParameterLine, name.c_str()) ? 1 : -1;
}

char* FindName(TSQL_ELT* element, const char* name, int32_t mode, char** packed) {
  return FindTextInTree(element, name, mode, "PatternFoundInTree", packed);
}

// A locked global block, unlocked and freed at the end of the scope.
struct LockedBlock {
  explicit LockedBlock(HGLOBAL handle, bool owned) : block(handle), free(owned) {
    data = block != nullptr ? GlobalLock(block) : nullptr;
  }
  ~LockedBlock() {
    if (data != nullptr) GlobalUnlock(block);
    if (free && block != nullptr) GlobalFree(block);
  }
  HGLOBAL block;
  bool free;
  void* data;
};

}  // namespace
}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

int32_t TreatParameters(PROC_PARAM* parameters, int32_t index) {
  if (parameters == nullptr || index < 0) return -1;
  return MissingDefault(parameters[index], index);
}

int32_t OneParameterUsingInProc(TSQL_ELT* tree, const char* name, int32_t input, int32_t index,
                                PARAMETER_AFFECTATION* table, int32_t* count) {
  if (tree == nullptr || name == nullptr || *name == '\0' || table == nullptr || count == nullptr) return -1;
  int32_t treeId = TreeWalkDLL_GetTsqlTreeId();
  int32_t line = index + kFirstParameterLine;
  char* packed = nullptr;
  char* at = FindName(tree, name, TREEWALK_FIND_FIRST, &packed);
  if (at == nullptr) return -1;
  // The declaration is the first occurrence that is the whole name; those
  // inside longer names before it are no uses either.
  for (;;) {
    TSQL_ELT* leaf = TreeWalkDLL_LeafFromTxtPtr(treeId, tree, packed, at);
    if (leaf == nullptr) return -1;
    if (VerifyItIsTheParam(leaf, name) == 1) break;
    at = FindName(tree, name, TREEWALK_FIND_NEXT, &packed);
    if (at == nullptr) break;
  }
  if (at != nullptr) at = FindName(tree, name, TREEWALK_FIND_NEXT, &packed);
  if (at == nullptr) return Report(kMsgW169, line, name) ? 0 : -1;

  PARAMETER_AFFECTATION& entry = table[*count];
  bool used = false;
  bool assigned = false;
  bool useSeen = false;
  for (; at != nullptr; at = FindName(tree, name, TREEWALK_FIND_NEXT, &packed)) {
    TSQL_ELT* leaf = TreeWalkDLL_LeafFromTxtPtr(treeId, tree, packed, at);
    if (leaf == nullptr) return -1;
    int32_t variable = VerifyItIsAParam(leaf, name);
    if (variable < 0) return -1;
    if (variable == 0 || VerifyItIsTheParam(leaf, name) != 1) continue;
    used = true;
    if (IsAssignedName(leaf, name)) {
      if (!assigned) {
        assigned = true;
        std::strncpy(entry.name, name, sizeof(entry.name) - 1);
        entry.input = input;
        if (input != 0) {
          entry.assignLine = leaf->u.leaf.line;
          entry.assignColumn = leaf->u.leaf.column;
        }
      }
      if (input != 0 && !Report(kMsgW172, leaf->u.leaf.line, leaf->u.leaf.column, name)) return -1;
    } else if (input != 0 && !useSeen) {
      useSeen = true;
      entry.useLine = leaf->u.leaf.line;
      entry.useColumn = leaf->u.leaf.column;
    }
  }
  if (!assigned) {
    entry.useLine = 0;
    entry.useColumn = 0;
    if (input == 0 && !Report(kMsgW173, line, name)) return -1;
  } else {
    ++*count;
  }
  if (!used && !Report(kMsgW169, line, name)) return -1;
  return 1;
}

int32_t VerifyParametersAffectation(PARAMETER_AFFECTATION* table, int32_t count) {
  if (table == nullptr && count > 0) return -1;
  for (int32_t i = 0; i < count; ++i) {
    const PARAMETER_AFFECTATION& entry = table[i];
    if (entry.input == 0) continue;
    std::string name(entry.name, strnlen(entry.name, sizeof(entry.name)));
    int32_t assignment = Key(entry.assignLine, entry.assignColumn);
    int32_t use = Key(entry.useLine, entry.useColumn);
    if (assignment != 0 && assignment < use &&
        !Report(kMsgW170, entry.assignLine, entry.assignColumn, name.c_str()))
      return -1;
    if (use == 0 && !Report(kMsgW171, entry.assignLine, entry.assignColumn, name.c_str())) return -1;
  }
  return 1;
}

int32_t VerifyParameters(TSQL_ELT* tree, int32_t checks, int32_t countPlus100, HGLOBAL first,
                         HGLOBAL second) {
  if (countPlus100 <= kCountBias) return 1;
  int32_t n = countPlus100 - kCountBias;
  if (checks >= kAllChecks) checks = 0;
  LockedBlock table(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PARAMETER_AFFECTATION) * n), true);
  LockedBlock firstRecords(first, false);
  LockedBlock secondRecords(n > kFirstBlockRecords ? second : nullptr, false);
  if (table.data == nullptr || firstRecords.data == nullptr ||
      (n > kFirstBlockRecords && secondRecords.data == nullptr))
    return 0;
  // Blocks too small for the records the count promises are refused.
  int32_t inFirst = n < kFirstBlockRecords ? n : kFirstBlockRecords;
  if (GlobalSize(first) < sizeof(PROC_PARAM) * inFirst ||
      (n > kFirstBlockRecords && GlobalSize(second) < sizeof(PROC_PARAM) * (n - kFirstBlockRecords)))
    return 0;
  auto* entries = static_cast<PARAMETER_AFFECTATION*>(table.data);
  int32_t kept = 0;
  for (int32_t p = 0; p < n; ++p) {
    PROC_PARAM* parameter = p < kFirstBlockRecords
                                ? static_cast<PROC_PARAM*>(firstRecords.data) + p
                                : static_cast<PROC_PARAM*>(secondRecords.data) + (p - kFirstBlockRecords);
    if ((checks & PARAM_CHECK_DEFAULTS) != 0 && MissingDefault(*parameter, p) < 0) return 0;
    if ((checks & PARAM_CHECK_USES) != 0) {
      std::string name = NameOf(*parameter);
      if (OneParameterUsingInProc(tree, name.c_str(), parameter->input, p, entries, &kept) < 0) return 0;
    }
  }
  return VerifyParametersAffectation(entries, kept) < 0 ? 0 : 1;
}

}  // extern "C"
