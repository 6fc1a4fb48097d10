// The SQL that recreates an object's variables around a step, on real
// parses: the DECLARE, loading and returning writers with their line
// formats and skip rules, and the DECLARE passed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_declare.h"
#include "dbg_involved.h"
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

// A symbol entered by hand: its kind, datatype and value.
struct Symbol {
  const char* name;
  uint32_t kind;
  const char* datatype;
  const char* value;
};

class WritersTest : public DeclareTest {
 protected:
  // A record of the statements whose symbols are entered in this order,
  // then marked involved by its first instruction.
  sQVDBG* WithSymbols(const std::string& statement, std::initializer_list<Symbol> symbols) {
    sQVDBG* record = Load("create procedure p as\n" + statement + "\n");
    if (!record) return nullptr;
    for (const Symbol& symbol : symbols) {
      Add(record, symbol.name, symbol.kind);
      if (symbol.datatype) {
        std::string datatype = symbol.datatype;
        EXPECT_EQ(QVdbg_SetSymbolDatatype(record, symbol.name, datatype.data()), 1) << symbol.name;
      }
      if (symbol.value) {
        std::string value = symbol.value;
        EXPECT_EQ(QVdbg_SetSymbolValue(record, symbol.name, value.data()), 1) << symbol.name;
      }
    }
    EXPECT_EQ(QVdbg_MarkSymbolsAsInvolved(record, QVdbg_GetNodeFromInstrNo(record, 1), 0, 1), 1);
    TakeLines();
    return record;
  }
  std::string Declare(sQVDBG* record, uint32_t mask, int32_t continued = 0, const char* name = nullptr) {
    text_[0] = 'x';
    result_ = QVdbg_DeclareSymbols(record, mask, name, {text_, sizeof text_}, continued);
    return text_;
  }
  std::string Load_(sQVDBG* record, uint32_t mask, int32_t globals = 0, int32_t continued = 0) {
    cuts_[0] = 'x';
    result_ = QVdbg_InitializeSymbols(record, mask, nullptr, {text_, sizeof text_}, {cuts_, sizeof cuts_},
                                      continued, globals);
    return text_;
  }
  std::string Select(sQVDBG* record, uint32_t mask, int32_t declare = 0, int32_t continued = 0) {
    result_ = QVdbg_SelectSymbolsValue(record, mask, nullptr, {text_, sizeof text_}, continued, declare);
    return text_;
  }
  char text_[4096] = {};
  char cuts_[4096] = {};
  int32_t result_ = -1;
};

TEST_F(WritersTest, TheDeclareExampleInOneAndInTwoCalls) {
  sQVDBG* record = WithSymbols("select @n = @s + @@error", {{"@n", SYMB_LOCVAR, "int", nullptr},
                                                            {"@s", PARAM_IN, "char(10)", nullptr},
                                                            {"@@error", SYMB_GLBVAR, "int", nullptr}});
  ASSERT_NE(record, nullptr);
  const std::string three = "DECLARE @n int\r\n      , @s char(10)\r\n      , @#error int\r\n";
  EXPECT_EQ(Declare(record, SYMB_INVOLVED | 0x8FE), three);
  EXPECT_EQ(result_, 1);
  // The way the step batch joins them: variables, then @@-globals going on.
  const std::string variables = Declare(record, 0x28FA);
  EXPECT_EQ(variables + Declare(record, 0x2004, 1), three);
  // A single line going on starts with the continuation.
  EXPECT_EQ(Declare(record, 0x2004, 1, "@@error"), "      , @#error int\r\n");
  EXPECT_EQ(Declare(record, 0x2004, 0, "@@ERROR"), "");
  EXPECT_EQ(result_, 1);
  EXPECT_TRUE(Messages({}));
}

