/*
 * Checks how aliases for temporary tables and cursors are formed, how an alias is stored on a
 * symbol, and how a symbol's persistency is kept. The tests build records on a connection, add
 * symbols to them and call the QVdbg functions by symbol name. Each Messages check covers what was
 * recorded since the previous one, so its place among the calls matters.
 */
#include <string>

#include "symbols_fixture.h"

namespace procstep {
namespace {

using testing::SymbolsTest;

// The counters run for as long as the library is loaded: this test is the
// only one that forms aliases, and it runs in a process of its own.
TEST_F(SymbolsTest, AliasesCountAcrossObjectsAndSkipVisibleNames) {
  sQVDBG* top = MakeRecord(Connect());
  EXPECT_STREQ(QVdbg_GenerateTmpTableAlias(top), "#01$0001");
  // Cursors count separately from temporary tables, so this starts at 0001 although a table alias
  // was already formed.
  EXPECT_STREQ(QVdbg_GenerateCursorAlias(top), "c01$0001");
  EXPECT_STREQ(QVdbg_GenerateTmpTableAlias(top), "#01$0002");
  Add(top, "#02$0003", SYMB_TMP_TABLE);
  sQVDBG* child = MakeRecord(top->DbProc, top);
  EXPECT_STREQ(QVdbg_GenerateTmpTableAlias(child), "#02$0004");  // #02$0003 is visible from the child
  child->Depth = 100;
  EXPECT_STREQ(QVdbg_GenerateCursorAlias(child), "c100$0002");
  // Back to 2 because the depth is printed in the alias, and the last one is expected to start
  // with #02.
  child->Depth = 2;
  // The last number used was 4, so these 65531 calls take 0005 to FFFF in hexadecimal. The next
  // number, 0x10000, no longer fits four digits and is written with eight.
  for (int i = 5; i < 65536; ++i) ASSERT_NE(QVdbg_GenerateTmpTableAlias(child), nullptr);
  EXPECT_STREQ(QVdbg_GenerateTmpTableAlias(child), "#02$00010000");
  EXPECT_EQ(QVdbg_GenerateTmpTableAlias(nullptr), nullptr);
  EXPECT_EQ(QVdbg_GenerateCursorAlias(nullptr), nullptr);
  EXPECT_TRUE(Messages({33, 33}));
}

TEST_F(SymbolsTest, AnAliasIsCheckedCutAndCleared) {
  sQVDBG* record = MakeRecord(Connect());
  Add(record, "#t", SYMB_TMP_TABLE);
  Add(record, "c1", SYMB_CURSOR);
  Add(record, "@v", SYMB_LOCVAR);
  EXPECT_EQ(QVdbg_GetSymbolAlias(record, "#t"), nullptr);
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "#t", "#01$0001"), 1);
  EXPECT_STREQ(QVdbg_GetSymbolAlias(record, "#t"), "#01$0001");
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "c1", "c01$0001"), 1);
  // A cursor alias needs no particular prefix, unlike those of # and @ names below.
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "c1", "anything"), 1);
  const std::string forty(40, 'a');
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "c1", forty.c_str()), 1);
  EXPECT_EQ(std::string(QVdbg_GetSymbolAlias(record, "c1")), std::string(30, 'a'));
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "@v", "@w"), 1);
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "#t", "t_saved"), 0);
  EXPECT_TRUE(Messages({19}));
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "@v", "w"), 0);
  EXPECT_TRUE(Messages({19}));
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "#t", ""), 0);
  EXPECT_TRUE(Messages({17}));
  // The refused calls left the earlier alias in place; only a null pointer clears it.
  EXPECT_STREQ(QVdbg_GetSymbolAlias(record, "#t"), "#01$0001");
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "#t", nullptr), 1);
  EXPECT_EQ(QVdbg_GetSymbolAlias(record, "#t"), nullptr);
  EXPECT_EQ(QVdbg_SetSymbolAlias(record, "#missing", "#x"), 0);
  // An unknown symbol yields the error pointer, distinct from the nullptr of a symbol without
  // alias, and records no message: both 33s below come from the null records.
  EXPECT_EQ(QVdbg_GetSymbolAlias(record, "#missing"), QVdbg_HPSTR_ERROR());
  EXPECT_EQ(QVdbg_GetSymbolAlias(nullptr, "#t"), QVdbg_HPSTR_ERROR());
  EXPECT_EQ(QVdbg_SetSymbolAlias(nullptr, "#t", "#x"), 0);
  EXPECT_TRUE(Messages({33, 33}));
}

TEST_F(SymbolsTest, PersistencyIsStoredAsGiven) {
  sQVDBG* record = MakeRecord(Connect());
  sSYMBdata* data = Add(record, "@v", SYMB_LOCVAR);
  EXPECT_EQ(data->Persistency, 0);
  EXPECT_EQ(QVdbg_SetSymbolPersistencty(record, "@v", -77), 1);
  EXPECT_EQ(data->Persistency, -77);
  EXPECT_EQ(QVdbg_SetSymbolPersistencty(record, "@none", 1), 0);
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_SetSymbolPersistencty(nullptr, "@v", 1), 0);
  EXPECT_TRUE(Messages({33}));
}

}  // namespace
}  // namespace procstep
