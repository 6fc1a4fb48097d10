// The parser's entry: a whole text or one value, syntax errors and
// memory failures turned into the outcome.
#include "parser.h"

#include "parser_core.h"

namespace parseforest {

namespace grammar {

// Turns one text into a ParseOutcome, whichever way the parse ends. ParseText and ParseValue both
// go through Run, which puts a TokenStream over the text, passes each name to the tree builder as
// it is lexed, and lets a Parser pull tokens until Finish meets the end. Two tokens of look-ahead
// pick a procedure or trigger; CREATE TABLE, for one, is read as a batch.
TSQL_ELT* Parser::Text() {
  if (IsKw(TSQL_KW_CREATE) && (IsKw(TSQL_KW_PROC, 1) || IsKw(TSQL_KW_PROCEDURE, 1)))
    return Finish(Procedure());
  if (IsKw(TSQL_KW_CREATE) && IsKw(TSQL_KW_TRIGGER, 1)) return Finish(Trigger());
  return Finish(Sequence(true));
}

TSQL_ELT* Parser::Value() { return Finish(N(kValue, {Expression()})); }

}  // namespace grammar

namespace {

ParseOutcome LexFailed(const LexError& error) {
  ParseOutcome outcome;
  outcome.errorAt = error.at;
  outcome.error = error.message;
  return outcome;
}

ParseOutcome Run(std::string_view text, Dialect dialect, parsecore::TreeBuilder& builder, bool value) {
  ParseOutcome outcome;
  try {
    TokenStream tokens(text, dialect);
    tokens.WatchNames(
        [](void* context, std::string_view name) {
          static_cast<const parsecore::TreeBuilder*>(context)->ForeseeName(name);
        },
        &builder);
    // The inner try leaves the stream alive after a syntax error or an allocation failure, so the
    // rest of the text can still be split below.
    try {
      grammar::Parser parser(tokens, dialect, builder);
      outcome.root = value ? parser.Value() : parser.Text();
      outcome.ok = true;
      return outcome;
    } catch (const LexError& error) {
      return LexFailed(error);
    } catch (const grammar::SyntaxError& error) {
      outcome.errorAt = error.at;
      outcome.error = error.message;
      outcome.tooDeep = error.tooDeep;
    } catch (const std::bad_alloc&) {
      outcome.error = "out of memory";
      outcome.noMemory = true;
    }
    // A text that cannot be split has that error, whatever the parse met before it.
    if (const LexError* error = tokens.LexToTheEnd()) return LexFailed(*error);
  } catch (const std::bad_alloc&) {
    // Clears what a syntax error may have stored before splitting the rest ran out of memory.
    outcome = ParseOutcome{};
    outcome.error = "out of memory";
    outcome.noMemory = true;
  }
  return outcome;
}

}  // namespace

ParseOutcome ParseText(std::string_view text, Dialect dialect, parsecore::TreeBuilder& builder) {
  return Run(text, dialect, builder, false);
}

ParseOutcome ParseValue(std::string_view text, Dialect dialect, parsecore::TreeBuilder& builder) {
  return Run(text, dialect, builder, true);
}

}  // namespace parseforest
