// The fake trigger of a fired trigger, on the columns tdsfake serves for
// the modified table: its text, before and after code, the update-flag keys
// and their way back through the trigger record's results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "started_fixture.h"

namespace procstep::testing {
namespace {

// OnUpdate brings a record to a statement that fires a trigger, a test sets the columns the server
// answers with, and Build asks for the trigger. The text lands in buffer_, while before_ and
// after_ point at the code to run around it.
class FakeTriggerTest : public StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    // The filler shows how far a build wrote: a byte that is still '?' was not touched. The
    // refusal test reads the last byte for this.
    buffer_.assign(QVDBG_FAKE_TR_SIZE, '?');
  }
  void TearDown() override {
    QVdbg_Get_TA_ColumnsAndTypes(nullptr, 0, nullptr, nullptr, nullptr);
    StartedTest::TearDown();
  }
  // A record stepped onto its first statement, the UPDATE of dbo.stock
  // whose trigger t_u monitors updates.
  sQVDBG* OnUpdate(const char* statement = "update dbo.stock set qty = 1") {
    // Both answers are set before the record steps, because that step finds the modified table and
    // its triggers.
    AnswerTableId(server_, "select object_id('dbo.stock')", "1234", 1);
    AnswerTriggers(server_, {{"Tab/Trg", "t_u", "2"}}, 1);
    sQVDBG* record = Init(std::string("create procedure p as\n") + statement + "\n");
    int32_t signature = 0, number = 0, l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    // EXPECT and not ASSERT, since an ASSERT can be used only in a function that returns void.
    EXPECT_EQ(QVdbg_GetNextStepPoints(record, &signature, &number, &l1, &c1, &l2, &c2), 1);
    EXPECT_EQ(QVdbg_GetModifiedTAname(record), std::string("dbo.stock"));
    TakeLines();
    return record;
  }
  int32_t Build(sQVDBG* record, int32_t n, int32_t m) {
    // A non-null start value, so that a null found after a refused build was written by the call.
    // It is a marker and must not be dereferenced.
    before_ = after_ = reinterpret_cast<char*>(1);
    return QVdbg_GetFakeTRtext(record, n, m, buffer_.data(), &before_, &after_);
  }
  // Ends at the first null byte, so it gives the text and not the filler behind it; a refused
  // build has to leave a null in the first byte.
  std::string Text() const { return buffer_.c_str(); }
  // The number of the first key the text uses.
  unsigned long FirstKey() const {
    // Skips the four characters 'U(& and reads hexadecimal digits up to the bracket: 'U(&1A)'
    // gives 26. A text without a key gives 0, which is why the tests first check for a greater
    // number.
    const size_t at = Text().find("'U(&");
    return at == std::string::npos ? 0 : std::stoul(Text().substr(at + 4), nullptr, 16);
  }
  // The way back from FirstKey: 26 becomes "&1A", in upper case and without leading zeros, as the
  // text writes it.
  static std::string Key(unsigned long number) {
    char key[16];
    snprintf(key, sizeof key, "&%lX", number);
    return key;
  }

  std::string buffer_;
  char* before_ = nullptr;
  char* after_ = nullptr;
};

