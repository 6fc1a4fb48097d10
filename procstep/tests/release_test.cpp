/*
 * Checks that symbol tables, updated-column tables and connection tables give back the memory they
 * took. The main measure is the balance of the library's symbol memory handler, compared before
 * and after, together with the messages sent. A record's own tables are released first and its
 * connection is unregistered last, since the connection's table is shared and goes only with its
 * last user.
 */
#include <heapkeep/heap_keep.h>

#include "symbols_fixture.h"

namespace procstep {
namespace {

using testing::SymbolsTest;

// The absolute figure depends on what else is allocated, so the tests use only differences between
// two readings.
int32_t Balance() { return HeapKeepDLL_GetBalance(Library().SymbolsRamHandler); }

TEST_F(SymbolsTest, ReleasingATableUnmapsItsValuesFirstAndBalances) {
  const int32_t before = Balance();
  sQVDBG* record = MakeRecord(Connect());
  Add(record, "@@error", SYMB_GLBVAR);
  Add(record, "@@ERROR", SYMB_GLBVAR);
  Add(record, "@@Error", SYMB_GLBVAR);
  char value[] = "3";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@@error", value), 1);
  ASSERT_EQ(QVdbg_MakeSymbolValueBeMapped(record, "@@ERROR", "@@error"), 1);
  // The three spellings now form a chain that ends at the one value set for @@error. The release
  // has to undo these links first, because freeing the shared value once for each name would upset
  // the balance.
  ASSERT_EQ(QVdbg_MakeSymbolValueBeMapped(record, "@@Error", "@@ERROR"), 1);
  EXPECT_EQ(QVdbg_CleanAndDeleteSymbolsTS(record, record->SymbolTable), 1);
  // The test clears this field itself, whereas the release of the updated columns sets its field
  // to null, as checked below.
  record->SymbolTable = nullptr;
  EXPECT_EQ(QVdbg_CleanAndDeleteUpdateTS(record), 1);
  EXPECT_EQ(record->UpdatedColumns, nullptr);
  // With the table already gone a second release is accepted and still returns 1.
  EXPECT_EQ(QVdbg_CleanAndDeleteUpdateTS(record), 1);
  EXPECT_EQ(QVdbg_DBPunregister(record->DbProc), 1);
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(Balance(), before);
}

TEST_F(SymbolsTest, UpdatedColumnsTextsAreGivenBackAndNumbersLeftAlone) {
  // Two tables alike but for the text block: releasing the first gives
  // back one block more.
  int32_t dropped[2] = {};
  for (int withText = 0; withText < 2; ++withText) {
    sQVDBG* record = MakeRecord(Connect());
    symbol_elt* text = SymStoreDLL_Symbol_Inserts("&col", record->UpdatedColumns);
    // The name with the leading & carries a block of memory, and the release must free it. In the
    // first round it has none, which gives the figure to compare with.
    if (withText) text->data = AllocFromHandler(Library().SymbolsRamHandler, 16);
    // Under the plain name the data pointer holds the number 7 and not an address, so the release
    // must not try to free it.
    SymStoreDLL_Symbol_Inserts("col", record->UpdatedColumns)->data = reinterpret_cast<void*>(7);
    const int32_t before = Balance();
    EXPECT_EQ(QVdbg_CleanAndDeleteUpdateTS(record), 1);
    EXPECT_EQ(record->UpdatedColumns, nullptr);
    dropped[withText] = before - Balance();
  }
  // The tables differ only in the text block, so a difference of exactly one shows that it was
  // given back and the number was left alone.
  EXPECT_EQ(dropped[1], dropped[0] + 1);
  EXPECT_EQ(QVdbg_CleanAndDeleteUpdateTS(nullptr), 0);
  EXPECT_TRUE(Messages({33}));
}

TEST_F(SymbolsTest, ReleasingATableWithABoundRecordFailsAndDeletesItAllTheSame) {
  sQVDBG* caller = MakeRecord(Connect());
  sQVDBG* callee = MakeRecord(caller->DbProc, caller);
  sSYMBdata* cursor = Add(callee, "c1", SYMB_CURSOR);
  // The caller's table now refers to the callee's cursor record instead of having its own, which
  // raises that record's bind count to 1.
  ASSERT_EQ(
      QVdbg_SymbolManage(caller->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_BIND, "c1", SYMB_CURSOR, cursor), 1);
  EXPECT_EQ(QVdbg_CleanAndDeleteSymbolsTS(callee, callee->SymbolTable), 0);
  // The table is gone although the call returned 0, so the pointer must not be used again.
  callee->SymbolTable = nullptr;
  EXPECT_TRUE(Messages({66, 68}));
  EXPECT_EQ(cursor->BindCount, 1);
  EXPECT_EQ(QVdbg_CleanAndDeleteSymbolsTS(callee, nullptr), 0);
  EXPECT_TRUE(Messages({17}));
}

TEST_F(SymbolsTest, ConnectionTableGoesWithTheLastRecordOfTheConnection) {
  DBPROCESS* connection = Connect();
  MakeRecord(connection);
  MakeRecord(connection);
  const int index = QVdbg_DBPgetIndex(connection);
  ASSERT_GT(index, 0);
  // The reference stays on the same entry, so the entry can still be examined after the connection
  // has left it and can no longer be looked up.
  sDBPentry& entry = RegistryEntry(index);
  EXPECT_EQ(entry.DbpUseCount, 2);
  tbl_symb* table = entry.DbpSymbolTable;
  ASSERT_NE(table, nullptr);
  // Puts a symbol in the shared table, so that deleting the table also has to release what is in
  // it.
  ASSERT_EQ(QVdbg_SymbolManage(table, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, "#t", SYMB_TMP_TABLE, nullptr), 1);
  EXPECT_EQ(QVdbg_DBPunregister(connection), 1);
  // One record still uses the connection, so the first call only lowers the count from 2 to 1. The
  // second brings it to 0 and clears the entry.
  EXPECT_EQ(entry.DbpSymbolTable, table);
  EXPECT_EQ(QVdbg_DBPunregister(connection), 1);
  EXPECT_EQ(entry.DbpSymbolTable, nullptr);
  EXPECT_EQ(entry.DbpConnection, nullptr);
  EXPECT_EQ(QVdbg_DBPgetIndex(connection), -1);
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_DBPunregister(connection), 0);
  EXPECT_TRUE(Messages({48}));
}

TEST_F(SymbolsTest, EmptyingTheRegistryReleasesEveryConnectionTable) {
  const int32_t before = Balance();
  sQVDBG* first = MakeRecord(Connect());
  sQVDBG* second = MakeRecord(first->DbProc);
  sQVDBG* other = MakeRecord(Connect());
  for (sQVDBG* record : {first, second, other}) {
    tbl_symb* table = RegistryEntry(QVdbg_DBPgetIndex(record->DbProc)).DbpSymbolTable;
    QVdbg_SymbolManage(table, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, record->ObjectName, SYMB_TMP_TABLE, nullptr);
    // The records' own tables are released beforehand, so what is left in the balance belongs to
    // the two connection tables.
    ASSERT_EQ(QVdbg_CleanAndDeleteSymbolsTS(record, record->SymbolTable), 1);
    record->SymbolTable = nullptr;
    ASSERT_EQ(QVdbg_CleanAndDeleteUpdateTS(record), 1);
  }
  ReleaseRegistry();
  // The loop starts at entry 0, which never holds a connection but must be empty as well.
  for (int i = 0; i < kRegistrySize; ++i) {
    EXPECT_EQ(RegistryEntry(i).DbpSymbolTable, nullptr) << i;
    EXPECT_EQ(RegistryEntry(i).DbpConnection, nullptr) << i;
    EXPECT_EQ(RegistryEntry(i).DbpUseCount, 0) << i;
  }
  EXPECT_EQ(Balance(), before);
  EXPECT_TRUE(Messages({}));
}

}  // namespace
}  // namespace procstep
