// The declared-variable and used-variable tables of the variable analysis.
#pragma once

#include <parsecore/tree_element.h>

#include <cstddef>
#include <cstdint>

#include "global_table.h"

namespace codeaudit {

// Longest variable name that is entered.
inline constexpr size_t kVariableNameLimit = 30;
inline constexpr size_t kVariableTableStep = 100;

// States of declared and used entries.
enum VariableState : int32_t {
  kVarUnresolved = 0,         // declared and not used yet; a use not resolved yet
  kVarDeclaredParameter = 1,  // a declaration that repeats a parameter
  kVarParameterUse = 2,       // a use of a parameter
  kVarRepeated = 3,           // a repeated declaration, or its own leaf
  kVarBeforeDeclaration = 5,  // used before its declaration
  kVarUsed = 6,               // a used declaration; a resolved use
  kVarGlobal = 7              // a global variable's name
};

struct DeclaredVariable {
  char name[32];
  int32_t line;
  int32_t column;
  int32_t state;
  int32_t repeatedLater;  // a later declaration repeats this one
};

struct UsedVariable {
  char name[32];
  int32_t line;
  int32_t column;
  int32_t state;
  TSQL_ELT* leaf;
  // The declaration whose own leaf this use is, while that declaration was
  // unused; -1 for none.
  int32_t declaration;
};

GlobalTable<DeclaredVariable>& DeclaredVariables();
GlobalTable<UsedVariable>& UsedVariables();

}  // namespace codeaudit
