/*
 * Drives the debugger library's symbol functions: requests that insert, bind, unbind and delete
 * names, the release of the data behind them, lookups by scope and enumerations by mask. A test
 * builds records through the fixture, calls the exported functions, and compares return values,
 * table contents and message numbers. Messages compares only what was reported since the previous
 * check, so calls and checks must keep their order. ScopeTest adds a chain of records over two
 * connections for the lookups that leave a record. NamesOf and Listed walk to the end and then
 * stop, so the walks they start are closed again.
 */
#include <heapkeep/heap_keep.h>

#include <set>
#include <string>
#include <vector>

#include "symbols_fixture.h"

namespace procstep {
namespace {

using testing::OutputRecorder;
using testing::SymbolsTest;

// The names of a table, in symstore's order.
std::vector<std::string> NamesOf(tbl_symb* table) {
  std::vector<std::string> names;
  // SYMSTORE_FIRST starts the walk through this variable and SYMSTORE_NEXT goes on from it; a null
  // name ends the loop.
  int32_t cursor = -1;
  for (char* name = SymStoreDLL_Enumerate_Symbols(&cursor, table, SYMSTORE_FIRST); name;
       name = SymStoreDLL_Enumerate_Symbols(&cursor, table, SYMSTORE_NEXT))
    names.push_back(name);
  // The stop is sent after the null name too, so repeated listings of one table do not pile up
  // open walks.
  SymStoreDLL_Enumerate_Symbols(&cursor, table, SYMSTORE_STOP);
  // The strings are copies, so a list taken before a request can still be compared after the table
  // has changed.
  return names;
}

// One request that QVdbg_SymbolManage must turn down. The bind member says whether the kept record
// goes in as the last argument, message is the one number expected, and rule labels a failing row.
struct Refusal {
  uint32_t flags;
  const char* name;
  uint32_t kind;
  bool bind;
  int message;
  const char* rule;
};

// A refused request returns 0, reports one message and alters neither the names nor the kept
// record. The numbers group the causes: 17 for a missing table or name, 19 for an incomplete set
// of actions, 18 for flags that disagree with the kind or the record passed.
TEST_F(SymbolsTest, RefusedManagementRequestsLeaveTheTableUntouched) {
  sQVDBG* record = MakeRecord(Connect());
  // One name is present from the start, so an unwanted deletion shows up as well as an unwanted
  // insertion.
  sSYMBdata* target = Add(record, "@kept", SYMB_LOCVAR);
  // Some rows differ from an accepted request in one point. INSERT with UNBOUND, kind 0 and no
  // record is valid; passing a record to it gives 18, and so does a kind of SYMB_LOCVAR.
  const Refusal refusals[] = {
      {SYMB_MNG_INSERT | SYMB_MNG_ALLOC, "", SYMB_LOCVAR, false, 17, "empty name"},
      {SYMB_MNG_ALLOC, "@x", SYMB_LOCVAR, false, 19, "no insert, keep or delete"},
      {SYMB_MNG_INSERT, "@x", 0, false, 19, "insert alone"},
      {SYMB_MNG_DELETE, "@kept", 0, false, 19, "delete without unbind or free"},
      {SYMB_MNG_INSERT | SYMB_MNG_UNBOUND | SYMB_MNG_BIND, "@x", SYMB_LOCVAR, true, 18, "unbound with bind"},
      {SYMB_MNG_INSERT | SYMB_MNG_BIND | SYMB_MNG_ALLOC, "@x", SYMB_LOCVAR, true, 18, "bind with alloc"},
      {SYMB_MNG_INSERT | SYMB_MNG_BIND, "@x", SYMB_LOCVAR, false, 18, "bind without record"},
      {SYMB_MNG_INSERT | SYMB_MNG_UNBOUND, "@x", 0, true, 18, "record without bind"},
      {SYMB_MNG_INSERT | SYMB_MNG_ALLOC, "@x", 0, false, 18, "alloc with kind 0"},
      {SYMB_MNG_INSERT | SYMB_MNG_UNBOUND, "@x", SYMB_LOCVAR, false, 18, "kind without alloc or bind"},
  };
  const std::vector<std::string> before = NamesOf(record->SymbolTable);
  // Takes away whatever the preparation reported. The result is ignored because only the messages
  // after this point count.
  Messages({});
  // The null table cannot be a row of the array, since the loop passes the record's own table.
  EXPECT_EQ(QVdbg_SymbolManage(nullptr, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, "@x", SYMB_LOCVAR, nullptr), 0);
  EXPECT_TRUE(Messages({17})) << "null table";
  EXPECT_EQ(QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, nullptr, SYMB_LOCVAR,
                               nullptr),
            0);
  EXPECT_TRUE(Messages({17})) << "null name";
  // The names are compared after each row and not once at the end, so a change is blamed on the
  // rule that let it through.
  for (const Refusal& r : refusals) {
    EXPECT_EQ(QVdbg_SymbolManage(record->SymbolTable, r.flags, r.name, r.kind, r.bind ? target : nullptr), 0)
        << r.rule;
    EXPECT_TRUE(Messages({r.message})) << r.rule;
    EXPECT_EQ(NamesOf(record->SymbolTable), before) << r.rule;
  }
  // Three rows passed this record in. Its count and kind must be as Add left them, which shows
  // that the refusal comes before the record is touched.
  EXPECT_EQ(target->BindCount, 0);
  EXPECT_EQ(target->KindBits, SYMB_LOCVAR);
}

// Adding a name that already has data hands back the same record with a new kind and its other
// fields kept, so pointers taken earlier stay valid.
TEST_F(SymbolsTest, InsertingWithAllocationKeepsAnExistingRecord) {
  sQVDBG* record = MakeRecord(Connect());
  sSYMBdata* data = Add(record, "@v", SYMB_LOCVAR);
  ASSERT_NE(data, nullptr);
  // A fresh record marks these unset numbers with -1 and not 0, and it owns its value from the
  // start.
  EXPECT_EQ(data->TimestampColNo, -1);
  EXPECT_EQ(data->OwnsValue, 1);
  EXPECT_EQ(data->CharLength, -1);
  EXPECT_EQ(data->DeclNodeNo, -1);
  // The 3 is a mark: a record built anew or reset by the second Add would not carry it.
  data->ParamNumber = 3;
  EXPECT_EQ(Add(record, "@v", PARAM_IN | PARAM_MNDTORY), data);
  EXPECT_EQ(data->KindBits, PARAM_IN | PARAM_MNDTORY);
  EXPECT_EQ(data->ParamNumber, 3);
  EXPECT_TRUE(Messages({}));
}

// DELETE with KEEP and FREE releases the data but leaves the name in the table with a null data
// pointer. Code that finds a name must therefore be ready for a name without data.
TEST_F(SymbolsTest, DeletingWithKeepFreesTheDataAndKeepsTheName) {
  sQVDBG* record = MakeRecord(Connect());
  Add(record, "c1", SYMB_CURSOR);
  // Read after Add, so the block of the new record is already counted and its release shows as
  // balance - 1.
  const int32_t balance = HeapKeepDLL_GetBalance(Library().SymbolsRamHandler);
  EXPECT_EQ(QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_KEEP | SYMB_MNG_FREE, "c1", 0,
                               nullptr),
            1);
  symbol_elt* element = SymStoreDLL_Symbol_Exists("c1", record->SymbolTable);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->data, nullptr);
  EXPECT_EQ(HeapKeepDLL_GetBalance(Library().SymbolsRamHandler), balance - 1);
  // Without keep the name goes too; a second removal finds nothing.
  EXPECT_EQ(QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_FREE, "c1", 0, nullptr), 1);
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("c1", record->SymbolTable), nullptr);
  // The name is gone, so the request returns 0 with 68. The list below holds that number alone,
  // which also shows that the two deletions before it were silent.
  EXPECT_EQ(QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_UNBIND, "c1", 0, nullptr), 0);
  EXPECT_TRUE(Messages({68}));
}

