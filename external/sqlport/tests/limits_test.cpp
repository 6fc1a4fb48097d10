// Time limits of logins and requests, parameters longer than a char column
// and texts longer than a row buffer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "connection.h"
#include "fake_server_fixture.h"

using tdsfake::ColumnType;
using tdsfake::Reply;

namespace {

using Clock = std::chrono::steady_clock;

// A server that accepts connections and never answers.
class SilentServer {
 public:
  // The port is left at zero, so the system picks a free one and getsockname reads it back. There
  // is no accept() call: the kernel completes connections from the listen queue, so a client gets
  // connected and then waits for a login answer that doesn't come.
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 8);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class LimitsTest : public FakeServerTest {
 protected:
  // The limits are set without a connection and hold for the whole process. They are put back
  // here, or the short ones would carry over into later tests.
  void TearDown() override {
    dbsetlogintime(60);
    dbsettime(0);
    FakeServerTest::TearDown();
  }
};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST_F(LimitsTest, ALoginToASilentServerTimesOut) {
  SilentServer silent;
  // Appends, so that the FAKE entry stays in the file.
  std::ofstream(configPath, std::ios::app)
      << "\n[SILENT]\n\thost = 127.0.0.1\n\tport = " << silent.port() << "\n\ttds version = 5.0\n";
  dbsetlogintime(2);
  auto start = Clock::now();
  EXPECT_EQ(dbconnect("SILENT", "sa", "secret", "host1", "tests", 0, 0, 0), nullptr);
  // The login must end by the limit of 2 seconds. The lower bound of 1.5 rules out an immediate
  // failure, and the upper one leaves room for a slow machine. The error is SYBETIME and not
  // SYBECONN, since the connection itself was made.
  EXPECT_LT(SecondsSince(start), 8.0);
  EXPECT_GE(SecondsSince(start), 1.5);
  EXPECT_EQ(CountErrors(SYBETIME), 1);
  EXPECT_EQ(CountErrors(SYBECONN), 0);
}

TEST_F(LimitsTest, ARequestWaitsWithoutLimitUntilATimeIsSet) {
  server.OnLanguage("select slow", Reply().Delay(2500).Rows(Texts({"late"})));
  dbproc = Connect();
  ASSERT_NE(dbproc, nullptr);
  ASSERT_EQ(dbcallrequest(dbproc, "select slow"), 1) << "no limit by default";
  char text[DBTEXT_SIZE];
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
  EXPECT_STREQ(text, "late");
  dbendrequest(dbproc);

  // The limit is set after the connection was opened and still applies to it. The reply is due
  // after 20 seconds, so returning within 8 means that the limit ended the wait. An answer might
  // still arrive later, so the connection counts as dead.
  dbsettime(1);
  server.OnLanguage("select silent", Reply().Delay(20000).Rows(Texts({"never"})));
  auto start = Clock::now();
  EXPECT_EQ(dbcallrequest(dbproc, "select silent"), 0);
  EXPECT_LT(SecondsSince(start), 8.0);
  EXPECT_EQ(CountErrors(SYBETIME), 1);
  EXPECT_TRUE(dbisdead(dbproc)) << "the connection is in an unknown state";
}

TEST_F(LimitsTest, TextAndVarcharParametersGoWholeOrTheCallIsRefused) {
  server.OnRpc("long_proc", Reply().Status(0));
  dbproc = Connect();
  ASSERT_NE(dbproc, nullptr);
  // 255 is the longest varchar that is accepted and 256 is one too many. The 70000 characters go
  // as SYBTEXT, which doesn't have that bound.
  std::string longest(255, 'v'), tooLong(256, 'w'), text(70000, 't');
  ASSERT_EQ(dbcallproc(dbproc, "long_proc,@v,@t", longest.c_str(), SYBVARCHAR, text.c_str(), SYBTEXT), 1);
  dbendproc(dbproc, nullptr, SYBINT4);
  tdsfake::Request rpc;
  for (const tdsfake::Request& request : server.Requests())
    if (request.kind == tdsfake::Request::Kind::Rpc) rpc = request;
  ASSERT_EQ(rpc.parameters.size(), 2u);
  EXPECT_EQ(rpc.parameters[0].value.value_or(""), longest);
  EXPECT_EQ(rpc.parameters[1].value.value_or("").size(), text.size());
  EXPECT_EQ(rpc.parameters[1].value.value_or(""), text);

  server.ClearRequests();
  for (int type : {SYBVARCHAR, SYBCHAR}) {
    SCOPED_TRACE(type);
    // Cleared for each type, so that the count of 1 belongs to this call alone.
    Calls().clear();
    EXPECT_EQ(dbcallproc(dbproc, "long_proc,@v", tooLong.c_str(), type), 0);
    EXPECT_EQ(CountErrors(SYBEARG), 1);
  }
  EXPECT_TRUE(server.Requests().empty()) << "nothing was sent";
  ExpectUsable();
}

TEST_F(LimitsTest, AScanThatCutsATextRecordsAClientError) {
  tdsfake::ResultSet set;
  set.columns = {{"body", ColumnType::Text, 0}};
  set.rows = {{std::string(70000, 'x')}, {std::string(100, 'y')}};
  server.OnLanguage("select body", Reply().Rows(set));
  dbproc = Connect();
  ASSERT_NE(dbproc, nullptr);
  std::string out(100000, '\0');
  ASSERT_EQ(dbcallrequest(dbproc, "select body"), 1);
  // The number after %s is the size of the target, 100000 bytes. Both texts would fit there, so
  // the cut from 70000 to 65536 comes from the row buffer. The call still returns 1; only
  // SYBETEXTCUT tells of the loss.
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s100000", out.data()), 1);
  EXPECT_EQ(strlen(out.c_str()), 65536u);
  EXPECT_EQ(CountErrors(SYBETEXTCUT), 1);
  Calls().clear();
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s100000", out.data()), 1);
  EXPECT_EQ(strlen(out.c_str()), 100u);
  EXPECT_TRUE(Calls().empty()) << "a text that fits is no error";
}

TEST_F(LimitsTest, TheConnectionKeepsNoPasswordAfterTheLogin) {
  dbproc = Connect();
  ASSERT_NE(dbproc, nullptr);
  // Both variables start with values that the test doesn't expect, so the empty password and the
  // length 0 must have been written by ct_con_props.
  char password[64] = "not read";
  CS_INT length = -1;
  ASSERT_EQ(ct_con_props(dbproc->connection, CS_GET, CS_PASSWORD, password, sizeof password, &length),
            CS_SUCCEED);
  EXPECT_EQ(length, 0);
  EXPECT_STREQ(password, "");
  ExpectUsable();
}
