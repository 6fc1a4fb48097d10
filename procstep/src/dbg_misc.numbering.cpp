// Instruction numbering of the loaded tree and the conversions of the step
// logic: instruction numbers, nodes, leaves, GOTO labels, climbs to an
// enclosing statement and the step-point positions handed to the host.
#include "dbg_misc.h"

#include <parsecore/labels.h>
#include <parsecore/parsecore.h>

#include <cstring>

#include "dbg_tree.h"
#include "procstep_module.h"

// Gives the instructions of the loaded tree their numbers and converts between numbers, nodes and
// source positions. QVdbg_FixInstructionsNo runs a search whose callback counts up in the shared
// search state and writes each number into its node and, while there is room, the node into the
// record's array. The lookups rely on those stored numbers, so numbering has to come first. Most
// functions here select the record's output function before they do their work.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

// The leaf and label conversions refuse a record other than the library's current one.
bool IsCurrent(const sQVDBG* record) { return record == Library().CurrentRecord; }

// Runs before the search, so that the first instruction visited gets number 1 and the callback
// finds its record.
void PrepareNumbering(void* context) {
  Search().InstrCounter = 0;
  Search().SearchRecord = static_cast<sQVDBG*>(context);
}

// Drops the record pointer, so that the shared state does not keep it after the search.
void ClearNumbering(void*) {
  Search().InstrCounter = 0;
  Search().SearchRecord = nullptr;
}

bool IsConditionStatement(uint32_t label) {
  return label == label::kIf || label == label::kIfElse || label == label::kWhile;
}

}  // namespace

// Renumbers the whole tree from its root. The search counts as successful unless it reports -1, so
// a run answering 0 is accepted as well.
int32_t QVdbg_FixInstructionsNo(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_FixInstructionsNo()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  // The flag must be 1 before the search starts, because the callback fills the array only then.
  // Zeroing the slots removes nodes of an earlier numbering and leaves null at numbers that are
  // not given out.
  if (record->InstrArray) {
    record->InstrNumbered = 1;
    memset(record->InstrArray, 0, kInstrSlots * sizeof(TSQL_ELT*));
  } else {
    // Without an array the numbers live in the nodes alone, and QVdbg_GetNodeFromInstrNo scans the
    // node list.
    record->InstrNumbered = 0;
  }
  const SearchPattern pattern{"QVdbg_NthInstruction_Callback", InstructionLabels, SearchSuccess::kNotFailed};
  FAULTLOG_RETURN(
      RunSearchDriver(pattern, record->ParseInfo.TreeRoot, &PrepareNumbering, &ClearNumbering, record));
}

TSQL_ELT* QVdbg_GetNodeFromInstrNo(sQVDBG* record, int32_t number) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetNodeFromInstrNo()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, nullptr);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (record->InstrNumbered == 1) {
    // Slot 0 is never filled, since numbers start at 1.
    if (number < 1 || number >= kInstrSlots || !record->InstrArray) FAULTLOG_RETURN(nullptr);
    FAULTLOG_RETURN(record->InstrArray[number]);
  }
  if (!record->ParseInfo.TreeList) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, nullptr);
  if (number < 1) FAULTLOG_RETURN(nullptr);
  // The slower way, taken when there is no array or the instructions outgrew it.
  for (TSQL_ELT* node = record->ParseInfo.TreeList; node; node = node->next)
    if (IsNode(node) && node->u.node.instrNo == number) FAULTLOG_RETURN(node);
  FAULTLOG_RETURN(nullptr);
}

// Climbs from the leaf's parent to the nearest instruction and answers that node's number, or 0
// when no instruction encloses the leaf. The element passed is not tested itself.
int32_t QVdbg_GetInstrNoFromLeaf(sQVDBG* record, TSQL_ELT* leaf) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetInstrNoFromLeaf()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, -1);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!IsCurrent(record)) PROCSTEP_RETURN_ERROR(kMsgInconsistentArguments, -1);
  if (!leaf) FAULTLOG_RETURN(0);
  for (TSQL_ELT* node = leaf->parent; node; node = node->parent)
    if (QVdbg_LabelIsInstruction(static_cast<int32_t>(node->value.label)))
      FAULTLOG_RETURN(node->u.node.instrNo);
  FAULTLOG_RETURN(0);
}