// A bind puts the callee's record under a name in the caller's table, so both tables share one
// record and BindCount counts the link. Passing SYMB_CURSOR for a record of kind SYMB_CURSOR |
// CURS_IS_OPENED gives 69, then 68, and returns 0, yet the link is made. A 0 from a bind does not
// mean that nothing changed.
TEST_F(SymbolsTest, BindingWithAnotherKindIsReportedAndBindsAllTheSame) {
  sQVDBG* caller = MakeRecord(Connect());
  sQVDBG* callee = MakeRecord(caller->DbProc, caller);
  sSYMBdata* cursor = Add(callee, "c1", SYMB_CURSOR | CURS_IS_OPENED);
  EXPECT_EQ(
      QVdbg_SymbolManage(caller->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_BIND, "c1", SYMB_CURSOR, cursor), 0);
  EXPECT_TRUE(Messages({69, 68}));
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("c1", caller->SymbolTable)->data, cursor);
  EXPECT_EQ(cursor->BindCount, 1);

  // A bound record cannot be freed.
  EXPECT_EQ(QVdbg_FreeSymbolData(cursor), 0);
  EXPECT_TRUE(Messages({66}));
  EXPECT_EQ(cursor->KindBits, SYMB_CURSOR | CURS_IS_OPENED);
  // The release is refused with 66 and the request as a whole with 68, but the callee's name is
  // removed all the same. From here on only the caller's table leads to the record.
  EXPECT_EQ(QVdbg_SymbolManage(callee->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_FREE, "c1", 0, nullptr), 0);
  EXPECT_TRUE(Messages({66, 68}));
  EXPECT_EQ(cursor->BindCount, 1);  // the record stays, the callee's name is gone
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("c1", callee->SymbolTable), nullptr);

  // The caller unbinds twice: the count goes below zero with a warning.
  EXPECT_EQ(QVdbg_SymbolManage(caller->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_UNBIND, "c1", 0, nullptr), 1);
  EXPECT_EQ(cursor->BindCount, 0);
  // The pointer is put back by hand without a bind, so the count stays at 0 and the next unbind
  // takes it to -1.
  SymStoreDLL_Symbol_Exists("c1", caller->SymbolTable)->data = cursor;
  EXPECT_EQ(QVdbg_SymbolManage(caller->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_UNBIND, "c1", 0, nullptr), 1);
  EXPECT_TRUE(Messages({90}));
  EXPECT_EQ(cursor->BindCount, -1);
  // INSERT with UNBIND keeps the name and clears its data pointer, even when the count was already
  // used up.
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("c1", caller->SymbolTable)->data, nullptr);
  // No name leads to the record any more, so the test sets the count back to 0 and releases it
  // itself.
  cursor->BindCount = 0;
  EXPECT_EQ(QVdbg_FreeSymbolData(cursor), 1);
}

