// The association table: every cursor name of the loaded tree that carries
// an alias, with that alias, checked so that one name never stands for two
// server cursors.
#include <parsecore/labels.h>

#include <cstring>
#include <vector>

#include "dbg_misc.h"
#include "dbg_steptext.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

constexpr int32_t kInconsistent = -1;

struct Association {
  const char* name;
  const char* alias;
};

struct AssociationTable {
  Association pairs[kMaxAssociations] = {};
  int32_t count = 0;
  int32_t lastCount = 0;
};

AssociationTable& Table() {
  static AssociationTable table;
  return table;
}

// One leaf of each cursor name of a loaded tree, kept by its full rebuild so
// that the rebuilds after cursor statements only look at those names.
struct LeafCache {
  const sQVDBG* record = nullptr;
  const TSQL_ELT* root = nullptr;
  bool collecting = false;
  std::vector<TSQL_ELT*> leaves;
};

LeafCache& Cache() {
  static LeafCache cache;
  return cache;
}

bool UnderCursorName(const TSQL_ELT* leaf) {
  for (const TSQL_ELT* at = leaf->parent; at; at = at->parent)
    if (at->value.label == label::kAliasedName) return true;
  return false;
}

// Keeps the first leaf of each name: within one writing a name always
// stands for the same symbol and alias.
void KeepFirstOfName(TSQL_ELT* leaf, const char* name) {
  std::vector<TSQL_ELT*>& leaves = Cache().leaves;
  for (const TSQL_ELT* kept : leaves)
    if (strcmp(kept->value.entry->name, name) == 0) return;
  leaves.push_back(leaf);
}

}  // namespace

int32_t AliasedNameCount() { return Table().lastCount; }

void ClearAssociations() {
  Table() = AssociationTable{};
  Cache() = LeafCache{};
}

void ForgetAssociationLeaves(const sQVDBG* record) {
  if (Cache().record == record) Cache() = LeafCache{};
}

int32_t RecheckAssocsTable(sQVDBG* record, int32_t* count) {
  LeafCache& cache = Cache();
  if (!record || !count || record != Library().CurrentRecord || cache.record != record ||
      cache.root != record->ParseInfo.TreeRoot) {
    return QVdbg_RebuildAssocsTable(record, count);
  }
  AssociationTable& table = Table();
  table.count = 0;
  Search().SearchRecord = record;
  for (TSQL_ELT* leaf : cache.leaves) QVdbg_AddAssoc_Callback(nullptr, leaf, 0);
  Search().SearchRecord = nullptr;
  *count = table.count >= kMaxAssociations ? kInconsistent : table.count;
  table.count = 0;
  table.lastCount = *count;
  return *count == kInconsistent ? 0 : 1;
}

int32_t QVdbg_RebuildAssocsTable(sQVDBG* record, int32_t* count) {
  FAULTLOG_MARK_FUNCTION("QVdbg_RebuildAssocsTable()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!count) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  *count = kInconsistent;
  if (record != Library().CurrentRecord) PROCSTEP_RETURN_ERROR(kMsgInconsistentArguments, 0);
  AssociationTable& table = Table();
  table.count = 0;
  // The identifier leaves under cursor names in text order, as a writing of
  // the whole tree would meet them, keeping one leaf per name.
  LeafCache& cache = Cache();
  cache = LeafCache{record, record->ParseInfo.TreeRoot, true, {}};
  Search().SearchRecord = record;
  if (record->ParseInfo.TreeRoot)
    for (TSQL_ELT* leaf = record->ParseInfo.LeafList; leaf; leaf = leaf->next)
      if (leaf->kind == TSQL_IDENT && UnderCursorName(leaf)) QVdbg_AddAssoc_Callback(nullptr, leaf, 0);
  Search().SearchRecord = nullptr;
  cache.collecting = false;
  *count = table.count;
  table.count = 0;
  if (*count >= kMaxAssociations) *count = kInconsistent;
  table.lastCount = *count;
  FAULTLOG_RETURN(*count == kInconsistent ? 0 : 1);
}

}  // namespace procstep

using namespace procstep;

extern "C" void QVdbg_AddAssoc_Callback(char* output, TSQL_ELT* leaf, size_t capacity) {
  (void)output;
  (void)capacity;
  FAULTLOG_MARK_FUNCTION("QVdbg_AddAssoc_Callback()");
  if (!leaf || leaf->kind != TSQL_IDENT || !leaf->value.entry) FAULTLOG_RETURN();
  const char* name = leaf->value.entry->name;
  sQVDBG* record = Search().SearchRecord;
  if (!record || !name || name[0] == '#' || !UnderCursorName(leaf)) FAULTLOG_RETURN();
  if (Cache().collecting) KeepFirstOfName(leaf, name);
  if (!QVdbg_SymbolExists(record, name, SCOPE_ALL)) FAULTLOG_RETURN();
  const char* alias = QVdbg_GetSymbolAlias(record, name);
  if (!alias || alias == QVdbg_HPSTR_ERROR()) FAULTLOG_RETURN();
  AssociationTable& table = Table();
  if (table.count == kInconsistent || table.count >= kMaxAssociations) FAULTLOG_RETURN();
  for (int32_t i = table.count - 1; i >= 0; --i) {
    if (strcmp(table.pairs[i].name, name) != 0) continue;
    if (strcmp(table.pairs[i].alias, alias) == 0) FAULTLOG_RETURN();
    table.count = kInconsistent;
    PROCSTEP_RETURN_ERROR(kMsgAliasedTwice);
  }
  table.pairs[table.count++] = {name, alias};
  FAULTLOG_RETURN();
}
