// The result columns the host hands back ("Test", "Return", a fake
// trigger's "U(key)" flags) and the search of a text for statements of
// given kinds.
#include <gtest/gtest.h>
#include <parsecore/labels.h>

#include <cstring>
#include <string>
#include <vector>

#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

// Gives each test a procedure and a trigger started from it. The two are needed together because
// the child's "U(key)" flags are resolved through the keys stored in the parent's UpdatedColumns.
class ResultsTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    parent_ = Init("create procedure p as\nupdate stock set qty = 1\n");
    ASSERT_NE(parent_, nullptr);
    child_ = Init("create trigger t on stock for update as\nprint 'x'\n", 2, 'T', parent_, "db.dbo.t");
    ASSERT_NE(child_, nullptr);
    // The key the parent's fake trigger gave the column qty.
    symbol_elt* key = SymStoreDLL_Symbol_Inserts("&1", parent_->UpdatedColumns);
    ASSERT_NE(key, nullptr);
    // The entry's data holds the real column name, so key "&1" stands for "qty". 31 bytes are 30
    // characters and the closing null.
    key->data = AllocFromHandler(Library().SymbolsRamHandler, 31);
    strcpy(static_cast<char*>(key->data), "qty");
    // "&2" is a known key without a column name, for the case where the lookup succeeds but leads
    // nowhere.
    ASSERT_NE(SymStoreDLL_Symbol_Inserts("&2", parent_->UpdatedColumns), nullptr);
    TakeLines();
  }
  // The column's flag in the record: "absent", "0" or "1".
  static std::string Flag(sQVDBG* record, const char* column) {
    const symbol_elt* entry = SymStoreDLL_Symbol_Exists(column, record->UpdatedColumns);
    // The data pointer is tested for null only: an entry without data means 0, one with any data
    // means 1.
    return !entry ? "absent" : entry->data ? "1" : "0";
  }
  sQVDBG* parent_ = nullptr;
  sQVDBG* child_ = nullptr;
};

struct ResultCase {
  const char* column;
  const char* value;
  int32_t result;
  int message;  // 0: none
  // TestResult, TestReceived, ReturnStatus, ReturnReceived afterwards, each
  // starting at 7.
  std::vector<int32_t> fields;
};

TEST_F(ResultsTest, TestAndReturnValuesAreReadOrRefused) {
  // Column names match in any case. "Test" takes exactly "0" or "1"; a null value is accepted but
  // leaves TestReceived at 0, and "2" or " 1" gives message 17. "Return" reads a leading number,
  // so " -6" gives -6, "+42x" gives 42 and "abc" gives 0. A null pointer for "Return" fails
  // without a message, and an unknown column touches no field.
  const std::vector<ResultCase> cases = {
      {"Test", "1", 1, 0, {1, 1, 7, 7}},      {"test", "0", 1, 0, {0, 1, 7, 7}},
      {"TEST", nullptr, 1, 0, {7, 0, 7, 7}},  {"Test", "null", 1, 0, {7, 0, 7, 7}},
      {"Test", "2", 0, 17, {7, 0, 7, 7}},     {"Test", " 1", 0, 17, {7, 0, 7, 7}},
      {"Return", " -6", 1, 0, {7, 7, -6, 1}}, {"return", "+42x", 1, 0, {7, 7, 42, 1}},
      {"RETURN", "abc", 1, 0, {7, 7, 0, 1}},  {"Return", nullptr, 0, 0, {7, 7, 7, 0}},
      {"Status", "1", 0, 17, {7, 7, 7, 7}},   {nullptr, "1", 0, 17, {7, 7, 7, 7}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(std::string(c.column ? c.column : "(null)") + " " + (c.value ? c.value : "(null)"));
    // 7 is a value that no case produces, so a field still at 7 was not written.
    parent_->TestResult = parent_->TestReceived = parent_->ReturnStatus = parent_->ReturnReceived = 7;
    EXPECT_EQ(QVdbg_SetResultValue(parent_, c.column, c.value), c.result);
    EXPECT_EQ((std::vector<int32_t>{parent_->TestResult, parent_->TestReceived, parent_->ReturnStatus,
                                    parent_->ReturnReceived}),
              c.fields);
    EXPECT_TRUE(c.message ? Messages({c.message}) : Messages({}));
  }
  EXPECT_EQ(QVdbg_SetResultValue(nullptr, "Test", "1"), 0);
  EXPECT_TRUE(Messages({33}));
}

TEST_F(ResultsTest, ANullReturnStatusIsWarnedAboutAndNotTaken) {
  parent_->ReturnStatus = 5;
  parent_->ReturnReceived = 1;
  // The text "NULL" is not the same as a null pointer: it returns 1 with a warning, while the
  // pointer returned 0 silently. The old status 5 stays, and ReturnReceived drops from 1 to 0 to
  // say that it is not a new one.
  EXPECT_EQ(QVdbg_SetResultValue(parent_, "Return", "NULL"), 1);
  EXPECT_EQ(parent_->ReturnStatus, 5);
  EXPECT_EQ(parent_->ReturnReceived, 0);
  EXPECT_EQ(
      OutputRecorder::Lines(),
      (std::vector<OutputRecorder::Line>{
          {"Debugger (warning): Procedure 'proc' attempted to return a status of NULL, which is not "
           "allowed.\r\n",
           2},
          {"                    As SQL Server behaves, return status value will be returned instead (0 if "
           "procedure executed without error, otherwise -6).\r\n",
           0}}));
  TakeLines();
  // With no output function, the two lines are replaced by a single recorded message, 96.
  EXPECT_EQ(
      RecordedWithoutOutput(parent_, [&] { EXPECT_EQ(QVdbg_SetResultValue(parent_, "Return", "null"), 1); }),
      std::vector<int>{96});
}

TEST_F(ResultsTest, UpdateFlagsGoToTheColumnTheParentsKeyNames) {
  struct FlagCase {
    const char* column;
    const char* value;
    int32_t result;
    int message;       // 0: none
    std::string flag;  // of qty afterwards
  };
  // The rows share one child and depend on their order, as each flag is what earlier rows left. It
  // is absent until the first "1", then follows "0" and "1", and refused calls leave it alone.
  // Message 17 stands for a bad value or a missing bracket, 16 for a key that is unknown or has no
  // column name.
  const std::vector<FlagCase> cases = {
      {"U(&1)", "NULL", 1, 0, "absent"}, {"U(&1)", nullptr, 1, 0, "absent"}, {"U(&1)", "2", 0, 17, "absent"},
      {"U(&1)", "1", 1, 0, "1"},         {"u(&1)", "0", 1, 0, "0"},          {"U(&1)", "1", 1, 0, "1"},
      {"U(&1)", "yes", 0, 17, "1"},      {"U(&1", "0", 0, 17, "1"},          {"U(&9)", "0", 0, 16, "1"},
      {"U(&2)", "0", 0, 16, "1"},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + (c.value ? c.value : "(null)"));
    EXPECT_EQ(QVdbg_SetResultValue(child_, c.column, c.value), c.result);
    EXPECT_EQ(Flag(child_, "qty"), c.flag);
    EXPECT_TRUE(c.message ? Messages({c.message}) : Messages({}));
  }
  // The key itself is a text of at most 30 characters.
  symbol_elt* key = SymStoreDLL_Symbol_Inserts(("&" + std::string(29, 'k')).c_str(), parent_->UpdatedColumns);
  ASSERT_NE(key, nullptr);
  key->data = AllocFromHandler(Library().SymbolsRamHandler, 31);
  strcpy(static_cast<char*>(key->data), "note");
  // The key sent has 34 characters and is cut to 30, the "&" and 29 letters. That is just the key
  // stored above, so the flag lands on "note".
  EXPECT_EQ(QVdbg_SetResultValue(child_, ("U(&" + std::string(33, 'k') + ")").c_str(), "1"), 1);
  EXPECT_EQ(Flag(child_, "note"), "1");
  // A record without parent takes no flag, unless it is null.
  EXPECT_EQ(QVdbg_SetResultValue(parent_, "U(&1)", "NULL"), 1);
  EXPECT_EQ(QVdbg_SetResultValue(parent_, "U(&1)", "1"), 0);
  EXPECT_TRUE(Messages({88}));
  // The refused call must not leave a new entry behind either.
  EXPECT_EQ(Flag(parent_, "qty"), "absent");
}

