// The declared variables of a DECLARE list, handed to the variable analysis.
#pragma once

#include <parsecore/tree_element.h>

namespace codeaudit {

// Enters each variable of a DECLARE list (tsql::kDeclareList) into the declared table.
void CollectDeclaredVariables(TSQL_ELT* list);

}  // namespace codeaudit
