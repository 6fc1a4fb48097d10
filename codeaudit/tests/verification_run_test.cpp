// The findings buffer: record layout, limits, messages at leaf positions
// and the end of a run.
#include <bigtext/bigtext.h>
#include <codeaudit/verification.h>
#include <faultlog/fault_log.h>
#include <gtest/gtest.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstring>
#include <string>

#include "../src/run_state.h"
#include "audit_fixture.h"

namespace {

using audit_test::AuditRun;
using audit_test::kRecordLength;
using audit_test::MessageRun;

// Supplies the line end that message texts carry when they are handed to AddErrorMessage.
std::string Text(const char* body) { return std::string(body) + "\r\n"; }

// AddErrorMessage takes a non-const pointer, so it gets a private copy and the caller's string
// stays intact. The result is 1 for an added record and 0 for a refused one.
int Add(const std::string& text) {
  std::string copy = text;
  return AddErrorMessage(copy.data());
}

// A record is 218 characters of text filled up with blanks, then "\r\n", 220 in all. The text's
// own line end does not stay behind the body but closes the record, so record n starts at n * 220,
// and only the buffer as a whole ends with a zero.
TEST(AddErrorMessage, WritesFixedWidthRecordsEndedByZero) {
  MessageRun run;
  ASSERT_EQ(Add(Text("(W51)  Line 3  Column 5 first")), 1);
  ASSERT_EQ(Add(Text("(W38)  Line 4  Column 1 second")), 1);
  const char* buffer = run.buffer();
  ASSERT_EQ(std::strlen(buffer), 2 * kRecordLength);
  std::string first(buffer, kRecordLength);
  std::string body = "(W51)  Line 3  Column 5 first";
  EXPECT_EQ(first.substr(0, body.size()), body);
  EXPECT_EQ(first.substr(body.size(), 218 - body.size()), std::string(218 - body.size(), ' '));
  EXPECT_EQ(first.substr(218), "\r\n");
  EXPECT_EQ(std::string(buffer + kRecordLength, 30), "(W38)  Line 4  Column 1 second");
  EXPECT_EQ(codeaudit::Run().messageCount, 2);
  // Adding a message never raises the error count by itself; that is the job of CountError.
  EXPECT_EQ(codeaudit::Run().errorCount, 0);
}

// The longest text accepted has 218 characters with its line end, which is 216 of body. One more
// and it is refused whole, not cut: the buffer stays empty and the box shows the full text.
TEST(AddErrorMessage, TextWithoutRoomForTheLineEndIsRefusedWithABox) {
  struct Case {
    size_t length;  // with the text's own "\r\n"
    int added;
  };
  for (Case c : {Case{218, 1}, Case{219, 0}, Case{220, 0}, Case{221, 0}}) {
    MessageRun run;
    win::testing::ScriptedMessageBoxes boxes;
    // An answer is queued only where a box is expected.
    if (c.added == 0) boxes.Answer(IDOK);
    // Two characters are taken off for the line end, so the total is exactly the length of the
    // case.
    std::string text = std::string(c.length - 2, 'x') + "\r\n";
    EXPECT_EQ(Add(text), c.added) << c.length;
    EXPECT_EQ(std::strlen(run.buffer()), c.added ? kRecordLength : 0) << c.length;
    if (c.added == 0) {
      ASSERT_EQ(boxes.count(), 1u) << c.length;
      EXPECT_EQ(boxes.boxes()[0].caption, ">220!!");
      EXPECT_EQ(boxes.boxes()[0].text, text);
      EXPECT_EQ(boxes.boxes()[0].flags, MB_OK);
    }
  }
}

TEST(AddErrorMessage, BufferHoldsAtMost295Records) {
  MessageRun run;
  for (int i = 0; i < 295; ++i) ASSERT_EQ(Add(Text("(W33)  Line 1  Column 1 Function 'set'.")), 1) << i;
  // Number 296 is refused without touching the buffer or the message count; the different line
  // number would reveal it if it had replaced an earlier record.
  EXPECT_EQ(Add(Text("(W33)  Line 2  Column 1 Function 'set'.")), 0);
  EXPECT_EQ(std::strlen(run.buffer()), 295 * kRecordLength);
  EXPECT_EQ(codeaudit::Run().messageCount, 295);
  // No room for the summary either; the end carries no line break.
  std::vector<std::string> records = run.Finish("p");
  ASSERT_EQ(records.size(), 295u);
  EXPECT_EQ(records.back(), "(W33)  Line 1  Column 1 Function 'set'.");
  // This byte was the '\n' of the last record. Ending the run turns it into a blank, so the buffer
  // keeps its length of 295 * 220 = 64900.
  EXPECT_EQ(run.buffer()[295 * kRecordLength - 1], ' ');
}

TEST(InitVerification, StartsANewRunOnTheGivenBuffer) {
  MessageRun first;
  ASSERT_EQ(Add(Text("(E84)  Line 1  Column 1 x")), 1);
  // Raises the count so that the reset to 0 below can be seen.
  codeaudit::CountError();
  std::string other(audit_test::kBufferSize, '\0');
  InitVerification(nullptr, 0, other.data(), 0, 0);
  EXPECT_EQ(codeaudit::Run().messageCount, 0);
  EXPECT_EQ(codeaudit::Run().errorCount, 0);
  ASSERT_EQ(Add(Text("(W38)  Line 2  Column 1 y")), 1);
  EXPECT_EQ(audit_test::SplitRecords(other.data()), std::vector<std::string>{"(W38)  Line 2  Column 1 y"});
  // Starting a run on another buffer leaves the earlier one as it was, with its single record.
  EXPECT_EQ(std::strlen(first.buffer()), kRecordLength);
}

TEST(SetMessage, FormatsTheMessageWithTheLeafPosition) {
  AuditRun run(audit_test::kSybase11, "create procedure p as\nbegin\n  drop database somedb\nend\n");
  ASSERT_TRUE(run.parsed());
  TSQL_ELT* leaf = run.Identifier("somedb");
  ASSERT_NE(leaf, nullptr);
  SetMessage(904, leaf);
  SetMessage(925, leaf);  // W10 names line 1 whatever the leaf
  EXPECT_EQ(run.Records(), (std::vector<std::string>{
                               "(W51)  Line 3  Column 17 'Drop database' is a dangerous instruction.",
                               "(W10)  Line 1 'With Recompile' option in procedure creation.",
                           }));
  EXPECT_EQ(codeaudit::Run().errorCount, 0);
}

// An inner node has no position of its own and a null leaf has nothing to read, yet the message is
// still added in both cases, with -1 for line and column.
TEST(SetMessage, LeafWithoutPositionGivesMinusOne) {
  MessageRun run;
  TSQL_ELT node{};
  node.kind = TSQL_NODE;
  SetMessage(908, &node);
  SetMessage(908, nullptr);
  EXPECT_EQ(run.Records(),
            (std::vector<std::string>{"(W38)  Line -1  Column -1 'DBCC' is a dangerous instruction.",
                                      "(W38)  Line -1  Column -1 'DBCC' is a dangerous instruction."}));
}

// SetMessage supplies only line and column, while some message formats ask for more. A missing
// name comes out empty, hence the two blanks after "parameter", and a missing number comes out as
// 0. The column must not be taken for the name that follows the line in the first message.
TEST(SetMessage, ConversionsBeyondThePositionReadNothing) {
  MessageRun run;
  TSQL_ELT leaf{};
  leaf.kind = TSQL_IDENT;
  leaf.u.leaf.line = 4;
  leaf.u.leaf.column = 2;
  SetMessage(929, &leaf);  // line, then a name
  SetMessage(983, &leaf);  // line, column, then a second line
  EXPECT_EQ(run.Records(),
            (std::vector<std::string>{"(W11)  Line 4 Input parameter  without default value.",
                                      "(E181) Line 4 Column 2 Variable already declared line 0."}));
}

// A number without a message text is skipped quietly: no empty record and no change to the count.
TEST(SetMessage, MissingMessageAddsNothing) {
  MessageRun run;
  SetMessage(982, nullptr);
  SetMessage(5000, nullptr);
  EXPECT_STREQ(run.buffer(), "");
  EXPECT_EQ(codeaudit::Run().messageCount, 0);
}

TEST(ReturnLeafColAndRow, ReadsPositionedLeavesOnly) {
  TSQL_ELT leaf{};
  leaf.u.leaf.line = 7;
  leaf.u.leaf.column = 12;
  // These are the leaf kinds that carry a position.
  for (char kind : {'C', 'I', 'K', 'X'}) {
    leaf.kind = kind;
    int32_t line = 0, column = 0;
    EXPECT_EQ(ReturnLeafColAndRow(&leaf, &line, &column), 1) << kind;
    EXPECT_EQ(line, 7);
    EXPECT_EQ(column, 12);
  }
  // Line and column are filled in here too, but for these kinds they must not be read: both
  // outputs become -1.
  for (char kind : {char(TSQL_NODE), char(TSQL_LIST), 'e', '%'}) {
    leaf.kind = kind;
    int32_t line = 0, column = 0;
    EXPECT_EQ(ReturnLeafColAndRow(&leaf, &line, &column), -1) << int(kind);
    EXPECT_EQ(line, -1);
    EXPECT_EQ(column, -1);
  }
  // For a null leaf the outputs are not written at all, unlike for the kinds above. A caller that
  // uses them after -1 must therefore have set them beforehand.
  int32_t line = 5, column = 6;
  EXPECT_EQ(ReturnLeafColAndRow(nullptr, &line, &column), -1);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(column, 6);
}

// The summary is written only when there is something to sum up, so callers can take an empty
// buffer as "no findings".
TEST(ReturnErrBuffer, RunWithoutFindingsLeavesTheBufferEmpty) {
  MessageRun run;
  EXPECT_TRUE(run.Finish("p").empty());
  EXPECT_STREQ(run.buffer(), "");
}

TEST(ReturnErrBuffer, SortsAddsTheSummaryAndEndsWithoutLineBreak) {
  MessageRun run;
  ASSERT_EQ(Add(Text("(E84)  Line 10  Column 3 error")), 1);
  codeaudit::CountError();
  ASSERT_EQ(Add(Text("(W56)  Line 10  Column 3 w56")), 1);
  ASSERT_EQ(Add(Text("(W55)  Line 10  Column 3 w55")), 1);
  std::vector<std::string> records = run.Finish("dbo.p");
  EXPECT_EQ(records, (std::vector<std::string>{"(W55)  Line 10  Column 3 w55", "(W56)  Line 10  Column 3 w56",
                                               "(E84)  Line 10  Column 3 error",
                                               "\r\n- dbo.p - 1 error(s), 2 warning(s)."}));
  const char* buffer = run.buffer();
  size_t length = std::strlen(buffer);
  // Three findings and the summary, which takes a full record of 220 like the others.
  ASSERT_EQ(length, 4 * kRecordLength);
  // The summary record starts with the empty line and ends in blanks.
  EXPECT_EQ(std::string(buffer + 3 * kRecordLength, 4), "\r\n- ");
  EXPECT_EQ(std::string(buffer + length - 4), "    ");
}

TEST(DrainHandlerErrors, DropsEveryPendingRecord) {
  // bigtext records a warning for a null text.
  EXPECT_EQ(_hstrlen(nullptr), 0u);
  // Makes sure something is pending; with an empty store the drain below would prove nothing.
  ASSERT_GT(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  codeaudit::DrainHandlerErrors();
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  // A second drain must cope with a store that is already empty.
  codeaudit::DrainHandlerErrors();
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

}  // namespace
