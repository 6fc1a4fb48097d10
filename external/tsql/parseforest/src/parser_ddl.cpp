// The T-SQL grammar: definitions (CREATE, ALTER, DROP), permissions and administration.
#include "parser_core.h"

namespace parseforest::grammar {

// CREATE PROCEDURE, TRIGGER, VIEW, RULE and DEFAULT must begin a batch (a
// whole procedure or trigger is read as such before any statement), so met
// later they are an error at the CREATE.
TSQL_ELT* Parser::Create(bool firstOfBatch) {
  if (IsKw(TSQL_KW_TABLE, 1)) return CreateTable();
  if (IsKw(TSQL_KW_INDEX, 1) || IsKw(TSQL_KW_UNIQUE, 1) || IsKw(TSQL_KW_CLUSTERED, 1) ||
      IsKw(TSQL_KW_NONCLUSTERED, 1))
    return CreateIndex();
  if (IsKw(TSQL_KW_DATABASE, 1)) return CreateDatabase();
  if (IsKw(TSQL_KW_SCHEMA, 1)) return CreateSchema();
  bool firstOnly = IsKw(TSQL_KW_VIEW, 1) || IsKw(TSQL_KW_RULE, 1) || IsKw(TSQL_KW_DEFAULT, 1) ||
                   IsKw(TSQL_KW_PROC, 1) || IsKw(TSQL_KW_PROCEDURE, 1) || IsKw(TSQL_KW_TRIGGER, 1);
  if (!firstOnly) Fail("CREATE TABLE, VIEW, INDEX, RULE, DEFAULT, DATABASE or SCHEMA expected");
  if (!firstOfBatch || IsKw(TSQL_KW_PROC, 1) || IsKw(TSQL_KW_PROCEDURE, 1) || IsKw(TSQL_KW_TRIGGER, 1)) {
    Fail(std::string("CREATE ") + ParsecoreDLL_Code_2_Keyword(Peek(1).code) +
         " must be the first statement of a batch");
  }
  if (IsKw(TSQL_KW_VIEW, 1)) return CreateView();
  bool rule = IsKw(TSQL_KW_RULE, 1);
  TSQL_ELT* create = Take();
  TSQL_ELT* kind = Take();
  TSQL_ELT* name = QualifiedName();
  TSQL_ELT* as = TakeKw(TSQL_KW_AS);
  return N(rule ? kCreateRule : kCreateDefault, {create, kind, name, as, rule ? Condition() : Expression()});
}

// In a CREATE SCHEMA, the creation form alone.
TSQL_ELT* Parser::CreateTable(bool inSchema) {
  TSQL_ELT* create = Take();
  TSQL_ELT* table = Take();
  TSQL_ELT* name = QualifiedName();
  TSQL_ELT* columns = ParenList(kColumnDefs, [&] { return ColumnDefinition(); });
  uint32_t label = dialect_ == Dialect::Sybase49 ? kCreateTable49
                   : Microsoft()                 ? kCreateTableMicrosoft
                                                 : kCreateTableSybase;
  TSQL_ELT* form = N(label, {create, table, name, columns});
  return inSchema ? form : N(kCreateTableStatement, {form});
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
TSQL_ELT* Parser::CreateView(bool inSchema) {
  TSQL_ELT* create = Take();
  TSQL_ELT* view = Take();
  TSQL_ELT* name = QualifiedName();
  TSQL_ELT* columns = IsChar('(') ? ParenList(kColumnList, [&] { return TakeName(); }) : nullptr;
  if (IsKw(TSQL_KW_WITH) && !Microsoft()) Fail("\"AS\" expected");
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
    TSQL_ELT* form = N(kViewMicrosoftWith, {create, view, name, columns, encryption, as, select, check});
    return inSchema ? form : N(kCreateView, {form});
  }
  uint32_t label = dialect_ == Dialect::Sybase49 ? kView49 : Microsoft() ? kViewMicrosoft : kViewSybase;
  TSQL_ELT* form = N(label, {create, view, name, columns, as, select, check});
  return inSchema ? form : N(kCreateView, {form});
}

// CREATE [UNIQUE] [CLUSTERED | NONCLUSTERED] INDEX name ON table (columns)
//   [WITH setting, ...] [ON segment]
TSQL_ELT* Parser::CreateIndex() {
  TSQL_ELT* create = Take();
  Elts options;
  if (IsKw(TSQL_KW_UNIQUE)) options.push_back(Take());
  if (IsKw(TSQL_KW_CLUSTERED) || IsKw(TSQL_KW_NONCLUSTERED)) options.push_back(Take());
  TSQL_ELT* optionNode = options.empty() ? nullptr : N(kIndexOptions, options);
  TSQL_ELT* index = TakeKw(TSQL_KW_INDEX);
  TSQL_ELT* name = TakeName();
  TSQL_ELT* on = TakeKw(TSQL_KW_ON);
  TSQL_ELT* table = QualifiedName();
  TSQL_ELT* columns = ParenList(kColumnList, [&] { return IndexColumn(); });
  TSQL_ELT* settings = nullptr;
  if (IsKw(TSQL_KW_WITH)) {
    TSQL_ELT* with = Take();
    settings = N(kIndexSettings, {with, List(kSetList, [&] { return IndexSetting(); })});
  }
  TSQL_ELT* segment = nullptr;
  if (IsKw(TSQL_KW_ON)) {
    TSQL_ELT* segmentOn = Take();
    segment = N(kOnSegment, {segmentOn, TakeName()});
  }
  return N(kCreateIndexStatement,
           {N(kCreateIndex, {create, optionNode, index, name, on, table, columns, settings, segment})});
}

// A column of an index; System 10/11 also takes ASC or DESC after it.
TSQL_ELT* Parser::IndexColumn() {
  TSQL_ELT* column = TakeName();
  if (!Sybase() || !(IsKw(TSQL_KW_ASC) || IsKw(TSQL_KW_DESC))) return column;
  return N(kIndexColumn, {column, Take()});
}

// One WITH option of CREATE INDEX: FILLFACTOR = n (and System 10/11's
// max_rows_per_page = n) or one of the dialect's words.
TSQL_ELT* Parser::IndexSetting() {
  bool valued = IsKw(TSQL_KW_FILLFACTOR) || (Sybase() && IsWord("max_rows_per_page"));
  bool word = IsWord("ignore_dup_key") || IsWord("sorted_data") || IsWord("ignore_dup_row") ||
              IsWord("allow_dup_row") ||
              (Microsoft() && (IsWord("sorted_data_reorg") || IsWord("pad_index")));
  if (!valued && !word) Fail("index option expected");
  TSQL_ELT* setting = Take();
  if (!valued) return setting;
  TSQL_ELT* equals = TakeChar('=');
  return N(kSetItem, {setting, equals, Expression()});
}

// ALTER TABLE name [WITH NOCHECK] {ADD column or constraint, ... |
//   DROP CONSTRAINT name, ... | REPLACE column DEFAULT value |
//   PARTITION count | UNPARTITION}; REPLACE is System 10/11's, PARTITION and
//   UNPARTITION System 11's.
TSQL_ELT* Parser::AlterTable() {
  TSQL_ELT* alter = Take();
  TSQL_ELT* table = TakeKw(TSQL_KW_TABLE);
  TSQL_ELT* name = QualifiedName();
  TSQL_ELT* nocheck = nullptr;
  if (IsKw(TSQL_KW_WITH) && Microsoft()) {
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
  } else if (IsWord("partition") && dialect_ == Dialect::Sybase11) {
    TSQL_ELT* partition = TakeName();
    change = N(kAlterPartition, {partition, Constant()});
  } else if (IsWord("unpartition") && dialect_ == Dialect::Sybase11) {
    change = N(kAlterUnpartition, {TakeName()});
  } else if (IsWord("replace") && Sybase()) {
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
TSQL_ELT* Parser::Grant(bool inSchema) {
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
  return N(inSchema ? kSchemaGrant : kGrant, {word, permissions, on, to, users, option});
}

// REVOKE [GRANT OPTION FOR] permissions [ON object] FROM users [CASCADE]
TSQL_ELT* Parser::Revoke(bool inSchema) {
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
  return N(inSchema ? kSchemaRevoke : kRevoke,
           {word, optionFor, permissions, on, from, users, TakeIf(TSQL_KW_CASCADE)});
}

// DUMP {DATABASE | TRAN[SACTION]} name [TO devices] [WITH options]
// LOAD {DATABASE | TRAN[SACTION]} name FROM devices [WITH options]
// and Microsoft's LOAD HEADERONLY, and 6.5's DUMP TABLE and LOAD TABLE.
TSQL_ELT* Parser::DumpOrLoad() {
  bool dump = IsKw(TSQL_KW_DUMP);
  TSQL_ELT* word = Take();
  uint32_t label = dump ? kDump : kLoad;
  TSQL_ELT* kind = nullptr;
  TSQL_ELT* name = nullptr;
  if (IsKw(TSQL_KW_DATABASE) || IsKw(TSQL_KW_TRAN) || IsKw(TSQL_KW_TRANSACTION)) {
    kind = Take();
    name = IsVariable() ? Take() : TakeName();
  } else if (dialect_ == Dialect::Microsoft65 && IsKw(TSQL_KW_TABLE)) {
    kind = Take();
    name = QualifiedName();
    if (dump) label = kDumpOther;
  } else if (Microsoft() && !dump && IsWord("headeronly")) {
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
