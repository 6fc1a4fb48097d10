// dbscanf: every conversion, bounds, NULLs and the walk over result sets.
#include <cstring>

#include "fake_server_fixture.h"

using tdsfake::Column;
using tdsfake::ColumnType;
using tdsfake::Reply;
using tdsfake::ResultSet;

namespace {

// Wraps one row in a result set of eleven columns, so the row must give its texts in the order i,
// s, t, b, c, v, x, d, sd, n, m. The bit column is declared differently from the others: it takes
// no NULL, so a row of NULLs still needs a value there.
ResultSet EveryType(const tdsfake::Row& row) {
  ResultSet set;
  set.columns = {{"i", ColumnType::Int},
                 {"s", ColumnType::SmallInt},
                 {"t", ColumnType::TinyInt},
                 {"b", ColumnType::Bit, 0, false},
                 {"c", ColumnType::Char, 5},
                 {"v", ColumnType::VarChar, 30},
                 {"x", ColumnType::Text},
                 {"d", ColumnType::DateTime},
                 {"sd", ColumnType::SmallDateTime},
                 {"n", ColumnType::Numeric, 0, true, 10, 2},
                 {"m", ColumnType::Money}};
  set.rows = {row};
  return set;
}

// Each test starts with an open connection; Send then leaves a request answered, so that a test
// body can go straight to dbscanf.
class ScanTest : public FakeServerTest {
 protected:
  void SetUp() override {
    FakeServerTest::SetUp();
    dbproc = Connect();
    ASSERT_NE(dbproc, nullptr);
  }
  // The answer is registered before the request goes out, because the server picks it by the
  // request's text. A failed assertion here returns from this helper only; the calling test is
  // marked as failed but runs on.
  void Send(const std::string& text, Reply reply) {
    server.OnLanguage(text, std::move(reply));
    ASSERT_EQ(dbcallrequest(dbproc, text.c_str()), 1);
  }
};

}  // namespace

TEST_F(ScanTest, EveryConversionOfEveryColumnType) {
  Send("select all",
       Reply().Rows(EveryType({"-7", "300", "200", "1", "ab", "varchar text", "long text",
                               "2024-01-31 13:45:10.500", "2000-03-01 08:15", "1234.56", "12.3456"})));
  DBINT i = 0;
  DBSMALLINT s = 0;
  unsigned char t = 0, b = 9;
  char c[DBTEXT_SIZE], v[DBTEXT_SIZE], x[DBTEXT_SIZE], d[DBTEXT_SIZE], n[DBTEXT_SIZE], m[DBTEXT_SIZE];
  DBDATETIM4 sd{};
  // The conversions take the columns from left to right: the two %c read the tinyint and the bit
  // as one byte each, four %s read c, v, x and d as text, %sdt fills the DBDATETIM4, and the last
  // two %s read the numeric and the money.
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%d%h%c%c%s%s%s%s%sdt%s%s", &i, &s, &t, &b, c, v, x, d, &sd, n, m), 1);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(s, 300);
  EXPECT_EQ(t, 200);
  EXPECT_EQ(b, 1);
  // A char(5) value comes padded to its declared width, so "ab" gains three blanks; the varchar
  // below keeps its own length.
  EXPECT_STREQ(c, "ab   ");
  EXPECT_STREQ(v, "varchar text");
  EXPECT_STREQ(x, "long text");
  // The text form of a datetime stops at the minute: the 10.500 seconds of the row are dropped and
  // 13:45 becomes 01:45PM.
  EXPECT_STREQ(d, "Jan 31 2024 01:45PM");
  // 100 years of 365 days and the 24 leap days from 1904 to 1996 make 36524 days up to 2000-01-01;
  // January and the leap February of 2000 add 31 + 29, which gives 36584.
  EXPECT_EQ(sd.numdays, 36584);  // days from 1900-01-01 to 2000-03-01
  EXPECT_EQ(sd.nummins, 8 * 60 + 15);
  EXPECT_STREQ(n, "1234.56");
  EXPECT_STREQ(m, "12.3456");
  // The only row is used up, so this call returns 0 and finishes the request, which is what turns
  // the connection idle again.
  EXPECT_EQ(dbscanf(dbproc, nullptr, "%d", &i), 0);
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_IDLE);
}

TEST_F(ScanTest, NullColumnsGiveEmptyTextZeroAndZeroDate) {
  tdsfake::Row nulls(11);
  nulls[3] = "0";  // bit columns are never NULL
  Send("select nulls", Reply().Rows(EveryType(nulls)));
  // The variables start with values other than the expected ones, so a conversion that left its
  // target untouched on NULL would show up.
  DBINT i = 5;
  DBSMALLINT s = 5;
  unsigned char t = 5, b = 5, cc = 5;
  char v[DBTEXT_SIZE] = "old", x[DBTEXT_SIZE] = "old", d[DBTEXT_SIZE] = "old";
  DBDATETIM4 sd{5, 5};
  // Nine conversions for eleven columns: the numeric and the money are left unread. The third %c
  // reads the NULL char column, which gives a zero byte.
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%d%h%c%c%c%s%s%s%sdt", &i, &s, &t, &b, &cc, v, x, d, &sd), 1);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(cc, 0);
  EXPECT_STREQ(v, "");
  EXPECT_STREQ(x, "");
  EXPECT_STREQ(d, "");
  EXPECT_EQ(sd.numdays, 0);
  EXPECT_EQ(sd.nummins, 0);
}

