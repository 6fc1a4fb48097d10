// The command buffer: who holds it, what it holds and what is sent.
#include <faultlog/fault_log.h>
#include <gtest/gtest.h>
#include <sqlshim/sqlshim.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_sqlport.h"
#include "test_connections.h"

namespace {

using test_connections::A;
using test_connections::B;

// Any letter other than A and B, such as the '0' of a cleanup step, stands for a null connection.
void* Conn(char name) { return name == 'A' ? A : name == 'B' ? B : nullptr; }
char Name(void* conn) { return conn == A ? 'A' : conn == B ? 'B' : '0'; }

enum class Op { Cmd, NullCmd, SqlExec, GetBuf, SyncEos, FreeBuf, Cleanup };

// One call; `result` is checked for the calls that have one (GetBuf: 1
// for a buffer, 0 for null); `box` is the warning it shows, if any.
struct Step {
  Op op;
  char conn;
  std::string text;
  // -1 marks a call that returns nothing; the test then skips the comparison.
  int result;
  const char* box = nullptr;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> sent;  // "conn:text" of each request sent
};

// Cleanup has no caption because no scenario expects a warning from it.
const char* Caption(Op op) {
  switch (op) {
    case Op::Cmd:
    case Op::NullCmd:
      return "dbcmd()";
    case Op::SqlExec:
      return "dbsqlexec()";
    case Op::GetBuf:
      return "dbgetbuf()";
    case Op::SyncEos:
      return "dbsynceos()";
    case Op::FreeBuf:
      return "dbfreebuf()";
    default:
      return "";
  }
}

// Makes the one call a step describes. Calls without a result yield -1, the same value their steps
// carry.
int RunStep(const Step& step) {
  void* conn = Conn(step.conn);
  switch (step.op) {
    case Op::Cmd:
      return dbcmd(conn, step.text.c_str());
    case Op::NullCmd:
      return dbcmd(conn, nullptr);
    case Op::SqlExec:
      return dbsqlexec(conn);
    case Op::GetBuf: {
      char* buffer = dbgetbuf(conn);
      // Writes straight into the buffer, as a program using dbgetbuf would, so sqlshim learns of
      // the text only through a later dbsynceos. An empty text leaves the buffer as it was found.
      if (buffer != nullptr && !step.text.empty()) std::strcpy(buffer, step.text.c_str());
      return buffer != nullptr ? 1 : 0;
    }
    case Op::SyncEos:
      dbsynceos(conn);
      return -1;
    case Op::FreeBuf:
      dbfreebuf(conn);
      return -1;
    case Op::Cleanup:
      DBP_CLEANUP(conn);
      return -1;
  }
  return -1;
}

// Keeps only the requests, so the status questions and ends caused by a cleanup don't disturb the
// comparison.
std::vector<std::string> Sent() {
  std::vector<std::string> sent;
  for (const fake::Call& call : fake::Port().calls) {
    if (call.name == "dbcallrequest") sent.push_back(std::string(1, Name(call.conn)) + ":" + call.text);
  }
  return sent;
}

// Steps run in order against one buffer shared by both connections. In DirectWriteNeedsSyncEos,
// "select 3" written by A doesn't count: A's send finds no commands and B can still take the
// buffer. After the second write, dbsynceos makes A the holder and finds the end of "select 4", so
// B is refused and " go" is appended to give "select 4 go". EmptyTextTakesTheBuffer shows that
// holding and having text are separate: a failed send of an empty batch leaves A the holder until
// dbfreebuf.
const Scenario kScenarios[] = {
    {"AppendsWithoutSeparatorAndFreesOnSending",
     {{Op::Cmd, 'A', "select ", 1},
      {Op::Cmd, 'A', "1", 1},
      {Op::SqlExec, 'A', "", 1},
      {Op::SqlExec, 'A', "", 0, "no commands"},
      {Op::Cmd, 'B', "select 2", 1},
      {Op::SqlExec, 'B', "", 1}},
     {"A:select 1", "B:select 2"}},
    {"HolderKeepsTheBufferAgainstAnotherConnection",
     {{Op::Cmd, 'A', "x", 1},
      {Op::Cmd, 'B', "y", 0, "connection clash"},
      {Op::SqlExec, 'B', "", 0, "connection clash"},
      {Op::GetBuf, 'B', "", 0, "connection clash"},
      {Op::SyncEos, 'B', "", -1, "connection clash"},
      {Op::FreeBuf, 'B', "", -1, "connection clash"},
      {Op::NullCmd, 'B', "", 0, "connection clash"},
      {Op::Cmd, 'A', "z", 1},
      {Op::SqlExec, 'A', "", 1}},
     {"A:xz"}},
    {"NothingToSendAfterCleanup",
     {{Op::Cmd, 'A', "x", 1}, {Op::Cleanup, 'A', "", -1}, {Op::SqlExec, 'A', "", 0, "no commands"}},
     {}},
    {"CleanupFreesTheBufferWhoeverHoldsIt",
     {{Op::Cmd, 'A', "x", 1}, {Op::Cleanup, 'B', "", -1}, {Op::Cmd, 'B', "y", 1}, {Op::SqlExec, 'B', "", 1}},
     {"B:y"}},
    {"CleanupWithoutConnectionOnlyResets",
     {{Op::Cmd, 'A', "x", 1}, {Op::Cleanup, '0', "", -1}, {Op::Cmd, 'B', "y", 1}, {Op::SqlExec, 'B', "", 1}},
     {"B:y"}},
    {"DirectWriteNeedsSyncEos",
     {{Op::GetBuf, 'A', "select 3", 1},
      {Op::SqlExec, 'A', "", 0, "no commands"},
      {Op::Cmd, 'B', "y", 1},
      {Op::FreeBuf, 'B', "", -1},
      {Op::GetBuf, 'A', "select 4", 1},
      {Op::SyncEos, 'A', "", -1},
      {Op::Cmd, 'B', "y", 0, "connection clash"},
      {Op::Cmd, 'A', " go", 1},
      {Op::SqlExec, 'A', "", 1}},
     {"A:select 4 go"}},
    {"GetBufOfAFreeBufferEmptiesItAndTakesNothing",
     {{Op::Cmd, 'A', "x", 1},
      {Op::SqlExec, 'A', "", 1},
      {Op::GetBuf, 'B', "", 1},
      {Op::SyncEos, 'B', "", -1},
      {Op::SqlExec, 'B', "", 0, "no commands"}},
     {"A:x"}},
    {"NullTextLeavesTheBufferFree",
     {{Op::NullCmd, 'A', "", 0, "NULL command"}, {Op::Cmd, 'B', "y", 1}, {Op::SqlExec, 'B', "", 1}},
     {"B:y"}},
    {"EmptyTextTakesTheBuffer",
     {{Op::Cmd, 'A', "", 1},
      {Op::Cmd, 'B', "x", 0, "connection clash"},
      {Op::SqlExec, 'A', "", 0, "no commands"},
      {Op::Cmd, 'B', "x", 0, "connection clash"},
      {Op::FreeBuf, 'A', "", -1},
      {Op::Cmd, 'B', "x", 1},
      {Op::SqlExec, 'B', "", 1}},
     {"B:x"}},
    {"FreeBufByTheHolderDropsTheBatch",
     {{Op::Cmd, 'A', "x", 1}, {Op::FreeBuf, 'A', "", -1}, {Op::SqlExec, 'A', "", 0, "no commands"}},
     {}},
};

class CommandBufferTest : public ::testing::TestWithParam<Scenario> {
 protected:
  // Resets only the recorded calls and scripted answers. The command buffer belongs to sqlshim and
  // is not touched, so a scenario has to leave it free for the next one in the same process.
  void SetUp() override { fake::Port() = fake::Sqlport(); }
};

TEST_P(CommandBufferTest, Scenario) {
  const Scenario& scenario = GetParam();
  win::testing::ScriptedMessageBoxes boxes;
  boxes.AcceptAll();
  for (size_t i = 0; i < scenario.steps.size(); ++i) {
    const Step& step = scenario.steps[i];
    // Cleared before each step so that the count below belongs to this step alone.
    boxes.clear();
    int result = RunStep(step);
    if (step.result >= 0) {
      EXPECT_EQ(result, step.result) << "step " << i;
    }
    if (step.box == nullptr) {
      EXPECT_EQ(boxes.count(), 0u) << "step " << i;
    } else {
      // Fatal on failure, because the next checks index the first box.
      ASSERT_EQ(boxes.count(), 1u) << "step " << i;
      EXPECT_EQ(boxes.boxes()[0].text, step.box) << "step " << i;
      EXPECT_EQ(boxes.boxes()[0].caption, Caption(step.op)) << "step " << i;
      EXPECT_EQ(boxes.boxes()[0].flags, MB_ICONWARNING) << "step " << i;
    }
  }
  // Compared after all steps, so a send that was refused but still reached sqlport would show up
  // as an extra entry.
  EXPECT_EQ(Sent(), scenario.sent);
}

// The scenario names become test names, so they must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Ownership, CommandBufferTest, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

class CommandBufferLimitTest : public ::testing::Test {
 protected:
  void SetUp() override { fake::Port() = fake::Sqlport(); }
  win::testing::ScriptedMessageBoxes boxes_;
};

// The batch is filled to its last character, then one more is refused. The send that follows must
// carry the full text unchanged.
TEST_F(CommandBufferLimitTest, HoldsExactly65535Characters) {
  std::string full(65535, 'x');
  EXPECT_EQ(dbcmd(A, full.c_str()), 1);
  // The answer is queued first because the box opens inside the dbcmd call.
  boxes_.Answer(IDOK);
  EXPECT_EQ(dbcmd(A, "y"), 0);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "internal buffer overflow");
  EXPECT_EQ(dbsqlexec(A), 1);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(fake::Port().calls.back().text, full);
}

