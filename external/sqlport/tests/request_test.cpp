// Requests: server messages and errors, failures, the idle function,
// cancelling and texts given by string number.
#include <win/kernel.h>

#include <chrono>

#include "fake_server_fixture.h"

using tdsfake::Reply;

namespace {

class RequestTest : public FakeServerTest {
 protected:
  void SetUp() override {
    FakeServerTest::SetUp();
    dbproc = Connect();
    ASSERT_NE(dbproc, nullptr);
    Calls().clear();
  }
};

// The idle callback is a plain function pointer, so its log is kept in static members. They
// survive from one test to the next, and each test that uses them clears calls first. Each entry
// pairs the running count with the time waited so far.
struct IdleLog {
  static inline std::vector<std::pair<int, DBINT>> calls;
  static inline DBPROCESS* seen = nullptr;
  static int Record(DBPROCESS* dbproc, int count, DBINT waited) {
    seen = dbproc;
    calls.push_back({count, waited});
    return 1;
  }
};

void ExportedMarker() {}

}  // namespace

TEST_F(RequestTest, MessagesAndErrorsReachTheMessageHandlerInOrder) {
  // The message before the row and the error after it both belong to the message handler. The
  // error comes without failing the command, so exactly two calls are expected and neither is from
  // the error handler.
  server.OnLanguage("exec noisy", Reply()
                                      .Info({5701, 2, 10, "Changed database context to 'master'.", 1})
                                      .Rows(Texts({"row"}))
                                      .Error({2007, 1, 11, "Cannot add rows to sysdepends.", 7}));
  ASSERT_EQ(dbcallrequest(dbproc, "exec noisy"), 1);
  char text[DBTEXT_SIZE];
  // Reads to the end of the rows, since the error is sent after them.
  while (dbscanf(dbproc, nullptr, "%s", text)) {
  }
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_FALSE(Calls()[0].error);
  EXPECT_EQ(Calls()[0].number, 5701);
  EXPECT_EQ(Calls()[0].state, 2);
  EXPECT_EQ(Calls()[0].severity, 10);
  EXPECT_EQ(Calls()[0].text, "Changed database context to 'master'.");
  EXPECT_EQ(Calls()[0].line, 1);
  EXPECT_EQ(Calls()[1].number, 2007);
  EXPECT_EQ(Calls()[1].severity, 11);
  EXPECT_EQ(Calls()[1].line, 7);
}

TEST_F(RequestTest, ACommandFailingBeforeTheFirstRowsFailsTheRequest) {
  // No rows come before the failure, so dbcallrequest itself can return 0. The connection is left
  // idle and alive.
  server.OnLanguage("select * from nothing", Reply().Fail({208, 1, 16, "nothing not found.", 1}));
  EXPECT_EQ(dbcallrequest(dbproc, "select * from nothing"), 0);
  EXPECT_EQ(CountErrors(SYBESMSG), 1);
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_IDLE);
  EXPECT_EQ(dbisdead(dbproc), 0);

  // Here a row comes first, so the request has already succeeded when the failure arrives. The
  // caller sees it only as the end of the rows.
  server.OnLanguage("select late failure", Reply().Rows(Texts({"a"})).Fail({208, 1, 16, "late", 1}));
  EXPECT_EQ(dbcallrequest(dbproc, "select late failure"), 1);
  char text[DBTEXT_SIZE];
  EXPECT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
  EXPECT_EQ(dbscanf(dbproc, nullptr, "%s", text), 0);
}

TEST_F(RequestTest, IdleFunctionRunsWhileTheServerIsSilent) {
  // A delay of 300 milliseconds leaves time for at least three idle calls, the last after 150 or
  // more. The count starts at 1 and rises by one with each call.
  server.OnLanguage("waitfor", Reply().Delay(300).Rows(Texts({"done"})));
  IdleLog::calls.clear();
  dbsetidlecallback(dbproc, &IdleLog::Record, 0, 0);
  ASSERT_EQ(dbcallrequest(dbproc, "waitfor"), 1);
  ASSERT_GE(IdleLog::calls.size(), 3u);
  EXPECT_EQ(IdleLog::seen, dbproc);
  for (size_t i = 0; i < IdleLog::calls.size(); ++i)
    EXPECT_EQ(IdleLog::calls[i].first, static_cast<int>(i + 1));
  EXPECT_GE(IdleLog::calls.back().second, 150);
  char text[DBTEXT_SIZE];
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
  EXPECT_STREQ(text, "done");

  IdleLog::calls.clear();
  // A null function removes the callback: the same wait now passes without a call.
  dbsetidlecallback(dbproc, nullptr, 1, 0);
  ASSERT_EQ(dbcallrequest(dbproc, "waitfor"), 1);
  EXPECT_TRUE(IdleLog::calls.empty());
}

