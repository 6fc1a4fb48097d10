// Tracing of database changes, batches and requests; the trace slot; the
// call markers of sqlshim's functions.
#include <faultlog/fault_log.h>
#include <gtest/gtest.h>
#include <sqlshim/sqlshim.h>
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_sqlport.h"
#include "test_connections.h"
#include "trace_recorder.h"

namespace {

using test_connections::A;
using test_connections::B;
using testing_trace::Line;
using testing_trace::lines;

// Calls sqlshim's db functions against a fake port and compares two records: the lines
// testing_trace::Record receives as the trace function, and the calls that reach the port. SetUp
// renews both and turns tracing on, because port, lines and trace slot are globals the tests
// share. The expected lines use kind 0x1 for a database change, 0x2 for a batch and 0x4 for a
// request, all within this mask. The marker test stands apart and listens through the fault log.
constexpr uint32_t kAllKinds = 0x4000001f;

// Puts a string number where a request text is expected: 4711 becomes a pointer of that value,
// which must not be read as text.
const char* StringNumber(uintptr_t id) { return reinterpret_cast<const char*>(id); }

class RequestTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Port() = fake::Sqlport();
    lines.clear();
    SqlShim_TurnTraceOn(kAllKinds, &testing_trace::Record);
  }
  win::testing::ScriptedMessageBoxes boxes_;
};

TEST_F(RequestTraceTest, TraceSlot) {
  EXPECT_EQ(SqlShim_GetTraceFunction(), &testing_trace::Record);
  SqlShim_TurnTraceOff();
  EXPECT_EQ(SqlShim_GetTraceFunction(), nullptr);
  dbchgcurrent(A, "pubs", 0);
  // A mask of 0 and, below, a null function each keep the trace as silent as turning it off does.
  SqlShim_TurnTraceOn(0, &testing_trace::Record);
  dbchgcurrent(A, "pubs", 0);
  SqlShim_TurnTraceOn(kAllKinds, nullptr);
  dbchgcurrent(A, "pubs", 0);
  EXPECT_TRUE(lines.empty());
}

TEST_F(RequestTraceTest, DatabaseChangeTracesTheNameAndPassesTheFlag) {
  fake::Port().useResult = 0;
  EXPECT_EQ(dbchgcurrent(A, "VUDI", 1), 0);
  EXPECT_EQ(lines, (std::vector<Line>{{0x1, A, "VUDI"}}));
  ASSERT_EQ(fake::Port().Names(), std::vector<std::string>{"dbusedb"});
  EXPECT_EQ(fake::Port().calls[0].text, "VUDI");
  EXPECT_EQ(fake::Port().calls[0].flag, 1);
}

// The batch text is not tied to a connection: set through A, it is traced for B as well. That run
// raises a message box but keeps the text, so A can send it next. Once sent the text is gone, and
// a further run, like one after dbcmd with an empty text, traces null and raises a box.
TEST_F(RequestTraceTest, BatchIsTracedBeforeAnyCheck) {
  dbcmd(A, "select 1");
  boxes_.Answer(IDOK);
  dbsqlexec(B);
  dbsqlexec(A);
  boxes_.Answer(IDOK);
  dbsqlexec(A);
  dbcmd(A, "");
  boxes_.Answer(IDOK);
  dbsqlexec(A);
  EXPECT_EQ(lines,
            (std::vector<Line>{
                {0x2, B, "select 1"}, {0x2, A, "select 1"}, {0x2, A, std::nullopt}, {0x2, A, std::nullopt}}));
}

TEST_F(RequestTraceTest, KindsAreTracedOnlyWhenOn) {
  SqlShim_TurnTraceOn(0x4, &testing_trace::Record);
  dbchgcurrent(A, "db", 0);
  dbcmd(A, "x");
  dbsqlexec(A);
  dbrequestexec(A, "select 2");
  EXPECT_EQ(lines, (std::vector<Line>{{0x4, A, "select 2"}}));
}

// Batches that call login procedures, as traced.
const std::pair<std::string, std::string> kLoginBatches[] = {
    {"exec sp_addlogin 'bob', 'S3cret', 'pubs'", "exec sp_addlogin 'bob', ..., 'pubs'"},
    {"sp_password 'old''pw', \"new\" , bob", "sp_password ..., ... , bob"},
    {"EXECUTE master..SP_PASSWORD @new = 'x1', @old='y2', @loginame = 'bob'",
     "EXECUTE master..SP_PASSWORD @new = ..., @old=..., @loginame = 'bob'"},
    {"exec sp_addlogin @loginame='a', @passwd='p'\ngo\nsp_password null,'n2'\n",
     "exec sp_addlogin @loginame='a', @passwd=...\ngo\nsp_password ...,...\n"},
    {"exec sp_addlogin 'solo'", "exec sp_addlogin 'solo'"},
    {"select name from syslogins where name = 'sp_password'",
     "select name from syslogins where name = 'sp_password'"},
    {"exec my_sp_password_audit 'x', 'y'", "exec my_sp_password_audit 'x', 'y'"},
};