// 65534 + 2 is one character too many, so "yz" is refused as a whole and not cut to "y". A single
// "y" then still fits and brings the text to 65535. B's refusal in between shows that the overflow
// didn't release the buffer.
TEST_F(CommandBufferLimitTest, OverflowKeepsTheHolderAndItsText) {
  std::string most(65534, 'x');
  EXPECT_EQ(dbcmd(A, most.c_str()), 1);
  boxes_.Answer(IDOK);
  EXPECT_EQ(dbcmd(A, "yz"), 0);
  EXPECT_EQ(dbcmd(A, "y"), 1);
  boxes_.Answer(IDOK);
  EXPECT_EQ(dbcmd(B, "b"), 0);
  EXPECT_EQ(dbsqlexec(A), 1);
  EXPECT_EQ(fake::Port().calls.back().text, most + "y");
}

TEST_F(CommandBufferLimitTest, DirectWriteIsEndedAtTheBufferSize) {
  char* buffer = dbgetbuf(A);
  ASSERT_NE(buffer, nullptr);
  // Fills every byte and so leaves no terminator; dbsynceos has to put one in the last byte, which
  // is why 65535 characters are sent.
  std::memset(buffer, 'w', SQLSHIM_COMMAND_BUFFER_SIZE);
  dbsynceos(A);
  EXPECT_EQ(dbsqlexec(A), 1);
  EXPECT_EQ(fake::Port().calls.back().text, std::string(65535, 'w'));
}