// A null record counts as released and gives 1 without a message. A record whose MapCount is 1 is
// refused with 67.
TEST_F(SymbolsTest, FreeingARecordReleasesItsTexts) {
  EXPECT_EQ(QVdbg_FreeSymbolData(nullptr), 1);
  sSYMBdata* data = QVdbg_AllocSymbolData();
  ASSERT_NE(data, nullptr);
  const int32_t handler = Library().SymbolsRamHandler;
  // Read after the record is allocated but before its texts. From a balance of 10 the two texts
  // raise it to 12, and a full release of three blocks leaves 9, which is balance - 1.
  const int32_t balance = HeapKeepDLL_GetBalance(handler);
  data->Datatype = static_cast<char*>(HeapKeepDLL_BytesAlloc(handler, 128, 0, nullptr));
  data->Value = static_cast<char*>(HeapKeepDLL_BytesAlloc(handler, 128, 0, nullptr));
  data->MapCount = 1;
  // The refusal must free nothing: the second call still has the record and both texts to give
  // back.
  EXPECT_EQ(QVdbg_FreeSymbolData(data), 0);
  EXPECT_TRUE(Messages({67}));
  data->MapCount = 0;
  EXPECT_EQ(QVdbg_FreeSymbolData(data), 1);
  EXPECT_EQ(HeapKeepDLL_GetBalance(handler), balance - 1);
  EXPECT_TRUE(Messages({}));
}

