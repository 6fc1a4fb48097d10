// A subtree of the loaded tree written back as T-SQL: procstep's token
// writer installed for one writing with its mode, parsecore's writers put
// back after it.
#include "dbg_writer.h"

#include <parsecore/labels.h>
#include <parsecore/parsecore.h>
#include <treewalk/treewalk.h>

#include "dbg_misc.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Writes a subtree of the loaded tree as T-SQL by lending procstep's token callback to the tree
// walker for a single writing. QVdbg_Tree_2_SQLtext is the one entry, and its switches travel to
// the callback through the shared WriterMode, not as arguments. The order is therefore fixed:
// install the callback, fill the mode, write the tree, clear the mode, then put parsecore's
// writers back. HoldsLabel searches the subtree beforehand, to decide whether trigger mode can be
// kept.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// IF UPDATE(column) terms cannot be evaluated without the column flags.
void WarnUnevaluatedTerms(const sQVDBG* record) {
  // A nonzero test switch silences the warning altogether, remark and message alike.
  if (Library().TestSwitch != 0) return;
  const std::string first = std::string(
                                "Cannot evaluate terms of conditions looking like 'IF UPDATE(column_name)' "
                                "in trigger '") +
                            record->ObjectName + "':\r\n";
  // The message is recorded only when SendRemark returns false, so the user is not told twice.
  if (!SendRemark(
          RemarkPrefix::kWarning,
          {first.c_str(), "those terms will be sent directly to SQL Server, thus provoking error(s)...\r\n"}))
    PROCSTEP_RECORD(kMsgUpdateTermsUnevaluated);
}

}  // namespace

bool HoldsLabel(const TSQL_ELT* element, uint32_t wanted) {
  // Only nodes are compared; a leaf or a null element ends the recursion with false.
  if (!element || !IsNode(element)) return false;
  if (element->value.label == wanted) return true;
  // Depth first, and the first match stops the search.
  for (int32_t i = 0; i < element->u.node.sonCount; ++i)
    if (HoldsLabel(element->u.node.sons[i], wanted)) return true;
  return false;
}

int32_t QVdbg_Tree_2_SQLtext(uint32_t flags, sQVDBG* record, TSQL_ELT* node, char* output, size_t capacity) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Tree_2_SQLtext()");
  // Any flag needs a record; with flags 0 and no record the mode stays at its defaults and the
  // text comes out plain.
  if ((flags != 0 && !record) || !node || !output || capacity == 0) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  char letter = 0;
  if (record) {
    letter = QVdbg_ElectUnused1stLetter(record);
    // Both 0 and '-' mean that no letter could be elected. Leaving here is simple because the tree
    // walker's writers have not been replaced yet.
    if (letter == 0 || letter == '-') FAULTLOG_RETURN(0);
  }
  const int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  if (TreeWalkDLL_FctsForTxtWrite(tree, Library().InstanceHandle, "IeKCX", "QVdbg_AppendToken_Callback...") ==
      0)
    PROCSTEP_RETURN_ERROR(kMsgWriterNotInstalled, 0);
  QVdbg_AppendToken_Callback(nullptr, nullptr, 0);
  if ((flags & TREE_TRIGGER_MODE) && record && !record->UpdatedColumns &&
      HoldsLabel(node, parsecore::label::kUpdateColumn)) {
    // Without column flags the whole trigger bit goes, for example 0x06 becomes 0x02. ROLLBACK
    // depends on the same bit, so it too is written without trigger mode; the globals keep their
    // substitutes.
    flags &= ~static_cast<uint32_t>(TREE_TRIGGER_MODE);
    WarnUnevaluatedTerms(record);
  }
  WriterMode& mode = TheWriterMode();
  if (record)
    mode = {record,
            letter,
            (flags & TREE_SUBSTITUTE_GLOBALS) != 0,
            (flags & TREE_TRIGGER_MODE) != 0,
            (flags & TREE_ALIAS_LOGICAL) != 0,
            (flags & TREE_VALUES) != 0};
  output[0] = 0;
  const int32_t written = TreeWalkDLL_StrWriteTree(tree, output, capacity, node);
  // The mode holds the record's pointer, so it is cleared before anything can return; the next
  // writing without a record then starts from the defaults.
  mode = WriterMode{};
  bool succeeded = true;
  // Overflow is tested first so that a text that does not fit is recorded as message 23 and not as
  // the general message 16.
  if (WriterOverflowed()) {
    PROCSTEP_RECORD(kMsgOverflow);
    succeeded = false;
  } else if (written != 1) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    succeeded = false;
  }
  // A partly written text is not handed out. The failure is only noted here, because parsecore's
  // writers must be put back in either case.
  if (!succeeded) output[0] = 0;
  // Parsecore's writers come back; 'e' keeps procstep's, which writes an
  // external leaf's name as it stands.
  static const HINSTANCE parsecore =
      win::ModuleFromAddress(reinterpret_cast<const void*>(&ParsecoreDLL_Append_SglId));
  if (TreeWalkDLL_FctsForTxtWrite(
          tree, parsecore, "IKCX",
          "ParsecoreDLL_Append_SglId,ParsecoreDLL_Append_Keyword,ParsecoreDLL_Append_Cst,"
          "ParsecoreDLL_Append_SglCh") == 0)
    PROCSTEP_RETURN_ERROR(kMsgWritersNotRestored, 0);
  FAULTLOG_RETURN(succeeded ? 1 : 0);
}

}  // namespace procstep