// The request itself fails here, so dbsqlexec returns 0 without a box, unlike the 0 it returns for
// an empty batch or a clash.
TEST_F(CommandBufferLimitTest, SendsTheBufferItselfAndPassesTheResultOn) {
  fake::Port().requestResult = 0;
  dbcmd(A, "select 1");
  EXPECT_EQ(dbsqlexec(A), 0);
  EXPECT_EQ(boxes_.count(), 0u);
  EXPECT_EQ(fake::Port().calls.back().conn, A);
  // Compares addresses, not texts: sqlport must receive the buffer itself. The buffer is free
  // again after the send, so dbgetbuf returns it without a warning.
  EXPECT_EQ(fake::Port().calls.back().textOrId, dbgetbuf(A));
}

struct CleanupCase {
  int dead;
  int status;
  std::vector<std::string> calls;
};

class CleanupTest : public ::testing::TestWithParam<CleanupCase> {};

// Checks both which calls are made and their order. A procedure is ended with a null status
// pointer and type 56, so its return status is dropped.
TEST_P(CleanupTest, EndsWhatIsPending) {
  const CleanupCase& c = GetParam();
  fake::Port() = fake::Sqlport();
  fake::Port().isDead = c.dead;
  fake::Port().connectionStatus = c.status;
  DBP_CLEANUP(A);
  EXPECT_EQ(fake::Port().Names(), c.calls);
  for (const fake::Call& call : fake::Port().calls) {
    EXPECT_EQ(call.conn, A);
    if (call.name == "dbendproc") {
      EXPECT_EQ(call.status, nullptr);
      EXPECT_EQ(call.flag, 56);
    }
  }
}

// What a living connection is asked in each case; a dead one is not asked for its status.
const std::vector<std::string> kAsked = {"dbisdead", "dbgetconnectionstatus"};
std::vector<std::string> Then(const char* end) {
  std::vector<std::string> calls = kAsked;
  calls.push_back(end);
  return calls;
}

// States 3 to 5 end a procedure and 6 to 8 end a request, while 0 to 2 and 9 need no end. The dead
// connection is given state 7, which would lead to dbendrequest on a living one, to show that the
// dead check comes first.
INSTANTIATE_TEST_SUITE_P(
    PerConnectionState, CleanupTest,
    ::testing::Values(CleanupCase{1, 7, {"dbisdead"}}, CleanupCase{0, 0, kAsked}, CleanupCase{0, 1, kAsked},
                      CleanupCase{0, 2, kAsked}, CleanupCase{0, 3, Then("dbendproc")},
                      CleanupCase{0, 4, Then("dbendproc")}, CleanupCase{0, 5, Then("dbendproc")},
                      CleanupCase{0, 6, Then("dbendrequest")}, CleanupCase{0, 7, Then("dbendrequest")},
                      CleanupCase{0, 8, Then("dbendrequest")}, CleanupCase{0, 9, kAsked}));

// Not even dbisdead may be called with a null connection.
TEST(CleanupWithoutConnectionTest, CallsNothing) {
  fake::Port() = fake::Sqlport();
  DBP_CLEANUP(nullptr);
  EXPECT_TRUE(fake::Port().calls.empty());
}

}  // namespace