TEST_F(WritersTest, TheLoadingExampleWithItsTruncation) {
  sQVDBG* record =
      WithSymbols("select @n, @d, @s, @c, @@error", {{"@n", SYMB_LOCVAR, "int", "12"},
                                                     {"@d", SYMB_LOCVAR, "datetime", "'Jan  1 2000 10:00AM'"},
                                                     {"@s", SYMB_LOCVAR, "char(10)", "'abc'"},
                                                     {"@c", SYMB_LOCVAR, "char(5)", "'ab'"},
                                                     {"@@error", SYMB_GLBVAR, "int", "0"}});
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(QVdbg_SetSymbolCharLength(record, "@s", 3), 1);
  EXPECT_EQ(Load_(record, 0x28FE),
            "SELECT @n = 12\r\n"
            "     , @d = convert( datetime, 'Jan  1 2000 10:00AM' /*, 9*/ )\r\n"
            "     , @s = 'abc'\r\n"
            "     , @c = 'ab'\r\n"
            "     , @#error = 0\r\n");
  EXPECT_EQ(result_, 1);
  // @c has no recorded length: no cut.
  EXPECT_STREQ(cuts_, "IF ( datalength(@s) > 3 ) SELECT @s = substring(@s,1,3) ELSE SELECT 0\r\n");
  // With the globals flag the @@-global gets no line.
  EXPECT_EQ(Load_(record, 0x2004, 1, 1), "");
  EXPECT_EQ(Load_(record, 0x2004, 0, 1), "     , @#error = 0\r\n");
  EXPECT_TRUE(Messages({}));
}

TEST_F(WritersTest, TheTenColumnSelect) {
  sQVDBG* record = WithSymbols("select @n, @s, @b, @d, @@error, @@procid, @@nestlevel, @@rowcount",
                               {{"@n", SYMB_LOCVAR, "int", "1"},
                                {"@s", SYMB_LOCVAR, "char(10)", "'a'"},
                                {"@b", SYMB_LOCVAR, "binary(4)", "0x01"},
                                {"@d", SYMB_LOCVAR, "datetime", "NULL"},
                                {"@@error", SYMB_GLBVAR, "int", "0"},
                                {"@@procid", SYMB_GLBVAR, "int", nullptr},
                                {"@@nestlevel", SYMB_GLBVAR, "int", nullptr},
                                {"@@rowcount", SYMB_GLBVAR, "int", "0"}});
  ASSERT_NE(record, nullptr);
  const std::string ten =
      "SELECT '@n' = convert( varchar(255), @n ), -1\r\n"
      "     , '@s' = convert( varchar(255), @s ), datalength(@s)\r\n"
      "     , '@b' = @b, -1\r\n"
      "     , '@d' = convert( varchar(255), @d, 9 ), -1\r\n"
      "     , '@@error' = convert( varchar(255), @@error ), -1\r\n";
  EXPECT_EQ(Select(record, 0x28FE, 1), ten);
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(Select(record, 0x28FE),
            ten + "     , '@@rowcount' = convert( varchar(255), @@rowcount ), -1\r\n");
  EXPECT_TRUE(Messages({}));
}

TEST_F(WritersTest, LookAlikesGoUnderTheirSubstituteNameAndMessage65UsesNothingUp) {
  sQVDBG* record =
      WithSymbols("select @xfoo, @@foo, @n", {{"@xfoo", SYMB_LOCVAR | SYMB_LOOKS_GLB, "int", "1"},
                                              {"@@foo", SYMB_LOCVAR | SYMB_LOOKS_GLB, "timestamp", "0x01"},
                                              {"@n", SYMB_LOCVAR, "int", "2"}});
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Select(record, 0x28FA),
            "SELECT '@@foo' = @#foo, -1\r\n"
            "     , '@n' = convert( varchar(255), @n ), -1\r\n");
  EXPECT_EQ(result_, 1);
  EXPECT_EQ(Declare(record, 0x28FA), "DECLARE @#foo timestamp\r\n      , @n int\r\n");
  // A look-alike keeps its line when only @@-globals are left out.
  EXPECT_EQ(Load_(record, 0x28FA, 1), "SELECT @#foo = 0x01\r\n     , @n = 2\r\n");
  EXPECT_TRUE(Messages({65, 65, 65}));
  // Selected by its look-alike flag alone, it still gets the letter.
  EXPECT_EQ(Declare(record, SYMB_INVOLVED | SYMB_LOOKS_GLB, 0, "@@foo"), "DECLARE @#foo timestamp\r\n");
  EXPECT_TRUE(Messages({}));
}

