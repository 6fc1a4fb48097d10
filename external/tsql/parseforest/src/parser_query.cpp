// The T-SQL grammar: SELECT, INSERT, UPDATE, DELETE and the text statements.
#include "parser_core.h"

namespace parseforest::grammar {

// select [UNION [ALL] select]...: a select alone is labelled `single`; the
// selects of a union are nested ones and its outermost node is `label`.
TSQL_ELT* Parser::Union(uint32_t label, uint32_t single) {
  // The tree leans left. For three selects the first round gives kUnion(s1, s2), because another
  // UNION follows, and the second gives `label` with that node as its left son and s3 as its
  // right.
  TSQL_ELT* left = Select(single);
  while (IsKw(TSQL_KW_UNION)) {
    TSQL_ELT* word = Take();
    TSQL_ELT* all = TakeIf(TSQL_KW_ALL);
    TSQL_ELT* right = Select();
    // The test runs after the right select has been consumed, so it sees whether this is the last
    // UNION and the node therefore the outermost.
    left = N(IsKw(TSQL_KW_UNION) ? kUnion : label, {left, word, all, right});
  }
  return left;
}

// A select labelled `label`, or a nested one when a UNION follows it.
TSQL_ELT* Parser::Select(uint32_t label) {
  Depth depth(*this);
  TSQL_ELT* word = TakeKw(TSQL_KW_SELECT);
  TSQL_ELT* quantifier = IsKw(TSQL_KW_ALL) || IsKw(TSQL_KW_DISTINCT) ? Take() : nullptr;
  TSQL_ELT* list = List(kSelectList, [&] { return SelectItem(); });
  TSQL_ELT* into = nullptr;
  if (IsKw(TSQL_KW_INTO)) {
    TSQL_ELT* i = Take();
    into = N(kInto, {i, QualifiedName()});
  }
  // Clauses are tried in one fixed order, and each helper returns null without taking anything
  // when its word is absent. A clause out of order is left unread.
  TSQL_ELT* from = From();
  TSQL_ELT* where = Where();
  TSQL_ELT* group = GroupBy();
  TSQL_ELT* having = nullptr;
  if (IsKw(TSQL_KW_HAVING)) {
    TSQL_ELT* h = Take();
    having = N(kHaving, {h, Condition()});
  }
  TSQL_ELT* order = nullptr;
  if (IsKw(TSQL_KW_ORDER)) {
    TSQL_ELT* o = Take();
    TSQL_ELT* by = TakeKw(TSQL_KW_BY);
    order = N(kOrderBy, {o, by, List(kExprList, [&] {
                           TSQL_ELT* e = Expression();
                           // The direction keeps its place as a null son when neither word is
                           // written, so an order item has two sons either way.
                           TSQL_ELT* direction = IsKw(TSQL_KW_ASC) || IsKw(TSQL_KW_DESC) ? Take() : nullptr;
                           return N(kOrderItem, {e, direction});
                         })});
  }
  // Several COMPUTE clauses are held by one node, in text order.
  Elts computes;
  while (IsKw(TSQL_KW_COMPUTE)) computes.push_back(Compute());
  // A single COMPUTE is not wrapped, so son 9 of the select may be null, a kCompute or a
  // kComputes.
  TSQL_ELT* compute = computes.empty()       ? nullptr
                      : computes.size() == 1 ? computes[0]
                                             : N(kComputes, computes);
  TSQL_ELT* browse = nullptr;
  // Both words are checked before FOR is taken, because the FOR of "declare c cursor for select a
  // from t for read only" belongs to the cursor and must stay unread here.
  if (IsKw(TSQL_KW_FOR) && IsKw(TSQL_KW_BROWSE, 1)) {
    TSQL_ELT* f = Take();
    browse = N(kBrowse, {f, Take()});
  }
  // Absent clauses stay as null sons, so positions are fixed: GROUP BY is son 6 and HAVING son 7.
  // The label is chosen last, once every clause has been read and a following UNION can be seen.
  // An ORDER BY at the end of a union ends up in the node of its last select.
  return N(IsKw(TSQL_KW_UNION) ? kSelectNested : label,
           {word, quantifier, list, into, from, where, group, having, order, compute, browse});
}

// GROUP BY [ALL] expressions, and Microsoft 6.5's GROUP BY ... WITH CUBE
// or WITH ROLLUP (son 3, there only when written), or null.
TSQL_ELT* Parser::GroupBy() {
  if (!IsKw(TSQL_KW_GROUP)) return nullptr;
  TSQL_ELT* group = Take();
  TSQL_ELT* by = TakeKw(TSQL_KW_BY);
  TSQL_ELT* all = TakeIf(TSQL_KW_ALL);
  TSQL_ELT* items = List(kExprList, [&] { return Expression(); });
  // With ALL the expressions are son 3, otherwise son 2. This return also comes before the WITH
  // test, so CUBE and ROLLUP are not taken after GROUP BY ALL.
  if (all != nullptr) return N(kGroupByAll, {group, by, all, items});
  // WITH is taken only together with one of the two words; any other WITH is left to the caller.
  if (dialect_ == Dialect::Microsoft65 && IsKw(TSQL_KW_WITH) && (IsWord("cube", 1) || IsWord("rollup", 1))) {
    TSQL_ELT* with = Take();
    return N(kGroupBy, {group, by, items, N(kGroupByWith, {with, Take()})});
  }
  return N(kGroupBy, {group, by, items});
}

// COMPUTE aggregates [BY expressions]
TSQL_ELT* Parser::Compute() {
  TSQL_ELT* word = Take();
  TSQL_ELT* aggregates = List(kExprList, [&] { return Expression(); });
  TSQL_ELT* by = nullptr;
  // The BY part is a kExprList holding the word and a second kExprList with the expressions, so
  // the list itself lies one level deeper than that of the aggregates.
  if (IsKw(TSQL_KW_BY)) {
    TSQL_ELT* b = Take();
    by = N(kExprList, {b, List(kExprList, [&] { return Expression(); })});
  }
  return N(kCompute, {word, aggregates, by});
}

// The forms with "*" or "=" are recognised by look-ahead before Expression is tried, since it
// would take their first name or variable as a value. An item with no heading is returned as the
// bare expression, without a kSelectItem around it.
TSQL_ELT* Parser::SelectItem() {
  if (IsChar('*')) return N(kStar, {Take()});
  // Three tokens are needed to tell "t.*" from "t.a", which must go to Expression.
  if ((IsIdent() || IsNameKeyword()) && IsChar('.', 1) && IsChar('*', 2)) {
    TSQL_ELT* table = TakeName();
    TSQL_ELT* dot = Take();
    return N(kStar, {table, dot, Take()});
  }
  if (IsVariable() && IsChar('=', 1)) {
    TSQL_ELT* variable = Take();
    TSQL_ELT* equals = Take();
    return N(kAssignment, {variable, equals, Expression()});
  }
  // The heading may be a name or a string. Without the test for "=" a plain constant such as 'x'
  // would be taken for a heading.
  if ((IsPlainName() || Peek().kind == TokenKind::Constant) && IsChar('=', 1)) {
    TSQL_ELT* heading = Take();
    TSQL_ELT* equals = Take();
    return N(kHeadingItem, {heading, equals, Expression()});
  }
  TSQL_ELT* value = Expression();
  TSQL_ELT* as = TakeIf(TSQL_KW_AS);
  // A heading written as a string after AS: System 11 and Microsoft.
  bool stringAfterAs = dialect_ == Dialect::Sybase11 || Microsoft();
  if (as != nullptr && Peek().kind == TokenKind::Constant && stringAfterAs)
    return N(kSelectItem, {value, as, Take()});
  // A heading may follow without AS. A name before ":" is left alone: statements have no
  // separator, so in "select a l1: goto l1" it is the label of the next statement.
  if (as != nullptr || (IsIdent() && !IsVariable() && !IsChar(':', 1)) ||
      Peek().kind == TokenKind::Constant) {
    return N(kSelectItem, {value, as, as != nullptr || IsIdent() ? TakeName() : Take()});
  }
  return value;
}

TSQL_ELT* Parser::From() {
  if (!IsKw(TSQL_KW_FROM)) return nullptr;
  TSQL_ELT* word = Take();
  return N(kFrom, {word, List(kFromList, [&] { return TableSource(); })});
}

// table [alias] [(INDEX name) | (Microsoft hints)] [HOLDLOCK | SHARED]
TSQL_ELT* Parser::FromItem(uint32_t access) {
  TSQL_ELT* name = N(access, {QualifiedName()});
  // The alias is optional, so words that belong to what follows must be ruled out: a label before
  // ":", and in 6.5 the join words. Otherwise "t left join u" would give t the alias "left".
  TSQL_ELT* alias = (IsIdent() && !IsVariable() && !IsChar(':', 1) && !IsJoinWord()) ? Take() : nullptr;
  TSQL_ELT* open = nullptr;
  TSQL_ELT* hint = nullptr;
  TSQL_ELT* close = nullptr;
  // Microsoft's hints are tried first. "(index = i1)" goes here, whereas "(index i1)" has no "="
  // and reaches the older form below in either dialect.
  if (AtOptimizerHints()) {
    open = Take();
    hint = OptimizerHints();
    close = TakeChar(')');
  } else if (IsChar('(') && IsKw(TSQL_KW_INDEX, 1)) {
    open = Take();
    TSQL_ELT* index = Take();
    hint = N(kExprList, {index, Expression()});
    close = TakeChar(')');
  }
  TSQL_ELT* lock = IsKw(TSQL_KW_HOLDLOCK) || IsKw(TSQL_KW_SHARED) ? Take() : nullptr;
  // The sons have the same places under both labels, with null for what is absent, so the lock is
  // son 5 even when there is no hint.
  return N(Microsoft() ? kFromItemMicrosoft : kFromItem, {name, alias, open, hint, close, lock});
}

// Microsoft's "(" hint ... ")" after a table: a hint word or INDEX = index.
bool Parser::AtOptimizerHints() const {
  // This only looks ahead and takes nothing. It judges by the first hint; the others are checked
  // when OptimizerHints reads them.
  if (!Microsoft() || !IsChar('(')) return false;
  if (IsKw(TSQL_KW_INDEX, 1)) return IsChar('=', 2);
  return IsKw(TSQL_KW_HOLDLOCK, 1) || IsWord("nolock", 1) || IsWord("updlock", 1) || IsWord("tablock", 1) ||
         IsWord("tablockx", 1) || IsWord("paglock", 1) || IsWord("fastfirstrow", 1);
}

// The hints, one or more apart by blanks: HOLDLOCK, NOLOCK, UPDLOCK,
// TABLOCK, TABLOCKX, PAGLOCK, FASTFIRSTROW (their leaves) and INDEX =
// name or number (2247).
TSQL_ELT* Parser::OptimizerHints() {
  Elts hints;
  // The closing parenthesis is left for FromItem to take. Anything that is not a hint fails, a
  // comma or the end of the text included, so the loop cannot run on.
  while (!IsChar(')')) {
    if (IsKw(TSQL_KW_INDEX)) {
      TSQL_ELT* index = Take();
      TSQL_ELT* equals = TakeChar('=');
      TSQL_ELT* value = Peek().kind == TokenKind::Constant ? Take() : TakeName();
      hints.push_back(N(kIndexHint, {index, equals, value}));
    } else if (IsKw(TSQL_KW_HOLDLOCK) || IsWord("nolock") || IsWord("updlock") || IsWord("tablock") ||
               IsWord("tablockx") || IsWord("paglock") || IsWord("fastfirstrow")) {
      hints.push_back(Take());
    } else {
      Fail("optimizer hint expected");
    }
  }
  return N(kOptimizerHints, hints);
}

// WHERE condition; `positioned` allows WHERE CURRENT OF cursor (UPDATE and DELETE).
TSQL_ELT* Parser::Where(bool positioned) {
  // No WHERE gives null. The words CURRENT OF are recognised only when the caller allows them;
  // otherwise what follows WHERE is parsed as a condition.
  if (!IsKw(TSQL_KW_WHERE)) return nullptr;
  TSQL_ELT* word = Take();
  if (positioned && IsKw(TSQL_KW_CURRENT) && IsKw(TSQL_KW_OF, 1)) {
    Cursors();  // none in 4.2 - 4.9x
    TSQL_ELT* current = Take();
    TSQL_ELT* of = Take();
    return N(kWhere, {word, N(kCurrentOf, {current, of, CursorName()})});
  }
  return N(kWhere, {word, Condition()});
}

// The label records both the source of the rows and whether INTO was written. INTO is a son only
// when present and shifts the later ones: the table is son 1 in "insert t values (1)" and son 2 in
// "insert into t values (1)".
TSQL_ELT* Parser::Insert() {
  TSQL_ELT* word = Take();
  TSQL_ELT* into = TakeIf(TSQL_KW_INTO);
  TSQL_ELT* table = N(kTableInserted, {QualifiedName()});
  // DEFAULT VALUES takes no column list, so it is settled before one is looked for.
  if (IsKw(TSQL_KW_DEFAULT) && IsKw(TSQL_KW_VALUES, 1)) {
    if (!Microsoft()) Fail("INSERT ... DEFAULT VALUES is not part of this T-SQL version");
    TSQL_ELT* defaultWord = Take();
    TSQL_ELT* values = Take();
    return into != nullptr ? N(kInsertIntoDefault, {word, into, table, defaultWord, values})
                           : N(kInsertDefault, {word, table, defaultWord, values});
  }
  TSQL_ELT* columns = nullptr;
  if (IsChar('(') && !IsKw(TSQL_KW_SELECT, 1)) columns = ParenList(kColumnList, [&] { return TakeName(); });
  if (IsKw(TSQL_KW_VALUES)) {
    TSQL_ELT* values = Take();
    TSQL_ELT* list = ParenList(kValueList, [&] { return Expression(); });
    return into != nullptr ? N(kInsertIntoValues, {word, into, table, columns, values, list})
                           : N(kInsertValues, {word, table, columns, values, list});
  }
  if (IsKw(TSQL_KW_EXEC) || IsKw(TSQL_KW_EXECUTE)) {
    if (dialect_ != Dialect::Microsoft65) Fail("INSERT ... EXECUTE is not part of this T-SQL version");
    TSQL_ELT* execution = Execute(kInsertExecution);
    return into != nullptr ? N(kInsertIntoExec, {word, into, table, columns, execution})
                           : N(kInsertExec, {word, table, columns, execution});
  }
  // No other source is left, so Union reports an error if SELECT does not come next.
  TSQL_ELT* select = Union();
  return into != nullptr ? N(kInsertIntoSelect, {word, into, table, columns, select})
                         : N(kInsertSelect, {word, table, columns, select});
}

// The table being changed is labelled kTableUpdated, while those of the FROM clause are labelled
// as read, so the two can be told apart even when they name the same table.
TSQL_ELT* Parser::Update() {
  TSQL_ELT* word = Take();
  TSQL_ELT* table = N(kTableUpdated, {QualifiedName()});
  TSQL_ELT* set = TakeKw(TSQL_KW_SET);
  TSQL_ELT* list = List(kSetList, [&] {
    // "set @v = a" assigns a variable and "set a = 1" a column, and both become a kSetItem.
    TSQL_ELT* target = IsVariable() ? Take() : QualifiedName();
    TSQL_ELT* equals = TakeChar('=');
    return N(kSetItem, {target, equals, Expression()});
  });
  TSQL_ELT* from = From();
  return N(kUpdate, {word, table, set, list, from, Where(true)});
}

// Two FROMs are possible. The first belongs to DELETE and only selects the label; the second lists
// tables to read. So "delete from t from u" is kDeleteFrom with a FROM clause, and "delete t from
// u" is kDelete with one.
TSQL_ELT* Parser::Delete() {
  TSQL_ELT* word = Take();
  TSQL_ELT* fromWord = TakeIf(TSQL_KW_FROM);
  TSQL_ELT* table = N(kTableDeleted, {QualifiedName()});
  TSQL_ELT* from = From();
  TSQL_ELT* where = Where(true);
  return fromWord != nullptr ? N(kDeleteFrom, {word, fromWord, table, from, where})
                             : N(kDelete, {word, table, from, where});
}

// READTEXT table.column pointer offset size [HOLDLOCK] [USING BYTES | CHARS]
TSQL_ELT* Parser::Readtext() {
  TSQL_ELT* word = Take();
  TSQL_ELT* column = QualifiedName();
  // Nothing separates the three values: each Expression stops where the next begins, as in "@p 0
  // 10".
  TSQL_ELT* pointer = Expression();
  TSQL_ELT* offset = Expression();
  // A braced list is evaluated from left to right, so the size is read after the parts already
  // taken. Grouping the four keeps the lock at son 2 of the statement.
  TSQL_ELT* part = N(kReadPart, {column, pointer, offset, Expression()});
  TSQL_ELT* lock = TakeIf(TSQL_KW_HOLDLOCK);
  TSQL_ELT* using_ = nullptr;
  if (IsKw(TSQL_KW_USING)) {
    TSQL_ELT* u = Take();
    using_ = N(kUsing, {u, TakeName()});
  }
  return N(kReadtext, {word, part, lock, using_});
}

// WRITETEXT table.column pointer [WITH LOG] data
TSQL_ELT* Parser::Writetext() {
  TSQL_ELT* word = Take();
  TSQL_ELT* column = QualifiedName();
  TSQL_ELT* pointer = Expression();
  TSQL_ELT* log = WithWord(kWithWord);
  // Here the data is required, unlike in UPDATETEXT, where it may be absent.
  return N(kWritetext, {word, column, pointer, log, Expression()});
}

// UPDATETEXT table.column pointer offset length [WITH LOG]
//   [data | table.column pointer]
TSQL_ELT* Parser::Updatetext() {
  TSQL_ELT* word = Take();
  TSQL_ELT* column = QualifiedName();
  TSQL_ELT* pointer = Expression();
  TSQL_ELT* offset = Expression();
  TSQL_ELT* length = Expression();
  TSQL_ELT* log = WithWord(kWithWord);
  TSQL_ELT* data = nullptr;
  // A plain name starts a source column and is followed by its pointer: "u.d @q" gives a
  // kTextSource. This test must precede StartsValue, so that the name is not read as a value. If
  // neither fits, the next statement begins and the data stays null.
  if (IsPlainName()) {
    TSQL_ELT* source = QualifiedName();
    data = N(kTextSource, {source, Expression()});
  } else if (StartsValue()) {
    data = Expression();
  }
  return N(kUpdatetext, {word, column, pointer, offset, length, log, data});
}

}  // namespace parseforest::grammar
