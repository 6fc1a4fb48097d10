// The recursive-descent T-SQL parser over the lexer's tokens; it builds the
// tree through a TreeBuilder as it consumes tokens, so leaves are made in
// text order.
#pragma once

#include <parsecore/tree_builder.h>

#include <string>

#include "lexer.h"

namespace parseforest {

struct ParseOutcome {
  TSQL_ELT* root = nullptr;
  bool ok = false;
  Position errorAt;
  std::string error;
};

// Parses a whole object (CREATE PROCEDURE or CREATE TRIGGER) or a batch of
// statements.
ParseOutcome ParseText(const LexResult& lex, Dialect dialect, parsecore::TreeBuilder& builder);
// Parses one value (an expression standing alone), labelled 407.
ParseOutcome ParseValue(const LexResult& lex, Dialect dialect, parsecore::TreeBuilder& builder);

}  // namespace parseforest