TEST_F(WritersTest, SelectorsKindsAndNamesChooseTheSymbols) {
  sQVDBG* record = WithSymbols("select @i, @p", {{"@i", SYMB_LOCVAR, "int", "1"},
                                                 {"@e", SYMB_LOCVAR, "int", "1"},
                                                 {"@ie", SYMB_LOCVAR, "int", "1"},
                                                 {"@p", PARAM_IN, "int", "1"},
                                                 {"@none", SYMB_LOCVAR, "int", "1"},
                                                 {"#t", SYMB_TMP_TABLE, nullptr, nullptr},
                                                 {"c", SYMB_CURSOR, nullptr, nullptr}});
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(QVdbg_AddKindToSymbol(record, "@ie", SYMB_INVOLVED | SYMB_EXCLUDED), 1);
  ASSERT_EQ(QVdbg_SubKindFromSymbol(record, "@none", SYMB_INVOLVED | SYMB_EXCLUDED), 1);
  ASSERT_EQ(QVdbg_AddKindToSymbol(record, "#t", SYMB_INVOLVED), 1);
  ASSERT_EQ(QVdbg_AddKindToSymbol(record, "c", SYMB_INVOLVED), 1);
  struct Case {
    uint32_t mask;
    const char* name;
    const char* names;
  } cases[] = {
      {SYMB_INVOLVED | 0xFA, nullptr, "@i @ie @p"},
      {SYMB_EXCLUDED | 0xFA, nullptr, "@e @ie"},
      {SYMB_INVOLVED | SYMB_EXCLUDED | 0xFA, nullptr, "@i @e @ie @p"},
      {0xFA, nullptr, "@i @e @ie @p"},
      {SYMB_INVOLVED | SYMB_LOCVAR, nullptr, "@i @ie"},
      {SYMB_INVOLVED | SYMB_TMP_TABLE | SYMB_CURSOR, nullptr, ""},
      {0xFA, "@p", "@p"},
      {0xFA, "@P", ""},
      {0xFA, "@none", ""},
  };
  for (const Case& c : cases) {
    std::string names;
    const std::string text = Declare(record, c.mask, 1, c.name);
    for (size_t at = 0; (at = text.find(", ", at)) != std::string::npos; at += 2)
      names += (names.empty() ? "" : " ") + text.substr(at + 2, text.find(' ', at + 2) - at - 2);
    EXPECT_EQ(names, c.names) << std::hex << c.mask;
    EXPECT_EQ(result_, 1);
  }
  EXPECT_TRUE(Messages({}));
}

TEST_F(WritersTest, AJumpedDeclareWarnsOnceAndLoadsNull) {
  sQVDBG* record = Load("create procedure p as\ngoto l\ndeclare @a int\nl: select @a\n");
  ASSERT_NE(record, nullptr);
  TSQL_ELT* select = FindNode(record, label::kSelect);
  ASSERT_NE(select, nullptr);
  ASSERT_EQ(QVdbg_MarkSymbolsAsInvolved(record, select, 0, 0), 1);
  EXPECT_EQ(Load_(record, 0x28FA), "SELECT @a = NULL\r\n");
  EXPECT_EQ(result_, 1);
  const std::string object = record->ObjectName;
  EXPECT_EQ(OutputRecorder::Lines(),
            (std::vector<OutputRecorder::Line>{
                {"Debugger (warning): Variable '@a' of object '" + object +
                     "' is undeclared yet (its DECLARE was jumped).\r\n",
                 2},
                {"                    Variable was automatically declared and then initialized with a 'NULL' "
                 "value.\r\n",
                 0}}));
  TakeLines();
  EXPECT_EQ(Value(record, "@a"), "NULL");
  EXPECT_EQ(Load_(record, 0x28FA), "SELECT @a = NULL\r\n");
  EXPECT_TRUE(Messages({}));
  // Without an output function the warning is message 98.
  char none[] = "";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@a", none), 1);
  EXPECT_EQ(RecordedWithoutOutput(record, [&] { Load_(record, 0x28FA); }), std::vector<int>{98});
}

