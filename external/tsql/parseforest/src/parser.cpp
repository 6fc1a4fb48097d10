// The T-SQL grammar. Each statement becomes its instruction node (the
// labels of LABELS.md) inside a statement holder (2200), so that a climb
// from a statement stops at the construct around it and the holder ends
// where the statement ends. Sons are in text order; absent optional parts
// leave empty son slots.
#include "parser.h"

#include <parsecore/keywords.h>
#include <parsecore/parsecore.h>

#include <vector>

#include "grammar_labels.h"

namespace parseforest {
namespace {

using namespace label;
using Elts = std::vector<TSQL_ELT*>;

constexpr int kMaxDepth = 200;

struct SyntaxError {
  Position at;
  std::string message;
};

// Keywords that may begin a statement; a name never takes their place.
bool StartsStatement(uint32_t code) {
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
bool IsClauseWord(uint32_t code) {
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
  Parser(LexResult& lex, Dialect dialect, parsecore::TreeBuilder& builder)
      : tokens_(lex.tokens), comments_(lex.comments), dialect_(dialect), b_(builder) {}

  TSQL_ELT* Text() {
    if (IsKw(TSQL_KW_CREATE) && (IsKw(TSQL_KW_PROC, 1) || IsKw(TSQL_KW_PROCEDURE, 1)))
      return Finish(Procedure());
    if (IsKw(TSQL_KW_CREATE) && IsKw(TSQL_KW_TRIGGER, 1)) return Finish(Trigger());
    return Finish(Sequence(true));
  }

  TSQL_ELT* Value() { return Finish(N(kValue, {Expression()})); }

 private:
  // ---- tokens ----------------------------------------------------------
  const Token& Peek(size_t ahead = 0) const {
    size_t i = at_ + ahead;
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
  }
  bool AtEnd(size_t ahead = 0) const { return Peek(ahead).kind == TokenKind::End; }
  bool IsKw(uint32_t code, size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::Keyword && Peek(ahead).code == code;
  }
  bool IsChar(char c, size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    return t.kind == TokenKind::Char && t.text[0] == c;
  }
  bool IsIdent(size_t ahead = 0) const { return Peek(ahead).kind == TokenKind::Ident; }
  bool IsVariable(size_t ahead = 0) const { return IsIdent(ahead) && Peek(ahead).text[0] == '@'; }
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
        leaf = b_.Ident(t.text, t.start.line, t.start.column, t.end.line, t.end.column);
        break;
      case TokenKind::Keyword:
        leaf = b_.Keyword(t.code, t.start.line, t.start.column, t.end.line, t.end.column);
        break;
      case TokenKind::Constant:
        leaf = b_.Constant(t.text, t.start.line, t.start.column, t.end.line, t.end.column);
        break;
      default:
        leaf = b_.Char(t.text[0], t.start.line, t.start.column);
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
      TSQL_ELT* leaf = b_.Ident(t.text, t.start.line, t.start.column, t.end.line, t.end.column);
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

  // ---- nodes -----------------------------------------------------------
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

  struct Depth {
    explicit Depth(Parser& p) : parser(p) {
      if (++parser.depth_ > kMaxDepth) parser.Fail("too deeply nested");
    }
    ~Depth() { --parser.depth_; }
    Parser& parser;
  };

  // ---- names -----------------------------------------------------------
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
  TSQL_ELT* Datatype() {
    Elts parts{TakeName()};
    if (IsKw(TSQL_KW_PRECISION)) parts.push_back(TakeName());  // double precision
    if (IsChar('(')) {
      parts.push_back(Take());
      parts.push_back(Primary());
      if (IsChar(',')) {
        parts.push_back(Take());
        parts.push_back(Primary());
      }
      parts.push_back(TakeChar(')'));
    }
    return N(kDatatype, parts);
  }

  // ---- objects ---------------------------------------------------------
  TSQL_ELT* Procedure() {
    TSQL_ELT* create = Take();
    TSQL_ELT* proc = Take();
    TSQL_ELT* name = QualifiedName();
    TSQL_ELT* group = nullptr;
    if (IsChar(';')) {
      TSQL_ELT* semicolon = Take();
      group = N(kGroup, {semicolon, Constant()});
    }
    TSQL_ELT* params = nullptr;
    if (IsChar('(') && IsVariable(1)) {
      TSQL_ELT* open = Take();
      TSQL_ELT* list = List(kParamList, [&] { return Parameter(); });
      params = N(kParams, {open, list, TakeChar(')')});
    } else if (IsVariable()) {
      params = List(kParamList, [&] { return Parameter(); });
    }
    TSQL_ELT* option = WithWord(kExecOption);
    TSQL_ELT* header = N(kProcHeader, {create, proc, name, group, params, option});
    TSQL_ELT* as = TakeKw(TSQL_KW_AS);
    return N(kProcedure, {header, as, Sequence(false)});
  }

  TSQL_ELT* Parameter() {
    TSQL_ELT* name = TakeVariable();
    TSQL_ELT* type = Datatype();
    TSQL_ELT* equals = nullptr;
    TSQL_ELT* value = nullptr;
    bool keywordDefault = false;
    if (IsChar('=')) {
      equals = Take();
      keywordDefault = IsKw(TSQL_KW_DEFAULT);
      value = keywordDefault ? Take() : Expression();
    }
    TSQL_ELT* option = IsOutWord() ? Take() : nullptr;
    if (equals == nullptr)
      return option != nullptr ? N(kParamOption, {name, type, option}) : N(kParam, {name, type});
    if (keywordDefault) {
      return option != nullptr ? N(kParamKeywordDefaultOption, {name, type, equals, value, option})
                               : N(kParamKeywordDefault, {name, type, equals, value});
    }
    return option != nullptr ? N(kParamDefaultOption, {name, type, equals, value, option})
                             : N(kParamDefault, {name, type, equals, value});
  }

  TSQL_ELT* Trigger() {
    TSQL_ELT* create = Take();
    TSQL_ELT* trigger = Take();
    TSQL_ELT* name = QualifiedName();
    TSQL_ELT* on = TakeKw(TSQL_KW_ON);
    TSQL_ELT* table = N(kTriggerTable, {QualifiedName()});
    TSQL_ELT* forWord = TakeKw(TSQL_KW_FOR);
    TSQL_ELT* kinds = List(kTriggerKinds, [&] {
      if (IsKw(TSQL_KW_INSERT)) return N(kTriggerInsert, {Take()});
      if (IsKw(TSQL_KW_UPDATE)) return N(kTriggerUpdate, {Take()});
      if (IsKw(TSQL_KW_DELETE)) return N(kTriggerDelete, {Take()});
      Fail("INSERT, UPDATE or DELETE expected");
    });
    TSQL_ELT* header = N(kTriggerHeader, {create, trigger, name, on, table, forWord, kinds});
    TSQL_ELT* as = TakeKw(TSQL_KW_AS);
    return N(kTrigger, {header, as, Sequence(false)});
  }

  // ---- statements ------------------------------------------------------
  TSQL_ELT* Sequence(bool batch) {
    Elts statements;
    bool first = batch;
    while (!AtEnd() && !IsKw(TSQL_KW_END)) {
      statements.push_back(Statement(first));
      first = false;
    }
    return N(kSequence, statements);
  }

  TSQL_ELT* Statement(bool firstOfBatch = false) {
    Depth depth(*this);
    return N(kStatement, {Instruction(firstOfBatch)});
  }

  TSQL_ELT* Instruction(bool firstOfBatch) {
    const Token& t = Peek();
    if (t.kind == TokenKind::Ident) {
      if (IsChar(':', 1) && t.text[0] != '@') {
        TSQL_ELT* name = Take();
        return N(kLabelStatement, {N(kLabelDef, {name, Take()})});
      }
      if (firstOfBatch) return CallWithoutExec();
      Fail("statement expected");
    }
    if (t.kind != TokenKind::Keyword) Fail("statement expected");
    switch (t.code) {
      case TSQL_KW_BEGIN:
        if (IsKw(TSQL_KW_TRAN, 1) || IsKw(TSQL_KW_TRANSACTION, 1)) return Transaction(kBeginTran);
        return Block();
      case TSQL_KW_IF:
        return If();
      case TSQL_KW_WHILE: {
        TSQL_ELT* word = Take();
        TSQL_ELT* condition = Condition();
        return N(kWhile, {word, condition, Statement()});
      }
      case TSQL_KW_BREAK:
        return N(kBreak, {Take()});
      case TSQL_KW_CONTINUE:
        return N(kContinue, {Take()});
      case TSQL_KW_GOTO: {
        TSQL_ELT* word = Take();
        if (!IsIdent() || IsVariable()) Fail("label expected");
        return N(kGoto, {word, Take()});
      }
      case TSQL_KW_RETURN: {
        TSQL_ELT* word = Take();
        if (StartsValue()) return N(kReturnStatus, {word, Expression()});
        return N(kReturn, {word});
      }
      case TSQL_KW_DECLARE:
        if ((IsIdent(1) && !IsVariable(1)) && IsKw(TSQL_KW_CURSOR, 2)) return DeclareCursor();
        return Declare();
      case TSQL_KW_SET:
        return Set();
      case TSQL_KW_SELECT:
        return N(kSelectStatement, {Union()});
      case TSQL_KW_INSERT:
        return N(kInsertStatement, {Insert()});
      case TSQL_KW_UPDATE:
        if (IsKw(TSQL_KW_STATISTICS, 1)) return UpdateStatistics();
        return N(kUpdateStatement, {Update()});
      case TSQL_KW_DELETE:
        return N(kDeleteStatement, {Delete()});
      case TSQL_KW_EXEC:
      case TSQL_KW_EXECUTE:
        return Execute();
      case TSQL_KW_PRINT: {
        TSQL_ELT* word = Take();
        return N(kPrint, {word, List(kExprList, [&] { return Expression(); })});
      }
      case TSQL_KW_RAISERROR:
        return Raiserror();
      case TSQL_KW_COMMIT:
        return Transaction(kCommit);
      case TSQL_KW_SAVE:
        return Transaction(kSave);
      case TSQL_KW_ROLLBACK:
        return Rollback();
      case TSQL_KW_OPEN:
      case TSQL_KW_CLOSE:
      case TSQL_KW_DEALLOCATE:
      case TSQL_KW_FETCH:
        return CursorStatement();
      case TSQL_KW_CREATE:
        return Create();
      case TSQL_KW_ALTER:
        return AlterTable();
      case TSQL_KW_GRANT:
        return Grant();
      case TSQL_KW_REVOKE:
        return Revoke();
      case TSQL_KW_DUMP:
      case TSQL_KW_LOAD:
        return DumpOrLoad();
      case TSQL_KW_SETUSER:
        return Setuser();
      case TSQL_KW_DROP:
        return Drop();
      case TSQL_KW_TRUNCATE: {
        TSQL_ELT* word = Take();
        TSQL_ELT* table = TakeKw(TSQL_KW_TABLE);
        return N(kTruncate, {word, table, QualifiedName()});
      }
      case TSQL_KW_WAITFOR: {
        TSQL_ELT* word = Take();
        TSQL_ELT* kind = TakeName();  // DELAY or TIME
        return N(kWaitfor, {word, kind, Expression()});
      }
      case TSQL_KW_KILL: {
        TSQL_ELT* word = Take();
        return N(kKill, {word, Expression()});
      }
      case TSQL_KW_SHUTDOWN: {
        TSQL_ELT* word = Take();
        TSQL_ELT* with = WithWord(kExecOption);
        return N(kShutdown, {word, with});
      }
      case TSQL_KW_CHECKPOINT:
        return N(kCheckpoint, {Take()});
      case TSQL_KW_RECONFIGURE: {
        TSQL_ELT* word = Take();
        TSQL_ELT* with = WithWord(kExecOption);
        return N(kReconfigure, {word, with});
      }
      case TSQL_KW_DISK: {
        TSQL_ELT* word = Take();
        TSQL_ELT* action = TakeName();
        TSQL_ELT* settings = List(kSetList, [&] {
          TSQL_ELT* name = TakeName();
          TSQL_ELT* equals = TakeChar('=');
          return N(kSetItem, {name, equals, Expression()});
        });
        return N(kDisk, {word, action, settings});
      }
      case TSQL_KW_READTEXT:
        return Readtext();
      case TSQL_KW_WRITETEXT:
        return Writetext();
      case TSQL_KW_UPDATETEXT:
        return Updatetext();
      case TSQL_KW_USE: {
        TSQL_ELT* word = Take();
        return N(kUse, {word, TakeName()});
      }
      case TSQL_KW_DBCC: {
        TSQL_ELT* word = Take();
        TSQL_ELT* command = TakeName();
        TSQL_ELT* args = nullptr;
        if (IsChar('(')) args = ParenList(kExprList, [&] { return Expression(); });
        return N(kDbcc, {word, command, args});
      }
      default:
        Fail("statement expected");
    }
  }

  bool StartsValue() const {
    const Token& t = Peek();
    if (t.kind == TokenKind::Constant || IsVariable()) return true;
    if (t.kind == TokenKind::Char) return std::string_view("(-+~").find(t.text[0]) != std::string_view::npos;
    return IsKw(TSQL_KW_NULL);
  }

  // READTEXT table.column pointer offset size [HOLDLOCK] [USING BYTES | CHARS]
  TSQL_ELT* Readtext() {
    TSQL_ELT* word = Take();
    TSQL_ELT* column = QualifiedName();
    TSQL_ELT* pointer = Expression();
    TSQL_ELT* offset = Expression();
    TSQL_ELT* size = Expression();
    TSQL_ELT* lock = TakeIf(TSQL_KW_HOLDLOCK);
    TSQL_ELT* using_ = nullptr;
    if (IsKw(TSQL_KW_USING)) {
      TSQL_ELT* u = Take();
      using_ = N(kUsing, {u, TakeName()});
    }
    return N(kReadtext, {word, column, pointer, offset, size, lock, using_});
  }

  // "WITH word" (RECOMPILE, LOG, NOWAIT...) as a node of the label, or null.
  TSQL_ELT* WithWord(uint32_t label) {
    if (!IsKw(TSQL_KW_WITH)) return nullptr;
    TSQL_ELT* with = Take();
    return N(label, {with, TakeName()});
  }

  // WRITETEXT table.column pointer [WITH LOG] data
  TSQL_ELT* Writetext() {
    TSQL_ELT* word = Take();
    TSQL_ELT* column = QualifiedName();
    TSQL_ELT* pointer = Expression();
    TSQL_ELT* log = WithWord(kWithLog);
    return N(kWritetext, {word, column, pointer, log, Expression()});
  }

  // UPDATETEXT table.column pointer offset length [WITH LOG]
  //   [data | table.column pointer]
  TSQL_ELT* Updatetext() {
    TSQL_ELT* word = Take();
    TSQL_ELT* column = QualifiedName();
    TSQL_ELT* pointer = Expression();
    TSQL_ELT* offset = Expression();
    TSQL_ELT* length = Expression();
    TSQL_ELT* log = WithWord(kWithLog);
    TSQL_ELT* data = nullptr;
    if (IsPlainName()) {
      TSQL_ELT* source = QualifiedName();
      data = N(kTextSource, {source, Expression()});
    } else if (StartsValue()) {
      data = Expression();
    }
    return N(kUpdatetext, {word, column, pointer, offset, length, log, data});
  }

  TSQL_ELT* Block() {
    TSQL_ELT* begin = N(kBegin, {Take()});
    TSQL_ELT* body = Sequence(false);
    if (!IsKw(TSQL_KW_END)) Fail("END expected");
    TSQL_ELT* end = N(kEnd, {Take()});
    return N(kBlock, {begin, body, end});
  }

  TSQL_ELT* If() {
    TSQL_ELT* word = Take();
    TSQL_ELT* condition = Condition();
    TSQL_ELT* then = Statement();
    if (!IsKw(TSQL_KW_ELSE)) return N(kIf, {word, condition, then});
    TSQL_ELT* elseWord = Take();
    return N(kIfElse, {word, condition, then, elseWord, Statement()});
  }

  TSQL_ELT* Declare() {
    TSQL_ELT* word = Take();
    TSQL_ELT* list = List(kDeclareList, [&] {
      TSQL_ELT* name = TakeVariable();
      return N(kVariable, {name, Datatype()});
    });
    return N(kDeclare, {word, list});
  }

  TSQL_ELT* Set() {
    TSQL_ELT* word = Take();
    bool quotedIdentifier = dialect_ != Dialect::Sybase49 && IsWord("quoted_identifier") &&
                            (IsKw(TSQL_KW_ON, 1) || IsKw(TSQL_KW_OFF, 1));
    if (quotedIdentifier) QuoteIdentifiersAfter(at_ + 2, IsKw(TSQL_KW_ON, 1));
    Elts names{Peek().kind == TokenKind::Keyword ? Take() : TakeName()};
    while (IsChar(',') || (Peek().kind == TokenKind::Keyword && !IsKw(TSQL_KW_ON) && !IsKw(TSQL_KW_OFF) &&
                           !StartsStatement(Peek().code))) {
      names.push_back(Take());
    }
    TSQL_ELT* value = nullptr;
    if (IsKw(TSQL_KW_ON) || IsKw(TSQL_KW_OFF) || Peek().kind == TokenKind::Constant || IsVariable()) {
      value = Take();
    } else if (IsIdent()) {
      value = Take();
    }
    return N(kSet, {word, N(kSetNames, names), value});
  }

  // From the token `from` on, double-quoted texts are identifiers (`on`) or
  // strings, as SET QUOTED_IDENTIFIER makes them for the rest of the text.
  void QuoteIdentifiersAfter(size_t from, bool on) {
    for (size_t i = from; i < tokens_.size(); ++i) {
      Token& token = tokens_[i];
      if (token.kind == TokenKind::End || token.text[0] != '"') continue;
      token.kind = on ? TokenKind::Ident : TokenKind::Constant;
    }
  }

  // ---- EXECUTE ---------------------------------------------------------
  TSQL_ELT* Execute() {
    TSQL_ELT* exec = Take();
    if (IsChar('(')) {
      TSQL_ELT* open = Take();
      TSQL_ELT* text = Expression();
      TSQL_ELT* close = TakeChar(')');
      bool joined = text->kind == TSQL_NODE && text->value.label == kBinary;
      return N(kExecute, {nullptr, N(joined ? kExecStrings : kExecString, {exec, open, text, close})});
    }
    if (IsVariable() && IsChar('=', 1)) {
      TSQL_ELT* status = Take();
      TSQL_ELT* equals = Take();
      bool variable = IsVariable();
      TSQL_ELT* execution = Execution();
      return N(kExecute,
               {nullptr, N(variable ? kExecStatusVar : kExecStatus, {exec, status, equals, execution})});
    }
    return N(kExecute, {exec, Execution()});
  }

  // procedure [;group] [arguments] [WITH RECOMPILE]
  TSQL_ELT* Execution(uint32_t plain = 0) {
    bool variable = IsVariable();
    TSQL_ELT* name = variable ? Take() : QualifiedName();
    TSQL_ELT* semicolon = nullptr;
    TSQL_ELT* group = nullptr;
    if (IsChar(';')) {
      semicolon = Take();
      group = Constant();
    }
    TSQL_ELT* args = nullptr;
    if (StartsArgument()) args = List(kArgList, [&] { return Argument(); });
    TSQL_ELT* option = WithWord(kExecOption);
    if (plain != 0 && semicolon == nullptr) return N(plain, {name, args, option});
    if (semicolon != nullptr) {
      return N(variable ? kExecVarGroup : kExecProcGroup, {name, semicolon, group, args, option});
    }
    return N(variable ? kExecVar : kExecProc, {name, args, option});
  }

  bool StartsArgument() const {
    if (AtEnd()) return false;
    if (IsKw(TSQL_KW_DEFAULT) || IsKw(TSQL_KW_NULL)) return true;
    if (IsIdent()) return !IsChar(':', 1);
    return Peek().kind == TokenKind::Constant || IsChar('-') || IsChar('+');
  }

  // OUTPUT, or OUT (a plain word) in any case.
  bool IsOutWord() const {
    if (IsKw(TSQL_KW_OUTPUT)) return true;
    std::string_view text = Peek().text;
    return IsIdent() && text.size() == 3 && (text[0] | 0x20) == 'o' && (text[1] | 0x20) == 'u' &&
           (text[2] | 0x20) == 't';
  }

  TSQL_ELT* Argument() {
    if (IsKw(TSQL_KW_DEFAULT)) return N(kArgDefault, {Take()});
    if (IsVariable() && IsChar('=', 1)) {
      TSQL_ELT* name = Take();
      TSQL_ELT* equals = Take();
      if (IsKw(TSQL_KW_DEFAULT)) return N(kArgNamedDefault, {name, equals, Take()});
      if (IsVariable() && !IsChar('.', 1)) {
        TSQL_ELT* variable = Take();
        if (IsOutWord()) {
          bool output = IsKw(TSQL_KW_OUTPUT);
          return N(output ? kArgNamedOutput : kArgNamedOut, {name, equals, variable, Take()});
        }
        return N(kArgNamedVariable, {name, equals, variable});
      }
      return N(kArgNamed, {name, equals, ArgumentValue()});
    }
    if (IsVariable()) {
      TSQL_ELT* variable = Take();
      if (IsOutWord()) {
        bool output = IsKw(TSQL_KW_OUTPUT);
        return N(output ? kArgOutput : kArgOut, {variable, Take()});
      }
      return N(kArgValue, {variable});
    }
    return N(kArgValue, {ArgumentValue()});
  }

  // A constant, a bare word (taken as a string) or a signed number.
  TSQL_ELT* ArgumentValue() {
    if (IsIdent() || IsNameKeyword()) return TakeName();
    return Expression();
  }

  TSQL_ELT* CallWithoutExec() {
    if (IsVariable() && IsChar('=', 1)) {
      TSQL_ELT* status = Take();
      TSQL_ELT* equals = Take();
      return N(kCallStatement, {N(kCallStatus, {status, equals, Execution()})});
    }
    return N(kCallStatement, {Execution(kCall)});
  }

  TSQL_ELT* Raiserror() {
    TSQL_ELT* word = Take();
    if (IsChar('(')) return N(kRaiserror, {word, ParenList(kRaiserrorArgs, [&] { return Expression(); })});
    TSQL_ELT* number = Expression();
    TSQL_ELT* message = StartsValue() ? Expression() : nullptr;
    Elts sons{word, number, message};
    while (IsChar(',')) {
      TSQL_ELT* comma = Take();
      sons.push_back(N(kPair, {comma, Expression()}));
    }
    return N(kRaiserror, sons);
  }

  // ---- transactions ----------------------------------------------------
  TSQL_ELT* TranWord() {
    if (IsKw(TSQL_KW_TRAN) || IsKw(TSQL_KW_TRANSACTION) || IsKw(TSQL_KW_WORK)) return Take();
    return nullptr;
  }
  TSQL_ELT* OptionalName() { return (IsIdent() && !IsChar(':', 1)) ? Take() : nullptr; }

  TSQL_ELT* Transaction(uint32_t label) {
    TSQL_ELT* word = Take();
    TSQL_ELT* tran = TranWord();
    if (label == kSave && tran == nullptr) Fail("TRANSACTION expected");
    return N(label, {word, tran, OptionalName()});
  }

  TSQL_ELT* Rollback() {
    TSQL_ELT* word = Take();
    if (IsKw(TSQL_KW_TRIGGER)) return N(kRollback, {word, Take()});
    bool tranWord = IsKw(TSQL_KW_TRAN) || IsKw(TSQL_KW_TRANSACTION);
    TSQL_ELT* tran = TranWord();
    TSQL_ELT* name = OptionalName();
    if (tranWord && name == nullptr) return N(kRollbackTran, {N(kRollbackTranForm, {word, tran})});
    if (tranWord) return N(kRollback, {N(kRollbackNamed, {word, tran, name})});
    return N(kRollback, {word, tran, name});
  }

  // ---- cursors ---------------------------------------------------------
  const CursorLabels& Cursors() const {
    if (dialect_ == Dialect::Sybase49) Fail("cursors are not part of this T-SQL version");
    return dialect_ == Dialect::Microsoft6 ? kMicrosoftCursors : kSybaseCursors;
  }

  TSQL_ELT* CursorName() { return N(kAliasedName, {TakeName()}); }

  TSQL_ELT* DeclareCursor() {
    const CursorLabels& labels = Cursors();
    TSQL_ELT* declare = Take();
    TSQL_ELT* name = CursorName();
    TSQL_ELT* cursor = Take();
    TSQL_ELT* forWord = TakeKw(TSQL_KW_FOR);
    TSQL_ELT* select = Select();
    TSQL_ELT* option = nullptr;
    if (IsKw(TSQL_KW_FOR)) {
      TSQL_ELT* f = Take();
      if (IsKw(TSQL_KW_READ)) {
        TSQL_ELT* read = Take();
        option = N(labels.readOnly, {f, read, TakeKw(TSQL_KW_ONLY)});
      } else {
        TSQL_ELT* update = TakeKw(TSQL_KW_UPDATE);
        if (IsKw(TSQL_KW_OF)) {
          TSQL_ELT* of = Take();
          option = N(labels.forUpdateOf, {f, update, of, List(kNameList, [&] { return QualifiedName(); })});
        } else {
          option = N(labels.forUpdate, {f, update});
        }
      }
    }
    return N(kDeclareCursorStatement, {N(labels.declare, {declare, name, cursor, forWord, select, option})});
  }

  TSQL_ELT* CursorStatement() {
    const CursorLabels& labels = Cursors();
    TSQL_ELT* word = Take();
    switch (word->value.code) {
      case TSQL_KW_OPEN:
        return N(kOpenStatement, {N(labels.open, {word, CursorName()})});
      case TSQL_KW_CLOSE:
        return N(kCloseStatement, {N(labels.close, {word, CursorName()})});
      case TSQL_KW_DEALLOCATE: {
        TSQL_ELT* cursor = TakeIf(TSQL_KW_CURSOR);
        return N(kDeallocateStatement, {N(labels.deallocate, {word, cursor, CursorName()})});
      }
      default: {
        TSQL_ELT* orientation = FetchOrientation();
        TSQL_ELT* name = CursorName();
        TSQL_ELT* into = nullptr;
        if (IsKw(TSQL_KW_INTO)) {
          TSQL_ELT* i = Take();
          into = N(kInto, {i, List(kIntoVariables, [&] { return TakeVariable(); })});
        }
        if (orientation != nullptr) return N(kFetchStatement, {word, orientation, name, into});
        return N(kFetchStatement, {word, name, into});
      }
    }
  }

  // Microsoft's [NEXT | PRIOR | FIRST | LAST | ABSOLUTE n | RELATIVE n] FROM
  // before the cursor of a FETCH, or null.
  TSQL_ELT* FetchOrientation() {
    if (dialect_ != Dialect::Microsoft6) return nullptr;
    if (IsKw(TSQL_KW_FROM)) return N(kFetchOrientation, {nullptr, nullptr, Take()});
    if ((IsWord("next") || IsWord("prior") || IsWord("first") || IsWord("last")) && IsKw(TSQL_KW_FROM, 1)) {
      TSQL_ELT* direction = Take();
      return N(kFetchOrientation, {direction, nullptr, Take()});
    }
    bool number = Peek(1).kind == TokenKind::Constant || IsVariable(1) || IsChar('-', 1) || IsChar('+', 1);
    if ((IsWord("absolute") || IsWord("relative")) && number) {
      TSQL_ELT* direction = Take();
      TSQL_ELT* rows = Expression();
      return N(kFetchOrientation, {direction, rows, TakeKw(TSQL_KW_FROM)});
    }
    return nullptr;
  }

  // ---- definitions -----------------------------------------------------
  TSQL_ELT* CreateTable() {
    TSQL_ELT* create = Take();
    TSQL_ELT* table = Take();
    TSQL_ELT* name = QualifiedName();
    TSQL_ELT* columns = ParenList(kColumnDefs, [&] { return ColumnDefinition(); });
    uint32_t label = dialect_ == Dialect::Sybase49 ? 2023 : dialect_ == Dialect::Microsoft6 ? 4511 : 4017;
    return N(kCreateTableStatement, {N(label, {create, table, name, columns})});
  }

  bool AtTableConstraint() const {
    return IsKw(TSQL_KW_CONSTRAINT) || IsKw(TSQL_KW_PRIMARY) || IsKw(TSQL_KW_UNIQUE) ||
           IsKw(TSQL_KW_FOREIGN) || IsKw(TSQL_KW_CHECK);
  }

  // A column (name, datatype, then the leaves of the rest) or a table
  // constraint (its leaves), up to a "," or ")" outside parentheses.
  TSQL_ELT* ColumnDefinition() {
    Elts parts;
    uint32_t label = kColumnDef;
    if (AtTableConstraint()) {
      if (dialect_ == Dialect::Sybase49) Fail("constraints are not part of this T-SQL version");
      label = kTableConstraint;
    } else {
      parts.push_back(TakeName());
      parts.push_back(Datatype());
    }
    LeavesOfItem(parts);
    if (parts.empty()) Fail("column or constraint expected");
    return N(label, parts);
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
  void LeavesOfItem(Elts& leaves) {
    Leaves(leaves, [] { return false; });
  }

  TSQL_ELT* Create() {
    if (IsKw(TSQL_KW_TABLE, 1)) return CreateTable();
    if (IsKw(TSQL_KW_VIEW, 1)) return CreateView();
    if (IsKw(TSQL_KW_INDEX, 1) || IsKw(TSQL_KW_UNIQUE, 1) || IsKw(TSQL_KW_CLUSTERED, 1) ||
        IsKw(TSQL_KW_NONCLUSTERED, 1))
      return CreateIndex();
    if (IsKw(TSQL_KW_RULE, 1) || IsKw(TSQL_KW_DEFAULT, 1)) {
      bool rule = IsKw(TSQL_KW_RULE, 1);
      TSQL_ELT* create = Take();
      TSQL_ELT* kind = Take();
      TSQL_ELT* name = QualifiedName();
      TSQL_ELT* as = TakeKw(TSQL_KW_AS);
      return N(rule ? kCreateRule : kCreateDefault,
               {create, kind, name, as, rule ? Condition() : Expression()});
    }
    Fail(
        "CREATE PROCEDURE and CREATE TRIGGER must begin the text; CREATE TABLE, VIEW, INDEX, RULE or DEFAULT "
        "expected");
  }

  // CREATE VIEW name [(columns)] [WITH ENCRYPTION] AS select [WITH CHECK OPTION]
  TSQL_ELT* CreateView() {
    TSQL_ELT* create = Take();
    TSQL_ELT* view = Take();
    TSQL_ELT* name = QualifiedName();
    TSQL_ELT* columns = IsChar('(') ? ParenList(kColumnList, [&] { return TakeName(); }) : nullptr;
    if (IsKw(TSQL_KW_WITH) && dialect_ != Dialect::Microsoft6) Fail("\"AS\" expected");
    TSQL_ELT* encryption = WithWord(kViewWith);
    TSQL_ELT* as = TakeKw(TSQL_KW_AS);
    TSQL_ELT* select = Union();
    TSQL_ELT* check = nullptr;
    if (IsKw(TSQL_KW_WITH)) {
      TSQL_ELT* with = Take();
      TSQL_ELT* checkWord = TakeKw(TSQL_KW_CHECK);
      check = N(kViewWith, {with, checkWord, TakeKw(TSQL_KW_OPTION)});
    }
    if (encryption != nullptr) {
      return N(kCreateView,
               {N(kViewMicrosoftWith, {create, view, name, columns, encryption, as, select, check})});
    }
    uint32_t label = dialect_ == Dialect::Sybase49     ? kView49
                     : dialect_ == Dialect::Microsoft6 ? kViewMicrosoft
                                                       : kViewSybase;
    return N(kCreateView, {N(label, {create, view, name, columns, as, select, check})});
  }

  // CREATE [UNIQUE] [CLUSTERED | NONCLUSTERED] INDEX name ON table (columns)
  //   [WITH setting, ...] [ON segment]
  TSQL_ELT* CreateIndex() {
    TSQL_ELT* create = Take();
    Elts options;
    while (IsKw(TSQL_KW_UNIQUE) || IsKw(TSQL_KW_CLUSTERED) || IsKw(TSQL_KW_NONCLUSTERED))
      options.push_back(Take());
    TSQL_ELT* optionNode = options.empty() ? nullptr : N(kIndexOptions, options);
    TSQL_ELT* index = TakeKw(TSQL_KW_INDEX);
    TSQL_ELT* name = TakeName();
    TSQL_ELT* on = TakeKw(TSQL_KW_ON);
    TSQL_ELT* table = QualifiedName();
    TSQL_ELT* columns = ParenList(kColumnList, [&] { return TakeName(); });
    TSQL_ELT* settings = nullptr;
    if (IsKw(TSQL_KW_WITH)) {
      TSQL_ELT* with = Take();
      settings = N(kIndexSettings, {with, List(kSetList, [&] {
                                      TSQL_ELT* setting =
                                          Peek().kind == TokenKind::Keyword ? Take() : TakeName();
                                      if (!IsChar('=')) return setting;
                                      TSQL_ELT* equals = Take();
                                      return N(kSetItem, {setting, equals, Expression()});
                                    })});
    }
    TSQL_ELT* segment = nullptr;
    if (IsKw(TSQL_KW_ON)) {
      TSQL_ELT* segmentOn = Take();
      segment = N(kOnSegment, {segmentOn, TakeName()});
    }
    return N(kCreateIndexStatement,
             {N(kCreateIndex, {create, optionNode, index, name, on, table, columns, settings, segment})});
  }

  // ALTER TABLE name [WITH NOCHECK] {ADD column or constraint, ... |
  //   DROP CONSTRAINT name, ... | REPLACE column DEFAULT value}
  TSQL_ELT* AlterTable() {
    TSQL_ELT* alter = Take();
    TSQL_ELT* table = TakeKw(TSQL_KW_TABLE);
    TSQL_ELT* name = QualifiedName();
    TSQL_ELT* nocheck = nullptr;
    if (IsKw(TSQL_KW_WITH) && dialect_ == Dialect::Microsoft6) {
      TSQL_ELT* with = Take();
      nocheck = N(kWithNocheck, {with, TakeKw(TSQL_KW_NOCHECK)});
    }
    TSQL_ELT* change = nullptr;
    if (IsKw(TSQL_KW_ADD)) {
      TSQL_ELT* add = Take();
      change = N(kAlterAdd, {add, List(kColumnDefs, [&] { return ColumnDefinition(); })});
    } else if (dialect_ == Dialect::Sybase49) {
      Fail("\"ADD\" expected");
    } else if (IsKw(TSQL_KW_DROP)) {
      TSQL_ELT* drop = Take();
      TSQL_ELT* constraint = TakeKw(TSQL_KW_CONSTRAINT);
      change = N(kAlterDropConstraint, {drop, constraint, List(kNameList, [&] { return TakeName(); })});
    } else if (IsWord("replace") && dialect_ == Dialect::Sybase10) {
      TSQL_ELT* replace = TakeName();
      TSQL_ELT* column = TakeName();
      TSQL_ELT* defaultWord = TakeKw(TSQL_KW_DEFAULT);
      change = N(kAlterReplace, {replace, column, defaultWord, Expression()});
    } else {
      Fail("ADD or DROP expected");
    }
    return N(kAlterTable, {alter, table, name, nocheck, change});
  }

  // Whether the current token is the identifier `word` (given in lower case; any case matches).
  bool IsWord(std::string_view word) const {
    if (!IsIdent()) return false;
    std::string_view text = Peek().text;
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
      if (c != word[i]) return false;
    }
    return true;
  }

  // ---- permissions -----------------------------------------------------
  // The permissions of GRANT and REVOKE: "ALL [PRIVILEGES]", or words such
  // as "select" or "create table", each with an optional column list.
  TSQL_ELT* Permissions() {
    return List(kPermissions, [&] {
      Elts words;
      while (!AtEnd() && !IsChar(',') && !IsChar('(') && !IsKw(TSQL_KW_ON) && !IsKw(TSQL_KW_TO) &&
             !IsKw(TSQL_KW_FROM)) {
        if (Peek().kind == TokenKind::Keyword) {
          words.push_back(Take());
        } else if (IsPlainName()) {
          words.push_back(Take());
        } else {
          Fail("permission expected");
        }
      }
      if (words.empty()) Fail("permission expected");
      if (IsChar('(')) words.push_back(ParenList(kColumnList, [&] { return TakeName(); }));
      return N(kPermission, words);
    });
  }

  // ON object [(columns)], or null.
  TSQL_ELT* OnObject() {
    if (!IsKw(TSQL_KW_ON)) return nullptr;
    TSQL_ELT* on = Take();
    TSQL_ELT* name = QualifiedName();
    TSQL_ELT* columns = IsChar('(') ? ParenList(kColumnList, [&] { return TakeName(); }) : nullptr;
    return N(kOnObject, {on, name, columns});
  }

  TSQL_ELT* Grantees() {
    return List(kNameList, [&] { return IsKw(TSQL_KW_PUBLIC) ? Take() : TakeName(); });
  }

  // GRANT permissions [ON object] TO users [WITH GRANT OPTION]
  TSQL_ELT* Grant() {
    TSQL_ELT* word = Take();
    TSQL_ELT* permissions = Permissions();
    TSQL_ELT* on = OnObject();
    TSQL_ELT* to = TakeKw(TSQL_KW_TO);
    TSQL_ELT* users = Grantees();
    TSQL_ELT* option = nullptr;
    if (IsKw(TSQL_KW_WITH)) {
      TSQL_ELT* with = Take();
      TSQL_ELT* grant = TakeKw(TSQL_KW_GRANT);
      option = N(kWithGrantOption, {with, grant, TakeKw(TSQL_KW_OPTION)});
    }
    return N(kGrant, {word, permissions, on, to, users, option});
  }

  // REVOKE [GRANT OPTION FOR] permissions [ON object] FROM users [CASCADE]
  TSQL_ELT* Revoke() {
    TSQL_ELT* word = Take();
    TSQL_ELT* optionFor = nullptr;
    if (IsKw(TSQL_KW_GRANT) && IsKw(TSQL_KW_OPTION, 1)) {
      TSQL_ELT* grant = Take();
      TSQL_ELT* option = Take();
      optionFor = N(kGrantOptionFor, {grant, option, TakeKw(TSQL_KW_FOR)});
    }
    TSQL_ELT* permissions = Permissions();
    TSQL_ELT* on = OnObject();
    if (!IsKw(TSQL_KW_FROM) && !IsKw(TSQL_KW_TO)) Fail("\"FROM\" expected");
    TSQL_ELT* from = Take();
    TSQL_ELT* users = Grantees();
    return N(kRevoke, {word, optionFor, permissions, on, from, users, TakeIf(TSQL_KW_CASCADE)});
  }

  // ---- administration --------------------------------------------------
  // DUMP {DATABASE | TRAN[SACTION]} name [TO devices] [WITH options]
  // LOAD {DATABASE | TRAN[SACTION]} name FROM devices [WITH options]
  // and, in the Microsoft dialect, DUMP TABLE, LOAD TABLE and LOAD HEADERONLY.
  TSQL_ELT* DumpOrLoad() {
    bool dump = IsKw(TSQL_KW_DUMP);
    TSQL_ELT* word = Take();
    uint32_t label = dump ? kDump : kLoad;
    TSQL_ELT* kind = nullptr;
    TSQL_ELT* name = nullptr;
    if (IsKw(TSQL_KW_DATABASE) || IsKw(TSQL_KW_TRAN) || IsKw(TSQL_KW_TRANSACTION)) {
      kind = Take();
      name = IsVariable() ? Take() : TakeName();
    } else if (dialect_ == Dialect::Microsoft6 && IsKw(TSQL_KW_TABLE)) {
      kind = Take();
      name = QualifiedName();
      if (dump) label = kDumpOther;
    } else if (dialect_ == Dialect::Microsoft6 && !dump && IsWord("headeronly")) {
      kind = Take();
    } else {
      Fail("DATABASE or TRANSACTION expected");
    }
    TSQL_ELT* devices = nullptr;
    if (IsKw(dump ? TSQL_KW_TO : TSQL_KW_FROM)) {
      Elts leaves{Take()};
      Leaves(leaves, [&] { return IsKw(TSQL_KW_WITH); });
      while (IsChar(',')) {  // more devices, or stripes
        leaves.push_back(Take());
        Leaves(leaves, [&] { return IsKw(TSQL_KW_WITH); });
      }
      devices = N(kDevices, leaves);
    } else if (!dump) {
      Fail("\"FROM\" expected");
    }
    TSQL_ELT* options = nullptr;
    if (IsKw(TSQL_KW_WITH)) {
      Elts leaves{Take()};
      Leaves(leaves, [] { return false; });
      while (IsChar(',')) {
        leaves.push_back(Take());
        Leaves(leaves, [] { return false; });
      }
      if (leaves.size() == 1) Fail("option expected");
      options = N(kDumpOptions, leaves);
    }
    return N(label, {word, kind, name, devices, options});
  }

  // SETUSER ['name' [WITH NORESET]]
  TSQL_ELT* Setuser() {
    TSQL_ELT* word = Take();
    TSQL_ELT* name = nullptr;
    if (Peek().kind == TokenKind::Constant || IsPlainName()) name = Take();
    TSQL_ELT* noreset = name != nullptr ? WithWord(kNoreset) : nullptr;
    return N(kSetuser, {word, name, noreset});
  }

  // UPDATE STATISTICS table [index]
  TSQL_ELT* UpdateStatistics() {
    TSQL_ELT* word = Take();
    TSQL_ELT* statistics = Take();
    TSQL_ELT* table = QualifiedName();
    TSQL_ELT* index = IsPlainName() ? Take() : nullptr;
    return N(kUpdateStatistics, {word, statistics, table, index});
  }

  TSQL_ELT* Drop() {
    TSQL_ELT* drop = Take();
    if (Peek().kind != TokenKind::Keyword) Fail("object kind expected");
    uint32_t code = Peek().code;
    TSQL_ELT* kind = Take();
    TSQL_ELT* names = List(kNameList, [&] { return QualifiedName(); });
    switch (code) {
      case TSQL_KW_TABLE:
        return N(kDropTableStatement, {N(kDropTable, {drop, kind, names})});
      case TSQL_KW_PROC:
      case TSQL_KW_PROCEDURE:
        return N(kDropProcedure, {N(kDropProcedureForm, {drop, kind, names})});
      case TSQL_KW_TRIGGER:
        return N(kDropTrigger, {N(kDropTriggerForm, {drop, kind, names})});
      case TSQL_KW_VIEW:
        return N(kDropView, {N(kDropViewForm, {drop, kind, names})});
      case TSQL_KW_INDEX:
        return N(kDropIndex, {N(kDropIndexForm, {drop, kind, names})});
      case TSQL_KW_DATABASE:
        return N(kDropDatabase, {N(kDropDatabaseForm, {drop, kind, names})});
      case TSQL_KW_RULE:
        return N(kDropRule, {N(kDropRuleForm, {drop, kind, names})});
      case TSQL_KW_DEFAULT:
        return N(kDropDefault, {N(kDropDefaultForm, {drop, kind, names})});
      default:
        Fail("object kind expected");
    }
  }

  // ---- SELECT ----------------------------------------------------------
  // select [UNION [ALL] select]...
  TSQL_ELT* Union() {
    TSQL_ELT* left = Select();
    while (IsKw(TSQL_KW_UNION)) {
      TSQL_ELT* word = Take();
      TSQL_ELT* all = TakeIf(TSQL_KW_ALL);
      left = N(kUnion, {left, word, all, Select()});
    }
    return left;
  }

  TSQL_ELT* Select() {
    Depth depth(*this);
    TSQL_ELT* word = TakeKw(TSQL_KW_SELECT);
    TSQL_ELT* quantifier = IsKw(TSQL_KW_ALL) || IsKw(TSQL_KW_DISTINCT) ? Take() : nullptr;
    TSQL_ELT* list = List(kSelectList, [&] { return SelectItem(); });
    TSQL_ELT* into = nullptr;
    if (IsKw(TSQL_KW_INTO)) {
      TSQL_ELT* i = Take();
      into = N(kInto, {i, QualifiedName()});
    }
    TSQL_ELT* from = From();
    TSQL_ELT* where = Where();
    TSQL_ELT* group = nullptr;
    if (IsKw(TSQL_KW_GROUP)) {
      TSQL_ELT* g = Take();
      TSQL_ELT* by = TakeKw(TSQL_KW_BY);
      TSQL_ELT* all = TakeIf(TSQL_KW_ALL);
      TSQL_ELT* items = List(kExprList, [&] { return Expression(); });
      group = all != nullptr ? N(kGroupByAll, {g, by, all, items}) : N(kGroupBy, {g, by, items});
    }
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
                             TSQL_ELT* direction = IsKw(TSQL_KW_ASC) || IsKw(TSQL_KW_DESC) ? Take() : nullptr;
                             return N(kOrderItem, {e, direction});
                           })});
    }
    TSQL_ELT* compute = nullptr;
    if (IsKw(TSQL_KW_COMPUTE)) {
      TSQL_ELT* c = Take();
      TSQL_ELT* aggregates = List(kExprList, [&] { return Expression(); });
      TSQL_ELT* by = nullptr;
      if (IsKw(TSQL_KW_BY)) {
        TSQL_ELT* b = Take();
        by = N(kExprList, {b, List(kExprList, [&] { return Expression(); })});
      }
      compute = N(kCompute, {c, aggregates, by});
    }
    TSQL_ELT* browse = nullptr;
    if (IsKw(TSQL_KW_FOR) && IsKw(TSQL_KW_BROWSE, 1)) {
      TSQL_ELT* f = Take();
      browse = N(kBrowse, {f, Take()});
    }
    return N(kSelect, {word, quantifier, list, into, from, where, group, having, order, compute, browse});
  }

  TSQL_ELT* SelectItem() {
    if (IsChar('*')) return N(kStar, {Take()});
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
    if ((IsPlainName() || Peek().kind == TokenKind::Constant) && IsChar('=', 1)) {
      TSQL_ELT* heading = Take();
      TSQL_ELT* equals = Take();
      return N(kHeadingItem, {heading, equals, Expression()});
    }
    TSQL_ELT* value = Expression();
    TSQL_ELT* as = TakeIf(TSQL_KW_AS);
    if (as != nullptr || (IsIdent() && !IsVariable() && !IsChar(':', 1)) ||
        Peek().kind == TokenKind::Constant) {
      return N(kSelectItem, {value, as, as != nullptr || IsIdent() ? TakeName() : Take()});
    }
    return value;
  }

  TSQL_ELT* From() {
    if (!IsKw(TSQL_KW_FROM)) return nullptr;
    TSQL_ELT* word = Take();
    return N(kFrom, {word, List(kFromList, [&] { return FromItem(kTableRead); })});
  }

  // table [alias] [(INDEX ...)] [HOLDLOCK | NOHOLDLOCK | SHARED]
  TSQL_ELT* FromItem(uint32_t access) {
    TSQL_ELT* name = N(access, {QualifiedName()});
    TSQL_ELT* alias = (IsIdent() && !IsVariable() && !IsChar(':', 1)) ? Take() : nullptr;
    TSQL_ELT* open = nullptr;
    TSQL_ELT* hint = nullptr;
    TSQL_ELT* close = nullptr;
    if (IsChar('(') && IsKw(TSQL_KW_INDEX, 1)) {
      open = Take();
      TSQL_ELT* index = Take();
      hint = N(kExprList, {index, Expression()});
      close = TakeChar(')');
    }
    TSQL_ELT* lock = IsKw(TSQL_KW_HOLDLOCK) || IsKw(TSQL_KW_SHARED) ? Take() : nullptr;
    return N(dialect_ == Dialect::Microsoft6 ? kFromItemMicrosoft : kFromItem,
             {name, alias, open, hint, close, lock});
  }

  // WHERE condition; `positioned` allows WHERE CURRENT OF cursor (UPDATE and DELETE).
  TSQL_ELT* Where(bool positioned = false) {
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

  // ---- INSERT, UPDATE, DELETE -------------------------------------------
  TSQL_ELT* Insert() {
    TSQL_ELT* word = Take();
    TSQL_ELT* into = TakeIf(TSQL_KW_INTO);
    TSQL_ELT* table = N(kTableInserted, {QualifiedName()});
    if (IsKw(TSQL_KW_DEFAULT) && IsKw(TSQL_KW_VALUES, 1)) {
      if (dialect_ != Dialect::Microsoft6)
        Fail("INSERT ... DEFAULT VALUES is not part of this T-SQL version");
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
      if (dialect_ != Dialect::Microsoft6) Fail("INSERT ... EXECUTE is not part of this T-SQL version");
      TSQL_ELT* execution = Execute();
      return into != nullptr ? N(kInsertIntoExec, {word, into, table, columns, execution})
                             : N(kInsertExec, {word, table, columns, execution});
    }
    TSQL_ELT* select = Select();
    return into != nullptr ? N(kInsertIntoSelect, {word, into, table, columns, select})
                           : N(kInsertSelect, {word, table, columns, select});
  }

  TSQL_ELT* Update() {
    TSQL_ELT* word = Take();
    TSQL_ELT* table = N(kTableUpdated, {QualifiedName()});
    TSQL_ELT* set = TakeKw(TSQL_KW_SET);
    TSQL_ELT* list = List(kSetList, [&] {
      TSQL_ELT* target = IsVariable() ? Take() : QualifiedName();
      TSQL_ELT* equals = TakeChar('=');
      return N(kSetItem, {target, equals, Expression()});
    });
    TSQL_ELT* from = From();
    return N(kUpdate, {word, table, set, list, from, Where(true)});
  }

  TSQL_ELT* Delete() {
    TSQL_ELT* word = Take();
    TSQL_ELT* fromWord = TakeIf(TSQL_KW_FROM);
    TSQL_ELT* table = N(kTableDeleted, {QualifiedName()});
    TSQL_ELT* from = From();
    TSQL_ELT* where = Where(true);
    return fromWord != nullptr ? N(kDeleteFrom, {word, fromWord, table, from, where})
                               : N(kDelete, {word, table, from, where});
  }

  // "(" item, ... ")" as a node over the paren leaves and the list.
  template <typename Item>
  TSQL_ELT* ParenList(uint32_t label, Item item) {
    TSQL_ELT* open = TakeChar('(');
    TSQL_ELT* list = List(label, item);
    return N(kParens, {open, list, TakeChar(')')});
  }

  // ---- conditions and expressions ---------------------------------------
  TSQL_ELT* Condition() {
    Depth depth(*this);
    TSQL_ELT* left = AndCondition();
    while (IsKw(TSQL_KW_OR)) {
      TSQL_ELT* word = Take();
      left = N(kLogical, {left, word, AndCondition()});
    }
    return left;
  }
  TSQL_ELT* AndCondition() {
    TSQL_ELT* left = NotCondition();
    while (IsKw(TSQL_KW_AND)) {
      TSQL_ELT* word = Take();
      left = N(kLogical, {left, word, NotCondition()});
    }
    return left;
  }
  TSQL_ELT* NotCondition() {
    if (IsKw(TSQL_KW_NOT)) {
      Depth depth(*this);
      TSQL_ELT* word = Take();
      return N(kNot, {word, NotCondition()});
    }
    return Predicate();
  }

  bool AtComparison() const {
    if (!IsChar('=') && !IsChar('<') && !IsChar('>') && !IsChar('!')) return IsChar('*') && IsChar('=', 1);
    return true;
  }

  TSQL_ELT* Predicate() {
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
        if (Touching(0)) op.push_back(Take());
      }
      TSQL_ELT* oper = N(kLabelOperator, op);
      return N(kLabelComparison, {left, oper, Expression()});
    }
    TSQL_ELT* negation = IsKw(TSQL_KW_NOT) ? Take() : nullptr;
    if (IsKw(TSQL_KW_BETWEEN)) {
      TSQL_ELT* between = Take();
      TSQL_ELT* low = Expression();
      TSQL_ELT* andWord = TakeKw(TSQL_KW_AND);
      return N(kLabelBetween, {left, negation, between, low, andWord, Expression()});
    }
    if (IsKw(TSQL_KW_IN)) {
      TSQL_ELT* in = Take();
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
    return left;
  }

  TSQL_ELT* SubQuery() {
    TSQL_ELT* open = TakeChar('(');
    TSQL_ELT* select = Select();
    return N(kLabelSubQuery, {open, select, TakeChar(')')});
  }

  TSQL_ELT* Expression() {
    Depth depth(*this);
    TSQL_ELT* left = Term();
    while (IsChar('+') || IsChar('-') || IsChar('&') || IsChar('|') || IsChar('^')) {
      TSQL_ELT* op = Take();
      left = N(kBinary, {left, op, Term()});
    }
    return left;
  }
  TSQL_ELT* Term() {
    TSQL_ELT* left = Unary();
    while ((IsChar('*') && !IsChar('=', 1)) || IsChar('/') || IsChar('%')) {
      TSQL_ELT* op = Take();
      left = N(kBinary, {left, op, Unary()});
    }
    return left;
  }
  TSQL_ELT* Unary() {
    if (IsChar('-') || IsChar('+') || IsChar('~')) {
      Depth depth(*this);
      TSQL_ELT* op = Take();
      return N(kUnary, {op, Unary()});
    }
    return Primary();
  }

  TSQL_ELT* Constant() {
    if (Peek().kind != TokenKind::Constant) Fail("constant expected");
    return Take();
  }

  bool IsAggregate() const {
    return IsKw(TSQL_KW_COUNT) || IsKw(TSQL_KW_SUM) || IsKw(TSQL_KW_AVG) || IsKw(TSQL_KW_MIN) ||
           IsKw(TSQL_KW_MAX);
  }

  TSQL_ELT* Primary() {
    const Token& t = Peek();
    if (t.kind == TokenKind::Constant) return Take();
    if (IsKw(TSQL_KW_NULL) || IsKw(TSQL_KW_USER)) return Take();
    if (IsChar('(')) {
      if (IsKw(TSQL_KW_SELECT, 1)) return SubQuery();
      TSQL_ELT* open = Take();
      TSQL_ELT* inner = Condition();
      return N(kParens, {open, inner, TakeChar(')')});
    }
    if (IsKw(TSQL_KW_CASE)) {
      if (dialect_ != Dialect::Microsoft6) Fail("CASE is not part of this T-SQL version");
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

  TSQL_ELT* Case() {
    TSQL_ELT* word = Take();
    TSQL_ELT* subject = IsKw(TSQL_KW_WHEN) ? nullptr : Expression();
    Elts sons{word, subject};
    while (IsKw(TSQL_KW_WHEN)) {
      TSQL_ELT* when = Take();
      TSQL_ELT* test = subject != nullptr ? Expression() : Condition();
      TSQL_ELT* then = TakeKw(TSQL_KW_THEN);
      sons.push_back(N(kWhen, {when, test, then, Expression()}));
    }
    if (sons.size() == 2) Fail("WHEN expected");
    if (IsKw(TSQL_KW_ELSE)) {
      TSQL_ELT* elseWord = Take();
      sons.push_back(N(kWhen, {elseWord, Expression()}));
    }
    sons.push_back(TakeKw(TSQL_KW_END));
    return N(kCase, sons);
  }

  std::vector<Token>& tokens_;  // kinds of "..." tokens change with SET QUOTED_IDENTIFIER
  const std::vector<Comment>& comments_;
  Dialect dialect_;
  parsecore::TreeBuilder& b_;
  size_t at_ = 0;
  int depth_ = 0;
};

ParseOutcome Run(LexResult& lex, Dialect dialect, parsecore::TreeBuilder& builder, bool value) {
  ParseOutcome outcome;
  if (!lex.ok) {
    outcome.errorAt = lex.errorAt;
    outcome.error = lex.error;
    return outcome;
  }
  try {
    Parser parser(lex, dialect, builder);
    outcome.root = value ? parser.Value() : parser.Text();
    outcome.ok = true;
  } catch (const SyntaxError& error) {
    outcome.errorAt = error.at;
    outcome.error = error.message;
  } catch (const std::bad_alloc&) {
    outcome.error = "out of memory";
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