// A chain of three records on one connection and a fourth record whose
// parent is the middle one but which runs on another connection.
class ScopeTest : public SymbolsTest {
 protected:
  // The names are spread so that each scope has something of its own to find: a local and a cursor
  // in the top record, a #table in the middle one, and one external name in each connection's
  // table.
  void SetUp() override {
    SymbolsTest::SetUp();
    DBPROCESS* shared = Connect();
    top_ = MakeRecord(shared, nullptr, "top");
    middle_ = MakeRecord(shared, top_, "middle");
    bottom_ = MakeRecord(shared, middle_, "bottom");
    // This is the one link in the chain that crosses from one connection to another.
    elsewhere_ = MakeRecord(Connect(), middle_, "elsewhere");
    Add(top_, "@local", SYMB_LOCVAR);
    Add(top_, "c_top", SYMB_CURSOR);
    Add(middle_, "#t", SYMB_TMP_TABLE);
    // A connection's registry entry holds a symbol table of its own, apart from the tables of the
    // records that run on it.
    connectionTable_ = RegistryEntry(QVdbg_DBPgetIndex(shared)).DbpSymbolTable;
    ASSERT_NE(connectionTable_, nullptr);
    QVdbg_SymbolManage(connectionTable_, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, "shared_name", SYMB_EXTERN,
                       nullptr);
    tbl_symb* otherTable = RegistryEntry(QVdbg_DBPgetIndex(elsewhere_->DbProc)).DbpSymbolTable;
    QVdbg_SymbolManage(otherTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, "other_name", SYMB_EXTERN, nullptr);
    // Drops what the preparation printed, so the first check of a test sees only the calls of that
    // test.
    OutputRecorder::Lines().clear();
  }
  sQVDBG* top_ = nullptr;
  sQVDBG* middle_ = nullptr;
  sQVDBG* bottom_ = nullptr;
  sQVDBG* elsewhere_ = nullptr;
  tbl_symb* connectionTable_ = nullptr;
};

// SCOPE_ALL looks in the record, then in its parents, then in the connection's table. On the way
// up a caller's @local is passed over, while its cursors and #tables are found.
TEST_F(ScopeTest, ACallersLocalIsHiddenAndItsCursorVisible) {
  EXPECT_EQ(QVdbg_SymbolExists(bottom_, "@local", SCOPE_ALL), nullptr);
  EXPECT_EQ(QVdbg_Symbol_2_Data(bottom_, "@local"), nullptr);
  EXPECT_NE(QVdbg_SymbolExists(bottom_, "c_top", SCOPE_ALL), nullptr);
  EXPECT_EQ(QVdbg_GetDBGHostOfSymbol(bottom_, "c_top", SCOPE_ALL), top_);
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(bottom_, "#t", SCOPE_ALL), middle_->SymbolTable);
  EXPECT_EQ(QVdbg_GetDBGHostOfSymbol(bottom_, "#t", SCOPE_PARENT), middle_);
  // SCOPE_OBJECT stays in the record's own table, so the cursor found two levels up by SCOPE_ALL
  // is not found here.
  EXPECT_EQ(QVdbg_SymbolExists(bottom_, "c_top", SCOPE_OBJECT), nullptr);
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(bottom_, "shared_name", SCOPE_ALL), connectionTable_);
  // Found only at the connection level: no record holds it.
  EXPECT_EQ(QVdbg_GetDBGHostOfSymbol(bottom_, "shared_name", SCOPE_ALL), nullptr);
  // The top record has no parent, so SCOPE_PARENT goes straight on to the connection's table.
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(top_, "shared_name", SCOPE_PARENT), connectionTable_);
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(bottom_, "shared_name", SCOPE_DBPROCESS), connectionTable_);
  // SCOPE_DBPROCESS skips the records altogether: a name held only by one of them is not found.
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(bottom_, "c_top", SCOPE_DBPROCESS), nullptr);
  EXPECT_TRUE(Messages({}));
}

// When the walk meets a parent on another connection it gives up with 94 and null. The middle
// record does hold #t, but the record elsewhere cannot reach it.
TEST_F(ScopeTest, AParentOnAnotherConnectionEndsTheWalkWithMessage94) {
  EXPECT_EQ(QVdbg_SymbolExists(elsewhere_, "#t", SCOPE_ALL), nullptr);
  EXPECT_TRUE(Messages({94}));
  // Not even the record's own connection level is searched.
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(elsewhere_, "other_name", SCOPE_ALL), nullptr);
  EXPECT_TRUE(Messages({94}));
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(elsewhere_, "other_name", SCOPE_PARENT), nullptr);
  EXPECT_TRUE(Messages({94}));
  // This scope needs no parent, so the name that failed twice above is found, and without a 94.
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(elsewhere_, "other_name", SCOPE_DBPROCESS),
            RegistryEntry(QVdbg_DBPgetIndex(elsewhere_->DbProc)).DbpSymbolTable);
  // An own symbol is found before the walk reaches the parent.
  Add(elsewhere_, "c_own", SYMB_CURSOR);
  EXPECT_EQ(QVdbg_GetDBGHostOfSymbol(elsewhere_, "c_own", SCOPE_ALL), elsewhere_);
  EXPECT_TRUE(Messages({}));
}

