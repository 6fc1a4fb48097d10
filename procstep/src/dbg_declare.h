// The SQL that recreates the debugged object's variables on the server
// around each step: their DECLARE, the SELECT that loads their values and
// the SELECT that returns them, and the NULL value given to the variables
// of a DECLARE the step logic passes over.
#pragma once

#include <parsecore/tree_element.h>
#include <procstep/procstep.h>

#include <cstddef>
#include <cstdint>

namespace procstep {

// An output text of a writer: its buffer and capacity (terminator
// included). The writers empty it first and never write past it.
struct DeclarationText {
  char* text;
  size_t capacity;
};

// Writes one DECLARE for the record's symbols selected by the mask (its
// kind part and the SYMB_INVOLVED / SYMB_EXCLUDED selectors) and, when
// given, the name; `continued` says the caller has begun the statement:
// 1, or 0 with the output emptied (33, 17, 16, 23 for a text that does not
// fit).
int32_t QVdbg_DeclareSymbols(sQVDBG* record, uint32_t mask, const char* name, DeclarationText output,
                             int32_t continued);
// Writes the SELECT that gives the selected symbols their values and the
// statements that cut fixed-length character values to their recorded
// length; with `globals` no line for symbols that are only @@-globals:
// 1, or 0 with both outputs emptied.
int32_t QVdbg_InitializeSymbols(sQVDBG* record, uint32_t mask, const char* name, DeclarationText loading,
                                DeclarationText truncation, int32_t continued, int32_t globals);
// Writes the SELECT that returns each selected symbol's value and data
// length; `declare` says the step's statement is a DECLARE: 1, or 0 with the
// output emptied.
int32_t QVdbg_SelectSymbolsValue(sQVDBG* record, uint32_t mask, const char* name, DeclarationText output,
                                 int32_t continued, int32_t declare);

// Gives the value NULL to every variable of the DECLARE statement that has
// no value yet: 1, or 0 (33, 17 for no statement).
int32_t QVdbg_Exec_VarDeclaration(sQVDBG* record, TSQL_ELT* declaration);

}  // namespace procstep
