/*
 * Exercises the writing, reading, mapping and ownership of symbol values on one debugger record,
 * made anew for each test. A test adds its symbols, writes through Set or the library call, reads
 * back through Get and compares what was reported. Messages and TakeLines take the pending reports
 * away, so the reports of one step must be taken before those of the next are compared. A refused
 * write returns 0, while a failed value read returns the QVdbg_HPSTR_ERROR pointer, because null
 * is the normal reading of a symbol without a value.
 */
#include <cstring>
#include <string>
#include <vector>

#include "symbols_fixture.h"

namespace procstep {
namespace {

using testing::SymbolsTest;

class ValuesTest : public SymbolsTest {
 protected:
  void SetUp() override {
    SymbolsTest::SetUp();
    record_ = MakeRecord(Connect());
  }
  // Stores the basic type straight into the symbol's record.
  void SetBasicType(const char* name, const char* type) {
    // A failed ASSERT leaves this helper alone; the test that called it goes on.
    sSYMBdata* data = QVdbg_Symbol_2_Data(record_, name);
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(StoreSymbolText(data->BasicType, data->BasicTypeSize, type, kDatatypeBlock));
  }
  int32_t Set(const char* name, const char* value) {
    // The library takes a writable text and may trim it in place, so it gets a copy. Null is
    // passed on as null, which clears a value, and stays distinct from the empty text.
    std::string copy = value ? value : "";
    return QVdbg_SetSymbolValue(record_, name, value ? copy.data() : nullptr);
  }
  std::string Get(const char* name) {
    const char* value = QVdbg_GetSymbolValue(record_, name);
    // The error pointer is not recognised here, so tests that expect it compare the raw result of
    // QVdbg_GetSymbolValue.
    return value ? value : "(null)";
  }
  sQVDBG* record_ = nullptr;
};

TEST_F(ValuesTest, ProcIdTakesOnlyAPlainNumberAndTrimsTheCallersText) {
  Add(record_, "@@procid", SYMB_GLBVAR);
  char spaced[] = "  42 ";
  EXPECT_EQ(QVdbg_SetSymbolValue(record_, "@@procid", spaced), 1);
  EXPECT_STREQ(spaced, "42");
  EXPECT_EQ(record_->ProcId, 42);
  EXPECT_EQ(Get("@@procid"), "42");
  EXPECT_TRUE(Messages({}));
  // A leading zero, a sign, an exponent, letters and the empty text are all refused; 3000000000 is
  // past 2147483647, the largest signed 32-bit number.
  for (const char* refused : {"042", "+12", "1e3", "abc", "", "3000000000"}) {
    EXPECT_EQ(Set("@@procid", refused), 0) << refused;
    std::vector<std::string> lines = TakeLines();
    // Stops the test unless there is exactly one warning, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << refused;
    EXPECT_EQ(lines[0],
              "Debugger (warning): Proposed value for '@@procid' is incorrect: attempt of update ignored by "
              "debugger.\r\n");
  }
  EXPECT_EQ(record_->ProcId, 42);
}

TEST_F(ValuesTest, ProcIdOfAnObjectWithoutItIsAnUnknownSymbol) {
  // The symbol was not added in this test, so the write fails without a message.
  EXPECT_EQ(Set("@@procid", "12"), 0);
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_GetSymbolValue(record_, "@@procid"), QVdbg_HPSTR_ERROR());
}

TEST_F(ValuesTest, NestLevelRefusesNegativeAndMalformedNumbers) {
  Add(record_, "@@nestlevel", SYMB_GLBVAR);
  // Set directly in the record, so that the check for 3 below proves that neither refused text
  // changed it.
  record_->NestLevel = 3;
  EXPECT_EQ(Set("@@nestlevel", "-1"), 0);
  EXPECT_EQ(TakeLines(),
            std::vector<std::string>{"Debugger (warning): A legal value for '@@nestlevel' must be "
                                     ">= 0: attempt of update with a wrong value ignored by "
                                     "debugger.\r\n"});
  EXPECT_EQ(Set("@@nestlevel", "two"), 0);
  EXPECT_EQ(TakeLines(),
            std::vector<std::string>{"Debugger (warning): Proposed value for '@@nestlevel' is "
                                     "incorrect: attempt of update with a wrong value ignored by "
                                     "debugger.\r\n"});
  EXPECT_EQ(record_->NestLevel, 3);
  EXPECT_EQ(Set("@@nestlevel", "0"), 1);
  EXPECT_EQ(record_->NestLevel, 0);
  EXPECT_EQ(Get("@@nestlevel"), "0");
  // This test adds the lower-case spelling, yet the upper-case one counts as owning its value.
  EXPECT_EQ(QVdbg_SymbolOwnsItsValue(record_, "@@NESTLEVEL"), 1);
}

TEST_F(ValuesTest, CharValuesArePaddedInsideTheirQuotesToTheReportedLength) {
  Add(record_, "@c", SYMB_LOCVAR);
  Add(record_, "@v", SYMB_LOCVAR);
  SetBasicType("@c", "CHAR(5)");
  SetBasicType("@v", "varchar(5)");
  EXPECT_EQ(QVdbg_SetSymbolCharLength(record_, "@c", 5), 1);
  // Setting a length succeeds for the varchar too, but reading it back gives -1: the length is
  // kept for the char type alone.
  EXPECT_EQ(QVdbg_SetSymbolCharLength(record_, "@v", 5), 1);
  EXPECT_EQ(QVdbg_GetSymbolCharLength(record_, "@c"), 5);
  EXPECT_EQ(QVdbg_GetSymbolCharLength(record_, "@v"), -1);
  // 'ab' holds 2 characters, so 3 blanks go in before the closing quote to reach 5. Both kinds of
  // quote work; a full text, NULL, a lone quote and a varchar value stay as they are.
  struct Case {
    const char* name;
    const char* value;
    const char* stored;
  } cases[] = {{"@c", "'ab'", "'ab   '"},
               {"@c", "\"a\"", "\"a    \""},
               {"@c", "'abcde'", "'abcde'"},
               {"@c", "NULL", "NULL"},
               {"@c", "'", "'"},
               {"@v", "'ab'", "'ab'"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Set(c.name, c.value), 1) << c.value;
    EXPECT_EQ(Get(c.name), c.stored) << c.value;
  }
  // The reported length decides, not the 5 in the type: 'x' gets 999 blanks to make 1000
  // characters between the quotes.
  EXPECT_EQ(QVdbg_SetSymbolCharLength(record_, "@c", 1000), 1);
  EXPECT_EQ(Set("@c", "'x'"), 1);
  EXPECT_EQ(Get("@c"), "'x" + std::string(999, ' ') + "'");
}

TEST_F(ValuesTest, ValueBlocksAreReusedWhenLargeEnough) {
  sSYMBdata* data = Add(record_, "@t", SYMB_LOCVAR);
  EXPECT_EQ(Set("@t", "1"), 1);
  EXPECT_EQ(data->ValueSize, 258u);
  char* block = data->Value;
  // 130 characters and the terminator need 131 bytes, which fit in the 258 already there, so the
  // address must not change.
  EXPECT_EQ(Set("@t", std::string(130, 'x').c_str()), 1);
  EXPECT_EQ(data->Value, block);
  // 301 bytes no longer fit, so the block grows. Setting null afterwards gives it up and the size
  // returns to 0.
  EXPECT_EQ(Set("@t", std::string(300, 'y').c_str()), 1);
  EXPECT_EQ(data->ValueSize, 429u);
  EXPECT_EQ(Get("@t"), std::string(300, 'y'));
  EXPECT_EQ(Set("@t", nullptr), 1);
  EXPECT_EQ(QVdbg_GetSymbolValue(record_, "@t"), nullptr);
  EXPECT_EQ(data->ValueSize, 0u);
}

TEST_F(ValuesTest, ErrorValueMarksTheRecordUnlessNullOrZero) {
  Add(record_, "@@error", SYMB_GLBVAR);
  // These run before the raising value, so that a mark already set cannot blur the checks for 0.
  for (const char* quiet : {"0", "NULL", "null"}) {
    EXPECT_EQ(Set("@@error", quiet), 1);
    EXPECT_EQ(record_->ErrorRaised, 0) << quiet;
  }
  EXPECT_EQ(Set("@@error", "1205"), 1);
  EXPECT_EQ(record_->ErrorRaised, 1);
}

TEST_F(ValuesTest, MappedSymbolsShareOneValue) {
  sSYMBdata* owner = Add(record_, "@@error", SYMB_GLBVAR);
  sSYMBdata* mapped = Add(record_, "@@ERROR", SYMB_GLBVAR);
  // Gives the symbol a value of its own first, so that the check for null after the mapping shows
  // that this value was dropped.
  EXPECT_EQ(Set("@@ERROR", "5"), 1);
  ASSERT_EQ(QVdbg_MakeSymbolValueBeMapped(record_, "@@ERROR", "@@error"), 1);
  EXPECT_EQ(mapped->Value, nullptr);
  EXPECT_EQ(owner->MapCount, 1);
  // From here a write through either name is read through the other, and the map target is
  // reported as the owner of both.
  EXPECT_EQ(Set("@@ERROR", "7"), 1);
  EXPECT_EQ(Get("@@error"), "7");
  EXPECT_EQ(Set("@@error", "8"), 1);
  EXPECT_EQ(Get("@@ERROR"), "8");
  EXPECT_EQ(QVdbg_SymbolOwnsItsValue(record_, "@@ERROR"), 0);
  EXPECT_EQ(QVdbg_SymbolOwnsItsValue(record_, "@@error"), 1);
  EXPECT_STREQ(QVdbg_WhatSymbolOwnsTheValue(record_, "@@ERROR"), "@@error");
  EXPECT_STREQ(QVdbg_WhatSymbolOwnsTheValue(record_, "@@error"), "@@error");
  // Type and length are set on the owner, and the length is then read through the mapped name: it
  // follows the map as the value does.
  SetBasicType("@@error", "char(3)");
  EXPECT_EQ(QVdbg_SetSymbolCharLength(record_, "@@error", 3), 1);
  EXPECT_EQ(QVdbg_GetSymbolCharLength(record_, "@@ERROR"), 3);
  EXPECT_TRUE(Messages({}));

  ASSERT_EQ(QVdbg_MakeSymbolValueBeOwned(record_, "@@ERROR", nullptr), 1);
  EXPECT_EQ(owner->MapCount, 0);
  // The former owner held 8 before the split and reads null after it.
  EXPECT_EQ(Get("@@error"), "(null)");
  EXPECT_EQ(QVdbg_SymbolOwnsItsValue(record_, "@@ERROR"), 1);
  // A symbol that already owns its value cannot be split off again: the call returns 0 with
  // message 74.
  EXPECT_EQ(QVdbg_MakeSymbolValueBeOwned(record_, "@@ERROR", nullptr), 0);
  EXPECT_TRUE(Messages({74}));
}

TEST_F(ValuesTest, MapsOntoItselfOrIntoACircleAreRefused) {
  Add(record_, "@a", SYMB_LOCVAR);
  Add(record_, "@b", SYMB_LOCVAR);
  Add(record_, "@c", SYMB_LOCVAR);
  EXPECT_EQ(QVdbg_MakeSymbolValueBeMapped(record_, "@a", "@a"), 0);
  EXPECT_TRUE(Messages({73}));
  ASSERT_EQ(QVdbg_MakeSymbolValueBeMapped(record_, "@b", "@a"), 1);
  ASSERT_EQ(QVdbg_MakeSymbolValueBeMapped(record_, "@c", "@b"), 1);
  // @c leads to @b and @b to @a, so mapping @a onto @c would close the circle and no symbol would
  // own the value.
  EXPECT_EQ(QVdbg_MakeSymbolValueBeMapped(record_, "@a", "@c"), 0);
  EXPECT_TRUE(Messages({73}));
  EXPECT_EQ(Set("@c", "3"), 1);
  EXPECT_EQ(Get("@a"), "3");
  EXPECT_STREQ(QVdbg_WhatSymbolOwnsTheValue(record_, "@c"), "@a");
  // @@procid was not added here: as a target it is refused with two lines, but as the symbol to be
  // mapped it gives 1.
  EXPECT_EQ(QVdbg_MakeSymbolValueBeMapped(record_, "@a", "@@procid"), 0);
  EXPECT_EQ(TakeLines().size(), 2u);
  EXPECT_EQ(QVdbg_MakeSymbolValueBeMapped(record_, "@@procid", "@a"), 1);
  // A damaged chain that ends on a record neither owning nor mapped.
  sSYMBdata* b = QVdbg_Symbol_2_Data(record_, "@b");
  sSYMBdata* target = b->MappedOnto;
  // Reading @c follows @b, which now leads nowhere, and so ends in the error pointer and message
  // 71. The link is put back before the maps are undone.
  b->MappedOnto = nullptr;
  EXPECT_EQ(QVdbg_GetSymbolValue(record_, "@c"), QVdbg_HPSTR_ERROR());
  EXPECT_TRUE(Messages({71}));
  b->MappedOnto = target;
  // The chain is undone from its far end, @c before @b, so no symbol is split off while another is
  // still mapped onto it.
  ASSERT_EQ(QVdbg_MakeSymbolValueBeOwned(record_, "@c", nullptr), 1);
  ASSERT_EQ(QVdbg_MakeSymbolValueBeOwned(record_, "@b", nullptr), 1);
}

TEST_F(ValuesTest, ParametersAreFoundByPosition) {
  Add(record_, "@first", PARAM_IN);
  Add(record_, "@second", PARAM_IN | PARAM_MNDTORY);
  Add(record_, "@local", SYMB_LOCVAR);
  ASSERT_EQ(QVdbg_SetParamNumber(record_, "@first", 1), 1);
  ASSERT_EQ(QVdbg_SetParamNumber(record_, "@second", 2), 1);
  EXPECT_STREQ(QVdbg_GetParamNameFromNumber(record_, 2), "@second");
  EXPECT_EQ(QVdbg_GetParamNameFromNumber(record_, 3), nullptr);
  EXPECT_TRUE(Messages({}));
  // Positions out of range give message 17, while the unused position 3 above gives null without a
  // message.
  for (int32_t position : {0, 256}) {
    EXPECT_EQ(QVdbg_GetParamNameFromNumber(record_, position), nullptr);
    EXPECT_TRUE(Messages({17}));
  }
  char value[] = "'x'";
  EXPECT_EQ(QVdbg_SetParamValueByNumber(record_, 2, value), 1);
  EXPECT_EQ(Get("@second"), "'x'");
  // Setting a value by position also marks the parameter as assigned in its kind.
  EXPECT_NE(QVdbg_GetSymbolKind(record_, "@second") & PARAM_ASSIGNED, 0u);
  EXPECT_EQ(QVdbg_SetParamValueByNumber(record_, 3, value), 0);
  EXPECT_TRUE(Messages({}));
  // Null is refused here, unlike in QVdbg_SetSymbolValue, where it clears the value.
  EXPECT_EQ(QVdbg_SetParamValueByNumber(record_, 1, nullptr), 0);
  EXPECT_TRUE(Messages({17}));
}

TEST_F(ValuesTest, BadArgumentsAreRefusedWithTheirMessages) {
  EXPECT_EQ(Set("", "1"), 0);
  EXPECT_TRUE(Messages({17}));
  EXPECT_EQ(QVdbg_SetSymbolCharLength(record_, "@x", -1), 0);
  EXPECT_TRUE(Messages({17}));
  // An unknown symbol is an ordinary outcome: the calls return 0 or null and report nothing.
  EXPECT_EQ(Set("@missing", "1"), 0);
  EXPECT_EQ(QVdbg_WhatSymbolOwnsTheValue(record_, "@missing"), nullptr);
  EXPECT_EQ(QVdbg_SymbolOwnsItsValue(record_, "@missing"), 0);
  EXPECT_TRUE(Messages({}));
  char value[] = "1";
  EXPECT_EQ(QVdbg_SetSymbolValue(nullptr, "@x", value), 0);
  EXPECT_EQ(QVdbg_GetSymbolValue(nullptr, "@x"), QVdbg_HPSTR_ERROR());
  EXPECT_EQ(QVdbg_SymbolOwnsItsValue(nullptr, "@x"), 0);
  EXPECT_EQ(QVdbg_WhatSymbolOwnsTheValue(nullptr, "@x"), QVdbg_HPSTR_ERROR());
  EXPECT_EQ(QVdbg_SetSymbolCharLength(nullptr, "@x", 1), 0);
  // -2 stands for the missing record, apart from the -1 of a symbol that has no char length.
  EXPECT_EQ(QVdbg_GetSymbolCharLength(nullptr, "@x"), -2);
  EXPECT_TRUE(Messages({33, 33, 33, 33, 33, 33}));
}

TEST_F(ValuesTest, TracingWritesTheRequests) {
  Library().TraceFlag = 1;
  // Tracing is already on here, yet no line is expected for the adding.
  Add(record_, "@v", SYMB_LOCVAR);
  Set("@v", "1");
  QVdbg_GetSymbolValue(record_, "@v");
  QVdbg_SetSymbolCharLength(record_, "@v", 4);
  // The flag belongs to the library and not to the record, so it is switched off by hand.
  Library().TraceFlag = 0;
  EXPECT_EQ(TakeLines(),
            (std::vector<std::string>{
                "Op: Requested write of value '1' for symbol '@v' from object 'proc'.\r\n",
                "Op: Requested read of value for symbol '@v' from object 'proc'.\r\n",
                "Op: Requested set of datalength('4') for symbol '@v' from object 'proc'.\r\n"}));
}

}  // namespace
}  // namespace procstep