// Goes the whole way round: the keys written into the trigger text come back as result names, are
// turned into column flags on the trigger's record, and decide its IF UPDATE conditions.
TEST_F(FakeTriggerTest, TheStockTableGivesTheTriggerItsCopiesAndFlags) {
  sQVDBG* record = OnUpdate();
  // The last field of a row says whether the column takes NULL: "0" gives qty int NOT NULL and "1"
  // gives note varchar(20) NULL in the tables created below.
  AnswerColumns(server_, {{"qty", "int", "0", "0"}, {"note", "varchar(20)", "0", "1"}});
  ASSERT_EQ(Build(record, 4, 9), 1);
  // The first key's number is not fixed, so it is read from the text and the expected text is
  // built around it. The columns take consecutive numbers in their order.
  const unsigned long k = FirstKey();
  ASSERT_GT(k, 0u);
  const std::string k1 = Key(k), k2 = Key(k + 1);
  EXPECT_EQ(Text(),
            "CREATE TRIGGER QVdbg_TR#4\r\n"
            "ON dbo.stock FOR UPDATE\r\n"
            "AS\r\n"
            "BEGIN\r\n"
            "  SELECT '@@rowcount' = @@rowcount\r\n"
            "  INSERT INTO QVdbg_I#9 SELECT qty,note FROM inserted\r\n"
            "  INSERT INTO QVdbg_D#9 SELECT qty,note FROM deleted\r\n"
            "  IF UPDATE(qty) SELECT 'U(" +
                k1 + ")' = 1 ELSE SELECT 'U(" + k1 +
                ")' = 0\r\n"
                "  IF UPDATE(note) SELECT 'U(" +
                k2 + ")' = 1 ELSE SELECT 'U(" + k2 +
                ")' = 0\r\n"
                "END\r\n"
                "go\r\n");
  // The pointers lead into the record's own buffers, so the next build on the same record
  // overwrites what they show.
  ASSERT_EQ(before_, record->BeforeCode);
  ASSERT_EQ(after_, record->AfterCode);
  EXPECT_STREQ(before_,
               "CREATE TABLE QVdbg_I#9\r\n(qty int NOT NULL,\r\nnote varchar(20) NULL\r\n)\r\ngo\r\n"
               "CREATE TABLE QVdbg_D#9\r\n(qty int NOT NULL,\r\nnote varchar(20) NULL\r\n)\r\ngo\r\n");
  EXPECT_STREQ(after_, "DROP TABLE QVdbg_I#9\r\ngo\r\nDROP TABLE QVdbg_D#9\r\ngo\r\n");
  // The number kept is the second one, which names the two tables, and not the 4 in the trigger's
  // name.
  EXPECT_EQ(record->FakeTriggerNo, 9);
  EXPECT_TRUE(TakeLines().empty());

  // The fired trigger's results map the keys back to the columns.
  sQVDBG* trigger = Init("create trigger t_u on stock for update as\nif update(qty) and update(note) print 'q'\n", 2, 'T',
                         record, "db.dbo.t_u");
  ASSERT_NE(trigger, nullptr);
  // The result's name is the key as the fake trigger selects it. The trigger's record can resolve
  // it because it was made with the updating record as its parent.
  EXPECT_EQ(QVdbg_SetResultValue(trigger, ("U(" + k1 + ")").c_str(), "1"), 1);
  EXPECT_EQ(QVdbg_SetResultValue(trigger, ("U(" + k2 + ")").c_str(), "0"), 1);
  // The flags are filed under the column's name, no longer under the key. An updated column has
  // data; one that was not updated has an entry whose data is null.
  const symbol_elt* qty = SymStoreDLL_Symbol_Exists("qty", trigger->UpdatedColumns);
  const symbol_elt* note = SymStoreDLL_Symbol_Exists("note", trigger->UpdatedColumns);
  ASSERT_NE(qty, nullptr);
  ASSERT_NE(note, nullptr);
  EXPECT_NE(qty->data, nullptr);
  EXPECT_EQ(note->data, nullptr);

  // The started trigger answers its IF UPDATE from the flags.
  ASSERT_EQ(Start(trigger), 1);
  int32_t signature = 0, instruction = 0, l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  ASSERT_EQ(QVdbg_GetNextStepPoints(trigger, &signature, &instruction, &l1, &c1, &l2, &c2), 1);
  char* before = nullptr;
  char* after = nullptr;
  // The batch comes as the return value; of the out-addresses just the two for the before and
  // after code are given.
  const char* batch = QVdbg_GetNextStepText(trigger, nullptr, &before, &after, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(batch, nullptr);
  // Each IF UPDATE is replaced by a comparison with a fixed outcome: qty was updated and becomes
  // 0=0, which holds, and note becomes 1=0, which does not.
  EXPECT_NE(std::string(batch).find("(0=0)"), std::string::npos) << batch;
  EXPECT_NE(std::string(batch).find("(1=0)"), std::string::npos) << batch;
}

// A timestamp column is copied as varbinary(8), both in the SELECT and in the created table. One
// that is itself named timestamp is also qualified with inserted or deleted.
TEST_F(FakeTriggerTest, TimestampsAndOperationsTakeTheirForms) {
  sQVDBG* record = OnUpdate();
  snprintf(record->TriggerOps, sizeof record->TriggerOps, "ID");
  AnswerColumns(
      server_,
      {{"id", "int", "1", "0"}, {"ts", "timestamp", "0", "1"}, {"timestamp", "timestamp", "0", "0"}});
  ASSERT_EQ(Build(record, 1, 2), 1);
  const std::string text = Text();
  EXPECT_NE(text.find("ON dbo.stock FOR INSERT, DELETE\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  INSERT INTO QVdbg_I#2 SELECT id,convert(varbinary(8),ts),"
                      "convert(varbinary(8),inserted.timestamp) FROM inserted\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  INSERT INTO QVdbg_D#2 SELECT id,convert(varbinary(8),ts),"
                      "convert(varbinary(8),deleted.timestamp) FROM deleted\r\n"),
            std::string::npos)
      << text;
  const std::string created =
      "CREATE TABLE QVdbg_I#2\r\n(id int NOT NULL,\r\nts varbinary(8) NULL,\r\ntimestamp varbinary(8) NOT "
      "NULL\r\n)";
  // Compares the beginning alone, because the code goes on with the table for the deleted rows.
  EXPECT_EQ(std::string(before_).substr(0, created.size()), created);
}

TEST_F(FakeTriggerTest, TheTraceShowsTheTextAndItsCode) {
  sQVDBG* record = OnUpdate();
  AnswerColumns(server_, {{"qty", "int", "0", "0"}});
  Library().TraceFlag = 2;
  const int32_t built = Build(record, 1, 1);
  // Put back before the result is asserted, so that a failed build cannot leave the trace on for
  // later tests.
  Library().TraceFlag = 0;
  ASSERT_EQ(built, 1);
  std::vector<OutputRecorder::Line> lines = OutputRecorder::Lines();
  OutputRecorder::Lines().clear();
  // The next line counts nine back from the end, which needs at least nine lines. Those nine are
  // three groups of a heading, a text and a line break; other trace output may come before them.
  ASSERT_GE(lines.size(), 9u);
  lines.erase(lines.begin(), lines.end() - 9);
  EXPECT_EQ(
      lines,
      (std::vector<OutputRecorder::Line>{
          {"GetFakeTRtext(): Fake TR's text "
           "============================================================\r\n",
           0},
          {Text(), 0},
          {"\r\n", 0},
          {"GetFakeTRtext(): Before ====================================================================\r\n",
           0},
          {before_, 0},
          {"\r\n", 0},
          {"GetFakeTRtext(): After =====================================================================\r\n",
           0},
          {after_, 0},
          {"\r\n", 0}}));
}

// The two builds share the record's UpdatedColumns, so equal keys would let a result be taken for
// the wrong column. The first build's key has to remain valid after the second.
TEST_F(FakeTriggerTest, TwoFakeTriggersOfOneRecordGetDistinctKeys) {
  sQVDBG* record = OnUpdate();
  AnswerColumns(server_, {{"qty", "int", "0", "0"}});
  ASSERT_EQ(Build(record, 1, 1), 1);
  const unsigned long first = FirstKey();
  ASSERT_EQ(Build(record, 2, 2), 1);
  const unsigned long second = FirstKey();
  EXPECT_GT(second, first);
  // Each build starts the before and after code afresh.
  EXPECT_STREQ(after_, "DROP TABLE QVdbg_I#2\r\ngo\r\nDROP TABLE QVdbg_D#2\r\ngo\r\n");
  // Both keys name the column.
  for (unsigned long key : {first, second}) {
    // On the updating record the entry is found by its key and its data is the column's name, the
    // reverse of what the fired trigger's record holds.
    const symbol_elt* entry = SymStoreDLL_Symbol_Exists(Key(key).c_str(), record->UpdatedColumns);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(static_cast<const char*>(entry->data), "qty");
  }
}

// Rows of `count` columns of 30-character names and type timestamp, the
// longest form each column takes.
std::vector<tdsfake::Row> WideColumns(int count) {
  std::vector<tdsfake::Row> rows;
  for (int i = 0; i < count; ++i) {
    char name[32];
    // A letter and 29 digits make 30 characters, and the zero padding keeps the names distinct.
    // With the closing null they need 31 of the 32 bytes.
    snprintf(name, sizeof name, "c%029d", i);
    rows.push_back({name, "timestamp", "0", "1"});
  }
  return rows;
}

TEST_F(FakeTriggerTest, TheDocumentedBufferHoldsAWideTable) {
  sQVDBG* record = OnUpdate();
  AnswerColumns(server_, WideColumns(255));
  ASSERT_EQ(Build(record, 1, 1), 1);
  // Strictly less, because the closing null must fit in the buffer as well.
  EXPECT_LT(Text().size(), static_cast<size_t>(QVDBG_FAKE_TR_SIZE));
  EXPECT_TRUE(TakeLines().empty());
}

// A text that is too long is not cut but given up whole: the text and the before code are empty,
// both pointers are null, and one message is recorded.
TEST_F(FakeTriggerTest, ATextThatWouldNotFitIsRefused) {
  sQVDBG* record = OnUpdate();
  AnswerColumns(server_, WideColumns(700));
  EXPECT_EQ(RecordedWithoutOutput(record, [&] { EXPECT_EQ(Build(record, 2, 2), 0); }),
            std::vector<int>{kMsgOverflow});
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(before_, nullptr);
  EXPECT_EQ(after_, nullptr);
  EXPECT_STREQ(record->BeforeCode, "");
  // Nothing was written past the buffer.
  EXPECT_EQ(buffer_.size(), static_cast<size_t>(QVDBG_FAKE_TR_SIZE));
  // The filler from SetUp is still in the last byte, so the build stopped before the buffer's end.
  EXPECT_EQ(buffer_.back(), '?');
}

TEST_F(FakeTriggerTest, BadArgumentsAndCataloguesAreRefused) {
  sQVDBG* record = OnUpdate();
  char* pointer = nullptr;
  // Each call has one null argument. A missing record gives message 33, and each of the three
  // missing addresses gives 17.
  EXPECT_EQ(QVdbg_GetFakeTRtext(nullptr, 1, 1, buffer_.data(), &pointer, &pointer), 0);
  EXPECT_EQ(QVdbg_GetFakeTRtext(record, 1, 1, nullptr, &pointer, &pointer), 0);
  EXPECT_EQ(QVdbg_GetFakeTRtext(record, 1, 1, buffer_.data(), nullptr, &pointer), 0);
  EXPECT_EQ(QVdbg_GetFakeTRtext(record, 1, 1, buffer_.data(), &pointer, nullptr), 0);
  EXPECT_TRUE(Messages({33, 17, 17, 17}));
  // A column name that is no identifier.
  AnswerColumns(server_, {{"qty", "int", "0", "0"}, {"a;drop", "int", "0", "0"}}, 1);
  // The first column is good, but one bad name refuses the whole text; the name would otherwise go
  // into the SQL as it stands.
  EXPECT_EQ(Build(record, 1, 1), 0);
  EXPECT_TRUE(Messages({32}));
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(before_, nullptr);
  // No columns.
  AnswerColumns(server_, {}, 1);
  EXPECT_EQ(Build(record, 1, 1), 0);
  EXPECT_TRUE(Messages({16}));
  // A database the connection may not enter.
  snprintf(record->FireableTRBase, sizeof record->FireableTRBase, "nosuchdb");
  // The connection fails to enter the database named just above, and the remark names both that
  // database and the table.
  EXPECT_EQ(Build(record, 1, 1), 0);
  EXPECT_EQ(TakeLines(),
            std::vector<std::string>{"Debugger (error): Current connection has not sufficient rights "
                                     "to go into database 'nosuchdb' containing table 'dbo.stock'.\r\n"});
  // The same refusal again, now without an output function, where the remark is recorded as number
  // 82.
  EXPECT_EQ(RecordedWithoutOutput(record, [&] { EXPECT_EQ(Build(record, 1, 1), 0); }), std::vector<int>{82});
  // Not a statement that fires a trigger.
  record->Signature = 30038;
  // The database is still the one refused above, so message 63 here also shows that the statement
  // is checked before the database is entered.
  EXPECT_EQ(Build(record, 1, 1), 0);
  EXPECT_TRUE(Messages({63}));
}

}  // namespace
}  // namespace procstep::testing
