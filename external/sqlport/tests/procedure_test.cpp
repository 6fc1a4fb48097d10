// Stored-procedure calls: parameters, OUTPUT values, return status, states.
#include <cstring>

#include "fake_server_fixture.h"

using tdsfake::Column;
using tdsfake::ColumnType;
using tdsfake::Reply;

namespace {

// The value is given as text whatever the type, such as "42" for an Int.
tdsfake::OutputValue Output(const std::string& name, ColumnType type, const std::string& value) {
  tdsfake::OutputValue output;
  output.name = name;
  output.format.type = type;
  output.value = value;
  return output;
}

class ProcedureTest : public FakeServerTest {
 protected:
  void SetUp() override {
    FakeServerTest::SetUp();
    dbproc = Connect();
    ASSERT_NE(dbproc, nullptr);
    Calls().clear();
  }
  // Returns a default Request, with empty text, when no procedure call has arrived. Tests use that
  // to show that nothing was sent.
  tdsfake::Request LastRpc() const {
    tdsfake::Request last;
    for (const tdsfake::Request& request : server.Requests())
      if (request.kind == tdsfake::Request::Kind::Rpc) last = request;
    return last;
  }
};

}  // namespace

TEST_F(ProcedureTest, ParametersGoOutAndOutputValuesAndStatusComeBack) {
  server.OnRpc(
      "VUDI..Ref_Compute",
      Reply()
          .Rows(Texts({"r1", "r2"}))
          .Status(5)
          .Outputs({Output("@count", ColumnType::Int, "42"), Output("@name", ColumnType::VarChar, "answered"),
                    Output("@when", ColumnType::DateTime, "2001-02-03 04:05:06.000")}));
  DBINT id = 7;
  char label[] = "in text";
  DBINT count = 0;
  char name[DBTEXT_SIZE] = "before";
  DBDATETIME when{};
  // The list holds the procedure and its parameter names, and blanks, tabs and line ends around
  // the commas are dropped. Each name takes a pointer and a type code from the arguments, in
  // order. A negative code marks an OUTPUT parameter, and a null pointer sends NULL.
  ASSERT_EQ(dbcallproc(dbproc, "VUDI..Ref_Compute , @id,\r\n @label,@none, @count,\t@name, @when", &id,
                       SYBINT4, label, SYBVARCHAR, nullptr, SYBINT4, &count, -SYBINT4, name, -SYBVARCHAR,
                       &when, -SYBDATETIME),
            1);
  tdsfake::Request rpc = LastRpc();
  EXPECT_EQ(rpc.text, "VUDI..Ref_Compute");
  ASSERT_EQ(rpc.parameters.size(), 6u);
  const char* names[] = {"@id", "@label", "@none", "@count", "@name", "@when"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(rpc.parameters[i].name, names[i]);
    // The first three parameters are input and the last three were passed with negative codes.
    EXPECT_EQ(rpc.parameters[i].output, i >= 3) << i;
  }
  EXPECT_EQ(rpc.parameters[0].value, tdsfake::Cell("7"));
  EXPECT_EQ(rpc.parameters[1].value, tdsfake::Cell("in text"));
  EXPECT_FALSE(rpc.parameters[2].value.has_value());
  // An OUTPUT parameter also carries its variable's current value to the server.
  EXPECT_EQ(rpc.parameters[4].value, tdsfake::Cell("before"));

  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_PROC_ROWS);
  char text[DBTEXT_SIZE];
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
  EXPECT_STREQ(text, "r1");
  DBINT status = -1;
  // The status target comes first, then one target for each OUTPUT parameter in the order of the
  // call, now with positive codes. The row "r2" is still unread and is discarded on the way to
  // these values.
  ASSERT_EQ(dbendproc(dbproc, &status, SYBINT4, &count, SYBINT4, name, SYBVARCHAR, &when, SYBDATETIME), 1);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(count, 42);
  EXPECT_STREQ(name, "answered");
  // Days are counted from 1900-01-01: 36890 up to 2001-01-01, then 31 for January and 2 more.
  EXPECT_EQ(when.dtdays, 36923);  // 2001-02-03
  // The time is in 1/300 seconds: 04:05:06 is 14706 seconds, which makes 4411800.
  EXPECT_EQ(when.dttime, (4u * 3600 + 5 * 60 + 6) * 300);
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_IDLE);
}

