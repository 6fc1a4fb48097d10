/*
 * Checks how symbol kinds are described, read and changed, and how the numbers kept beside them
 * behave. KindsTest builds one record with a parameter, a local variable, a global variable and a
 * name without data, and the tests reach these through accessors that take the record and a name.
 * A missing name or missing data gives a quiet default, while a null record gives a default and
 * message 33. Refused arguments give message 17 and leave the stored value alone.
 */
#include <string>

#include "symbols_fixture.h"

namespace procstep {
namespace {

using testing::OutputRecorder;
using testing::SymbolsTest;

TEST(KindDescriptionTest, FlagsAreNamedInTheFixedOrder) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, ""},
      {0x4, "SYMB_GLBVAR"},
      {0x50, "SYMB_PARAM|PARAM_MNDTORY|PARAM_IN"},
      {0xA8, "SYMB_PARAM|PARAM_DEFAULT|PARAM_ASSIGNED|PARAM_IN_OUT"},
      {0xC00, "SYMB_LOOKS_GLB|SYMB_EXTERN"},
      {0x4300, "SYMB_EXCLUDED|SYMB_TMP_TABLE|SYMB_CURSOR"},
      {0x1, "??? (there remain unknown kind(s))"},
      {SYMB_LOCVAR | (1u << 23), "SYMB_LOCVAR|??? (there remain unknown kind(s))"},
      {1u << 23, "??? (there remain unknown kind(s))"},
  };
  for (const auto& [kind, text] : cases)
    EXPECT_STREQ(QVdbg_GetKindDescription(kind), text) << std::hex << kind;
  const char* first = QVdbg_GetKindDescription(0x2);
  QVdbg_GetKindDescription(0x4);
  EXPECT_STREQ(first, "SYMB_GLBVAR");  // one buffer, refilled by each call
  EXPECT_EQ(strlen(QVdbg_GetKindDescription(0xFFFFFFFFu)), 335u);
}

class KindsTest : public SymbolsTest {
 protected:
  void SetUp() override {
    SymbolsTest::SetUp();
    record_ = MakeRecord(Connect());
    param_ = Add(record_, "@p", PARAM_IN | PARAM_MNDTORY);
    Add(record_, "@v", SYMB_LOCVAR);
    Add(record_, "@@error", SYMB_GLBVAR);
    // This name is in the table but has no symbol data, which the accessors must treat like a name
    // that is not there.
    QVdbg_SymbolManage(record_->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_UNBOUND, "bare", 0, nullptr);
    OutputRecorder::Lines().clear();
  }
  sQVDBG* record_ = nullptr;
  sSYMBdata* param_ = nullptr;
};

TEST_F(KindsTest, TheAccessorsReadAndChangeTheKind) {
  EXPECT_EQ(QVdbg_SetSymbolKind(record_, "@v", SYMB_LOCVAR | SYMB_INVOLVED), 1);
  EXPECT_EQ(QVdbg_GetSymbolKind(record_, "@v"), SYMB_LOCVAR | SYMB_INVOLVED);
  // Adding no flags is a success and changes nothing.
  EXPECT_EQ(QVdbg_AddKindToSymbol(record_, "@v", 0), 1);
  EXPECT_EQ(QVdbg_AddKindToSymbol(record_, "@v", SYMB_ALTERABLE), 1);
  // SYMB_EXCLUDED was not set, so removal has to clear bits. An arithmetic subtraction would
  // damage the other flags.
  EXPECT_EQ(QVdbg_SubKindFromSymbol(record_, "@v", SYMB_INVOLVED | SYMB_EXCLUDED), 1);
  EXPECT_EQ(QVdbg_GetSymbolKind(record_, "@v"), SYMB_LOCVAR | SYMB_ALTERABLE);
  EXPECT_EQ(QVdbg_ObjectSymbolMatchTheKind(record_, "@p", SYMB_PARAM), 1);
  EXPECT_EQ(QVdbg_ObjectSymbolMatchTheKind(record_, "@v", SYMB_PARAM), 0);
  // An empty mask matches no symbol, not every symbol.
  EXPECT_EQ(QVdbg_ObjectSymbolMatchTheKind(record_, "@p", 0), 0);
  EXPECT_STREQ(QVdbg_GetSymbolDescription(record_, "@p"), "SYMB_PARAM|PARAM_MNDTORY|PARAM_IN");
  EXPECT_TRUE(Messages({}));
}