// A name that is not found gives a silent null, whereas a bad argument is reported: 17 for the
// scope or the empty name, 33 for the null record.
TEST_F(ScopeTest, BadLookupsAndSilentOnes) {
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(bottom_, "@local", SCOPE_DBPROCESS), nullptr);
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(top_, "@x", SCOPE_PARENT), nullptr);
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(bottom_, "c_top", 7), nullptr);
  EXPECT_TRUE(Messages({17}));
  // A connection's table belongs to no record, so asking which record holds a symbol at this scope
  // is an error in itself and gives 17 instead of a silent null.
  EXPECT_EQ(QVdbg_GetDBGHostOfSymbol(bottom_, "c_top", SCOPE_DBPROCESS), nullptr);
  EXPECT_TRUE(Messages({17}));
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(bottom_, "", SCOPE_ALL), nullptr);
  EXPECT_TRUE(Messages({17}));
  EXPECT_EQ(QVdbg_SymbolExists(nullptr, "c_top", SCOPE_ALL), nullptr);
  EXPECT_TRUE(Messages({33}));
  // A connection that is not registered has no connection level.
  sQVDBG* stray = MakeRecord(Connect());
  // RegistryEntry gives access to the entry itself, so this assignment empties the registration
  // while the record still carries its connection.
  RegistryEntry(QVdbg_DBPgetIndex(stray->DbProc)) = sDBPentry{};
  EXPECT_EQ(QVdbg_GetTableHostOfSymbol(stray, "nothing", SCOPE_ALL), nullptr);
  EXPECT_TRUE(Messages({16}));
}

// A missing name and a name without data both give null. With TraceFlag at 2 each of them also
// gives a warning, which tells the two cases apart.
TEST_F(ScopeTest, DataLookupsWarnOnlyWhenTracing) {
  // INSERT with UNBOUND makes a name that has neither data nor kind.
  QVdbg_SymbolManage(top_->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_UNBOUND, "c_bare", 0, nullptr);
  EXPECT_EQ(QVdbg_Symbol_2_Data(top_, "c_bare"), nullptr);
  EXPECT_EQ(QVdbg_Symbol_2_Data(top_, "missing"), nullptr);
  EXPECT_TRUE(Messages({}));
  Library().TraceFlag = 2;
  EXPECT_EQ(QVdbg_Symbol_2_Data(top_, "c_bare"), nullptr);
  EXPECT_EQ(QVdbg_Symbol_2_Data(top_, "missing"), nullptr);
  const std::vector<std::string> expected = {
      "Debugger (warning): Attempt to retrieve data for existing symbol 'c_bare' which have no data.\r\n",
      "Debugger (warning): Attempt to localize a non-existent symbol: 'missing'.\r\n"};
  EXPECT_EQ(TakeLines(), expected);
  // Without output function they are recorded, and dropped by the flusher.
  static OutputCallback none = nullptr;
  // The record stores the address of a callback variable, not the callback, so that variable is
  // static and lasts beyond the test body.
  top_->OutputFnVar = &none;
  // Static, because a lambda that is passed as a plain function pointer cannot capture a local
  // variable.
  static std::vector<int> recorded;
  FaultLogDLL_SetCallbackOnErrorFct(
      [](CErrorDescription* error) { recorded.push_back(error->GetErrorNo()); });
  EXPECT_EQ(QVdbg_Symbol_2_Data(top_, "c_bare"), nullptr);
  EXPECT_EQ(QVdbg_Symbol_2_Data(top_, "missing"), nullptr);
  FaultLogDLL_SetCallbackOnErrorFct(nullptr);
  // In call order: 16 for the name without data, 92 for the missing name.
  EXPECT_EQ(recorded, (std::vector<int>{16, 92}));
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  EXPECT_TRUE(OutputRecorder::Lines().empty());
  Library().TraceFlag = 0;
}