class SignaturesTest : public TreeTest {};

// The search gets no length for this list, so the closing TSQL_LABEL_END is required.
constexpr uint32_t kUpdates[] = {label::kUpdateStatement, TSQL_LABEL_END};
constexpr uint32_t kDeletesOrUpdates[] = {label::kDeleteStatement, label::kUpdateStatement, TSQL_LABEL_END};

TEST_F(SignaturesTest, TheTextIsSearchedAndItsTreeDropped) {
  sQVDBG* record = Init("create procedure p as\nprint 'a'\nprint 'b'\n");
  ASSERT_NE(record, nullptr);
  // Loads the object first, so that the null CurrentRecord checked further down shows that the
  // search dropped it.
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  int32_t found = 7;
  // Two separate answers: the result says that the search ran, found says whether a wanted
  // statement was there. "delete t" against kUpdates therefore gives 1 with found at 0.
  EXPECT_EQ(QVdbg_SearchForSignatures(record, "select 1\nupdate t set a = 1", &found, 1, kUpdates, nullptr),
            1);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  EXPECT_EQ(QVdbg_SearchForSignatures(record, "delete t", &found, 1, kUpdates, nullptr), 1);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(QVdbg_SearchForSignatures(record, "delete t", &found, 1, kDeletesOrUpdates, nullptr), 1);
  EXPECT_EQ(found, 1);
  // Nothing to search.
  found = 7;
  EXPECT_EQ(QVdbg_SearchForSignatures(record, "", &found, 1, kUpdates, nullptr), 1);
  EXPECT_EQ(found, 0);
  found = 7;
  EXPECT_EQ(QVdbg_SearchForSignatures(record, nullptr, &found, 1, kUpdates, nullptr), 1);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(TakeLines().empty());
  // The object is parsed again at its next step.
  int32_t signature = 0, number = 0, l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  ASSERT_EQ(QVdbg_GetNextStepPoints(record, &signature, &number, &l1, &c1, &l2, &c2), 1);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(l1, 2);
}

TEST_F(SignaturesTest, BadArgumentsAndTextsFail) {
  sQVDBG* record = Init("create procedure p as\nprint 'a'\n");
  ASSERT_NE(record, nullptr);
  int32_t found = 7;
  EXPECT_EQ(QVdbg_SearchForSignatures(nullptr, "delete t", &found, 1, kUpdates, nullptr), 0);
  EXPECT_EQ(QVdbg_SearchForSignatures(record, "delete t", nullptr, 1, kUpdates, nullptr), 0);
  EXPECT_TRUE(Messages({33, 17}));
  // Bad arguments are refused before found is written, so it keeps its 7. The unparsable text
  // below gets further and has already set it to 0 when it fails.
  EXPECT_EQ(found, 7);
  EXPECT_EQ(QVdbg_SearchForSignatures(record, "update t set", &found, 1, kUpdates, nullptr), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  int32_t state = 0;
  ASSERT_EQ(QVdbg_GetParsingSentence(record, &state, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_NE(state, 1);
  TakeLines();
}

}  // namespace
}  // namespace procstep::testing
