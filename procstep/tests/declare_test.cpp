// The SQL that recreates an object's variables around a step, on real
// parses: the DECLARE, loading and returning writers with their line
// formats and skip rules, and the DECLARE passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_declare.h"
#include "dbg_objsymb.h"
#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

class DeclareTest : public TreeTest {
 protected:
  // A record of the procedure whose symbols are collected and whose tree
  // is loaded.
  sQVDBG* Load(const std::string& text, int32_t version = 2) {
    sQVDBG* record = Init(text, version);
    EXPECT_NE(record, nullptr);
    if (!record) return nullptr;
    EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    EXPECT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
    TakeLines();
    return record;
  }
  static std::string Value(sQVDBG* record, const char* name) {
    const char* value = QVdbg_GetSymbolValue(record, name);
    return value ? value : "<none>";
  }
};

TEST_F(DeclareTest, APassedDeclareGivesNullOnlyToVariablesWithoutValue) {
  sQVDBG* record = Load(
      "create procedure p @p int as\n"
      "declare @a int, @b char(5)\n"
      "declare @p2 int\n"
      "select @a = 1\n");
  ASSERT_NE(record, nullptr);
  char one[] = "1";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@b", one), 1);
  TSQL_ELT* declare = FindNode(record, label::kDeclare);
  ASSERT_NE(declare, nullptr);
  EXPECT_EQ(Value(record, "@a"), "<none>");
  EXPECT_EQ(QVdbg_Exec_VarDeclaration(record, declare), 1);
  EXPECT_EQ(Value(record, "@a"), "NULL");
  EXPECT_EQ(Value(record, "@b"), "1");
  // Only the statement given is worked on.
  EXPECT_EQ(Value(record, "@p2"), "<none>");
  // Passed over a second time, the values given stay.
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@a", one), 1);
  EXPECT_EQ(QVdbg_Exec_VarDeclaration(record, declare), 1);
  EXPECT_EQ(Value(record, "@a"), "1");
  EXPECT_TRUE(Messages({}));
}

TEST_F(DeclareTest, APassedDeclareLeavesUnknownVariablesAlone) {
  sQVDBG* record = Load("create procedure p as\ndeclare @a int, @b int\nselect @a = 1\n");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_FREE, "@a", 0, nullptr), 1);
  EXPECT_EQ(QVdbg_Exec_VarDeclaration(record, FindNode(record, label::kDeclare)), 1);
  EXPECT_EQ(Value(record, "@b"), "NULL");
  EXPECT_EQ(QVdbg_SymbolExists(record, "@a", SCOPE_ALL), nullptr);
  EXPECT_TRUE(Messages({}));
}

TEST_F(DeclareTest, APassedDeclareRefusesBadArgumentsAndElements) {
  sQVDBG* record = Load("create procedure p as\ndeclare @a int\n");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(QVdbg_Exec_VarDeclaration(nullptr, FindNode(record, label::kDeclare)), 0);
  EXPECT_EQ(QVdbg_Exec_VarDeclaration(record, nullptr), 0);
  EXPECT_TRUE(Messages({33, 17}));
  // The callback outside its search: another label, no element.
  Search().SearchRecord = record;
  EXPECT_EQ(QVdbg_LocVarDeclaration_Callback(FindNode(record, label::kDeclare), 0), -1);
  EXPECT_EQ(QVdbg_LocVarDeclaration_Callback(nullptr, -4), 0);
  EXPECT_EQ(QVdbg_LocVarDeclaration_Callback(nullptr, -3), 0);
  Search().SearchRecord = nullptr;
  EXPECT_TRUE(Messages({44, 42}));
}

}  // namespace
}  // namespace procstep::testing
