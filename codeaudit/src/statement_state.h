// State of the statement checks shared by their entry points and callbacks:
// the element whose packed text the running text search covers, and the
// flags of the nested searches.
#pragma once

#include <parsecore/tree_element.h>

namespace codeaudit {

struct StatementState {
  TSQL_ELT* current = nullptr;     // element of the running text search
  bool textSearchFailed = false;   // a text callback answered -1
  bool usingSeen = false;          // READTEXT: a USING clause was found
  bool cursorOptionFound = false;  // DECLARE CURSOR: an option was found
  bool havingFound = false;
  bool groupByFound = false;
  TSQL_ELT* having = nullptr;  // the HAVING element found
};

StatementState& Statements();

}  // namespace codeaudit