TEST_F(ProcedureTest, StatusOnlyCallWalksThroughTheStates) {
  server.OnRpc("sp_nothing", Reply().Status(0));
  DBINT id = 1;
  ASSERT_EQ(dbcallproc(dbproc, "sp_nothing,@IdRef", &id, SYBINT4), 1);
  // With no rows to read, the call goes straight to the ended state, but it stays open until
  // dbendproc. Ending it a second time fails with SYBENOTPROC.
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_PROC_ENDED);
  DBSMALLINT status = -1;
  ASSERT_EQ(dbendproc(dbproc, &status, SYBINT2), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dbendproc(dbproc, &status, SYBINT4), 0);
  EXPECT_EQ(CountErrors(SYBENOTPROC), 1);
}

TEST_F(ProcedureTest, EndingUnreadDiscardsRowsAndOutputs) {
  server.OnRpc("sp_rows",
               Reply().Rows(Texts({"a", "b", "c"})).Status(3).Outputs({Output("@o", ColumnType::Int, "1")}));
  DBINT out = 0;
  ASSERT_EQ(dbcallproc(dbproc, "sp_rows,@o", &out, -SYBINT4), 1);
  // Without targets the outputs are dropped: the server sent 1 for @o, yet out keeps its 0. The
  // variable passed to dbcallproc isn't written behind the caller's back.
  ASSERT_EQ(dbendproc(dbproc, nullptr, SYBINT4), 1);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_IDLE);
  ExpectUsable();
}

// The server's message 2812 goes to the message handler, and the client library's SYBESMSG follows
// from the failed command.
TEST_F(ProcedureTest, MissingProcedureFailsTheCall) {
  EXPECT_EQ(dbcallproc(dbproc, "sp_missing"), 0);
  bool sawMessage = false;
  for (const HandlerCall& call : Calls())
    if (!call.error && call.number == 2812) sawMessage = true;
  EXPECT_TRUE(sawMessage);
  EXPECT_EQ(CountErrors(SYBESMSG), 1);
}

TEST_F(ProcedureTest, UnknownTypeCodeRefusesTheCallWithoutSending) {
  int value = 0;
  EXPECT_EQ(dbcallproc(dbproc, "sp_x,@a", &value, 999), 0);
  EXPECT_EQ(CountErrors(SYBEARG), 1);
  // Empty text means that no call reached the server; the type is checked before sending, so the
  // connection stays usable.
  EXPECT_EQ(LastRpc().text, "");
  EXPECT_EQ(dbisdead(dbproc), 0);
}

TEST_F(ProcedureTest, UnterminatedTextIsReadNoFurtherThanAVarcharHolds) {
  server.OnRpc("sp_text", Reply().Status(0));
  // All 300 bytes are filled and there is no terminator. Reading must stop after 255, the most a
  // varchar holds, or it would run past the array.
  char unterminated[300];
  std::memset(unterminated, 'z', sizeof unterminated);
  ASSERT_EQ(dbcallproc(dbproc, "sp_text,@t", unterminated, -SYBVARCHAR), 1);
  ASSERT_EQ(LastRpc().parameters.size(), 1u);
  EXPECT_EQ(LastRpc().parameters[0].value, tdsfake::Cell(std::string(255, 'z')));
  DBINT status = -1;
  // The reply has a status but no output values. A target without a value doesn't make dbendproc
  // fail.
  EXPECT_EQ(dbendproc(dbproc, &status, SYBINT4, unterminated, SYBVARCHAR), 1);
  EXPECT_EQ(status, 0);
}
