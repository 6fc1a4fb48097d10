// The parser's entry: a whole text or one value, syntax errors and
// memory failures turned into the outcome.
#include "parser.h"

#include "parser_core.h"

namespace parseforest {

namespace grammar {

TSQL_ELT* Parser::Text() {
  if (IsKw(TSQL_KW_CREATE) && (IsKw(TSQL_KW_PROC, 1) || IsKw(TSQL_KW_PROCEDURE, 1)))
    return Finish(Procedure());
  if (IsKw(TSQL_KW_CREATE) && IsKw(TSQL_KW_TRIGGER, 1)) return Finish(Trigger());
  return Finish(Sequence(true));
}

TSQL_ELT* Parser::Value() { return Finish(N(kValue, {Expression()})); }

}  // namespace grammar

namespace {

ParseOutcome Run(LexResult& lex, Dialect dialect, parsecore::TreeBuilder& builder, bool value) {
  ParseOutcome outcome;
  if (!lex.ok) {
    outcome.errorAt = lex.errorAt;
    outcome.error = lex.error;
    return outcome;
  }
  try {
    grammar::Parser parser(lex, dialect, builder);
    outcome.root = value ? parser.Value() : parser.Text();
    outcome.ok = true;
  } catch (const grammar::SyntaxError& error) {
    outcome.errorAt = error.at;
    outcome.error = error.message;
    outcome.tooDeep = error.tooDeep;
  } catch (const std::bad_alloc&) {
    outcome.error = "out of memory";
    outcome.noMemory = true;
  }
  return outcome;
}

}  // namespace

ParseOutcome ParseText(LexResult& lex, Dialect dialect, parsecore::TreeBuilder& builder) {
  return Run(lex, dialect, builder, false);
}

ParseOutcome ParseValue(LexResult& lex, Dialect dialect, parsecore::TreeBuilder& builder) {
  return Run(lex, dialect, builder, true);
}

}  // namespace parseforest
