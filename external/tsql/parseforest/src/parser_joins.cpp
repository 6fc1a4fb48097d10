// The T-SQL grammar: Microsoft 6.5's joined tables in a FROM clause,
// [INNER | {LEFT | RIGHT | FULL} [OUTER]] JOIN ... ON condition, CROSS JOIN,
// nested and in parentheses. The tables stay FROM items (5525 over 9102).
#include "parser_core.h"

namespace parseforest::grammar {

// A word of a join in 6.5, where it is reserved and so never an alias.
bool Parser::IsJoinWord(size_t ahead) const {
  if (dialect_ != Dialect::Microsoft65) return false;
  return IsWord("join", ahead) || IsWord("inner", ahead) || IsWord("left", ahead) || IsWord("right", ahead) ||
         IsWord("full", ahead) || IsWord("outer", ahead) || IsWord("cross", ahead);
}

bool Parser::AtJoin() const {
  if (dialect_ != Dialect::Microsoft65) return false;
  if (IsWord("join")) return true;
  if (IsWord("inner") || IsWord("cross")) return IsWord("join", 1);
  if (IsWord("left") || IsWord("right") || IsWord("full"))
    return IsWord("join", 1) || (IsWord("outer", 1) && IsWord("join", 2));
  return false;
}

// An item of the FROM list: a table, or tables joined.
TSQL_ELT* Parser::TableSource() {
  TSQL_ELT* left = JoinOperand();
  while (AtJoin()) left = JoinTail(left);
  return left;
}

// A table, or "(" joined tables ")".
TSQL_ELT* Parser::JoinOperand() {
  if (dialect_ != Dialect::Microsoft65 || !IsChar('(')) return FromItem(kTableRead);
  Depth depth(*this);
  TSQL_ELT* open = Take();
  TSQL_ELT* inner = TableSource();
  if (inner->value.label != kJoin && inner->value.label != kJoinParens) Fail("JOIN expected");
  return N(kJoinParens, {open, inner, TakeChar(')')});
}

// The join of `left` with what follows: 2250 (left, join words 2251 or
// absent, JOIN, right, ON, condition). A qualified join's right side may be
// a join itself ("a JOIN b JOIN c ON p ON q"); CROSS JOIN has no ON.
TSQL_ELT* Parser::JoinTail(TSQL_ELT* left) {
  Depth depth(*this);
  bool cross = IsWord("cross");
  Elts words;
  while (!IsWord("join")) words.push_back(Take());
  TSQL_ELT* kind = words.empty() ? nullptr : N(kJoinWords, words);
  TSQL_ELT* join = Take();
  TSQL_ELT* right = JoinOperand();
  if (cross) return N(kJoin, {left, kind, join, right, nullptr, nullptr});
  while (AtJoin()) right = JoinTail(right);
  TSQL_ELT* on = TakeKw(TSQL_KW_ON);
  return N(kJoin, {left, kind, join, right, on, Condition()});
}

}  // namespace parseforest::grammar
