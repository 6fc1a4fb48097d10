#include <string>

#include "symbols_fixture.h"

namespace procstep {
namespace {

using testing::SymbolsTest;

class DatatypesTest : public SymbolsTest {
 protected:
  void SetUp() override {
    SymbolsTest::SetUp();
    record_ = MakeRecord(Connect());
  }
  sQVDBG* record_ = nullptr;
};

TEST_F(DatatypesTest, SystemDatatypesAreToldFromUserOnesByVersion) {
  struct Case {
    int32_t version;
    const char* datatype;
    int32_t expected;
  } cases[] = {
      {2, "char(10)", 0},  {2, "numeric(10,2)", 0}, {2, "int identity", 0}, {1, "anything (x)", 0},
      {2, "INT", 0},       {2, "myint", 1},         {2, "integer", 0},      {3, "dec", 0},
      {5, "character", 0}, {1, "integer", 1},       {1, "dec", 1},          {1, "character", 1},
      {1, "nchar", 0},     {2, "NVARCHAR", 0},      {4, "nchar", 0},        {3, "nchar", 1},
      {5, "nvarchar", 1},  {5, "sysname", 0},       {4, "datetimn", 0},     {2, "int|char", 1},
      {2, "tinyin", 1},    {6, "int", -2},          {0, "int", -2},
  };
  for (const Case& c : cases) {
    record_->TSqlVersion = c.version;
    EXPECT_EQ(QVdbg_IsDatatypeAnUDT(record_, c.datatype), c.expected) << c.version << " " << c.datatype;
  }
  record_->TSqlVersion = 2;
  // Only the first 127 characters are compared.
  EXPECT_EQ(QVdbg_IsDatatypeAnUDT(record_, ("int" + std::string(127, 'x')).c_str()), 1);
  EXPECT_TRUE(Messages({24, 24}));
  EXPECT_EQ(QVdbg_IsDatatypeAnUDT(record_, ""), -1);
  EXPECT_EQ(QVdbg_IsDatatypeAnUDT(record_, nullptr), -1);
  EXPECT_EQ(QVdbg_IsDatatypeAnUDT(nullptr, "int"), -1);
  EXPECT_TRUE(Messages({17, 17, 33}));
}

TEST_F(DatatypesTest, GettersGiveTheStoredTextsOrTheErrorText) {
  sSYMBdata* data = Add(record_, "@d", SYMB_LOCVAR);
  EXPECT_EQ(QVdbg_GetSymbolDatatype(record_, "@d"), nullptr);
  EXPECT_EQ(QVdbg_GetSymbolBasicType(record_, "@d"), nullptr);
  ASSERT_TRUE(StoreSymbolText(data->Datatype, data->DatatypeSize, "myint", kDatatypeBlock));
  ASSERT_TRUE(StoreSymbolText(data->BasicType, data->BasicTypeSize, "int", kDatatypeBlock));
  EXPECT_EQ(data->DatatypeSize, 128u);
  EXPECT_STREQ(QVdbg_GetSymbolDatatype(record_, "@d"), "myint");
  EXPECT_STREQ(QVdbg_GetSymbolBasicType(record_, "@d"), "int");
  ASSERT_TRUE(
      StoreSymbolText(data->Datatype, data->DatatypeSize, std::string(200, 't').c_str(), kDatatypeBlock));
  EXPECT_EQ(data->DatatypeSize, 265u);
  EXPECT_EQ(QVdbg_GetSymbolDatatype(record_, "@none"), QVdbg_HPSTR_ERROR());
  EXPECT_EQ(QVdbg_GetSymbolBasicType(record_, "@none"), QVdbg_HPSTR_ERROR());
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_GetSymbolDatatype(nullptr, "@d"), QVdbg_HPSTR_ERROR());
  EXPECT_EQ(QVdbg_GetSymbolBasicType(nullptr, "@d"), QVdbg_HPSTR_ERROR());
  EXPECT_TRUE(Messages({33, 33}));
}

TEST_F(DatatypesTest, ProposedValueIsCheckedAsAValueOfTheDialect) {
  int32_t outputs[4] = {7, 7, 7, 7};
  char good[] = "'abc'";
  EXPECT_EQ(QVdbg_ChkSymbolProposedValue(record_, nullptr, good, &outputs[0], &outputs[1], &outputs[2],
                                         &outputs[3]),
            1);
  EXPECT_EQ(outputs[0], -1);
  char bad[] = "'abc";
  EXPECT_EQ(
      QVdbg_ChkSymbolProposedValue(record_, "@x", bad, &outputs[0], &outputs[1], &outputs[2], &outputs[3]),
      0);
  EXPECT_GE(outputs[0], 1);
  EXPECT_EQ(QVdbg_ChkSymbolProposedValue(record_, "@x", bad, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(Messages({}));
  outputs[0] = 7;
  EXPECT_EQ(QVdbg_ChkSymbolProposedValue(nullptr, "@x", good, &outputs[0], nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(outputs[0], 7);
  EXPECT_TRUE(Messages({33}));
}

}  // namespace
}  // namespace procstep