// Every name an enumeration gives, until the end, then GET_STOP.
std::vector<std::string> Listed(bool exact, sQVDBG* record, uint32_t mask) {
  // Both exports have the same signature, so one loop serves either of them through a pointer.
  auto enumerate = exact ? &QVdbg_EnumObjectSymbolsExact : &QVdbg_EnumObjectSymbols;
  std::vector<std::string> names;
  int32_t entry = -1;
  for (char* name = enumerate(&entry, record, GET_1ST, mask); name;
       name = enumerate(&entry, record, GET_NEXT, mask))
    names.push_back(name);
  // A successful stop returns null and resets the entry to -1. A failed one returns
  // EnumStopFailure(), so null can be read as success here.
  EXPECT_EQ(enumerate(&entry, record, GET_STOP, mask), nullptr);
  EXPECT_EQ(entry, -1);
  return names;
}

// The plain export lists a symbol that shares some bit with the mask, so it gives both cursors.
// The exact one leaves out c_plain, which lacks CURS_WITH_LVAR. A mask of 0 filters nothing in
// either, and names come in the order they were added.
TEST_F(SymbolsTest, MasksSelectTheListedSymbols) {
  sQVDBG* record = MakeRecord(Connect());
  Add(record, "@v", SYMB_LOCVAR);
  Add(record, "c_plain", SYMB_CURSOR);
  Add(record, "c_vars", SYMB_CURSOR | CURS_WITH_LVAR);
  Add(record, "@p", PARAM_IN | PARAM_MNDTORY);
  // This name has no data and so no kind bits: it shows up under a mask of 0 and under none of the
  // others used here.
  QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_UNBOUND, "bare", 0, nullptr);
  using Names = std::vector<std::string>;
  EXPECT_EQ(Listed(false, record, 0), (Names{"@v", "c_plain", "c_vars", "@p", "bare"}));
  EXPECT_EQ(Listed(true, record, SYMB_CURSOR | CURS_WITH_LVAR), (Names{"c_vars"}));
  EXPECT_EQ(Listed(false, record, SYMB_CURSOR | CURS_WITH_LVAR), (Names{"c_plain", "c_vars"}));
  // The parameter was added with PARAM_IN and PARAM_MNDTORY and is still listed, so SYMB_PARAM
  // shares a bit with them.
  EXPECT_EQ(Listed(false, record, SYMB_LOCVAR | SYMB_PARAM), (Names{"@v", "@p"}));
  EXPECT_EQ(Listed(true, record, 0), (Names{"@v", "c_plain", "c_vars", "@p", "bare"}));
  EXPECT_TRUE(Messages({}));
}

// A walk occupies a numbered entry, and the caller's variable holds that number. Each export has
// entries 0 to 9, handed out from the lowest free one.
TEST_F(SymbolsTest, EnumerationEntriesAreTenPerExport) {
  sQVDBG* record = MakeRecord(Connect());
  Add(record, "@v", SYMB_LOCVAR);
  int32_t entries[11];
  for (int i = 0; i < 10; ++i) {
    ASSERT_NE(QVdbg_EnumObjectSymbols(&entries[i], record, GET_1ST, 0), nullptr);
    EXPECT_EQ(entries[i], i);
  }
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entries[10], record, GET_1ST, 0), nullptr);
  EXPECT_TRUE(Messages({51}));
  // The failed start leaves 10 in the variable, one past the last entry, which is why a stop or a
  // next with it is refused with 52.
  EXPECT_EQ(entries[10], 10);
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entries[10], record, GET_STOP, 0), EnumStopFailure());
  EXPECT_TRUE(Messages({52}));
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entries[10], record, GET_NEXT, 0), nullptr);
  EXPECT_TRUE(Messages({52}));
  // The other export has a set of its own.
  int32_t exact = -1;
  // This walk gets entry 0 although the other export has all ten of its own in use.
  EXPECT_NE(QVdbg_EnumObjectSymbolsExact(&exact, record, GET_1ST, 0), nullptr);
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(QVdbg_EnumObjectSymbolsExact(&exact, record, GET_STOP, 0), nullptr);
  // A freed entry is the next one taken.
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entries[3], record, GET_STOP, 0), nullptr);
  EXPECT_EQ(entries[3], -1);
  int32_t again = -1;
  EXPECT_NE(QVdbg_EnumObjectSymbols(&again, record, GET_1ST, 0), nullptr);
  // Entry 3 was the only free one, so the new walk has to get it.
  EXPECT_EQ(again, 3);
  // The variable of the restarted walk stands in the place of entries[3], which is -1 by now. The
  // entries belong to the export and not to a record, so all ten are given back before the test
  // ends.
  for (int32_t* taken : {&entries[0], &entries[1], &entries[2], &again, &entries[4], &entries[5], &entries[6],
                         &entries[7], &entries[8], &entries[9]})
    EXPECT_EQ(QVdbg_EnumObjectSymbols(taken, record, GET_STOP, 0), nullptr);
  EXPECT_TRUE(Messages({}));
}

