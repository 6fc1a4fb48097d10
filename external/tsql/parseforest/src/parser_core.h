// The recursive-descent T-SQL grammar, one class over the lexer's tokens,
// its members defined by area in the parser_*.cpp files. Each statement
// becomes its instruction node (the labels of LABELS.md) inside a statement
// holder (2200), so that a climb from a statement stops at the construct
// around it and the holder ends where the statement ends. Sons are in text
// order; absent optional parts leave empty son slots. The token and node
// helpers are inline here: every rule calls them.
#pragma once

#include <parsecore/keywords.h>
#include <parsecore/parsecore.h>

#include <string>
#include <vector>

#include "grammar_labels.h"
#include "parser.h"

namespace parseforest::grammar {

using namespace label;
using Elts = std::vector<TSQL_ELT*>;

// Levels of nesting a text may have: each parenthesis, function call,
// sub-query, NOT, sign and statement inside IF, WHILE or a block counts one.
// A level costs a few rule frames of stack.
constexpr int kMaxNesting = 300;

struct SyntaxError {
  Position at;
  std::string message;
  bool tooDeep = false;
};

// Keywords that may begin a statement; a name never takes their place.
inline bool StartsStatement(uint32_t code) {
  switch (code) {
    case TSQL_KW_ALTER:
    case TSQL_KW_BEGIN:
    case TSQL_KW_BREAK:
    case TSQL_KW_CHECKPOINT:
    case TSQL_KW_CLOSE:
    case TSQL_KW_COMMIT:
    case TSQL_KW_CONTINUE:
    case TSQL_KW_CREATE:
    case TSQL_KW_DBCC:
    case TSQL_KW_DEALLOCATE:
    case TSQL_KW_DECLARE:
    case TSQL_KW_DELETE:
    case TSQL_KW_DISK:
    case TSQL_KW_DROP:
    case TSQL_KW_DUMP:
    case TSQL_KW_ELSE:
    case TSQL_KW_END:
    case TSQL_KW_EXEC:
    case TSQL_KW_EXECUTE:
    case TSQL_KW_FETCH:
    case TSQL_KW_GOTO:
    case TSQL_KW_GRANT:
    case TSQL_KW_IF:
    case TSQL_KW_INSERT:
    case TSQL_KW_KILL:
    case TSQL_KW_LOAD:
    case TSQL_KW_OPEN:
    case TSQL_KW_PRINT:
    case TSQL_KW_RAISERROR:
    case TSQL_KW_READTEXT:
    case TSQL_KW_RECONFIGURE:
    case TSQL_KW_RETURN:
    case TSQL_KW_REVOKE:
    case TSQL_KW_ROLLBACK:
    case TSQL_KW_SAVE:
    case TSQL_KW_SELECT:
    case TSQL_KW_SET:
    case TSQL_KW_SETUSER:
    case TSQL_KW_SHUTDOWN:
    case TSQL_KW_TRUNCATE:
    case TSQL_KW_UPDATE:
    case TSQL_KW_UPDATETEXT:
    case TSQL_KW_USE:
    case TSQL_KW_WAITFOR:
    case TSQL_KW_WHILE:
    case TSQL_KW_WRITETEXT:
      return true;
    default:
      return false;
  }
}

// Keywords that end a clause or an expression.
inline bool IsClauseWord(uint32_t code) {
  switch (code) {
    case TSQL_KW_FROM:
    case TSQL_KW_WHERE:
    case TSQL_KW_GROUP:
    case TSQL_KW_HAVING:
    case TSQL_KW_ORDER:
    case TSQL_KW_COMPUTE:
    case TSQL_KW_FOR:
    case TSQL_KW_INTO:
    case TSQL_KW_UNION:
    case TSQL_KW_AS:
    case TSQL_KW_ON:
    case TSQL_KW_AND:
    case TSQL_KW_OR:
    case TSQL_KW_NOT:
    case TSQL_KW_BETWEEN:
    case TSQL_KW_IN:
    case TSQL_KW_LIKE:
    case TSQL_KW_IS:
    case TSQL_KW_THEN:
    case TSQL_KW_WHEN:
    case TSQL_KW_ELSE:
    case TSQL_KW_HOLDLOCK:
    case TSQL_KW_ASC:
    case TSQL_KW_DESC:
    case TSQL_KW_WITH:
    case TSQL_KW_VALUES:
    case TSQL_KW_OUTPUT:
    case TSQL_KW_ESCAPE:
    case TSQL_KW_BY:
    case TSQL_KW_TO:
    case TSQL_KW_OF:
      return true;
    default:
      return StartsStatement(code);
  }
}

class Parser {
 public:
  Parser(TokenStream& tokens, Dialect dialect, parsecore::TreeBuilder& builder)
      : source_(tokens.Source()),
        tokens_(tokens),
        comments_(tokens.Comments()),
        dialect_(dialect),
        b_(builder) {}

