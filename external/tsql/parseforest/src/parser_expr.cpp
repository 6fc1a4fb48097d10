// The T-SQL grammar: conditions and expressions.
#include "parser_core.h"

namespace parseforest::grammar {

// Every cycle of the expression rules passes Expression, NotCondition,
// Unary or Select, which count one level of nesting each.
TSQL_ELT* Parser::Condition() {
  TSQL_ELT* left = AndCondition();
  // The loop grows the tree to the left: a OR b OR c becomes (a OR b) OR c. Each operand is a
  // whole AndCondition, so a OR b AND c keeps b AND c together under the OR.
  while (IsKw(TSQL_KW_OR)) {
    TSQL_ELT* word = Take();
    left = N(kLogical, {left, word, AndCondition()});
  }
  return left;
}

TSQL_ELT* Parser::AndCondition() {
  TSQL_ELT* left = NotCondition();
  while (IsKw(TSQL_KW_AND)) {
    TSQL_ELT* word = Take();
    left = N(kLogical, {left, word, NotCondition()});
  }
  return left;
}

TSQL_ELT* Parser::NotCondition() {
  if (IsKw(TSQL_KW_NOT)) {
    // Only a NOT adds a level here, since this is where the function calls itself; a plain
    // predicate goes straight through.
    Depth depth(*this);
    TSQL_ELT* word = Take();
    return N(kNot, {word, NotCondition()});
  }
  return Predicate();
}

// Also true at "*" directly followed by "=", the operator that Term leaves untaken for Predicate.
bool Parser::AtComparison() const {
  if (!IsChar('=') && !IsChar('<') && !IsChar('>') && !IsChar('!')) return IsChar('*') && IsChar('=', 1);
  return true;
}

TSQL_ELT* Parser::Predicate() {
  if (IsKw(TSQL_KW_EXISTS)) {
    TSQL_ELT* word = Take();
    return N(kExists, {word, SubQuery()});
  }
  if (IsKw(TSQL_KW_UPDATE) && IsChar('(', 1)) {
    TSQL_ELT* word = Take();
    TSQL_ELT* open = Take();
    TSQL_ELT* column = TakeName();
    return N(kUpdateColumn, {word, open, column, TakeChar(')')});
  }
  TSQL_ELT* left = Expression();
  if (AtComparison()) {
    Elts op{Take()};
    if (IsChar('=') || IsChar('>') || IsChar('<') || IsChar('*')) {
      // A second character that does not touch the first is left in place, and Expression then
      // fails on it, as none of these four can begin a value.
      if (Touching(0)) op.push_back(Take());
    }
    // A one-character operator is its X leaf; a node holds the two of "<=" and the like.
    TSQL_ELT* oper = op.size() == 1 ? op[0] : N(kLabelOperator, op);
    return N(kLabelComparison, {left, oper, Expression()});
  }
  // NOT is taken before the word after it is known, so the check below the LIKE branch has to
  // refuse it when none of the three forms followed.
  TSQL_ELT* negation = IsKw(TSQL_KW_NOT) ? Take() : nullptr;
  if (IsKw(TSQL_KW_BETWEEN)) {
    TSQL_ELT* between = Take();
    TSQL_ELT* low = Expression();
    // Expression stops before AND, so the first one belongs to BETWEEN. In a BETWEEN 1 AND 5 AND b
    // = 2 the second AND is left for the loop in AndCondition.
    TSQL_ELT* andWord = TakeKw(TSQL_KW_AND);
    return N(kLabelBetween, {left, negation, between, low, andWord, Expression()});
  }
  if (IsKw(TSQL_KW_IN)) {
    TSQL_ELT* in = Take();
    // One token past the "(" decides between a subquery and a value list, before anything is
    // taken.
    TSQL_ELT* values = IsChar('(') && IsKw(TSQL_KW_SELECT, 1)
                           ? SubQuery()
                           : ParenList(kValueList, [&] { return Expression(); });
    return N(kLabelIn, {left, negation, in, values});
  }
  if (IsKw(TSQL_KW_LIKE)) {
    TSQL_ELT* like = Take();
    TSQL_ELT* pattern = Expression();
    TSQL_ELT* escape = TakeIf(TSQL_KW_ESCAPE);
    TSQL_ELT* character = escape != nullptr ? Expression() : nullptr;
    return N(kLabelLike, {left, negation, like, pattern, escape, character});
  }
  if (negation != nullptr) Fail("BETWEEN, IN or LIKE expected");
  if (IsKw(TSQL_KW_IS)) {
    TSQL_ELT* is = Take();
    TSQL_ELT* notWord = TakeIf(TSQL_KW_NOT);
    return N(kIsNull, {left, is, notWord, TakeKw(TSQL_KW_NULL)});
  }
  // A bare value passes as a condition. A parenthesised condition such as (a = 1) also comes back
  // this way, because Primary has already parsed its inside.
  return left;
}

TSQL_ELT* Parser::SubQuery() {
  TSQL_ELT* open = TakeChar('(');
  TSQL_ELT* select = Select();
  return N(kLabelSubQuery, {open, select, TakeChar(')')});
}

TSQL_ELT* Parser::Expression() {
  // Held until the return, so nested operands count on top of it while a long chain of operators
  // in the loop costs no further levels.
  Depth depth(*this);
  TSQL_ELT* left = Term();
  // These five share one precedence and group to the left: a - b & c is (a - b) & c.
  while (IsChar('+') || IsChar('-') || IsChar('&') || IsChar('|') || IsChar('^')) {
    TSQL_ELT* op = Take();
    left = N(kBinary, {left, op, Term()});
  }
  return left;
}

TSQL_ELT* Parser::Term() {
  TSQL_ELT* left = Unary();
  // Without the "=" test, a *= b would lose its "*" to a multiplication and then fail at the "=".
  while ((IsChar('*') && !IsChar('=', 1)) || IsChar('/') || IsChar('%')) {
    TSQL_ELT* op = Take();
    left = N(kBinary, {left, op, Unary()});
  }
  return left;
}

TSQL_ELT* Parser::Unary() {
  if (IsChar('-') || IsChar('+') || IsChar('~')) {
    Depth depth(*this);
    TSQL_ELT* op = Take();
    // The operand is a Unary, not a Term, so -a * b groups as (-a) * b.
    return N(kUnary, {op, Unary()});
  }
  return Primary();
}

TSQL_ELT* Parser::Constant() {
  if (Peek().kind != TokenKind::Constant) Fail("constant expected");
  return Take();
}

bool Parser::IsAggregate() const {
  return IsKw(TSQL_KW_COUNT) || IsKw(TSQL_KW_SUM) || IsKw(TSQL_KW_AVG) || IsKw(TSQL_KW_MIN) ||
         IsKw(TSQL_KW_MAX);
}

TSQL_ELT* Parser::Primary() {
  const Token& t = Peek();
  if (t.kind == TokenKind::Constant) return Take();
  if (IsKw(TSQL_KW_NULL) || IsKw(TSQL_KW_USER)) return Take();
  if (IsChar('(')) {
    if (IsKw(TSQL_KW_SELECT, 1)) return SubQuery();
    TSQL_ELT* open = Take();
    // Condition covers plain values too, so (a + 1) and (a = 1 OR b = 2) both parse here without
    // looking ahead.
    TSQL_ELT* inner = Condition();
    return N(kParens, {open, inner, TakeChar(')')});
  }
  if (IsKw(TSQL_KW_CASE)) {
    if (!Microsoft()) Fail("CASE is not part of this T-SQL version");
    return Case();
  }
  if (IsAggregate() && IsChar('(', 1)) {
    TSQL_ELT* name = Take();
    TSQL_ELT* open = Take();
    TSQL_ELT* quantifier = IsKw(TSQL_KW_ALL) || IsKw(TSQL_KW_DISTINCT) ? Take() : nullptr;
    TSQL_ELT* argument = IsChar('*') ? Take() : Expression();
    return N(kAggregate, {name, open, quantifier, argument, TakeChar(')')});
  }
  if ((t.kind == TokenKind::Keyword &&
       (IsKw(TSQL_KW_CONVERT) || IsKw(TSQL_KW_COALESCE) || IsKw(TSQL_KW_NULLIF) || IsNameKeyword())) ||
      t.kind == TokenKind::Ident) {
    // CONVERT, COALESCE and NULLIF need the "(": without it they reach the failure at the end,
    // unless IsNameKeyword accepts them as names.
    if (IsChar('(', 1) && !IsVariable()) {
      TSQL_ELT* name = Take();
      TSQL_ELT* open = Take();
      TSQL_ELT* args = IsChar(')') ? nullptr : List(kExprList, [&] { return Expression(); });
      return N(kFunction, {name, open, args, TakeChar(')')});
    }
    if (IsVariable()) return Take();
    if (t.kind == TokenKind::Ident || IsNameKeyword()) return QualifiedName();
  }
  Fail("value expected");
}

TSQL_ELT* Parser::Case() {
  TSQL_ELT* word = Take();
  TSQL_ELT* subject = IsKw(TSQL_KW_WHEN) ? nullptr : Expression();
  // The subject keeps its place even when null, so two sons means that no WHEN has been read.
  Elts sons{word, subject};
  while (IsKw(TSQL_KW_WHEN)) {
    TSQL_ELT* when = Take();
    // With a subject each WHEN holds a value to match, as in CASE x WHEN 1; without one it holds a
    // full condition, as in CASE WHEN x = 1.
    TSQL_ELT* test = subject != nullptr ? Expression() : Condition();
    TSQL_ELT* then = TakeKw(TSQL_KW_THEN);
    sons.push_back(N(kWhen, {when, test, then, Expression()}));
  }
  if (sons.size() == 2) Fail("WHEN expected");
  if (IsKw(TSQL_KW_ELSE)) {
    TSQL_ELT* elseWord = Take();
    // ELSE shares the kWhen label and differs by having two sons where a WHEN has four.
    sons.push_back(N(kWhen, {elseWord, Expression()}));
  }
  sons.push_back(TakeKw(TSQL_KW_END));
  return N(kCase, sons);
}

}  // namespace parseforest::grammar