TEST_F(KindsTest, EachAccessorHasItsNoDataAndNullRecordValue) {
  for (const char* name : {"bare", "missing"}) {
    EXPECT_EQ(QVdbg_SetSymbolKind(record_, name, SYMB_CURSOR), 0);
    EXPECT_EQ(QVdbg_AddKindToSymbol(record_, name, SYMB_CURSOR), 0);
    EXPECT_EQ(QVdbg_SubKindFromSymbol(record_, name, SYMB_CURSOR), 0);
    EXPECT_EQ(QVdbg_GetSymbolKind(record_, name), 0u);
    EXPECT_EQ(QVdbg_ObjectSymbolMatchTheKind(record_, name, 0xFFFFFFFFu), 0);
    EXPECT_EQ(QVdbg_GetSymbolDeclarationNodeNo(record_, name), 0);
    EXPECT_EQ(QVdbg_SetParamNumber(record_, name, 2), 0);
    // The default is -1 because 0 is a number that a symbol with data can have, as @v shows in the
    // bookkeeping test.
    EXPECT_EQ(QVdbg_GetParamNumber(record_, name), -1);
    EXPECT_EQ(QVdbg_GetTimestampColNoAddr(record_, name), nullptr);
    EXPECT_STREQ(QVdbg_GetSymbolDescription(record_, name), "unknown symbol / no symbol data");
  }
  // Unknown names are answered without a message, so callers can use these accessors to probe.
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_SetSymbolKind(nullptr, "@v", 1), 0);
  EXPECT_EQ(QVdbg_GetSymbolKind(nullptr, "@v"), 0u);
  EXPECT_EQ(QVdbg_GetParamNumber(nullptr, "@v"), -1);
  EXPECT_EQ(QVdbg_GetTimestampColNoAddr(nullptr, "@v"), nullptr);
  EXPECT_STREQ(QVdbg_GetSymbolDescription(nullptr, "@v"), "error");
  EXPECT_EQ(QVdbg_Get_TR_RowCountValue(nullptr), -2);
  EXPECT_EQ(QVdbg_Set_TR_RowCountValue(nullptr, 3), 0);
  EXPECT_TRUE(Messages({33, 33, 33, 33, 33, 33, 33}));
}

TEST_F(KindsTest, BookkeepingNumbersAndTheirChecks) {
  EXPECT_EQ(QVdbg_SetSymbolDeclarationNodeNo(record_, "@v", 12), 1);
  EXPECT_EQ(QVdbg_GetSymbolDeclarationNodeNo(record_, "@v"), 12);
  EXPECT_EQ(QVdbg_SetSymbolDeclarationNodeNo(record_, "@v", -1), 1);
  EXPECT_EQ(QVdbg_GetSymbolDeclarationNodeNo(record_, "@v"), -1);
  EXPECT_TRUE(Messages({}));
  // -1 is storable as a node number, but 0 and -2 are refused with message 17, even for a name
  // that is not in the table.
  for (int32_t refused : {0, -2}) {
    EXPECT_EQ(QVdbg_SetSymbolDeclarationNodeNo(record_, "missing", refused), 0);
    EXPECT_TRUE(Messages({17})) << refused;
  }
  EXPECT_EQ(QVdbg_SetParamNumber(record_, "@p", -5), 1);
  EXPECT_EQ(QVdbg_GetParamNumber(record_, "@p"), -5);
  EXPECT_EQ(QVdbg_GetParamNumber(record_, "@v"), 0);
  // The address leads into the symbol's own data. It starts at -1, and the 4 written through it is
  // what the next call finds.
  int32_t* column = QVdbg_GetTimestampColNoAddr(record_, "@v");
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(*column, -1);
  *column = 4;
  EXPECT_EQ(*QVdbg_GetTimestampColNoAddr(record_, "@v"), 4);
  EXPECT_EQ(QVdbg_Set_TR_RowCountValue(record_, 0), 1);
  EXPECT_EQ(QVdbg_Get_TR_RowCountValue(record_), 0);
  // A negative row count is refused and the 0 stored before stays.
  EXPECT_EQ(QVdbg_Set_TR_RowCountValue(record_, -1), 0);
  EXPECT_TRUE(Messages({17}));
  EXPECT_EQ(QVdbg_Get_TR_RowCountValue(record_), 0);
}

TEST_F(KindsTest, TheStoredNameOfAGlobalVariable) {
  // The look-up ignores case and returns the table's own string. When the spelling already
  // matches, the caller's pointer comes back instead, so the result must not be taken as owned by
  // the table.
  char* stored = QVdbg_GetNameOfRealGlobVar(record_, "@@ERROR");
  ASSERT_NE(stored, nullptr);
  EXPECT_STREQ(stored, "@@error");
  EXPECT_EQ(stored, SymStoreDLL_Symbol_Exists("@@error", record_->SymbolTable)->name);
  const char* exact = "@@error";
  EXPECT_EQ(QVdbg_GetNameOfRealGlobVar(record_, exact), exact);
  EXPECT_EQ(QVdbg_GetNameOfRealGlobVar(record_, "@@rowcount"), nullptr);
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_GetNameOfRealGlobVar(record_, nullptr), nullptr);
  EXPECT_TRUE(Messages({17}));
  // A name with a single @ is refused with two lines, the message and a line naming the symbol and
  // its object. An unknown name with @@ just gives null.
  EXPECT_EQ(QVdbg_GetNameOfRealGlobVar(record_, "@error"), nullptr);
  const std::vector<OutputRecorder::Line> lines = OutputRecorder::Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].first.find("'Bad function argument: Function expects name of a global variable.'"),
            std::string::npos);
  EXPECT_EQ(lines[1], OutputRecorder::Line("Name of erroneous symbol: '@error' from object 'proc'.\r\n", 1));
}

}  // namespace
}  // namespace procstep
