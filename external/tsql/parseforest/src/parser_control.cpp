// The T-SQL grammar: control flow, DECLARE and SET, EXECUTE, RAISERROR, transactions and cursors.
#include "parser_core.h"

namespace parseforest::grammar {

// Reads control-flow, variable, procedure-call, transaction and cursor statements by recursive
// descent. A rule looks at the current token and a few ahead, takes leaves from left to right and
// joins them with N; braced son lists are evaluated in order, so a Take inside one still consumes
// in text order. Execute and CallWithoutExec share Execution for the call itself, and the cursor
// rules get their labels from Cursors. A Fail throws and ends the whole parse, so no rule has to
// undo what it took.
TSQL_ELT* Parser::Block() {
  TSQL_ELT* begin = N(kBegin, {Take()});
  TSQL_ELT* body = Sequence(false);
  if (!IsKw(TSQL_KW_END)) Fail("END expected");
  TSQL_ELT* end = N(kEnd, {Take()});
  return N(kBlock, {begin, body, end});
}

TSQL_ELT* Parser::If() {
  TSQL_ELT* word = Take();
  TSQL_ELT* condition = Condition();
  TSQL_ELT* then = Statement();
  // A nested If takes its ELSE before returning here, so an ELSE belongs to the innermost IF still
  // open.
  if (!IsKw(TSQL_KW_ELSE)) return N(kIf, {word, condition, then});
  TSQL_ELT* elseWord = Take();
  return N(kIfElse, {word, condition, then, elseWord, Statement()});
}

TSQL_ELT* Parser::Declare() {
  TSQL_ELT* word = Take();
  // Each item is a variable with its type: "@a int, @b int" gives one kVariable node, then a pair
  // of the comma and the second one.
  TSQL_ELT* list = List(kDeclareList, [&] {
    TSQL_ELT* name = TakeVariable();
    return N(kVariable, {name, Datatype()});
  });
  return N(kDeclare, {word, list});
}

TSQL_ELT* Parser::Set() {
  TSQL_ELT* word = Take();
  bool quotedIdentifier = dialect_ != Dialect::Sybase49 && IsWord("quoted_identifier") &&
                          (IsKw(TSQL_KW_ON, 1) || IsKw(TSQL_KW_OFF, 1));
  // Must run before anything more is taken: at_ is still on the option word, so at_ + 1 is ON or
  // OFF and at_ + 2 the first token the new setting governs.
  if (quotedIdentifier) QuoteIdentifiersAfter(at_ + 2, IsKw(TSQL_KW_ON, 1));
  Elts names{Peek().kind == TokenKind::Keyword ? Take() : TakeName()};
  // A word followed by ON, OFF or a comma is an option word too ("statistics io, time on").
  auto optionWordAhead = [&] {
    return IsPlainName() && (IsKw(TSQL_KW_ON, 1) || IsKw(TSQL_KW_OFF, 1) || IsChar(',', 1));
  };
  // Commas stay in the list as leaves. "SET statistics io, time on" collects statistics, io, the
  // comma and time, then stops at ON, which becomes the value. A keyword that starts a statement
  // also stops it, so the next statement is not swallowed.
  while (IsChar(',') || optionWordAhead() ||
         (Peek().kind == TokenKind::Keyword && !IsKw(TSQL_KW_ON) && !IsKw(TSQL_KW_OFF) &&
          !StartsStatement(Peek().code))) {
    names.push_back(Take());
  }
  TSQL_ELT* value = nullptr;
  if (IsKw(TSQL_KW_ON) || IsKw(TSQL_KW_OFF) || Peek().kind == TokenKind::Constant || IsVariable()) {
    value = Take();
  } else if (IsIdent()) {
    value = Take();
  }
  // A single option word is its leaf.
  return N(kSet, {word, names.size() == 1 ? names[0] : N(kSetNames, names), value});
}

// From the token `from` on, double-quoted texts are identifiers (`on`) or
// strings, as SET QUOTED_IDENTIFIER makes them for the rest of the text.
void Parser::QuoteIdentifiersAfter(size_t from, bool on) { tokens_.QuoteIdentifiersFrom(from, on); }

// EXECUTE in all its forms, as a node of the label (30038, or 2241 inside INSERT).
TSQL_ELT* Parser::Execute(uint32_t label) {
  TSQL_ELT* exec = Take();
  if (IsChar('(')) {
    TSQL_ELT* open = Take();
    TSQL_ELT* text = Expression();
    TSQL_ELT* close = TakeChar(')');
    // The label depends on the top node of the text: kBinary, as for strings joined with +, gives
    // kExecStrings, and anything else kExecString.
    bool joined = text->kind == TSQL_NODE && text->value.label == kBinary;
    return N(label, {nullptr, N(joined ? kExecStrings : kExecString, {exec, open, text, close})});
  }
  if (IsVariable() && IsChar('=', 1)) {
    TSQL_ELT* status = Take();
    TSQL_ELT* equals = Take();
    // Read before Execution moves past the procedure's name; it tells whether that name is itself
    // a variable.
    bool variable = IsVariable();
    TSQL_ELT* execution = Execution();
    return N(label, {nullptr, N(variable ? kExecStatusVar : kExecStatus, {exec, status, equals, execution})});
  }
  // Only this plain form has EXEC as son 0. The two above leave that slot empty and keep EXEC
  // inside the inner node.
  return N(label, {exec, Execution()});
}

// procedure [;group] [arguments] [WITH RECOMPILE]
TSQL_ELT* Parser::Execution() {
  bool variable = IsVariable();
  TSQL_ELT* name = variable ? Take() : QualifiedName();
  TSQL_ELT* semicolon = nullptr;
  TSQL_ELT* group = nullptr;
  if (IsChar(';')) {
    semicolon = Take();
    group = Constant();
  }
  TSQL_ELT* args = nullptr;
  // List reads at least one item, so it may be entered only when an argument is really there.
  if (StartsArgument()) args = List(kArgList, [&] { return Argument(); });
  TSQL_ELT* option = WithWord(kExecOption);
  // With a group number the node has five sons, without one three, so the argument list is son 3
  // or son 1 and the label tells which.
  if (semicolon != nullptr) {
    return N(variable ? kExecVarGroup : kExecProcGroup, {name, semicolon, group, args, option});
  }
  return N(variable ? kExecVar : kExecProc, {name, args, option});
}

bool Parser::StartsArgument() const {
  if (AtEnd()) return false;
  if (IsKw(TSQL_KW_DEFAULT) || IsKw(TSQL_KW_NULL)) return true;
  // A name with a colon after it is a label that opens the next statement, not an argument.
  // Keywords other than DEFAULT and NULL end the call in the same way.
  if (IsIdent()) return !IsChar(':', 1);
  return Peek().kind == TokenKind::Constant || IsChar('-') || IsChar('+');
}

// OUTPUT, or OUT (a plain word) in any case.
bool Parser::IsOutWord() const {
  if (IsKw(TSQL_KW_OUTPUT)) return true;
  std::string_view text = TextOf(Peek());
  // The length test comes first so that the three indexes are in range. Setting bit 0x20 folds
  // case: 'O' (0x4F) becomes 'o' (0x6F).
  return IsIdent() && text.size() == 3 && (text[0] | 0x20) == 'o' && (text[1] | 0x20) == 'u' &&
         (text[2] | 0x20) == 't';
}

TSQL_ELT* Parser::Argument() {
  // DEFAULT is tested before ArgumentValue is reached, here and after "=", because IsNameKeyword
  // accepts it and it would become an ordinary name.
  if (IsKw(TSQL_KW_DEFAULT)) return N(kArgDefault, {Take()});
  if (IsVariable() && IsChar('=', 1)) {
    TSQL_ELT* name = Take();
    TSQL_ELT* equals = Take();
    if (IsKw(TSQL_KW_DEFAULT)) return N(kArgNamedDefault, {name, equals, Take()});
    if (IsVariable() && !IsChar('.', 1)) {
      TSQL_ELT* variable = Take();
      if (IsOutWord()) {
        // OUT and OUTPUT get different labels, and the test must come before Take moves past the
        // word.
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
TSQL_ELT* Parser::ArgumentValue() {
  if (IsIdent() || IsNameKeyword()) return TakeName();
  return Expression();
}

// Unlike Execute, this uses one label for the status form, whether the procedure is named directly
// or through a variable.
TSQL_ELT* Parser::CallWithoutExec() {
  if (IsVariable() && IsChar('=', 1)) {
    TSQL_ELT* status = Take();
    TSQL_ELT* equals = Take();
    return N(kCallStatement, {N(kCallStatus, {status, equals, Execution()})});
  }
  return N(kCallStatement, {N(kCall, {Execution()})});
}

// RAISERROR, as a node of the label (30048, or 2248 in ROLLBACK TRIGGER).
TSQL_ELT* Parser::Raiserror(uint32_t label) {
  TSQL_ELT* word = Take();
  if (IsChar('(')) return N(label, {word, ParenList(kRaiserrorArgs, [&] { return Expression(); })});
  TSQL_ELT* number = Expression();
  // The message slot is filled or left null, so the comma pairs start at son 3 either way. A word
  // that cannot start a value is left for the next statement.
  TSQL_ELT* message = StartsValue() ? Expression() : nullptr;
  Elts sons{word, number, message};
  while (IsChar(',')) {
    TSQL_ELT* comma = Take();
    sons.push_back(N(kPair, {comma, Expression()}));
  }
  return N(label, sons);
}

TSQL_ELT* Parser::TranWord() {
  if (IsKw(TSQL_KW_TRAN) || IsKw(TSQL_KW_TRANSACTION) || IsKw(TSQL_KW_WORK)) return Take();
  return nullptr;
}

// Variables are accepted too, since they are identifiers; a label definition is left for the next
// statement.
TSQL_ELT* Parser::OptionalName() { return (IsIdent() && !IsChar(':', 1)) ? Take() : nullptr; }

TSQL_ELT* Parser::Transaction(uint32_t label) {
  TSQL_ELT* word = Take();
  TSQL_ELT* tran = TranWord();
  // SAVE alone requires the word; for other labels the slot may stay null.
  if (label == kSave && tran == nullptr) Fail("TRANSACTION expected");
  return N(label, {word, tran, OptionalName()});
}

TSQL_ELT* Parser::Rollback() {
  TSQL_ELT* word = Take();
  if (IsKw(TSQL_KW_TRIGGER)) {
    // System 10/11's ROLLBACK TRIGGER [WITH raiserror]; the RAISERROR is part
    // of the statement.
    if (!Sybase()) Fail("ROLLBACK TRIGGER is not part of this T-SQL version");
    TSQL_ELT* trigger = Take();
    if (!IsKw(TSQL_KW_WITH)) return N(kRollback, {N(kRollbackTrigger, {word, trigger})});
    TSQL_ELT* with = Take();
    if (!IsKw(TSQL_KW_RAISERROR)) Fail("\"RAISERROR\" expected");
    return N(kRollback, {N(kRollbackTrigger, {word, trigger, with, Raiserror(kTriggerRaiserror)})});
  }
  TSQL_ELT* tran = TranWord();
  TSQL_ELT* name = OptionalName();
  // Without a name the statement gets its own holder, kRollbackTran; a bare ROLLBACK also has a
  // null second son in the inner node.
  if (name == nullptr) return N(kRollbackTran, {N(kRollbackTranForm, {word, tran})});
  return N(kRollback, {N(kRollbackNamed, {word, tran, name})});
}

const CursorLabels& Parser::Cursors() const {
  // Both callers ask for the labels before taking a token, so the error is placed at the
  // statement's first word.
  if (dialect_ == Dialect::Sybase49) Fail("cursors are not part of this T-SQL version");
  return Microsoft() ? kMicrosoftCursors : kSybaseCursors;
}

TSQL_ELT* Parser::CursorName() { return N(kAliasedName, {TakeName()}); }

TSQL_ELT* Parser::DeclareCursor() {
  const CursorLabels& labels = Cursors();
  TSQL_ELT* declare = Take();
  TSQL_ELT* name = CursorName();
  // Microsoft's INSENSITIVE and SCROLL go with the CURSOR keyword in son 2.
  Elts words;
  // The order is fixed: after SCROLL, an INSENSITIVE would stand where CURSOR is required and
  // fail.
  if (Microsoft() && IsWord("insensitive")) words.push_back(Take());
  if (Microsoft() && IsWord("scroll")) words.push_back(Take());
  TSQL_ELT* cursor = TakeKw(TSQL_KW_CURSOR);
  if (!words.empty()) {
    words.push_back(cursor);
    // Wrapping the words keeps the declaration at six sons, with the query still son 4.
    cursor = N(kCursorWords, words);
  }
  TSQL_ELT* forWord = TakeKw(TSQL_KW_FOR);
  TSQL_ELT* select = Union();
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

TSQL_ELT* Parser::CursorStatement() {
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
    // Whatever is not OPEN, CLOSE or DEALLOCATE is read as a FETCH, so callers must send only
    // cursor statements here.
    default: {
      TSQL_ELT* orientation = FetchOrientation();
      TSQL_ELT* name = CursorName();
      TSQL_ELT* into = nullptr;
      if (IsKw(TSQL_KW_INTO)) {
        TSQL_ELT* i = Take();
        into = N(kInto, {i, List(kIntoVariables, [&] { return N(labels.fetchInto, {TakeVariable()}); })});
      }
      // The orientation leaves no empty slot when absent: the cursor name is son 2 with it and son
      // 1 without it.
      if (orientation != nullptr) return N(kFetchStatement, {word, orientation, name, into});
      return N(kFetchStatement, {word, name, into});
    }
  }
}

// Microsoft's [NEXT | PRIOR | FIRST | LAST | ABSOLUTE n | RELATIVE n] FROM
// before the cursor of a FETCH, or null.
TSQL_ELT* Parser::FetchOrientation() {
  if (!Microsoft()) return nullptr;
  // The two empty slots keep FROM at son 2 in all three forms.
  if (IsKw(TSQL_KW_FROM)) return N(kFetchOrientation, {nullptr, nullptr, Take()});
  // The FROM after it is required because these are plain words: in "FETCH next INTO @a", next is
  // the cursor's name.
  if ((IsWord("next") || IsWord("prior") || IsWord("first") || IsWord("last")) && IsKw(TSQL_KW_FROM, 1)) {
    TSQL_ELT* direction = Take();
    return N(kFetchOrientation, {direction, nullptr, Take()});
  }
  // ABSOLUTE and RELATIVE count as directions only before something that can start a row number;
  // otherwise they too are left to be read as the cursor's name.
  bool number = Peek(1).kind == TokenKind::Constant || IsVariable(1) || IsChar('-', 1) || IsChar('+', 1);
  if ((IsWord("absolute") || IsWord("relative")) && number) {
    TSQL_ELT* direction = Take();
    TSQL_ELT* rows = Expression();
    return N(kFetchOrientation, {direction, rows, TakeKw(TSQL_KW_FROM)});
  }
  return nullptr;
}

}  // namespace parseforest::grammar