TEST_F(RequestTest, IdleFunctionRunsWhileWaitingBetweenResults) {
  // The delay of 2600 milliseconds lies between the two result sets, so it is spent inside the
  // dbscanf that finds the first set finished.
  server.OnLanguage("select, wait, select",
                    Reply().Rows(Texts({"first"})).Delay(2600).Rows(Texts({"second"})));
  IdleLog::calls.clear();
  dbsetidlecallback(dbproc, &IdleLog::Record, 0, 0);
  ASSERT_EQ(dbcallrequest(dbproc, "select, wait, select"), 1);
  char text[DBTEXT_SIZE];
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
  int more = 0;
  // Returns 0 at the end of the first set, with more set to 1 because another one follows. The
  // next dbscanf then reads "second".
  EXPECT_EQ(dbscanf(dbproc, &more, "%s", text), 0);
  EXPECT_EQ(more, 1);
  EXPECT_GE(IdleLog::calls.size(), 2u);
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
  EXPECT_STREQ(text, "second");
  EXPECT_EQ(dbisdead(dbproc), 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(RequestTest, EndingARequestWithUnreadRowsCancelsItAtTheServer) {
  // The two requests leave different things unread: a flood of 200000 rows that is still being
  // sent, and a server that sleeps before its second set.
  tdsfake::ResultSet many = Texts({"x"});
  many.repeat = 200000;
  server.OnLanguage("select many", Reply().Rows(many));
  server.OnLanguage("select slow", Reply().Rows(Texts({"first"})).Delay(5000).Rows(Texts({"second"})));
  for (const char* request : {"select many", "select slow"}) {
    SCOPED_TRACE(request);
    ASSERT_EQ(dbcallrequest(dbproc, request), 1);
    char text[DBTEXT_SIZE];
    ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dbendrequest(dbproc), 1);
    // The limit of 3 seconds is below the 5 second delay of "select slow", so simply reading the
    // answer to its end would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_IDLE);
  }
  int cancels = 0;
  for (const tdsfake::Request& request : server.Requests())
    if (request.kind == tdsfake::Request::Kind::Cancel) ++cancels;
  // One cancel for each of the two requests; the server must have received it, not just lost its
  // reader.
  EXPECT_EQ(cancels, 2);
  ExpectUsable();
}

// "select one" is never read or ended. If its rows weren't discarded by the second request,
// dbscanf would return "1a" here.
TEST_F(RequestTest, ANewRequestDiscardsThePendingOne) {
  server.OnLanguage("select one", Reply().Rows(Texts({"1a", "1b"})));
  server.OnLanguage("select two", Reply().Rows(Texts({"2a"})));
  ASSERT_EQ(dbcallrequest(dbproc, "select one"), 1);
  ASSERT_EQ(dbcallrequest(dbproc, "select two"), 1);
  char text[DBTEXT_SIZE];
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
  EXPECT_STREQ(text, "2a");
}

TEST_F(RequestTest, StringNumbersAreTheMainProgramsStrings) {
  // A number passed in place of the text pointer is looked up among the strings registered for the
  // main module, so 1234 becomes the request below.
  static const win::StringEntry strings[] = {{1234, "select from table 1234"}};
  win::RegisterStrings(GetModuleHandle(nullptr), strings);
  server.OnLanguage("select from table 1234", Reply().Rows(Texts({"resolved"})));
  ASSERT_EQ(dbcallrequest(dbproc, reinterpret_cast<const char*>(uintptr_t{1234})), 1);
  char text[DBTEXT_SIZE];
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
  EXPECT_STREQ(text, "resolved");

  server.ClearRequests();
  // 4321 isn't registered, so the call fails with SYBENOSTR before anything is sent.
  EXPECT_EQ(dbcallrequest(dbproc, reinterpret_cast<const char*>(uintptr_t{4321})), 0);
  EXPECT_EQ(CountErrors(SYBENOSTR), 1);
  EXPECT_TRUE(server.LanguageTexts().empty());
  (void)ExportedMarker;
}

TEST_F(RequestTest, BytesAboveAsciiPassUnchanged) {
  // The bytes E9, AB and BB are not valid UTF-8 in these places. They must match the rule on the
  // way out and come back unchanged in the row, so any character set conversion would show.
  const std::string text = "caf\xe9 \xab\xbb";
  server.OnLanguage("select '" + text + "'", Reply().Rows(Texts({text})));
  ASSERT_EQ(dbcallrequest(dbproc, ("select '" + text + "'").c_str()), 1);
  char read[DBTEXT_SIZE];
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", read), 1);
  EXPECT_EQ(std::string(read), text);
}