// An entry remembers the record it was started for. A call with another record gives 49 and
// neither moves nor ends the walk, so @b still comes next for the first record.
TEST_F(SymbolsTest, AnEntryBelongsToItsRecordAndEndsQuietly) {
  sQVDBG* first = MakeRecord(Connect());
  // Both records run on one connection, so it is the record and not the connection that must
  // match.
  sQVDBG* second = MakeRecord(first->DbProc);
  Add(first, "@a", SYMB_LOCVAR);
  Add(first, "@b", SYMB_LOCVAR);
  int32_t entry = -1;
  ASSERT_STREQ(QVdbg_EnumObjectSymbols(&entry, first, GET_1ST, SYMB_LOCVAR), "@a");
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entry, second, GET_NEXT, SYMB_LOCVAR), nullptr);
  EXPECT_TRUE(Messages({49}));
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entry, second, GET_STOP, SYMB_LOCVAR), EnumStopFailure());
  EXPECT_TRUE(Messages({49}));
  EXPECT_STREQ(QVdbg_EnumObjectSymbols(&entry, first, GET_NEXT, SYMB_LOCVAR), "@b");
  // The end gives null without a message, and the entry stays taken until GET_STOP.
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entry, first, GET_NEXT, SYMB_LOCVAR), nullptr);
  // After the end a new symbol is not seen: the walk was stopped.
  Add(first, "@c", SYMB_LOCVAR);
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entry, first, GET_NEXT, SYMB_LOCVAR), nullptr);
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entry, first, GET_STOP, SYMB_LOCVAR), nullptr);
  EXPECT_EQ(entry, -1);
  EXPECT_TRUE(Messages({}));
  // The argument checks follow: 50 for no entry variable, 53 for a mode that is not accepted, 33
  // for no record.
  EXPECT_EQ(QVdbg_EnumObjectSymbols(nullptr, first, GET_1ST, 0), nullptr);
  EXPECT_TRUE(Messages({50}));
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entry, first, 3, 0), nullptr);
  EXPECT_TRUE(Messages({53}));
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entry, nullptr, GET_1ST, 0), nullptr);
  EXPECT_TRUE(Messages({33}));
}

// The walk must find the next symbol although the one it stands on has just been deleted, data and
// name.
TEST_F(SymbolsTest, TheSymbolAnEnumerationStandsOnMayBeRemoved) {
  sQVDBG* record = MakeRecord(Connect());
  for (const char* name : {"#a", "#b", "#c"}) Add(record, name, SYMB_TMP_TABLE);
  std::vector<std::string> seen;
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, SYMB_TMP_TABLE); name;
       name = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, SYMB_TMP_TABLE)) {
    // The name is copied first and the copy is passed to the delete, so nothing here reads the
    // table's own text once its symbol is gone.
    seen.push_back(name);
    EXPECT_EQ(QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_FREE, seen.back().c_str(), 0,
                                 nullptr),
              1);
  }
  EXPECT_EQ(QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, SYMB_TMP_TABLE), nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"#a", "#b", "#c"}));
  EXPECT_TRUE(NamesOf(record->SymbolTable).empty());
  EXPECT_TRUE(Messages({}));
}

}  // namespace
}  // namespace procstep