int32_t QVdbg_GetInstrNoFromGotoLabel(sQVDBG* record, const char* labelName) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetInstrNoFromGotoLabel()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, -1);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!IsCurrent(record)) PROCSTEP_RETURN_ERROR(kMsgInconsistentArguments, -1);
  if (!labelName || !*labelName) PROCSTEP_RETURN_ERROR(kMsgBadArgument, -1);
  if (!record->ParseInfo.LeafList) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -1);
  for (TSQL_ELT* leaf = record->ParseInfo.LeafList; leaf; leaf = leaf->next) {
    if (leaf->kind != TSQL_IDENT || !leaf->value.entry || leaf->value.entry->name != labelName) continue;
    TSQL_ELT* after = leaf->next;
    if (!after) break;
    // A colon right after the name marks the label's definition; in a GOTO statement the name has
    // none, so the scan goes on. The number is that of the instruction enclosing the colon.
    if (after->kind == TSQL_CHAR && static_cast<char>(after->value.character) == ':')
      FAULTLOG_RETURN(QVdbg_GetInstrNoFromLeaf(record, after));
  }
  FAULTLOG_RETURN(0);
}

// Finds the nearest node whose label is in the set, beginning with the element itself if it is a
// node, else with its parent. Null means that the climb passed the root.
TSQL_ELT* QVdbg_ClimbUpToSignature(sQVDBG* record, TSQL_ELT* element, const uint32_t* set) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ClimbUpToSignature()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, nullptr);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!set) PROCSTEP_RETURN_ERROR(kMsgBadArgument, nullptr);
  if (!element) FAULTLOG_RETURN(nullptr);
  TSQL_ELT* node = IsNode(element) ? element : element->parent;
  // A set of one label is compared directly and leaves the shared signature map alone.
  if (set[0] != TSQL_LABEL_END && set[1] == TSQL_LABEL_END) {
    for (; node; node = node->parent)
      if (node->value.label == set[0]) FAULTLOG_RETURN(node);
    FAULTLOG_RETURN(nullptr);
  }
  if (!QVdbg_LabelInSignatureSet(kEnterSet, set)) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, nullptr);
  for (; node; node = node->parent)
    if (QVdbg_LabelInSignatureSet(static_cast<int32_t>(node->value.label), set)) break;
  // Reached whether or not a node was found, since each entered set must be left again to keep the
  // nesting depth right.
  QVdbg_LabelInSignatureSet(kLeaveSet, set);
  FAULTLOG_RETURN(node);
}

int32_t QVdbg_UpdatePointsPosForNode(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_UpdatePointsPosForNode()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  TSQL_ELT* first = node ? TreeWalkDLL_Find1stLeaf(node) : nullptr;
  if (!first) FAULTLOG_RETURN(0);
  // For IF, IF-ELSE and WHILE the range ends with the last leaf of son 1 instead of the last leaf
  // of the whole statement.
  TSQL_ELT* lastOf = IsConditionStatement(node->value.label) ? SonOf(node, 1) : node;
  TSQL_ELT* last = lastOf ? TreeWalkDLL_FindLastLeaf(lastOf) : nullptr;
  if (!last) FAULTLOG_RETURN(0);
  const int32_t started = ParsecoreDLL_GetLeaf1stCharPos(first, &record->StartLine, &record->StartColumn);
  const int32_t ended = ParsecoreDLL_GetLeafLastCharPos(last, &record->EndLine, &record->EndColumn);
  // The signature is stored even if a position call failed; the earlier returns leave the record
  // as it was.
  record->Signature = static_cast<int32_t>(node->value.label);
  FAULTLOG_RETURN(started && ended ? 1 : 0);
}

// Number 0 stands for no instruction and resets the numbers, signature and positions. A number
// without a node also answers 1, but changes nothing.
int32_t QVdbg_UpdatePointsPosFromNo(sQVDBG* record, int32_t number) {
  FAULTLOG_MARK_FUNCTION("QVdbg_UpdatePointsPosFromNo()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (number == 0) {
    record->CurrentInstrNo = record->NextInstrNo = 0;
    record->Signature = kNoSignature;
    record->StartLine = record->StartColumn = record->EndLine = record->EndColumn = -1;
    FAULTLOG_RETURN(1);
  }
  TSQL_ELT* node = QVdbg_GetNodeFromInstrNo(record, number);
  if (!node) FAULTLOG_RETURN(1);
  FAULTLOG_RETURN(QVdbg_UpdatePointsPosForNode(record, node));
}

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_NthInstruction_Callback(TSQL_ELT* element, signed char code) {
  FAULTLOG_MARK_FUNCTION("QVdbg_NthInstruction_Callback()");
  if (!element) FAULTLOG_RETURN(AnswerWithoutElement(code));
  if (!IsNode(element)) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -1);
  SearchState& search = Search();
  const int32_t number = ++search.InstrCounter;
  element->u.node.instrNo = number;
  sQVDBG* record = search.SearchRecord;
  // With the last slot used up, the next instruction sets the flag to 0 and the array is no longer
  // consulted. Counting goes on, so every visited node still gets its number.
  if (record && record->InstrNumbered == 1) {
    if (number < kInstrSlots)
      record->InstrArray[number] = element;
    else
      record->InstrNumbered = 0;
  }
  FAULTLOG_RETURN(1);
}