  // The whole text: an object (CREATE PROCEDURE or TRIGGER) or a batch.
  TSQL_ELT* Text();
  // One value standing alone.
  TSQL_ELT* Value();

 private:
  // ---- tokens, nodes and names (inline) ----
  std::string_view TextOf(const Token& t) const {
    return source_.substr(t.start.offset, t.end.offset - t.start.offset);
  }
  // `ahead` may be -1 (the token before), else a few tokens ahead.
  const Token& Peek(size_t ahead = 0) const { return tokens_.At(at_ + ahead); }
  bool AtEnd(size_t ahead = 0) const { return Peek(ahead).kind == TokenKind::End; }
  bool IsKw(uint32_t code, size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::Keyword && Peek(ahead).code == code;
  }
  bool IsChar(char c, size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    return t.kind == TokenKind::Char && TextOf(t)[0] == c;
  }
  bool IsIdent(size_t ahead = 0) const { return Peek(ahead).kind == TokenKind::Ident; }
  bool IsVariable(size_t ahead = 0) const { return IsIdent(ahead) && TextOf(Peek(ahead))[0] == '@'; }
  // An identifier that is neither a variable nor a label definition ("name:").
  bool IsPlainName(size_t ahead = 0) const {
    return IsIdent(ahead) && !IsVariable(ahead) && !IsChar(':', ahead + 1);
  }
  // Whether the current token cannot belong to the statement being read: the
  // end, a keyword that starts a statement, or a label definition.
  bool AtStatementEnd() const {
    if (AtEnd()) return true;
    if (Peek().kind == TokenKind::Keyword) return StartsStatement(Peek().code);
    return IsIdent() && !IsVariable() && IsChar(':', 1);
  }
  // Whether two tokens touch (no blank between them).
  bool Touching(size_t ahead) const { return Peek(ahead).start.offset == Peek(ahead - 1).end.offset; }
  // A keyword that may serve as a name (a column called "key", say).
  bool IsNameKeyword(size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::Keyword && !IsClauseWord(Peek(ahead).code);
  }
  [[noreturn]] void Fail(const std::string& message) const { throw SyntaxError{Peek().start, message}; }
  void EmitComments(const Token& token) {
    for (uint32_t i = 0; i < token.commentCount; ++i) {
      const Comment& c = comments_[token.firstComment + i];
      TSQL_ELT* item = b_.Comment(c.text, c.start.line, c.start.column);
      if (item != nullptr) b_.SetEnd(item, c.end.line, c.end.column);
    }
  }
  // Consumes the current token as a leaf of its own kind.
  TSQL_ELT* Take() {
    const Token& t = Peek();
    if (t.kind == TokenKind::End) Fail("unexpected end of text");
    EmitComments(t);
    TSQL_ELT* leaf = nullptr;
    switch (t.kind) {
      case TokenKind::Ident:
        leaf = b_.Ident(TextOf(t), t.start.line, t.start.column, t.end.line, t.end.column);
        break;
      case TokenKind::Keyword:
        leaf = b_.Keyword(t.code, t.start.line, t.start.column, t.end.line, t.end.column);
        break;
      case TokenKind::Constant:
        leaf = b_.Constant(TextOf(t), t.start.line, t.start.column, t.end.line, t.end.column);
        break;
      default:
        leaf = b_.Char(TextOf(t)[0], t.start.line, t.start.column);
        break;
    }
    if (leaf == nullptr) throw std::bad_alloc();
    b_.SetEnd(leaf, t.end.line, t.end.column);
    ++at_;
    return leaf;
  }
  TSQL_ELT* TakeKw(uint32_t code) {
    if (!IsKw(code)) Fail(std::string("\"") + ParsecoreDLL_Code_2_Keyword(code) + "\" expected");
    return Take();
  }
  TSQL_ELT* TakeChar(char c) {
    if (!IsChar(c)) Fail(std::string("\"") + c + "\" expected");
    return Take();
  }
  TSQL_ELT* TakeIf(uint32_t code) { return IsKw(code) ? Take() : nullptr; }
  TSQL_ELT* TakeCharIf(char c) { return IsChar(c) ? Take() : nullptr; }
  // An identifier leaf; a keyword that may be a name becomes one too.
  TSQL_ELT* TakeName() {
    if (IsNameKeyword()) {
      const Token& t = Peek();
      EmitComments(t);
      TSQL_ELT* leaf = b_.Ident(TextOf(t), t.start.line, t.start.column, t.end.line, t.end.column);
      if (leaf == nullptr) throw std::bad_alloc();
      ++at_;
      return leaf;
    }
    if (!IsIdent()) Fail("name expected");
    return Take();
  }
  TSQL_ELT* TakeVariable() {
    if (!IsVariable()) Fail("variable expected");
    return Take();
  }
  TSQL_ELT* N(uint32_t label, std::initializer_list<TSQL_ELT*> sons) { return Checked(b_.Node(label, sons)); }
  TSQL_ELT* N(uint32_t label, const Elts& sons) {
    return Checked(b_.Make(TSQL_NODE, label, sons.data(), static_cast<int32_t>(sons.size())));
  }
  TSQL_ELT* Checked(TSQL_ELT* node) {
    if (node == nullptr) throw std::bad_alloc();
    return node;
  }
  TSQL_ELT* Finish(TSQL_ELT* root) {
    if (!AtEnd()) Fail("statement expected");
    EmitComments(Peek());
    return root;
  }
  // A comma-separated list: son 0 an item, each later son a pair.
  template <typename Item>
  TSQL_ELT* List(uint32_t label, Item item) {
    Elts sons{item()};
    while (IsChar(',')) {
      TSQL_ELT* comma = Take();
      TSQL_ELT* next = item();
      sons.push_back(N(kPair, {comma, next}));
    }
    return Checked(b_.Make(TSQL_LIST, label, sons.data(), static_cast<int32_t>(sons.size())));
  }
  // "(" item, ... ")" as a node over the paren leaves and the list.
  template <typename Item>
  TSQL_ELT* ParenList(uint32_t label, Item item) {
    TSQL_ELT* open = TakeChar('(');
    TSQL_ELT* list = List(label, item);
    return N(kParens, {open, list, TakeChar(')')});
  }
  // Takes leaves up to the statement's end, or a "," or ")" outside
  // parentheses, or a word where `stop` says so; inner parentheses balance.
  template <typename Stop>
  void Leaves(Elts& leaves, Stop stop) {
    int depth = 0;
    while (!AtEnd()) {
      if (depth == 0 && (IsChar(',') || IsChar(')') || AtStatementEnd() || stop())) break;
      if (IsChar('(')) ++depth;
      if (IsChar(')')) --depth;
      leaves.push_back(Take());
    }
    if (depth > 0) Fail("\")\" expected");
  }
  // One level of nesting while it lives; past the limit the text is refused
  // as too deeply nested at the current token.
  struct Depth {
    explicit Depth(Parser& p) : parser(p) {
      if (++parser.depth_ > kMaxNesting) throw SyntaxError{parser.Peek().start, "too deeply nested", true};
    }
    ~Depth() { --parser.depth_; }
    Parser& parser;
  };
  // name[.name...] with empty parts allowed ("db..tab"); one name stays a leaf.
  TSQL_ELT* QualifiedName() {
    Elts parts{TakeName()};
    while (IsChar('.')) {
      parts.push_back(Take());
      if (IsChar('.')) continue;
      parts.push_back(TakeName());
    }
    return parts.size() == 1 ? parts[0] : N(kName, parts);
  }
  // Whether the token `ahead` is the identifier `word` (given in lower case; any case matches).
  bool IsWord(std::string_view word, size_t ahead = 0) const {
    if (!IsIdent(ahead)) return false;
    std::string_view text = TextOf(Peek(ahead));
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
      if (c != word[i]) return false;
    }
    return true;
  }
  // "WITH word" (RECOMPILE, LOG, NOWAIT...) as a node of the label, or null.
  TSQL_ELT* WithWord(uint32_t label) {
    if (!IsKw(TSQL_KW_WITH)) return nullptr;
    TSQL_ELT* with = Take();
    return N(label, {with, TakeName()});
  }
  bool StartsValue() const {
    const Token& t = Peek();
    if (t.kind == TokenKind::Constant || IsVariable()) return true;
    if (t.kind == TokenKind::Char)
      return std::string_view("(-+~").find(TextOf(t)[0]) != std::string_view::npos;
    return IsKw(TSQL_KW_NULL);
  }