TEST_F(ScanTest, BoundedTextsFitTheirBuffers) {
  const std::string longText(300, 'y');
  struct Case {
    const char* format;
    size_t bound;
    std::string expected;
  } cases[] = {
      {"%s2", 2, "a"},
      {"%s4", 4, "abc"},
      {"%s1", 1, ""},
      {"%s", DBTEXT_SIZE, "abc"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.format);
    Send(std::string("select bound ") + test.format, Reply().Rows(Texts({"abc"})));
    char buffer[DBTEXT_SIZE + 8];
    // The fill makes each byte written behind the ending zero visible; the loop below starts one
    // past that zero and expects '#' up to the end of the buffer.
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(dbscanf(dbproc, nullptr, test.format, buffer), 1);
    EXPECT_EQ(std::string(buffer), test.expected);
    for (size_t i = test.expected.size() + 1; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], '#') << i;
    // The row has been read but not the end of its result set, so the request is ended before the
    // next case sends its own.
    dbendrequest(dbproc);
  }

  ResultSet text;
  text.columns = {{"x", ColumnType::Text}, {"k", ColumnType::Int}};
  text.rows = {{longText, "9"}, {longText, "8"}};
  Send("select long", Reply().Rows(text));
  char buffer[DBTEXT_SIZE + 8];
  std::memset(buffer, '#', sizeof buffer);
  DBINT k = 0;
  // The 300 characters are cut to 255 and a zero. The 45 left over must be passed over within the
  // column, or %d would not find the 9 that follows.
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s256%d", buffer, &k), 1);
  EXPECT_EQ(std::string(buffer), longText.substr(0, 255));
  EXPECT_EQ(buffer[DBTEXT_SIZE], '#');
  EXPECT_EQ(k, 9);
  // A plain %s cuts at the same length as %s256, and the second row's integer may stay unread.
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", buffer), 1);
  EXPECT_EQ(std::string(buffer), longText.substr(0, 255));
}

TEST_F(ScanTest, ConversionsAcrossColumnKinds) {
  ResultSet set;
  set.columns = {{"a", ColumnType::VarChar, 10}, {"b", ColumnType::Int}, {"c", ColumnType::Char, 3}};
  set.rows = {{"42", "17", "Yes"}};
  Send("select mixed", Reply().Rows(set));
  DBINT a = 0;
  char b[DBTEXT_SIZE];
  unsigned char c = 0;
  // The conversion decides the result, not the column: the varchar "42" is parsed to a number, the
  // int 17 becomes text, and %c takes just the first character of "Yes".
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%ld%s%c", &a, b, &c), 1);
  EXPECT_EQ(a, 42);
  EXPECT_STREQ(b, "17");
  EXPECT_EQ(c, 'Y');
}

TEST_F(ScanTest, PercentAloneReadsTheRowAndStoresNothing) {
  ResultSet set;
  set.columns = {{"a", ColumnType::Int}, {"b", ColumnType::Int}};
  set.rows = {{"1", "2"}, {"3", "4"}};
  Send("select two", Reply().Rows(set));
  EXPECT_EQ(dbscanf(dbproc, nullptr, "%"), 1);
  DBINT b = 0;
  // Each call reads a row of its own, so the lone % above has used up the first one. Here the
  // first % passes over the 3 and %l stores the 4.
  EXPECT_EQ(dbscanf(dbproc, nullptr, "%%l", &b), 1);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(dbscanf(dbproc, nullptr, "%"), 0);
}

TEST_F(ScanTest, SeveralResultSetsAreReadInTurn) {
  Send("select sets", Reply()
                          .Done(5)  // an update without rows comes first and is skipped
                          .Rows(Texts({"a1", "a2"}))
                          .Done(1)
                          .Rows(Texts({}))  // an empty result set still counts as one
                          .Rows(Texts({"c1"})));
  char text[DBTEXT_SIZE];
  int more = -1;
  std::vector<std::string> read;
  for (int set = 0; set < 3; ++set) {
    while (dbscanf(dbproc, &more, "%s", text)) read.push_back(text);
    read.push_back(more ? "|more" : "|end");
    if (set < 2) {
      EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_REQ_BETWEEN);
    }
  }
  EXPECT_EQ(read, (std::vector<std::string>{"a1", "a2", "|more", "|more", "c1", "|end"}));
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_IDLE);
  // With no request open a scan still answers 0 at once, and `more` stays 0.
  EXPECT_EQ(dbscanf(dbproc, &more, "%s", text), 0);
  EXPECT_EQ(more, 0);
}

TEST_F(ScanTest, RequestStatesWhileRowsArePending) {
  Send("select rows", Reply().Rows(Texts({"a", "b"})));
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_REQ_ROWS);
  // Both rows are still unread; ending the request discards them, so the scan below finds nothing
  // although rows were sent.
  EXPECT_EQ(dbendrequest(dbproc), 1);
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_IDLE);
  char text[DBTEXT_SIZE];
  EXPECT_EQ(dbscanf(dbproc, nullptr, "%s", text), 0);
  ExpectUsable();
}
