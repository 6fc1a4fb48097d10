// Colour runs of lines in each language mode and dialect, and the states
// lines start in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color_fixture.h"

using namespace codepad_test;

namespace {

// The seven arguments of EnableSyntaxColor.
struct Modes {
  // The order is that of the parameters, so a set of modes can be passed on member by member.
  // Apart from the dialect the values are 0 or 1.
  int enabled, slash, dash, escapes, sql, nested, dialect;
};
constexpr Modes kC{1, 1, 0, 1, 0, 0, 0};
constexpr Modes kCNested{1, 1, 0, 1, 0, 1, 0};
constexpr Modes kCNoEscapes{1, 1, 0, 0, 0, 0, 0};
constexpr Modes kSql4{1, 0, 1, 0, 1, 0, 4};
constexpr Modes kSql6{1, 0, 1, 0, 1, 0, 6};
constexpr Modes kSql65{1, 0, 1, 0, 1, 0, 65};
constexpr Modes kSql10{1, 0, 1, 0, 1, 0, 10};
constexpr Modes kSql11{1, 0, 1, 0, 1, 0, 11};
constexpr Modes kSqlBothComments{1, 1, 1, 0, 1, 0, 10};
// Dialect 99 has no lists of its own, so just lists 1 and 6 have words.
constexpr Modes kSqlUnknownDialect{1, 0, 1, 0, 1, 0, 99};
constexpr Modes kPlSql{1, 0, 1, 0, 1, 0, -73};
// Slash comments and escapes stay on here; the first argument alone must switch the colouring off.
constexpr Modes kOff{0, 1, 0, 1, 0, 0, 0};

void Enable(ColorZone& zone, const Modes& m) {
  zone.EnableSyntaxColor(m.enabled, m.slash, m.dash, m.escapes, m.sql, m.nested, m.dialect);
}

// The line says which line of the text is coloured, and the runs are its expected "column:name"
// pairs as the fixture writes them.
struct RunCase {
  const char* name;
  Modes modes;
  const char* text;
  int line;
  const char* runs;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, OfTheLine) {
  const RunCase& c = GetParam();
  ColorZone zone;
  // The runs are read back through the names of these test colours, so they must be set before a
  // line is coloured.
  zone.UseTestColors();
  Enable(zone, c.modes);
  zone.SetText(c.text);
  EXPECT_EQ(RunsOf(zone, c.line), c.runs) << c.text;
}

// A run begins at its column and lasts until the next one. Blanks stay in the run before them: in
// "int x; // note" the keyword run covers columns 0 to 3, "x" starts plain text at 4 and the
// comment starts at 7. Neighbouring keywords keep separate runs, as in 0:K1 7:K1 14:K1. A line
// that ends in a word or a closed string gets a last plain run at its end, such as 20:T for 20
// characters, while an open comment or string runs to the end without one.
const RunCase kRunCases[] = {
    {"CLineComment", kC, "int x; // note", 0, "0:K1 4:T 7:C"},
    {"SqlDashComment", kSql10, "select 1 -- x", 0, "0:K1 7:T 9:C"},
    {"DashStartsNothingWithSlashOn", kSqlBothComments, "select -- x // y", 0, "0:K1 7:T 12:C"},
    {"QuoteAfterOneBackslashGoesOn", kC, "'a\\'b' c", 0, "0:S 7:T"},
    {"QuoteAfterTwoBackslashesCloses", kC, "'a\\\\' b", 0, "0:S 6:T"},
    {"NoEscapesQuoteAfterBackslashCloses", kCNoEscapes, "'a\\'b' c", 0, "0:S 4:T 5:S"},
    {"CStringClosedAtLineEnd", kC, "\"abc\r\ndef\" x", 1, "0:T 3:S"},
    {"CStringGoesOnOverABackslash", kC, "\"abc\\\r\ndef\" x", 1, "0:S 5:T"},
    {"CStringClosedAfterTwoBackslashes", kC, "\"abc\\\\\r\ndef\" x", 1, "0:T 3:S"},
    {"SqlStringGoesOn", kSql10, "'abc\r\ndef' x", 1, "0:S 5:T"},
    {"NestedCommentIsOne", kCNested, "/* a /* b */ c */ int", 0, "0:C 18:K1 21:T"},
    {"UnnestedCommentEndsFirst", kC, "/* a /* b */ c */ int", 0, "0:C 13:T 18:K1 21:T"},
    {"CommentFromTheLineAbove", kC, "/* a\r\nb */ int", 1, "0:C 5:K1 8:T"},
    {"SqlKeywordsIgnoreCase", kSql10, "SELECT Select select", 0, "0:K1 7:K1 14:K1 20:T"},
    {"CIfIsNoKeyword", kC, "IF if", 0, "0:T 3:K1 5:T"},
    {"CHashWords", kC, "#ifdef X", 0, "0:K3 7:T"},
    {"CHighBytesAreNameChars", kC, "\xE9if if\xE9 if", 0, "0:T 8:K1 10:T"},
    {"VariablesAndGlobals", kSql10, "select @count, @@error, x@y", 0, "0:K1 7:V 13:T 15:K3 22:T"},
    {"PlSqlHasNoVariables", kPlSql, "begin @y", 0, "0:K1 6:T"},
    {"NcharInDialect4", kSql4, "nchar @@maxcharlen", 0, "0:K2 6:K3 18:T"},
    {"NoNcharInDialect6", kSql6, "nchar @@maxcharlen", 0, "0:T 6:V 18:T"},
    {"OptionsInDialect65", kSql65, "@@options cube", 0, "0:K3 10:K5 14:T"},
    {"NoOptionsInDialect6", kSql6, "@@options cube", 0, "0:V 10:T"},
    {"PartitionInDialect11", kSql11, "alter table t partition", 0, "0:K1 6:K1 12:T 14:K5 23:T"},
    {"PartitionPlainInDialect10", kSql10, "alter table t partition", 0, "0:K1 6:K1 12:T"},
    {"UnknownDialectListsOneAndSix", kSqlUnknownDialect, "declare @v varchar output", 0,
     "0:K1 8:V 11:T 19:K6 25:T"},
    {"KeywordAfterAString", kSql10, "'a' select", 0, "0:S 4:K1 10:T"},
    {"KeywordBeforeAString", kSql10, "select'x'", 0, "0:K1 6:S 9:T"},
    {"ColouringOff", kOff, "int x; // note", 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Languages, Runs, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Runs, BookmarkFlagsTravelAsDecimalText) {
  CStringExColor line;
  line.m_LineFlags = 1;
  // A state other than zero is set on purpose, to show that it does not get into the text.
  line.m_StartState = 4;
  char* info = line.GetSpecificInfo();
  EXPECT_STREQ(info, "1");
  CStringExColor other;
  other.SetSpecificInfo(info);
  // The caller owns the text and frees it with delete[]. The flags of the other line are checked
  // after that, so they must not depend on the buffer.
  delete[] info;
  EXPECT_EQ(other.m_LineFlags, 1u);
  EXPECT_EQ(other.m_StartState, 0u);  // only the flags travel
  // A null pointer stands for no information and clears flags that were set before.
  other.SetSpecificInfo(nullptr);
  EXPECT_EQ(other.m_LineFlags, 0u);
}

// There is one state more than there are lines, since the state after the last line can be asked
// for as well.
struct StateCase {
  const char* name;
  Modes modes;
  const char* text;
  std::vector<int> states;  // of lines 0, 1, ... and one missing line
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class States : public ::testing::TestWithParam<StateCase> {};

TEST_P(States, OfEachLine) {
  const StateCase& c = GetParam();
  ColorZone zone;
  Enable(zone, c.modes);
  zone.SetText(c.text);
  std::vector<int> got;
  // The states are asked for in rising order, so each question can build on the one before it; the
  // loop further down then goes the other way.
  for (int i = 0; i < static_cast<int>(c.states.size()); ++i) got.push_back(zone.StartWithWhat(i));
  EXPECT_EQ(got, c.states);
  // Asked again from the end to the start, the cached states agree.
  for (int i = static_cast<int>(c.states.size()) - 1; i >= 0; --i)
    EXPECT_EQ(zone.StartWithWhat(i), c.states[i]);
}

const StateCase kStateCases[] = {
    {"Comment", kC, "a /* b\r\nc\r\nd */ e\r\nf", {1, 4, 4, 1, 1}},
    {"NestedDepth", kCNested, "/* /*\r\n*/\r\n*/ x\r\ny", {1, 5, 4, 1, 1}},
    {"UnnestedDepth", kC, "/* /*\r\n*/\r\n*/ x\r\ny", {1, 4, 1, 1, 1}},
    {"SqlString", kSql10, "x 'abc\r\ndef\r\nghi' y\r\nz", {1, 2, 2, 1, 1}},
    {"CDoubleQuotedOverBackslashes", kC, "\"a\\\r\n\r\nb\r\nc", {1, 3, 3, 1, 1}},
    {"LineCommentHidesOpeners", kSql10, "-- /* '\r\nx", {1, 1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Languages, States, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
