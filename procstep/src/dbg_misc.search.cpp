// The pattern-search driver scheme that brackets every search of the loaded
// tree, the search state its callbacks share, the scratch text WorkText and
// the element helpers of the callbacks.
#include "dbg_misc.h"

#include <cstring>

#include "dbg_tree.h"
#include "procstep_module.h"

// Runs searches of the loaded tree so that one can start while another's pattern is installed. The
// driver saves the current pattern, prepares the shared state, installs and executes its own
// pattern, then clears the state and puts the saved pattern back. Callbacks read their record from
// that state and use the helpers below to examine elements or write them out as text.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr int32_t kSearchKind = 1;

SearchState state;
char workText[kWorkTextSize];

// The second label is read only if the first is not the terminator, so an empty set is never read
// past its end.
int32_t Install(int32_t treeId, const SearchPattern& pattern) {
  const HINSTANCE module = Library().InstanceHandle;
  if (pattern.labels[0] != TSQL_LABEL_END && pattern.labels[1] == TSQL_LABEL_END)
    return TreeWalkDLL_InstallPatternSearch(treeId, module, pattern.callback, kSearchKind, pattern.labels[0],
                                            0, nullptr);
  return TreeWalkDLL_InstallMultiplePatternsSearch(treeId, module, pattern.callback, kSearchKind,
                                                   pattern.labels, nullptr, nullptr);
}

}  // namespace

SearchState& Search() { return state; }

void ClearSearchState() { state = SearchState{}; }

int32_t RunSearchDriver(const SearchPattern& pattern, TSQL_ELT* from, void (*prepare)(void*),
                        void (*clear)(void*), void* context) {
  const int32_t treeId = TreeWalkDLL_GetTsqlTreeId();
  TREEWALK_PatternParms saved{};
  bool hasSaved = false;
  // The first call only asks whether a pattern exists, the second copies it. If the copy fails,
  // the driver gives up before it has changed anything.
  if (TreeWalkDLL_GetCurrentPattern(treeId, nullptr) == 1) {
    if (TreeWalkDLL_GetCurrentPattern(treeId, &saved) != 1) {
      PROCSTEP_RECORD(kMsgNoPattern);
      return 0;
    }
    hasSaved = true;
  }
  if (prepare) prepare(context);
  const int32_t installed = Install(treeId, pattern);
  int32_t run = 0;
  if (installed != 0) run = TreeWalkDLL_ExecuteSearchings(treeId, from);
  // Clearing also runs after a failed installation, because prepare has already run by then.
  if (clear) clear(context);
  if (installed != 0) TreeWalkDLL_FinishPatternSearch(treeId);
  // Comes after the finish, so that ending this search cannot remove the restored pattern.
  if (hasSaved) TreeWalkDLL_ReplacePattern(treeId, &saved);
  const bool succeeded = pattern.success == SearchSuccess::kCompleted ? run == 1 : run != -1;
  // When nothing was installed, `run` is still 0, which kNotFailed would accept; the installation
  // result is therefore tested too.
  return installed == 1 && succeeded ? 1 : 0;
}

int32_t RunRecordSearch(const SearchPattern& pattern, TSQL_ELT* from, sQVDBG* record) {
  return RunSearchDriver(
      pattern, from, [](void* searched) { state.SearchRecord = static_cast<sQVDBG*>(searched); },
      [](void*) { state.SearchRecord = nullptr; }, record);
}

// A null node means the whole tree of the record.
int32_t RunStatementDriver(const char* callback, const uint32_t* labels, sQVDBG* record, TSQL_ELT* node) {
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return 0;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  return RunRecordSearch({callback, labels, SearchSuccess::kCompleted},
                         node ? node : record->ParseInfo.TreeRoot, record);
}

int32_t AnswerWithoutElement(signed char code) {
  // The cast is needed because a signed char holding 0xFC compares as -4, not 252.
  if (static_cast<unsigned char>(code) == 0xFC) PROCSTEP_RECORD(kMsgTreeWalkFailure);
  return 0;
}

char* WorkText() { return workText; }

// Each failure leaves the work text empty, so no earlier statement can be mistaken for this one.
bool WriteToWorkText(TSQL_ELT* element) {
  workText[0] = 0;
  if (TreeWalkDLL_StrWriteTree(TreeWalkDLL_GetTsqlTreeId(), workText, kWorkTextSize, element) != 1) {
    workText[0] = 0;
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return false;
  }
  // The writers stop short of the capacity: a full buffer may be a cut text.
  if (strnlen(workText, kWorkTextSize) >= kWorkTextSize - 1) {
    // A cut text could still look valid, as "ROWCOUNT 100" cut to "ROWCOUNT 10", so it is dropped.
    workText[0] = 0;
    PROCSTEP_RECORD(kMsgOverflow);
    return false;
  }
  return true;
}

bool IsNode(const TSQL_ELT* element) {
  return element && (element->kind == TSQL_NODE || element->kind == TSQL_LIST);
}

// Indexes start at 0; with two sons, index 2 gives null.
TSQL_ELT* SonOf(const TSQL_ELT* node, int32_t index) {
  if (!IsNode(node) || index < 0 || index >= node->u.node.sonCount || !node->u.node.sons) return nullptr;
  return node->u.node.sons[index];
}

// `leafOut` is set before the checks, so a caller gets the leaf even when it is no identifier. The
// name returned still belongs to the leaf's entry.
const char* IdentifierOf(TSQL_ELT* element, TSQL_ELT** leafOut) {
  TSQL_ELT* leaf = element ? TreeWalkDLL_Find1stLeaf(element) : nullptr;
  if (leafOut) *leafOut = leaf;
  if (!leaf) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return nullptr;
  }
  if (leaf->kind != TSQL_IDENT) {
    PROCSTEP_RECORD(kMsgUnexpectedLeaf);
    return nullptr;
  }
  if (!leaf->value.entry || !leaf->value.entry->name || !*leaf->value.entry->name) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return nullptr;
  }
  return leaf->value.entry->name;
}

}  // namespace procstep