// The expected masking goes by position or by name: the second argument of sp_addlogin, the first
// two of sp_password, or the values of @passwd, @old and @new. So 'old''pw' counts as one argument
// and becomes three dots, while a lone login name, a quoted 'sp_password' and a longer procedure
// name stay as they are.
TEST_F(RequestTraceTest, PasswordsOfLoginProceduresAreMaskedInTracedBatches) {
  for (const auto& [batch, traced] : kLoginBatches) {
    SCOPED_TRACE(batch);
    // SetUp runs once for the whole loop, so each batch needs its own reset.
    lines.clear();
    fake::Port().calls.clear();
    dbcmd(A, batch.c_str());
    dbsqlexec(A);
    dbrequestexec(B, batch.c_str());
    EXPECT_EQ(lines, (std::vector<Line>{{0x2, A, traced}, {0x4, B, traced}}));
    ASSERT_EQ(fake::Port().calls.size(), 2u);
    EXPECT_EQ(fake::Port().calls[0].text, batch) << "the server gets the batch unchanged";
    // This compares addresses: the caller's own pointer must arrive at the port.
    EXPECT_EQ(fake::Port().calls[1].textOrId, batch.c_str());
  }
}

// The request is the string number when id is not 0, otherwise text; with id 0 and no traced value
// it is a null pointer.
struct RequestCase {
  const char* name;
  std::string text;
  uintptr_t id;
  std::optional<std::string> traced;
};

const std::string kLong(5000, 'r');
// At 4095 characters the trace shows the first 4092 and three dots, again 4095 in all; at 4094 the
// text is traced whole.
const std::string kExact(4095, 'e');
const std::string kOneShort(4094, 's');

const RequestCase kRequests[] = {
    {"PlainText", "select * from sysobjects", 0, "select * from sysobjects"},
    {"LongTextIsCut", kLong, 0, kLong.substr(0, 4092) + "..."},
    {"TextOfTheFullCopyLengthEndsInDots", kExact, 0, kExact.substr(0, 4092) + "..."},
    {"TextJustBelowTheLimitStays", kOneShort, 0, kOneShort},
    {"StringNumberOfTheMainProgram", "", 4711, "select 'from the table'"},
    {"StringNumberWithoutText", "", 77, "<Bad resource ID=77>"},
    {"NullRequest", "", 0, std::nullopt},
};

class RequestCopyTest : public RequestTraceTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestCopyTest, TracesTheCopyAndSendsTheArgumentUnchanged) {
  // Only 4711 is registered, so request 77 finds no text and its number is traced in a
  // placeholder.
  const win::StringEntry strings[] = {{4711, "select 'from the table'"}};
  win::RegisterStrings(GetModuleHandle(nullptr), strings);
  const RequestCase& c = GetParam();
  const char* argument = c.id != 0 ? StringNumber(c.id) : c.traced ? c.text.c_str() : nullptr;
  fake::Port().requestResult = 7;
  EXPECT_EQ(dbrequestexec(B, argument), 7);
  EXPECT_EQ(lines, (std::vector<Line>{{0x4, B, c.traced}}));
  ASSERT_EQ(fake::Port().calls.size(), 1u);
  EXPECT_EQ(fake::Port().calls[0].textOrId, argument);
  EXPECT_EQ(fake::Port().calls[0].conn, B);
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestCopyTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> markers;
// Records a marker as it is pushed; calls with another value of pushed are ignored.
void TraceMarkers(CMarkerDescription* marker, int pushed) {
  if (pushed == 1) markers.push_back(std::string(marker->GetText()) + " in " + marker->GetHostFile());
}

TEST(SqlShimMarkersTest, EveryCallPushesItsMarker) {
  fake::Port() = fake::Sqlport();
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("SQL_SHIM.CPP", 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 2), 0);
  FaultLogDLL_TurnTraceOn(&TraceMarkers);
  dbcmd(A, "x");
  dbsqlexec(A);
  dbchgcurrent(A, "db", 0);
  dbrequestexec(A, "r");
  dbprocexec(A, "p");
  dbprocend(A, nullptr, 56);
  DBP_CLEANUP(A);
  FaultLogDLL_TurnTraceOff();
  EXPECT_EQ(markers, (std::vector<std::string>{"dbcmd() in sql_shim.cpp", "dbsqlexec() in sql_shim.cpp",
                                               "dbuse/dbusedb-->dbchgcurrent() in sql_shim.cpp",
                                               "dbcallrequest-->dbrequestexec() in sql_shim.cpp",
                                               "dbcallproc-->dbprocexec() in sql_shim.cpp",
                                               "dbendproc-->dbprocend() in sql_shim.cpp",
                                               "DBP_CLEANUP() in sql_shim.cpp"}));
  // With no marker left on top, the pushes above have been matched by pops.
  EXPECT_EQ(FaultLogDLL_GetTopMarkerText(), nullptr);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

}  // namespace