TEST_F(WritersTest, AnUnknownDatatypeIsDeclaredWithQuestionMarks) {
  sQVDBG* record = WithSymbols("select @u", {{"@u", SYMB_LOCVAR, nullptr, "1"}});
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Declare(record, 0x28FA), "DECLARE @u ??? /* Unknown datatype */\r\n");
  EXPECT_EQ(TakeLines(),
            std::vector<std::string>{"Debugger (warning): Cannot declare variable '@u' of object '" +
                                     std::string(record->ObjectName) +
                                     "' because its datatype is unknown (look for '???' in the text "
                                     "sent to SQL Server).\r\n"});
  EXPECT_EQ(RecordedWithoutOutput(record, [&] { Declare(record, 0x28FA); }), std::vector<int>{97});
}

TEST_F(WritersTest, ATextOneByteTooLargeFailsWithNothingWritten) {
  sQVDBG* record = WithSymbols("select @n", {{"@n", SYMB_LOCVAR, "int", "'abcdef'"}});
  ASSERT_NE(record, nullptr);
  const std::string line = "DECLARE @n int\r\n";
  char exact[17];
  ASSERT_EQ(sizeof exact, line.size() + 1);
  EXPECT_EQ(QVdbg_DeclareSymbols(record, 0x28FA, nullptr, {exact, sizeof exact}, 0), 1);
  EXPECT_EQ(exact, line);
  EXPECT_EQ(QVdbg_DeclareSymbols(record, 0x28FA, nullptr, {exact, sizeof exact - 1}, 0), 0);
  EXPECT_STREQ(exact, "");
  EXPECT_TRUE(Messages({23}));
  // A truncation text that does not fit empties both texts.
  std::string datatype = "char(10)";
  ASSERT_EQ(QVdbg_SetSymbolDatatype(record, "@n", datatype.data()), 1);
  ASSERT_EQ(QVdbg_SetSymbolCharLength(record, "@n", 6), 1);
  char cut[8] = "x";
  EXPECT_EQ(QVdbg_InitializeSymbols(record, 0x28FA, nullptr, {text_, sizeof text_}, {cut, sizeof cut}, 0, 0),
            0);
  EXPECT_STREQ(text_, "");
  EXPECT_STREQ(cut, "");
  EXPECT_TRUE(Messages({23}));
}

TEST_F(WritersTest, BadArgumentsAreRefused) {
  sQVDBG* record = WithSymbols("select @n", {{"@n", SYMB_LOCVAR, "int", "1"}});
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(QVdbg_DeclareSymbols(nullptr, 0x28FA, nullptr, {text_, sizeof text_}, 0), 0);
  EXPECT_EQ(QVdbg_DeclareSymbols(record, 0, nullptr, {text_, sizeof text_}, 0), 0);
  EXPECT_EQ(QVdbg_SelectSymbolsValue(record, 0x28FA, "", {text_, sizeof text_}, 0, 0), 0);
  EXPECT_EQ(QVdbg_InitializeSymbols(record, 0x28FA, nullptr, {text_, sizeof text_}, {nullptr, 0}, 0, 0), 0);
  EXPECT_TRUE(Messages({33, 17, 17, 17}));
}

}  // namespace
}  // namespace procstep::testing
