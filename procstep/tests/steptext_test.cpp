// The step batch: the three forms of the examples byte for byte with their
// flags, WHILE, RETURN after an error, ad-hoc texts, DECLARE CURSOR by
// dialect, the row count, the association table and the fixed sizes.
#include <gtest/gtest.h>
#include <parsecore/labels.h>

#include <string>
#include <vector>

#include "dbg_steptext.h"
#include "started_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

// What one call handed out.
struct Batch {
  // Text() stores the call's return value here and lets the call fill the other fields. The tests
  // assert that it is not null before they build a std::string from it, as a null pointer there
  // would be undefined behaviour.
  const char* batch = nullptr;
  char* before = nullptr;
  char* after = nullptr;
  char* instruction = nullptr;
  uint32_t flags = 0;
  char* header = nullptr;
  // Starts as a non-null marker, so a later check for null shows that the call wrote the slot and
  // did not just leave it alone. unused12 does the same, and truncation starts at -1 because the
  // call reports 0 or 1.
  char* unused8 = reinterpret_cast<char*>(1);
  char* query = nullptr;
  char* footer1 = nullptr;
  char* footer2 = nullptr;
  char* unused12 = reinterpret_cast<char*>(1);
  int32_t truncation = -1;
};

// A test starts a record, stands it at a statement, sets symbol values, drops the output so far
// with TakeLines() and then calls Text(). That order matters: the step point has to be asked for
// before a text can be made, and the values set are written into the batch.
class StepTextTest : public StartedTest {
 protected:
  // A null text asks for the batch of the record's own step, any other text for an ad-hoc batch.
  // The result starts from fresh defaults on each call, so nothing carries over from an earlier
  // one.
  static Batch Text(sQVDBG* record, char* text = nullptr) {
    Batch b;
    b.batch = QVdbg_GetNextStepText(record, text, &b.before, &b.after, &b.instruction, &b.flags, &b.header,
                                    &b.unused8, &b.query, &b.footer1, &b.footer2, &b.unused12, &b.truncation);
    return b;
  }
  // Makes the instruction at the line the record's step point.
  static void StandAt(sQVDBG* record, int32_t line, int32_t column) {
    // Only a, the line of the step, is looked at here; the other outputs are there because the
    // call fills them. A failed ASSERT leaves this helper but not the calling test.
    int32_t signature, number, a, b, c, d;
    ASSERT_EQ(QVdbg_GetNextStepPoints(record, &signature, &number, &a, &b, &c, &d), 1);
    if (a != line) {
      // The step is moved only when it is not at the line already, and the points are then asked
      // for again so that a holds the new position.
      ASSERT_EQ(QVdbg_SetNextStepPoint(record, line, column), 1);
      ASSERT_EQ(QVdbg_GetNextStepPoints(record, &signature, &number, &a, &b, &c, &d), 1);
    }
    ASSERT_EQ(a, line);
  }
  static void Set(sQVDBG* record, const char* name, const char* value) {
    // The call takes a writable char*, which a literal or a const pointer cannot give, so it gets
    // a local copy that lives until the helper returns.
    std::string copy = value;
    ASSERT_EQ(QVdbg_SetSymbolValue(record, name, copy.data()), 1);
  }
};

// Lines 2 to 11 lead up to the statements of the examples at line 12.
std::string Example(const std::string& statement) {
  std::string text = "create procedure p as\ndeclare @n int\n";
  for (int line = 3; line < 12; ++line) text += "print 'line'\n";
  return text + "    " + statement + "\n";
}

// Has no SELECT of its own because it is used in two places: after "SELECT " as footer 1, and
// after a comma as a further column of a rewritten IF or RETURN. kNBack is a whole statement.
constexpr const char* kErrorBack = "'@@error' = convert( varchar(255), @@error ), -1\r\n";
constexpr const char* kNBack = "SELECT '@n' = convert( varchar(255), @n ), -1\r\n";

