// The T-SQL grammar: definitions (CREATE, ALTER, DROP), permissions and administration.
#include "parser_core.h"

namespace parseforest::grammar {

TSQL_ELT* Parser::Create() {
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

TSQL_ELT* Parser::CreateTable() {
  TSQL_ELT* create = Take();
  TSQL_ELT* table = Take();
  TSQL_ELT* name = QualifiedName();
  TSQL_ELT* columns = ParenList(kColumnDefs, [&] { return ColumnDefinition(); });
  uint32_t label = dialect_ == Dialect::Sybase49 ? 2023 : dialect_ == Dialect::Microsoft6 ? 4511 : 4017;
  return N(kCreateTableStatement, {N(label, {create, table, name, columns})});
}

bool Parser::AtTableConstraint() const {
  return IsKw(TSQL_KW_CONSTRAINT) || IsKw(TSQL_KW_PRIMARY) || IsKw(TSQL_KW_UNIQUE) || IsKw(TSQL_KW_FOREIGN) ||
         IsKw(TSQL_KW_CHECK);
}

// A column (name, datatype, then the leaves of the rest) or a table
// constraint (its leaves), up to a "," or ")" outside parentheses.
TSQL_ELT* Parser::ColumnDefinition() {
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

void Parser::LeavesOfItem(Elts& leaves) {
  Leaves(leaves, [] { return false; });
}

// CREATE VIEW name [(columns)] [WITH ENCRYPTION] AS select [WITH CHECK OPTION]
TSQL_ELT* Parser::CreateView() {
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
TSQL_ELT* Parser::CreateIndex() {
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
TSQL_ELT* Parser::AlterTable() {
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

// The permissions of GRANT and REVOKE: "ALL [PRIVILEGES]", or words such
// as "select" or "create table", each with an optional column list.
TSQL_ELT* Parser::Permissions() {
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
TSQL_ELT* Parser::OnObject() {
  if (!IsKw(TSQL_KW_ON)) return nullptr;
  TSQL_ELT* on = Take();
  TSQL_ELT* name = QualifiedName();
  TSQL_ELT* columns = IsChar('(') ? ParenList(kColumnList, [&] { return TakeName(); }) : nullptr;
  return N(kOnObject, {on, name, columns});
}

TSQL_ELT* Parser::Grantees() {
  return List(kNameList, [&] { return IsKw(TSQL_KW_PUBLIC) ? Take() : TakeName(); });
}

// GRANT permissions [ON object] TO users [WITH GRANT OPTION]
TSQL_ELT* Parser::Grant() {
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
TSQL_ELT* Parser::Revoke() {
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

// DUMP {DATABASE | TRAN[SACTION]} name [TO devices] [WITH options]
// LOAD {DATABASE | TRAN[SACTION]} name FROM devices [WITH options]
// and, in the Microsoft dialect, DUMP TABLE, LOAD TABLE and LOAD HEADERONLY.
TSQL_ELT* Parser::DumpOrLoad() {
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
TSQL_ELT* Parser::Setuser() {
  TSQL_ELT* word = Take();
  TSQL_ELT* name = nullptr;
  if (Peek().kind == TokenKind::Constant || IsPlainName()) name = Take();
  TSQL_ELT* noreset = name != nullptr ? WithWord(kNoreset) : nullptr;
  return N(kSetuser, {word, name, noreset});
}

// UPDATE STATISTICS table [index]
TSQL_ELT* Parser::UpdateStatistics() {
  TSQL_ELT* word = Take();
  TSQL_ELT* statistics = Take();
  TSQL_ELT* table = QualifiedName();
  TSQL_ELT* index = IsPlainName() ? Take() : nullptr;
  return N(kUpdateStatistics, {word, statistics, table, index});
}

TSQL_ELT* Parser::Drop() {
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

}  // namespace parseforest::grammar
