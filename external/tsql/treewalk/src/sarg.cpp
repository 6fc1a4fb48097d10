// Search-argument tests of comparison terms. An operand is a column when it
// is a name (possibly qualified) that is not a variable; it is constant when
// it holds no column name at all (function names and variables are not
// columns).
#include <parsecore/labels.h>
#include <parsecore/packed_text.h>
#include <parsecore/parsecore.h>
#include <treewalk/treewalk.h>

#include <string>

using namespace parsecore;

namespace treewalk {
namespace {

// Sorts a comparison term into one of these classes by where column names stand in its operands.
// Classify tries the cases in a fixed order, and the exported functions return its class or a yes
// or no from the same helpers. Nothing is stored between calls. In a comparison, sons 0 and 2 are
// the operands and son 1 the operator; in the other terms son 0 is the tested operand and son 1 is
// present only when negated.
enum SargClass {
  kNegationIsSarg = 0,
  kSarg = 1,
  kConstants = 2,
  kNotSarg = 3,
  kUnqualified = 4,
  kNoTerm = 5
};

// The range test relies on the term labels being numbered without a gap between kLabelComparison
// and kLabelLike.
bool IsTerm(const TSQL_ELT* term) {
  return term != nullptr && term->kind == TSQL_NODE && term->value.label >= kLabelComparison &&
         term->value.label <= kLabelLike;
}

// Null stands both for an index past the end and for an empty son. The argument must be a node, as
// its son array is read unchecked.
const TSQL_ELT* Son(const TSQL_ELT* node, int32_t index) {
  return index < node->u.node.sonCount ? node->u.node.sons[index] : nullptr;
}

bool IsChar(const TSQL_ELT* leaf, char c) {
  return leaf != nullptr && leaf->kind == TSQL_CHAR &&
         (leaf->value.character & 0xff) == static_cast<unsigned char>(c);
}

bool IsColumnName(const TSQL_ELT* leaf) {
  if (leaf->kind != TSQL_IDENT || leaf->value.entry == nullptr || leaf->value.entry->name[0] == '@')
    return false;
  return !IsChar(leaf->next, '(');  // a function name
}

// The walk stops at the first column name and then returns false, hence the negation. A null
// operand has no column.
bool HasColumn(const TSQL_ELT* operand) {
  return operand != nullptr && !ForEachLeaf(operand, [](TSQL_ELT* leaf) { return !IsColumnName(leaf); });
}

// A name sets last and a dot clears it, so "t.c" is a column and "t." is not. Another leaf, such
// as the plus in "a + b", rules the operand out.
bool IsColumn(const TSQL_ELT* operand) {
  if (operand == nullptr) return false;
  bool names = true, last = false;
  ForEachLeaf(operand, [&](TSQL_ELT* leaf) {
    if (IsColumnName(leaf))
      last = true;
    else if (IsChar(leaf, '.'))
      last = false;
    else
      names = false;
    return names;
  });
  return names && last;
}

bool HasSubQueryOverColumns(const TSQL_ELT* element) {
  if (element == nullptr || IsLeaf(element)) return false;
  // The columns of deeper subqueries are among these leaves, so no further descent is needed.
  if (element->value.label == kLabelSubQuery) return HasColumn(element);
  for (int32_t i = 0; i < element->u.node.sonCount; ++i) {
    if (HasSubQueryOverColumns(element->u.node.sons[i])) return true;
  }
  return false;
}

// Joins the character leaves of son 1, so the leaves '<' and '=' give "<=".
std::string Operator(const TSQL_ELT* term) {
  std::string text;
  ForEachLeaf(Son(term, 1), [&](TSQL_ELT* leaf) {
    if (leaf->kind == TSQL_CHAR) text += static_cast<char>(leaf->value.character & 0xff);
    return true;
  });
  return text;
}

// Meaningful only for terms other than comparisons, whose son 1 is the operator.
bool Negated(const TSQL_ELT* term) { return Son(term, 1) != nullptr; }

bool OuterJoin(const TSQL_ELT* term) {
  if (!IsTerm(term) || term->value.label != kLabelComparison) return false;
  std::string op = Operator(term);
  return op == "*=" || op == "=*";
}

bool Join(const TSQL_ELT* term) {
  return IsTerm(term) && term->value.label == kLabelComparison && !OuterJoin(term) &&
         IsColumn(Son(term, 0)) && IsColumn(Son(term, 2));
}

bool PatternStartsWithWildcard(const TSQL_ELT* operand) {
  const TSQL_ELT* pattern = nullptr;
  ForEachLeaf(operand, [&](TSQL_ELT* leaf) {
    pattern = leaf;
    return false;
  });
  // A pattern that is not a constant has an unknown start and is treated like one with a leading
  // wildcard.
  if (pattern == nullptr || pattern->kind != TSQL_CONSTANT) return true;
  const char* text = pattern->value.text->text;
  char first = text[0] == '\'' || text[0] == '"' ? text[1] : text[0];
  return first == '%' || first == '_' || first == '[';
}

int32_t Classify(const TSQL_ELT* term) {
  if (!IsTerm(term)) return kNoTerm;
  uint32_t label = term->value.label;
  if (label == kLabelLike && Son(term, 4) != nullptr) return kUnqualified;
  if (HasSubQueryOverColumns(term)) return kUnqualified;
  // Past this line at least one column occurs in the term.
  if (!HasColumn(term)) return kConstants;
  const TSQL_ELT* operand = Son(term, 0);
  if (label == kLabelComparison) {
    // An outer join counts as kSarg, and so does a join by "="; a join such as a.x < b.y gives
    // kNotSarg.
    if (OuterJoin(term) || Join(term)) return Operator(term) == "=" || OuterJoin(term) ? kSarg : kNotSarg;
    const TSQL_ELT* right = Son(term, 2);
    // One side must be a bare column and the other free of columns: "a = 5" and "5 = a" pass, "a +
    // 1 = 5" does not.
    bool columnAndConstant =
        (IsColumn(operand) && !HasColumn(right)) || (IsColumn(right) && !HasColumn(operand));
    if (!columnAndConstant) return kNotSarg;
    std::string op = Operator(term);
    if (op == "=" || op == "<" || op == ">" || op == "<=" || op == ">=") return kSarg;
    if (op == "<>" || op == "!=" || op == "!<" || op == "!>") return kNegationIsSarg;
    return kNotSarg;
  }
  bool restConstant = true;
  for (int32_t i = 1; i < term->u.node.sonCount; ++i) {
    if (HasColumn(Son(term, i))) restConstant = false;
  }
  if (!IsColumn(operand) || !restConstant) return kNotSarg;
  // This comes before the negation test, so LIKE '%ab' is kNotSarg with or without NOT, while LIKE
  // 'ab%' is kSarg and its negation kNegationIsSarg.
  if (label == kLabelLike && PatternStartsWithWildcard(Son(term, 3))) return kNotSarg;
  return Negated(term) ? kNegationIsSarg : kSarg;
}

}  // namespace
}  // namespace treewalk

extern "C" {

int32_t SARG_GetIfSarg(TSQL_ELT* term) { return treewalk::Classify(term); }
// Can differ from the class: a LIKE term with a son 4 and no columns gives 1 here but kUnqualified
// in Classify.
int32_t SARG_GetIfCste(TSQL_ELT* term) {
  return treewalk::IsTerm(term) && !treewalk::HasColumn(term) ? 1 : 0;
}
int32_t SARG_GetIfJoin(TSQL_ELT* term) { return treewalk::Join(term) ? 1 : 0; }
int32_t SARG_GetIfOuterJoin(TSQL_ELT* term) { return treewalk::OuterJoin(term) ? 1 : 0; }

}  // extern "C"
