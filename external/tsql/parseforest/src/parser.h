// The recursive-descent T-SQL parser over the lexer's tokens; it builds the
// tree through a TreeBuilder as it consumes tokens, so leaves are made in
// text order.
#pragma once

#include <parsecore/tree_builder.h>

#include <string>
#include <string_view>

#include "lexer.h"

namespace parseforest {

struct ParseOutcome {
  TSQL_ELT* root = nullptr;
  bool ok = false;
  bool tooDeep = false;  // nested past the limit
  bool noMemory = false;
  Position errorAt;
  std::string error;
};

// Parses a whole object (CREATE PROCEDURE or CREATE TRIGGER) or a batch of
// statements. In the System 10/11 and Microsoft dialects, SET
// QUOTED_IDENTIFIER ON makes the double-quoted tokens after it identifiers
// (the parse starts with it off), so the token kinds may change.
ParseOutcome ParseText(std::string_view text, Dialect dialect, parsecore::TreeBuilder& builder);
// Parses one value (an expression standing alone), labelled 407.
ParseOutcome ParseValue(std::string_view text, Dialect dialect, parsecore::TreeBuilder& builder);

}  // namespace parseforest
