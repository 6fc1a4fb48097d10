// Call lines of dbprocexec and end lines of dbprocend.
#include <gtest/gtest.h>
#include <sqlshim/sqlshim.h>
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstdint>
#include <cstring>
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

constexpr uint32_t kCall = 0x8;
constexpr uint32_t kEnd = 0x10;
// Adds values to the call lines. End lines print their OUTPUT values without it, as
// EndLineReportsStatusAndOutputValues shows.
constexpr uint32_t kValues = 0x40000000;

// The variables below are global because the case table stores their addresses.
int32_t five = 5;
int16_t minusTwo = -2;
uint8_t byteValue = 200;
float quarter = 0.25f;
double half = 0.5;
char abc[] = "abc";
// SetUp fills all 300 bytes with 'u' and leaves no terminator, so only the cut at 255 ends the
// read.
char unterminated[300];
char output[256] = "";
int32_t outputInt = 0;
// 5005 characters, more than the 4095 a trace copy can hold.
const std::string kLongName = "proc," + std::string(5000, 'n');

struct CallCase {
  const char* name;
  std::string proc;
  std::vector<fake::Pair> pairs;
  uint32_t kinds;
  // Without a value, the case passes a null procedure and expects a line without text.
  std::optional<std::string> line;
};

// The number of variadic arguments is fixed at compile time, hence one call for each list length.
// A case may have at most three pairs. callPairs is set first because the fake needs it to read
// the list.
int CallWith(void* conn, const char* proc, const std::vector<fake::Pair>& p) {
  fake::Port().callPairs = static_cast<int>(p.size());
  switch (p.size()) {
    case 0:
      return dbprocexec(conn, proc);
    case 1:
      return dbprocexec(conn, proc, p[0].value, p[0].type);
    case 2:
      return dbprocexec(conn, proc, p[0].value, p[0].type, p[1].value, p[1].type);
    default:
      return dbprocexec(conn, proc, p[0].value, p[0].type, p[1].value, p[1].type, p[2].value, p[2].type);
  }
}

// The three password cases hide values for different reasons. @new_PASSWORD is recognizable by its
// name, @old and @new are hidden only because the procedure is sp_password, and @secret because it
// is the second argument of sp_addlogin. In LongTextIsCutBeforeParsing the copy holds 4095
// characters: "proc," takes 5 and the dots 3, which leaves 4087 times 'n'. A bit is printed as its
// raw byte, so 200 stays 200.
const CallCase kCalls[] = {
    {"NamesAndTypes", "proc,@a,@b", {{&five, 56}, {output, -39}}, kCall, "proc @a int, @b varchar(N) OUT"},
    {"WithValues",
     "proc,@a,@b",
     {{&five, 56}, {abc, -39}},
     kCall | kValues,
     "proc @a int = 5, @b varchar(N) OUT = 'abc'"},
    {"NullValue", "p,@a", {{nullptr, 56}}, kCall | kValues, "p @a int = <<NULL>>"},
    {"BlanksTabsAndLineEndsIgnored",
     " my proc ,\t@a ,\r\n @b\n",
     {{&five, 56}, {&five, 56}},
     kCall,
     "myproc @a int, @b int"},
    {"SmallNumbers",
     "p,@t,@b,@s",
     {{&byteValue, 48}, {&byteValue, 50}, {&minusTwo, 52}},
     kCall | kValues,
     "p @t tinyint = 200, @b bit = 200, @s smallint = -2"},
    {"Floats",
     "p,@f,@d",
     {{&quarter, 59}, {&half, 62}},
     kCall | kValues,
     "p @f float(4) = 0.250000, @d float(8) = 0.500000"},
    {"TypesPrintedWithoutValue",
     "p,@c,@dt,@x",
     {{abc, 47}, {&five, 61}, {&five, 99}},
     kCall | kValues,
     "p @c char(N) = 'abc', @dt datetime = ..., @x ??? = ..."},
    {"TextValueIsCutAt255",
     "p,@v",
     {{unterminated, 39}},
     kCall | kValues,
     "p @v varchar(N) = '" + std::string(255, 'u') + "'"},
    {"PasswordValueIsNeverPrinted",
     "sp_password,@caller_pwd,@new_PASSWORD,@loginame",
     {{abc, 39}, {abc, 39}, {abc, 39}},
     kCall | kValues,
     "sp_password @caller_pwd varchar(N) = ..., @new_PASSWORD varchar(N) = ..., @loginame varchar(N) = "
     "'abc'"},
    {"LoginProcedurePasswordsAreNeverPrinted",
     "master..sp_password,@old,@new,@loginame",
     {{abc, 39}, {abc, 39}, {abc, 39}},
     kCall | kValues,
     "master..sp_password @old varchar(N) = ..., @new varchar(N) = ..., @loginame varchar(N) = 'abc'"},
    {"LoginPasswordByPosition",
     "sp_addlogin,@name,@secret,@db",
     {{abc, 39}, {abc, 39}, {abc, 39}},
     kCall | kValues,
     "sp_addlogin @name varchar(N) = 'abc', @secret varchar(N) = ..., @db varchar(N) = 'abc'"},
    {"DottedNameEndsTheList", "p,@a.b,@c", {{&five, 56}}, kCall, "p @a.b"},
    {"TrailingCommaEndsTheList", "p,@a,", {{&five, 56}}, kCall, "p @a int"},
    {"NoParameters", "sp_who", {}, kCall, "sp_who"},
    // The cut ends in "...", a dotted name, which ends the list.
    {"LongTextIsCutBeforeParsing", kLongName, {{&five, 56}}, kCall, "proc " + std::string(4087, 'n') + "..."},
    {"NullProcedure", "", {}, kCall, std::nullopt},
};

class ProcedureTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Port() = fake::Sqlport();
    lines.clear();
    // Done at run time, since the case table needs only the array's address and not its contents.
    std::memset(unterminated, 'u', sizeof unterminated);
  }
  win::testing::ScriptedMessageBoxes boxes_;
};

class CallLineTest : public ProcedureTraceTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallLineTest, TracesTheCallAndPassesEveryPairOn) {
  const CallCase& c = GetParam();
  SqlShim_TurnTraceOn(c.kinds, &testing_trace::Record);
  // Points into the parameter object, which outlives the call.
  const char* proc = c.line ? c.proc.c_str() : nullptr;
  // Differs from the default answer 1, so the check below proves that the result is passed
  // through.
  fake::Port().procResult = 3;
  EXPECT_EQ(CallWith(B, proc, c.pairs), 3);
  // Exactly one line is expected even for the null procedure.
  EXPECT_EQ(lines, (std::vector<Line>{{kCall, B, c.line}}));
  ASSERT_EQ(fake::Port().calls.size(), 1u);
  const fake::Call& call = fake::Port().calls[0];
  // Compares the pointer: sqlport must get the caller's own text, not the cut or masked copy made
  // for the trace.
  EXPECT_EQ(call.textOrId, proc);
  ASSERT_EQ(call.pairs.size(), c.pairs.size());
  for (size_t i = 0; i < c.pairs.size(); ++i) {
    // Values are compared by address, so a substituted copy would fail even with equal contents.
    EXPECT_EQ(call.pairs[i].value, c.pairs[i].value);
    EXPECT_EQ(call.pairs[i].type, c.pairs[i].type);
  }
}

INSTANTIATE_TEST_SUITE_P(CallLines, CallLineTest, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// 300 is registered and 301 is not, so the second call is traced with the placeholder. Both
// numbers must still reach sqlport unchanged.
TEST_F(ProcedureTraceTest, ProcedureByStringNumber) {
  const win::StringEntry strings[] = {{300, "sp_helpdb,@dbname"}};
  win::RegisterStrings(GetModuleHandle(nullptr), strings);
  SqlShim_TurnTraceOn(kCall | kEnd, &testing_trace::Record);
  auto* known = reinterpret_cast<const char*>(uintptr_t{300});
  auto* missing = reinterpret_cast<const char*>(uintptr_t{301});
  CallWith(A, known, {{abc, 39}});
  CallWith(A, missing, {});
  // A placeholder text has no end line.
  dbprocend(A, nullptr, 56);
  EXPECT_EQ(lines, (std::vector<Line>{{kCall, A, "sp_helpdb @dbname varchar(N)"},
                                      {kCall, A, "<Bad resource ID=301>"}}));
  EXPECT_EQ(fake::Port().calls[0].textOrId, known);
  EXPECT_EQ(fake::Port().calls[1].textOrId, missing);
}

// The warning is only advice: the call returns sqlport's answer and its line is still traced with
// the name as given. @b causes no box, so exactly one is expected.
TEST_F(ProcedureTraceTest, OutputNameWithoutAtWarnsAndTheCallProceeds) {
  SqlShim_TurnTraceOn(kCall, &testing_trace::Record);
  boxes_.Answer(IDOK);
  EXPECT_EQ(CallWith(A, "p,out1,@b", {{output, -39}, {&five, 56}}), 1);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "OUTPUT-parameter out1 doesn't start with '@' !");
  EXPECT_EQ(boxes_.boxes()[0].caption, "dbprocexec()");
  EXPECT_EQ(boxes_.boxes()[0].flags, MB_ICONWARNING);
  EXPECT_EQ(lines, (std::vector<Line>{{kCall, A, "p out1 varchar(N) OUT, @b int"}}));
}