  // ---- parser_objects.cpp: procedures, triggers, statement sequences and the statement dispatch ----
  TSQL_ELT* Datatype();
  TSQL_ELT* Procedure();
  TSQL_ELT* Parameter();
  TSQL_ELT* Trigger();
  TSQL_ELT* Sequence(bool batch);
  TSQL_ELT* Statement(bool firstOfBatch = false);
  TSQL_ELT* Instruction(bool firstOfBatch);

  // ---- parser_control.cpp: control flow, DECLARE and SET, EXECUTE, RAISERROR, transactions and cursors ----
  TSQL_ELT* Block();
  TSQL_ELT* If();
  TSQL_ELT* Declare();
  TSQL_ELT* Set();
  void QuoteIdentifiersAfter(size_t from, bool on);
  TSQL_ELT* Execute(uint32_t label = kExecute);
  TSQL_ELT* Execution();
  bool StartsArgument() const;
  bool IsOutWord() const;
  TSQL_ELT* Argument();
  TSQL_ELT* ArgumentValue();
  TSQL_ELT* CallWithoutExec();
  TSQL_ELT* Raiserror(uint32_t label = kRaiserror);
  TSQL_ELT* TranWord();
  TSQL_ELT* OptionalName();
  TSQL_ELT* Transaction(uint32_t label);
  TSQL_ELT* Rollback();
  const CursorLabels& Cursors() const;
  TSQL_ELT* CursorName();
  TSQL_ELT* DeclareCursor();
  TSQL_ELT* CursorStatement();
  TSQL_ELT* FetchOrientation();

