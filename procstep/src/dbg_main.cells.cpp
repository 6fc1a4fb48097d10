// Step-into cells: one argument or @@-value handed from a parent record to
// the child it steps into, each text a copy in a block of the cells handler.
#include <heapkeep/heap_keep.h>

#include <cstring>
#include <initializer_list>

#include "dbg_stepinto.h"
#include "dbg_symb.h"
#include "procstep_module.h"

// Builds, rewrites, links and frees the cells that carry one value between a parent record and its
// child. A cell and its texts are separate blocks of one handler, so a cell owns its texts and
// does not point into the caller's memory. The kind given at allocation decides which group of
// text fields is in use, and an update follows the same choice. A new cell belongs to its creator
// until it is appended to a record's list, which is later freed as a whole.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// Compares whole values, so a combination such as PARAM_IN | PARAM_IN_OUT is refused.
bool IsCellKind(uint32_t kind) { return kind == SYMB_GLBVAR || kind == PARAM_IN || kind == PARAM_IN_OUT; }

int32_t CellsHandler() { return Library().CellsRamHandler; }

// A copy of the text in a block of its length plus one, or null after
// message 21.
char* CopyText(const char* text) {
  const size_t length = strlen(text);
  // The extra byte holds the terminator: "@id" takes four bytes. An empty text still gets a block
  // of one byte and so stays distinct from null.
  auto* copy = static_cast<char*>(AllocFromHandler(CellsHandler(), length + 1));
  if (copy) memcpy(copy, text, length + 1);
  return copy;
}

// Gives a text block back: false when the handler refuses it.
bool Release(char* block) { return !block || HeapKeepDLL_BytesFree(CellsHandler(), block, 0, nullptr) != 0; }

// A field of the cell and the text it is to receive.
struct FieldUpdate {
  char** field;
  const char* text;
};

}  // namespace

sSTEPINTOcell* QVdbg_AllocStepIntoCell(uint32_t kind, const char* argVarName, const char* argValue,
                                       int32_t argNumber, const char* paramName, const char* outValue,
                                       const char* glbVarName, const char* glbVarValue) {
  FAULTLOG_MARK_FUNCTION("QVdbg_AllocStepIntoCell()");
  if (!IsCellKind(kind)) PROCSTEP_RETURN_ERROR(kMsgBadArgument, nullptr);
  auto* cell = static_cast<sSTEPINTOcell*>(AllocFromHandler(CellsHandler(), sizeof(sSTEPINTOcell)));
  if (!cell) FAULTLOG_RETURN(nullptr);
  *cell = sSTEPINTOcell{kind, nullptr, nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr};
  // A global cell takes only the two GlbVar texts and the other kinds only the remaining four;
  // texts passed for the wrong group are ignored without an error.
  const bool global = kind == SYMB_GLBVAR;
  const FieldUpdate fields[] = {{&cell->ArgVarName, global ? nullptr : argVarName},
                                {&cell->ArgValue, global ? nullptr : argValue},
                                {&cell->ParamName, global ? nullptr : paramName},
                                {&cell->OutValue, global ? nullptr : outValue},
                                {&cell->GlbVarName, global ? glbVarName : nullptr},
                                {&cell->GlbVarValue, global ? glbVarValue : nullptr}};
  for (const FieldUpdate& update : fields) {
    if (!update.text) continue;
    *update.field = CopyText(update.text);
    if (!*update.field) {
      // Fields not yet copied are still null from the initialisation, so this gives back just the
      // copies made so far and the cell itself.
      QVdbg_FreeStepIntoCell(cell);
      FAULTLOG_RETURN(nullptr);
    }
  }
  // A global cell has no position and keeps the -1 set above.
  if (!global) cell->ArgNumber = argNumber;
  FAULTLOG_RETURN(cell);
}

int32_t QVdbg_UpdateStepIntoCell(sSTEPINTOcell* cell, const char* argVarName, const char* argValue,
                                 int32_t argNumber, const char* paramName, const char* outValue,
                                 const char* glbVarName, const char* glbVarValue) {
  FAULTLOG_MARK_FUNCTION("QVdbg_UpdateStepIntoCell()");
  if (!cell) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (!IsCellKind(cell->CellKind)) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  const bool global = cell->CellKind == SYMB_GLBVAR;
  FieldUpdate updates[4];
  int count = 0;
  if (global) {
    updates[count++] = {&cell->GlbVarName, glbVarName};
    updates[count++] = {&cell->GlbVarValue, glbVarValue};
  } else {
    updates[count++] = {&cell->ArgVarName, argVarName};
    updates[count++] = {&cell->ArgValue, argValue};
    updates[count++] = {&cell->ParamName, paramName};
    updates[count++] = {&cell->OutValue, outValue};
  }
  // Every new copy first, so that a failed one leaves the old texts.
  char* copies[4] = {};
  for (int i = 0; i < count; ++i) {
    // A null text means "leave this field as it is", so an update cannot clear a text.
    if (!updates[i].text) continue;
    copies[i] = CopyText(updates[i].text);
    if (!copies[i]) {
      // When copy 2 fails, slots 0 and 1 are given back; a slot skipped for a null text is null,
      // which Release accepts.
      for (int j = 0; j < i; ++j) Release(copies[j]);
      FAULTLOG_RETURN(0);
    }
  }
  int32_t result = 1;
  for (int i = 0; i < count; ++i) {
    if (!copies[i]) continue;
    // A refused release is recorded, but the new text is stored all the same. A result of 0 from
    // here on therefore does not mean that the cell is unchanged.
    if (!Release(*updates[i].field)) {
      PROCSTEP_RECORD(kMsgFreeFailed);
      result = 0;
    }
    *updates[i].field = copies[i];
  }
  // Zero stands for "keep the number", so the position cannot be set to 0.
  if (!global && argNumber != 0) cell->ArgNumber = argNumber;
  FAULTLOG_RETURN(result);
}

int32_t QVdbg_FreeStepIntoCell(sSTEPINTOcell* cell) {
  FAULTLOG_MARK_FUNCTION("QVdbg_FreeStepIntoCell()");
  if (!cell) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  // Release stands on the left of each && below, so the remaining blocks are still tried after one
  // has been refused.
  bool released = true;
  for (char* text : {cell->ArgVarName, cell->ArgValue, cell->ParamName, cell->OutValue, cell->GlbVarName,
                     cell->GlbVarValue})
    released = Release(text) && released;
  *cell = sSTEPINTOcell{0, nullptr, nullptr, nullptr, -1, nullptr, nullptr, nullptr, nullptr};
  released = Release(reinterpret_cast<char*>(cell)) && released;
  if (!released) PROCSTEP_RETURN_ERROR(kMsgFreeFailed, 0);
  FAULTLOG_RETURN(1);
}

int32_t FreeStepIntoCells(sQVDBG* record) {
  int32_t result = 1;
  sSTEPINTOcell* cell = record->CellsHead;
  while (cell) {
    // Read before the free, which overwrites CellNext with null and gives the block back.
    sSTEPINTOcell* next = cell->CellNext;
    if (!QVdbg_FreeStepIntoCell(cell)) result = 0;
    cell = next;
  }
  record->CellsHead = record->CellsTail = nullptr;
  return result;
}

// Expects a cell whose CellNext is null, as allocation leaves it, and a CellsTail that is null
// exactly when the list is empty. The record's list then owns the cell.
void AppendStepIntoCell(sQVDBG* record, sSTEPINTOcell* cell) {
  if (record->CellsTail)
    record->CellsTail->CellNext = cell;
  else
    record->CellsHead = cell;
  record->CellsTail = cell;
}

}  // namespace procstep