TEST_F(StepTextTest, TheThreeExamplesByteForByte) {
  struct Case {
    const char* statement;
    std::string batch;
    uint32_t flags;
    std::string header, query, footer1, footer2;
  };
  const std::string header = "DECLARE @n int\r\nSELECT @n = 12\r\n";
  const std::string footer1 = std::string("SELECT ") + kErrorBack;
  // An IF or RETURN batch carries the @@error column inside its own SELECT, so it has no footer 1
  // section, yet footer1 is still handed out. The plain RETURN works its status out on the server:
  // with @#error at 0, SIGN gives 0 and the status is 0; any other error number gives -6. RETURN
  // does not use @n, so @n is neither declared nor read back, and 0x80000000 is missing along with
  // footer 2.
  const Case cases[] = {
      {"SELECT @n = @n + 1",
       "/* Debugger's header */\r\n" + header + "/* Rewritten query */\r\n    SELECT @n = @n + 1\r\n" +
           "/* Debugger's footer#1 */\r\n" + footer1 + "/* Debugger's footer#2 */\r\n" + kNBack,
       0x1 | 0x2 | 0x40000000 | 0x80000000, header, "    SELECT @n = @n + 1", footer1, kNBack},
      {"IF @n > 0 PRINT 'yes'",
       "/* Debugger's header */\r\n" + header +
           "/* Rewritten query */\r\nIF ( @n > 0 )\r\nSELECT 'Test' = '1'\r\n" + "     , " + kErrorBack +
           "ELSE\r\nSELECT 'Test' = '0'\r\n     , " + kErrorBack + "/* Debugger's footer#2 */\r\n" + kNBack,
       0x1 | 0x4 | 0x40000000 | 0x80000000, header, "", footer1, kNBack},
      {"RETURN",
       "/* Debugger's header */\r\nDECLARE @#error int\r\nSELECT @#error = 0\r\n/* Rewritten query */\r\n"
       "SELECT 'Return' = -6 * ABS(SIGN(@#error))\r\n     , " +
           std::string(kErrorBack),
       0x1 | 0x10 | 0x40000000, "DECLARE @#error int\r\nSELECT @#error = 0\r\n", "", footer1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    sQVDBG* record = Started(Example(c.statement));
    ASSERT_TRUE(record);
    StandAt(record, 12, 5);
    Set(record, "@n", "12");
    Set(record, "@@error", "0");
    // Drops the lines written by the set-up, so that the check at the end of the loop sees only
    // what Text() itself wrote.
    TakeLines();
    Batch b = Text(record);
    ASSERT_NE(b.batch, nullptr);
    EXPECT_EQ(b.batch, c.batch);
    EXPECT_EQ(b.flags, c.flags);
    EXPECT_EQ(b.header, c.header);
    EXPECT_EQ(b.footer1, c.footer1);
    EXPECT_EQ(b.footer2, c.footer2);
    // The IF and RETURN cases leave query empty to skip this comparison; their rewritten text is
    // already covered by the comparison of the whole batch.
    if (!c.query.empty()) {
      EXPECT_EQ(b.query, c.query);
    }
    EXPECT_EQ(b.instruction, std::string("    ") + c.statement);
    EXPECT_EQ(b.unused8, nullptr);
    EXPECT_EQ(b.unused12, nullptr);
    EXPECT_EQ(b.truncation, 0);
    EXPECT_TRUE(TakeLines().empty());
  }
}

TEST_F(StepTextTest, AWhileTestsLikeAnIfUnderItsOwnFlag) {
  sQVDBG* record = Started(Example("WHILE @n < 20 SELECT @n = @n + 1"));
  ASSERT_TRUE(record);
  StandAt(record, 12, 5);
  Set(record, "@n", "12");
  Batch b = Text(record);
  ASSERT_NE(b.batch, nullptr);
  // Differs from the flags of the IF example only in having 0x8 where that has 0x4.
  EXPECT_EQ(b.flags, 0x1u | 0x8u | 0x40000000u | 0x80000000u);
  // The loop becomes a single test of its condition that selects '1' or '0', so the batch itself
  // does not repeat anything.
  EXPECT_NE(
      std::string(b.batch).find("/* Rewritten query */\r\nIF ( @n < 20 )\r\nSELECT 'Test' = '1'\r\n     , "),
      std::string::npos);
}

TEST_F(StepTextTest, AReturnAfterAnErrorReturnsMinusSix) {
  sQVDBG* record = Started(Example("RETURN"));
  ASSERT_TRUE(record);
  StandAt(record, 12, 5);
  Set(record, "@@error", "2601");
  // Setting @@error to a non-zero value has also marked the record. With the mark set, the batch
  // selects a plain -6 and not the ABS(SIGN()) formula, while 2601 is still loaded into @#error.
  ASSERT_EQ(record->ErrorRaised, 1);
  Batch b = Text(record);
  ASSERT_NE(b.batch, nullptr);
  EXPECT_EQ(
      std::string(b.batch),
      "/* Debugger's header */\r\nDECLARE @#error int\r\nSELECT @#error = 2601\r\n/* Rewritten query */\r\n"
      "SELECT 'Return' = -6\r\n     , " +
          std::string(kErrorBack));
  EXPECT_EQ(b.flags, 0x1u | 0x10u | 0x40000000u);
}

TEST_F(StepTextTest, AReturnWithAStatusSelectsIt) {
  sQVDBG* record = Started(Example("RETURN @n + 1"));
  ASSERT_TRUE(record);
  StandAt(record, 12, 5);
  Set(record, "@n", "12");
  Batch b = Text(record);
  ASSERT_NE(b.batch, nullptr);
  // The expected batch is built around the query that was handed out, which shows that query holds
  // only the status expression and not the SELECT in front of it.
  EXPECT_EQ(std::string(b.batch),
            "/* Debugger's header */\r\nDECLARE @n int\r\nSELECT @n = 12\r\n"
            "/* Rewritten query */\r\nSELECT 'Return' = " +
                std::string(b.query) + "\r\n     , " + kErrorBack + "/* Debugger's footer#2 */\r\n" + kNBack);
  // Needed because the comparison above takes query from the same call and would also accept a
  // wrong expression, as long as the batch had the same one.
  EXPECT_NE(std::string(b.query).find("@n + 1"), std::string::npos);
  EXPECT_EQ(b.flags, 0x1u | 0x20u | 0x40000000u | 0x80000000u);
}

TEST_F(StepTextTest, TheRowCountAndARollbackMarkTheBatch) {
  sQVDBG* record = Started(Example("ROLLBACK TRANSACTION"));
  ASSERT_TRUE(record);
  StandAt(record, 12, 5);
  ASSERT_EQ(QVdbg_SetRowCount(record, 5), 1);
  TakeLines();
  Batch b = Text(record);
  ASSERT_NE(b.batch, nullptr);
  // SET ROWCOUNT stays in force on a connection until it is changed, so the batch sets 5 first and
  // goes back to 0 at its end. The statement uses no variable, so there is no header section and
  // no 0x1 flag.
  EXPECT_EQ(std::string(b.batch), "SET ROWCOUNT 5\r\n/* Rewritten query */\r\n" + std::string(b.query) +
                                      "\r\n/* Debugger's footer#1 */\r\nSELECT " + kErrorBack +
                                      "SET ROWCOUNT 0\r\n");
  EXPECT_EQ(b.flags, 0x2u | 0x40u | 0x80u | 0x40000000u);
}

TEST_F(StepTextTest, AdHocTextsLoadOnlyVariablesAndGetNoFooters) {
  sQVDBG* record = Started(Example("SELECT @n = @n + 1"));
  ASSERT_TRUE(record);
  StandAt(record, 12, 5);
  Set(record, "@n", "12");
  struct Case {
    const char* text;
    std::string batch;
    uint32_t flags;
  };
  // In the first case @@error stays in the text as written and gets no load in the header, unlike
  // @n. The empty text is no failure: it gives an empty batch, not a null one, with no flags.
  const Case cases[] = {
      {"SELECT @n, @@error",
       "/* Debugger's header */\r\nDECLARE @n int\r\nSELECT @n = 12\r\n/* Rewritten query */\r\nSELECT @n, "
       "@@error\r\n",
       0x1 | 0x2},
      // A call without EXECUTE gets it in front.
      {"other 1, @n",
       "/* Debugger's header */\r\nDECLARE @n int\r\nSELECT @n = 12\r\n/* Rewritten query */\r\nEXEC other "
       "1, "
       "@n\r\n",
       0x1 | 0x2},
      {"PRINT 'x'", "/* Rewritten query */\r\nPRINT 'x'\r\n", 0x2},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    Batch b = Text(record, text.data());
    ASSERT_NE(b.batch, nullptr);
    EXPECT_EQ(b.batch, c.batch);
    EXPECT_EQ(b.flags, c.flags);
    EXPECT_STREQ(b.footer1, "");
    EXPECT_STREQ(b.footer2, "");
    // The text's tree is dropped: the next step parses the object again.
    EXPECT_EQ(Library().CurrentRecord, nullptr);
    EXPECT_TRUE(TakeLines().empty());
  }
  // The step itself is still there.
  Batch b = Text(record);
  ASSERT_NE(b.batch, nullptr);
  // The ad-hoc calls have not moved the step, so its instruction comes back without another
  // StandAt().
  EXPECT_EQ(b.instruction, std::string("    SELECT @n = @n + 1"));
}

TEST_F(StepTextTest, ADeclareCursorByDialect) {
  const std::string declaration = "    DECLARE c CURSOR FOR SELECT id FROM t WHERE n = ";
  struct Case {
    int32_t version;
    std::string batch;
    uint32_t flags;
  };
  // Under version 2 no header declares @n, so the batch can only work with the value 12 in its
  // place. Version 3 keeps the name and therefore needs the header, and it gets both footers.
  const Case cases[] = {
      // System 10: the variables written as their values, neither header
      // nor footers.
      {2, "/* Rewritten query */\r\n" + declaration + "12\r\n", 0x2},
      {3,
       "/* Debugger's header */\r\nDECLARE @n int\r\nSELECT @n = 12\r\n/* Rewritten query */\r\n" +
           declaration + "@n\r\n/* Debugger's footer#1 */\r\nSELECT " + kErrorBack +
           "/* Debugger's footer#2 */\r\n" + kNBack,
       0x1 | 0x2 | 0x40000000 | 0x80000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    sQVDBG* record = Started(Example("DECLARE c CURSOR FOR SELECT id FROM t WHERE n = @n"), c.version);
    ASSERT_TRUE(record);
    StandAt(record, 12, 5);
    Set(record, "@n", "12");
    TakeLines();
    Batch b = Text(record);
    ASSERT_NE(b.batch, nullptr);
    EXPECT_EQ(b.batch, c.batch);
    EXPECT_EQ(b.flags, c.flags);
    EXPECT_TRUE(TakeLines().empty());
    // The cursor is the object's from this step on.
    EXPECT_NE(QVdbg_GetSymbolKind(record, "c") & SYMB_CURSOR, 0u);
  }
}

TEST_F(StepTextTest, FixedLengthValuesAreCutInTheHeader) {
  sQVDBG* record =
      Started("create procedure p as\ndeclare @s char(5), @n int\nselect @s = @s + 'x', @n = 1\n");
  ASSERT_TRUE(record);
  StandAt(record, 3, 1);
  Set(record, "@s", "'ab'");
  // The value is given a length of 2 although @s is declared char(5). This yields truncation 1 and
  // a stripping statement in which 2 is both the limit tested and the length kept.
  ASSERT_EQ(QVdbg_SetSymbolCharLength(record, "@s", 2), 1);
  Set(record, "@n", "4");
  Batch b = Text(record);
  ASSERT_NE(b.batch, nullptr);
  EXPECT_EQ(b.truncation, 1);
  EXPECT_NE(std::string(b.header).find("/* Strings stripping */\r\nIF ( datalength(@s) > 2 ) SELECT @s = "
                                       "substring(@s,1,2) ELSE SELECT 0\r\n"),
            std::string::npos);
}

TEST_F(StepTextTest, AFailedCallHandsOutNothing) {
  sQVDBG* record = Started(Example("SELECT @n = @n + 1"));
  ASSERT_TRUE(record);
  TakeLines();
  EXPECT_EQ(QVdbg_GetNextStepText(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_TRUE(Messages({kMsgNullRecord}));
  Batch b;
  // flags and query start with junk, so the checks below prove that a call refused for its
  // arguments still clears the outputs it was given.
  b.flags = 7;
  b.query = reinterpret_cast<char*>(1);
  EXPECT_EQ(QVdbg_GetNextStepText(record, nullptr, &b.before, nullptr, nullptr, &b.flags, nullptr, nullptr,
                                  &b.query, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_TRUE(Messages({kMsgBadArgument}));
  EXPECT_EQ(b.flags, 0u);
  EXPECT_EQ(b.query, nullptr);
  // No step point asked for yet.
  b = Text(record);
  EXPECT_EQ(b.batch, nullptr);
  EXPECT_TRUE(Messages({kMsgNoInstruction}));
  EXPECT_EQ(b.flags, 0u);
  for (char* out : {b.before, b.after, b.instruction, b.header, b.query, b.footer1, b.footer2})
    EXPECT_EQ(out, nullptr);
  // The pointers in a new Batch are null anyway, but truncation starts at -1, so the 0 shows that
  // this failing call wrote its outputs too.
  EXPECT_EQ(b.truncation, 0);
}

TEST_F(StepTextTest, ABatchOneByteTooLargeFailsWithOverflow) {
  sQVDBG* record = Started(Example("SELECT @n = @n + 1"));
  ASSERT_TRUE(record);
  StandAt(record, 12, 5);
  TakeLines();
  // An ad-hoc batch is the heading, the query and a line end.
  const size_t frame = strlen("/* Rewritten query */\r\n") + 2;
  // "print '" and the closing quote take 8 characters, so the statement is exactly length
  // characters long. A length below 8 would wrap around, as size_t is unsigned.
  auto text = [](size_t length) { return "print '" + std::string(length - 8, 'x') + "'"; };
  // Makes a batch of QVDBG_BATCH_TEXT_SIZE - 1 characters, which with its terminating zero is
  // exactly the size. The text named over is one character longer and has to fail.
  std::string fits = text(QVDBG_BATCH_TEXT_SIZE - 1 - frame);
  Batch b = Text(record, fits.data());
  ASSERT_NE(b.batch, nullptr);
  EXPECT_EQ(strlen(b.batch), static_cast<size_t>(QVDBG_BATCH_TEXT_SIZE - 1));
  std::string over = text(QVDBG_BATCH_TEXT_SIZE - frame);
  b = Text(record, over.data());
  EXPECT_EQ(b.batch, nullptr);
  EXPECT_EQ(b.flags, 0u);
  EXPECT_TRUE(Messages({kMsgOverflow}));
  EXPECT_EQ(Library().CurrentRecord, nullptr);
}

TEST_F(StepTextTest, OneCursorNameUnderTwoAliasesIsInconsistent) {
  sQVDBG* record = Started("create procedure p as\ndeclare c cursor for select 1\nopen c\nclose c\n");
  ASSERT_TRUE(record);
  // The record has to be the loaded one before its association table can be rebuilt; the last
  // checks of this test show the refusal for one that is not.
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  ASSERT_EQ(
      QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, "c", SYMB_CURSOR, nullptr),
      1);
  ASSERT_EQ(QVdbg_SetSymbolAlias(record, "c", "c_one"), 1);
  int32_t count = 0;
  ASSERT_EQ(QVdbg_RebuildAssocsTable(record, &count), 1);
  // The name c stands in the procedure three times, in declare, open and close, but counts once
  // because the table holds a name and not its occurrences.
  EXPECT_EQ(count, 1);
  EXPECT_EQ(AliasedNameCount(), 1);
  // The name met again where it stands for another symbol under another
  // alias.
  std::vector<TSQL_ELT*> names;
  for (TSQL_ELT* leaf = record->ParseInfo.LeafList; leaf; leaf = leaf->next)
    if (leaf->kind == TSQL_IDENT && strcmp(leaf->value.entry->name, "c") == 0) names.push_back(leaf);
  ASSERT_EQ(names.size(), 3u);
  sQVDBG* other = Init("create procedure q as\nprint 1\n");
  ASSERT_TRUE(other);
  ASSERT_EQ(
      QVdbg_SymbolManage(other->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, "c", SYMB_CURSOR, nullptr), 1);
  ASSERT_EQ(QVdbg_SetSymbolAlias(other, "c", "c_two"), 1);
  TakeLines();
  ClearAssociations();
  // SearchRecord selects the record whose symbols the callback looks in. Under record the name c
  // has the alias c_one, under other it has c_two, though all the leaves come from the tree of
  // record.
  Search().SearchRecord = record;
  QVdbg_AddAssoc_Callback(nullptr, names[0], 0);
  QVdbg_AddAssoc_Callback(nullptr, names[1], 0);
  Search().SearchRecord = other;
  QVdbg_AddAssoc_Callback(nullptr, names[2], 0);
  QVdbg_AddAssoc_Callback(nullptr, names[2], 0);
  Search().SearchRecord = nullptr;
  // Four calls leave a single message: meeting c again under the same alias is no conflict, and
  // repeating the conflicting call adds no second line.
  EXPECT_TRUE(Messages({kMsgAliasedTwice}));
  // A record that is not the loaded one has no table to rebuild.
  EXPECT_EQ(QVdbg_RebuildAssocsTable(other, &count), 0);
  EXPECT_EQ(count, -1);
  EXPECT_TRUE(Messages({kMsgInconsistentArguments}));
}

TEST_F(StepTextTest, TheTraceShowsTheBatchAndItsCode) {
  sQVDBG* record = Started(Example("PRINT 'a'"));
  ASSERT_TRUE(record);
  StandAt(record, 12, 5);
  Library().TraceFlag = 1;
  TakeLines();
  Batch b = Text(record);
  // Switched off before the first assertion, which could leave the test early with the trace still
  // on.
  Library().TraceFlag = 0;
  ASSERT_NE(b.batch, nullptr);
  std::vector<std::string> lines = TakeLines();
  // The trace ends with four sections of three lines each: a title, the text and a line end.
  // Taking the smaller of 12 and the line count keeps the iterator inside the vector when fewer
  // lines were written, so the comparison fails cleanly.
  const std::vector<std::string> tail(lines.end() - std::min<size_t>(lines.size(), 12), lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "GetNextStepText(): Result "
                      "=================================================================\r\n",
                      b.batch, "\r\n",
                      "GetNextStepText(): Query "
                      "==================================================================\r\n",
                      b.query, "\r\n",
                      "GetNextStepText(): Before "
                      "=================================================================\r\n",
                      "(NULL)", "\r\n",
                      "GetNextStepText(): After "
                      "==================================================================\r\n",
                      "(NULL)", "\r\n"}));
}

}  // namespace
}  // namespace procstep::testing
