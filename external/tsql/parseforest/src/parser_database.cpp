// The T-SQL grammar: CREATE and ALTER DATABASE, CREATE SCHEMA.
#include "parser_core.h"

namespace parseforest::grammar {

// CREATE DATABASE name [ON devices] [LOG ON devices] [WITH OVERRIDE] [FOR LOAD]
TSQL_ELT* Parser::CreateDatabase() {
  TSQL_ELT* create = Take();
  TSQL_ELT* database = Take();
  Elts sons{create, database, TakeName()};
  DatabaseSpace(sons, true);
  return N(kCreateDatabase, sons);
}

// ALTER DATABASE name [ON devices] [LOG ON devices] [WITH OVERRIDE] [FOR LOAD],
// LOG ON only in System 10/11.
TSQL_ELT* Parser::AlterDatabase() {
  TSQL_ELT* alter = Take();
  TSQL_ELT* database = Take();
  Elts sons{alter, database, TakeName()};
  DatabaseSpace(sons, Sybase());
  return N(kAlterDatabase, sons);
}

// The ON, LOG ON, WITH OVERRIDE (System 10/11) and FOR LOAD parts of CREATE
// and ALTER DATABASE, each an empty son when absent.
void Parser::DatabaseSpace(Elts& sons, bool logOn) {
  TSQL_ELT* on = nullptr;
  if (IsKw(TSQL_KW_ON)) {
    TSQL_ELT* word = Take();
    on = N(kOnDevices, {word, Devices()});
  }
  TSQL_ELT* log = nullptr;
  if (IsWord("log") && IsKw(TSQL_KW_ON, 1)) {
    if (!logOn) Fail("LOG ON is not part of ALTER DATABASE in this T-SQL version");
    TSQL_ELT* word = Take();
    TSQL_ELT* onWord = Take();
    log = N(kLogOnDevices, {word, onWord, Devices()});
  }
  TSQL_ELT* override_ = nullptr;
  if (IsKw(TSQL_KW_WITH)) {
    if (!Sybase()) Fail("WITH OVERRIDE is not part of this T-SQL version");
    TSQL_ELT* with = Take();
    if (!IsWord("override")) Fail("OVERRIDE expected");
    override_ = N(kWithWord, {with, Take()});
  }
  TSQL_ELT* load = nullptr;
  if (IsKw(TSQL_KW_FOR)) {
    TSQL_ELT* forWord = Take();
    load = N(kForLoad, {forWord, TakeKw(TSQL_KW_LOAD)});
  }
  sons.insert(sons.end(), {on, log, override_, load});
}

// {DEFAULT | device} [= size], ...
TSQL_ELT* Parser::Devices() {
  return List(kSetList, [&] {
    TSQL_ELT* device = IsKw(TSQL_KW_DEFAULT) ? Take() : TakeName();
    if (!IsChar('=')) return device;
    TSQL_ELT* equals = Take();
    return N(kSetItem, {device, equals, Expression()});
  });
}

// CREATE SCHEMA AUTHORIZATION owner followed by the CREATE TABLE, CREATE
// VIEW and GRANT statements (and System 10/11's REVOKE) it holds, as parts
// of the one statement; System 10/11 wants at least one.
TSQL_ELT* Parser::CreateSchema() {
  if (dialect_ == Dialect::Sybase49) Fail("CREATE SCHEMA is not part of this T-SQL version");
  TSQL_ELT* create = Take();
  TSQL_ELT* schema = Take();
  TSQL_ELT* authorization = TakeKw(TSQL_KW_AUTHORIZATION);
  TSQL_ELT* owner = TakeName();
  Elts statements;
  for (;;) {
    TSQL_ELT* element = nullptr;
    if (IsKw(TSQL_KW_CREATE) && IsKw(TSQL_KW_TABLE, 1)) {
      element = CreateTable(true);
    } else if (IsKw(TSQL_KW_CREATE) && IsKw(TSQL_KW_VIEW, 1)) {
      element = CreateView(true);
    } else if (IsKw(TSQL_KW_GRANT)) {
      element = Grant(true);
    } else if (IsKw(TSQL_KW_REVOKE) && Sybase()) {
      element = Revoke(true);
    } else {
      break;
    }
    statements.push_back(element);
  }
  if (statements.empty() && Sybase()) Fail("CREATE TABLE, CREATE VIEW or GRANT expected");
  return N(kCreateSchema, {create, schema, authorization, owner, N(kSchemaElements, statements)});
}

}  // namespace parseforest::grammar
