// The T-SQL grammar: procedures, triggers, statement sequences and the statement dispatch.
#include "parser_core.h"

namespace parseforest::grammar {

// Sons follow the text: "numeric(10,2)" gives six, from the name to the closing parenthesis, and
// "double precision" gives two. A plain "int" comes back as the leaf itself, so callers must
// accept either a leaf or a kDatatype node.
TSQL_ELT* Parser::Datatype() {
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
  // A bare type name is its leaf.
  return parts.size() == 1 ? parts[0] : N(kDatatype, parts);
}

// The header keeps six fixed places, with null for a missing group, parameter list or option, so
// the name is son 2 of the header whatever else is written. The body is parsed with
// Sequence(false): its first statement does not open a batch, so a call without EXEC is refused
// there.
TSQL_ELT* Parser::Procedure() {
  TSQL_ELT* create = Take();
  TSQL_ELT* proc = Take();
  TSQL_ELT* name = QualifiedName();
  TSQL_ELT* group = nullptr;
  // "p;2" gives a kGroup node of ";" and 2, kept apart from the name so that the name reads the
  // same with or without a number.
  if (IsChar(';')) {
    TSQL_ELT* semicolon = Take();
    group = N(kGroup, {semicolon, Constant()});
  }
  TSQL_ELT* params = nullptr;
  // The look-ahead to a variable makes sure that the parenthesis opens a parameter list before it
  // is taken. Both spellings build the same kParamList; only the one in parentheses is wrapped in
  // kParams.
  if (IsChar('(') && IsVariable(1)) {
    TSQL_ELT* open = Take();
    TSQL_ELT* list = List(kParamList, [&] { return Parameter(); });
    params = N(kParams, {open, list, TakeChar(')')});
  } else if (IsVariable()) {
    params = List(kParamList, [&] { return Parameter(); });
  }
  TSQL_ELT* option = WithWord(kWithWord);
  TSQL_ELT* header = N(kProcHeader, {create, proc, name, group, params, option});
  TSQL_ELT* as = TakeKw(TSQL_KW_AS);
  return N(kProcedure, {header, as, Sequence(false)});
}

// The label tells which parts were written, and no son is null: "@a int" is kParam with two sons,
// "@a int = 5 output" is kParamDefaultOption with five. A default written as the keyword DEFAULT
// has labels of its own.
TSQL_ELT* Parser::Parameter() {
  TSQL_ELT* name = TakeVariable();
  TSQL_ELT* type = Datatype();
  TSQL_ELT* equals = nullptr;
  TSQL_ELT* value = nullptr;
  bool keywordDefault = false;
  if (IsChar('=')) {
    equals = Take();
    // This must be tested before the Take on the next line moves past the word, since the choice
    // of label below still depends on it.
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

// The table gets a kTriggerTable node around its name, which tells it from the trigger's own name
// in the same header. The body follows the same rule as a procedure's.
TSQL_ELT* Parser::Trigger() {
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
    // Fail does not return, so this lambda needs no value here.
    Fail("INSERT, UPDATE or DELETE expected");
  });
  TSQL_ELT* header = N(kTriggerHeader, {create, trigger, name, on, table, forWord, kinds});
  TSQL_ELT* as = TakeKw(TSQL_KW_AS);
  return N(kTrigger, {header, as, Sequence(false)});
}

// Statements have no separator: each one ends where its own grammar stops, and the next begins
// there. END stops the loop but is left unread for the caller. With nothing to read the result is
// a kSequence without sons. Only the first statement of a batch is parsed with `first` true.
TSQL_ELT* Parser::Sequence(bool batch) {
  Elts statements;
  bool first = batch;
  while (!AtEnd() && !IsKw(TSQL_KW_END)) {
    statements.push_back(Statement(first));
    first = false;
  }
  return N(kSequence, statements);
}

// Each statement is a kStatement holding exactly one instruction, including the body of a WHILE.
// The Depth object lives until the instruction is complete, so those of the enclosing statements
// are still in place while a nested one is parsed.
TSQL_ELT* Parser::Statement(bool firstOfBatch) {
  Depth depth(*this);
  return N(kStatement, {Instruction(firstOfBatch)});
}

TSQL_ELT* Parser::Instruction(bool firstOfBatch) {
  const Token& t = Peek();
  if (t.kind == TokenKind::Ident) {
    // The label test comes before the batch test; otherwise "l1:" at the start of a batch would be
    // parsed as a call. A name that starts with "@" cannot be a label.
    if (IsChar(':', 1) && TextOf(t)[0] != '@') {
      TSQL_ELT* name = Take();
      return N(kLabelStatement, {N(kLabelDef, {name, Take()})});
    }
    // A bare name is a call only as the first statement of a batch, as in "p;2 1". Anywhere else
    // it is an error.
    if (firstOfBatch) return CallWithoutExec();
    Fail("statement expected");
  }
  if (t.kind != TokenKind::Keyword) Fail("statement expected");
  switch (t.code) {
    case TSQL_KW_BEGIN:
      // BEGIN alone opens a block, so the word after it has to be seen before anything is taken.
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
      // Both a keyword and an "@" name are refused here, before the word is taken.
      if (!IsIdent() || IsVariable()) Fail("label expected");
      return N(kGoto, {word, Take()});
    }
    case TSQL_KW_RETURN: {
      TSQL_ELT* word = Take();
      // The value is optional and nothing marks its absence, so the next token decides: "return @a
      // + 1" is kReturnStatus, while RETURN followed by another statement is kReturn.
      if (StartsValue()) return N(kReturnStatus, {word, Expression()});
      return N(kReturn, {word});
    }
    case TSQL_KW_DECLARE:
      if ((IsIdent(1) && !IsVariable(1)) && IsKw(TSQL_KW_CURSOR, 2)) return DeclareCursor();
      // INSENSITIVE or SCROLL stands between the name and CURSOR, so the test above misses
      // "declare c3 insensitive scroll cursor".
      if (Microsoft() && IsIdent(1) && !IsVariable(1) && (IsWord("insensitive", 2) || IsWord("scroll", 2)))
        return DeclareCursor();
      return Declare();
    case TSQL_KW_SET:
      return Set();
    case TSQL_KW_SELECT:
      return Union(kSelectUnion, kSelect);
    case TSQL_KW_INSERT:
      return N(kInsertStatement, {Insert()});
    case TSQL_KW_UPDATE:
      // This comes before Update, which expects a table name right after UPDATE.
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
      // CREATE is the only keyword case that passes on whether the statement opens the batch.
      return Create(firstOfBatch);
    case TSQL_KW_ALTER:
      return IsKw(TSQL_KW_DATABASE, 1) ? AlterDatabase() : AlterTable();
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
      TSQL_ELT* with = WithWord(kWithWord);
      return N(kShutdown, {word, with});
    }
    case TSQL_KW_CHECKPOINT:
      return N(kCheckpoint, {Take()});
    case TSQL_KW_RECONFIGURE: {
      TSQL_ELT* word = Take();
      TSQL_ELT* with = WithWord(kWithWord);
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
      // The arguments are optional: "dbcc checkdb(db)" has a list, and without a parenthesis son 2
      // is null.
      if (IsChar('(')) args = ParenList(kExprList, [&] { return Expression(); });
      return N(kDbcc, {word, command, args});
    }
    default:
      Fail("statement expected");
  }
}

}  // namespace parseforest::grammar