  // ---- parser_ddl.cpp: definitions (CREATE, ALTER, DROP), permissions and administration ----
  TSQL_ELT* Create(bool firstOfBatch);
  TSQL_ELT* CreateTable(bool inSchema = false);
  bool AtTableConstraint() const;
  TSQL_ELT* ColumnDefinition();
  void LeavesOfItem(Elts& leaves);
  TSQL_ELT* CreateView(bool inSchema = false);
  TSQL_ELT* CreateIndex();
  TSQL_ELT* IndexColumn();
  TSQL_ELT* IndexSetting();
  TSQL_ELT* AlterTable();
  TSQL_ELT* Permissions();
  TSQL_ELT* OnObject();
  TSQL_ELT* Grantees();
  TSQL_ELT* Grant(bool inSchema = false);
  TSQL_ELT* Revoke(bool inSchema = false);
  TSQL_ELT* DumpOrLoad();
  TSQL_ELT* Setuser();
  TSQL_ELT* UpdateStatistics();
  TSQL_ELT* Drop();

  // ---- parser_database.cpp: CREATE and ALTER DATABASE, CREATE SCHEMA ----
  TSQL_ELT* CreateDatabase();
  TSQL_ELT* AlterDatabase();
  void DatabaseSpace(Elts& sons, bool logOn);
  TSQL_ELT* Devices();
  TSQL_ELT* CreateSchema();

  // ---- parser_query.cpp: SELECT, INSERT, UPDATE, DELETE and the text statements ----
  TSQL_ELT* Union(uint32_t label = kUnion, uint32_t single = kSelectNested);
  TSQL_ELT* Select(uint32_t label = kSelectNested);
  TSQL_ELT* SelectItem();
  TSQL_ELT* GroupBy();
  TSQL_ELT* Compute();
  TSQL_ELT* From();
  TSQL_ELT* FromItem(uint32_t access);
  bool AtOptimizerHints() const;
  TSQL_ELT* OptimizerHints();

  // ---- parser_joins.cpp: Microsoft 6.5's joined tables in FROM ----
  bool IsJoinWord(size_t ahead = 0) const;
  bool AtJoin() const;
  TSQL_ELT* TableSource();
  TSQL_ELT* JoinOperand();
  TSQL_ELT* JoinTail(TSQL_ELT* left);
  TSQL_ELT* Where(bool positioned = false);
  TSQL_ELT* Insert();
  TSQL_ELT* Update();
  TSQL_ELT* Delete();
  TSQL_ELT* Readtext();
  TSQL_ELT* Writetext();
  TSQL_ELT* Updatetext();

  // ---- parser_expr.cpp: conditions and expressions ----
  TSQL_ELT* Condition();
  TSQL_ELT* AndCondition();
  TSQL_ELT* NotCondition();
  bool AtComparison() const;
  TSQL_ELT* Predicate();
  TSQL_ELT* SubQuery();
  TSQL_ELT* Expression();
  TSQL_ELT* Term();
  TSQL_ELT* Unary();
  TSQL_ELT* Constant();
  bool IsAggregate() const;
  TSQL_ELT* Primary();
  TSQL_ELT* Case();

  std::string_view source_;
  TokenStream& tokens_;  // kinds of "..." tokens change with SET QUOTED_IDENTIFIER
  const std::vector<Comment>& comments_;
  bool Sybase() const { return IsSybase(dialect_); }
  bool Microsoft() const { return IsMicrosoft(dialect_); }

  Dialect dialect_;
  parsecore::TreeBuilder& b_;
  size_t at_ = 0;
  int depth_ = 0;
};

}  // namespace parseforest::grammar