TEST_F(ProcedureTraceTest, EndLineReportsStatusAndOutputValues) {
  SqlShim_TurnTraceOn(kCall | kEnd, &testing_trace::Record);
  // @in is an input, so it is left out of the end line; dbprocend is given only the two OUTPUT
  // variables.
  CallWith(A, "p,@in,@n,@s", {{&five, 56}, {&outputInt, -56}, {output, -39}});
  // Must match the number of pairs in the dbprocend call below, because the fake reads that many
  // from the list.
  fake::Port().endPairs = 2;
  fake::Port().returnStatus = 0;
  fake::Port().outputInts = {42};
  fake::Port().outputTexts = {"done"};
  fake::Port().endResult = 9;
  // Starts at -1 so that "ret-code=0" can only come from a line built after sqlport stored the
  // status.
  int32_t status = -1;
  EXPECT_EQ(dbprocend(A, &status, 56, &outputInt, -56, output, -39), 9);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], (Line{kEnd, A, "p (ret-code=0) @n int OUT = 42, @s varchar(N) OUT = 'done'"}));
  // Everything was reported: a second end line has no parameters.
  fake::Port().endPairs = 0;
  dbprocend(A, &status, 56);
  EXPECT_EQ(lines[2], (Line{kEnd, A, "p (ret-code=0)"}));
}

// The code is printed as "?" both for a status of type 52 and for a null pointer with type 56,
// although the first call does store a status.
TEST_F(ProcedureTraceTest, EndLineWithAnotherStatusType) {
  SqlShim_TurnTraceOn(kCall | kEnd, &testing_trace::Record);
  CallWith(A, "sp_who", {});
  int16_t status = 0;
  dbprocend(A, &status, 52);
  dbprocend(A, nullptr, 56);
  EXPECT_EQ(lines,
            (std::vector<Line>{
                {kCall, A, "sp_who"}, {kEnd, A, "sp_who (ret-code=?)"}, {kEnd, A, "sp_who (ret-code=?)"}}));
}

TEST_F(ProcedureTraceTest, EndOnAnotherConnectionReportsTheClash) {
  // Run with and without kValues, because the clash text must be the same either way.
  for (uint32_t values : {kValues, 0u}) {
    lines.clear();
    SqlShim_TurnTraceOn(kCall | kEnd | values, &testing_trace::Record);
    CallWith(A, "p,@o", {{&outputInt, -56}});
    fake::Port().endPairs = 1;
    int32_t status = 4;
    fake::Port().returnStatus = 4;
    // The call was traced on A but ends on B. The line keeps the procedure name and the status,
    // and replaces the OUTPUT list with the explanation.
    dbprocend(B, &status, 56, &outputInt, -56);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(
        lines[1],
        (Line{kEnd, B,
              "p (ret-code=4) (cannot report OUTPUT parameters because of a connection clash, sorry)."}));
  }
}

// An end that isn't traced must not use up what was remembered from the call: @o is still reported
// by the second dbprocend, after the kinds have been switched.
TEST_F(ProcedureTraceTest, EndLineOnlyWhenItsKindIsOn) {
  SqlShim_TurnTraceOn(kCall, &testing_trace::Record);
  CallWith(A, "p,@o", {{&outputInt, -56}});
  fake::Port().endPairs = 1;
  dbprocend(A, nullptr, 56, &outputInt, -56);
  EXPECT_EQ(lines.size(), 1u);
  // The end of an untraced call reports the last traced one.
  SqlShim_TurnTraceOn(kEnd, &testing_trace::Record);
  // Scripted only now, so the value 8 in the line must have been read after the second end.
  fake::Port().outputInts = {8};
  dbprocend(A, nullptr, 56, &outputInt, -56);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], (Line{kEnd, A, "p (ret-code=?) @o int OUT = 8"}));
}

}  // namespace
