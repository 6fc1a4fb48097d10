/*
 * Tests the loading of a stored object's source text from the server, and the check that tells
 * user datatypes from system ones. A fake server is first given replies for the queries it should
 * expect; the loader then runs over the fixture's connection, and the tests compare both the
 * returned text and the queries sent. A load without an owner first counts the matching objects,
 * asks for the current user if there are several, and then reads the text rows. Null means the
 * request was refused, while an empty text means no such object.
 */
#include <gtest/gtest.h>
#include <schemagen/object_texts.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_target.h"
#include "output_recorder.h"

using schemagen::testing::DrainErrorNumbers;
using tdsfake::ColumnType;
using tdsfake::Reply;

namespace schemagen {
namespace {

// Tests compare this whole with the query sent, so the blank after 'P' counts. One-letter types
// are followed by a blank there, while 'TR' is not.
const char* const kProcCount =
    "SELECT COUNT(O.uid) FROM sysobjects O WHERE (O.type='P' ) AND (O.name='myproc')";

class ObjectTextTest : public schemagen::testing::FakeTargetTest {
 protected:
  // Comment rows as the template reads them: the text with its '*' and
  // the stored length.
  static tdsfake::ResultSet TextRows(const std::vector<std::pair<std::string, int>>& rows) {
    // The second column is the true length of the stored text without the '*', so a test can make
    // it differ from the string on purpose.
    tdsfake::ResultSet set;
    set.columns = {{"text", ColumnType::VarChar, 255}, {"length", ColumnType::Int}};
    for (const auto& [text, length] : rows) set.rows.push_back({text, std::to_string(length)});
    return set;
  }
  void CountIs(const std::string& query, int objects) {
    server.OnLanguage(query, Reply().Rows(Column(ColumnType::Int, {std::to_string(objects)})));
  }
  // With the default for `times` one registration answers repeated loads; a count of 1 lets a
  // later registration take over after the first read.
  void TextIs(const std::vector<std::pair<std::string, int>>& rows, int times = -1) {
    server.OnLanguagePattern("T\\.text \\+ '\\*'", Reply().Rows(TextRows(rows)), times);
  }
};

TEST_F(ObjectTextTest, RowsComeBackAtTheirStoredLength) {
  CountIs(kProcCount, 1);
  // The '*' protects trailing blanks: the first row is 21 characters and 3 blanks, which is its
  // length of 24. The second row arrives with 8 characters and no '*', so it is filled up with 4
  // blanks to its stored 12.
  TextIs({{"CREATE PROC myproc AS   *", 24}, {"SELECT 1", 12}, {"go*", 2}});
  const char* text = CreateDB_LoadOneObjText(connection, 1, 'P', "myproc", 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "CREATE PROC myproc AS   SELECT 1    go");
  EXPECT_EQ(Sent(),
            (std::vector<std::string>{kProcCount,
                                      "SELECT T.text + '*', datalength(T.text)\r\n"
                                      " FROM sysobjects O, syscomments T\r\n"
                                      " WHERE (O.type='P') AND (T.id=O.id) AND (O.name='myproc') /*#1AND "
                                      "(O.uid=user_id(@user_name))#1*/\r\n"
                                      " ORDER BY T.colid\r\n"}));
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// A CR together with all the LFs after it makes one line end, so "a\r\n\nb" loses its empty line.
// An LF without a CR before it counts by itself, so the two LFs that open the second row give two
// line ends.
TEST_F(ObjectTextTest, EveryLineEndBecomesCrLf) {
  CountIs(kProcCount, 1);
  TextIs({{"a\r\n\nb\nc\rd\r\ne*", 12}, {"\n\nf\r\n\n\n*", 7}});
  EXPECT_STREQ(CreateDB_LoadOneObjText(connection, 2, 'P', "myproc", 0),
               "a\r\nb\r\nc\r\nd\r\ne\r\n\r\nf\r\n");
}

// The last argument asks the loader to count the rows first. It is told 12 but receives 5, takes
// that as the connection's row limit, lifts the limit, reads again and sets it back to 5.
TEST_F(ObjectTextTest, RowLimitOnTheConnectionIsLiftedAndPutBack) {
  server.OnLanguagePattern("COUNT\\(T\\.text\\)", Reply().Rows(Column(ColumnType::Int, {"12"})));
  CountIs(kProcCount, 1);
  std::vector<std::pair<std::string, int>> rows;
  std::string whole;
  for (int i = 0; i < 12; ++i) {
    // The modulo keeps each row at five characters, as its length says; "line10" would need six.
    rows.push_back({"line" + std::to_string(i % 10) + "*", 5});
    whole += "line" + std::to_string(i % 10);
  }
  TextIs(std::vector<std::pair<std::string, int>>(rows.begin(), rows.begin() + 5), 1);
  TextIs(rows);
  const char* text = CreateDB_LoadOneObjText(connection, 4, 'P', "myproc", 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), whole);
  std::vector<std::string> sent = Sent();
  // Looks only at what was sent from the lifting onwards, where the text must be read exactly once
  // more.
  auto lifted = std::find(sent.begin(), sent.end(), "SET rowcount 0");
  ASSERT_NE(lifted, sent.end());
  EXPECT_EQ(std::count_if(lifted, sent.end(),
                          [](const std::string& s) { return s.find("T.text + '*'") != s.npos; }),
            1);
  EXPECT_EQ(sent.back(), "SET rowcount 5");
  EXPECT_NE(sent[1].find("COUNT(T.text)"), std::string::npos) << "the rows are counted first";
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(ObjectTextTest, RowsCountedButNoneCutNeedsNoSecondPass) {
  server.OnLanguagePattern("COUNT\\(T\\.text\\)", Reply().Rows(Column(ColumnType::Int, {"2"})));
  CountIs(kProcCount, 1);
  TextIs({{"a*", 1}, {"b*", 1}});
  EXPECT_STREQ(CreateDB_LoadOneObjText(connection, 5, 'P', "myproc", 1), "ab");
  for (const std::string& sent : Sent()) EXPECT_EQ(sent.find("SET rowcount"), std::string::npos);
}

// The leading dot leaves the database part empty. A given owner makes the count needless, and the
// owner condition is written as a live part of the query.
TEST_F(ObjectTextTest, OwnerGivenBeforeTheDotSelectsTheObject) {
  TextIs({{"x*", 1}});
  EXPECT_STREQ(CreateDB_LoadOneObjText(connection, 1, 'P', ".dbo.myproc", 0), "x");
  ASSERT_EQ(Sent().size(), 1u) << "no count of owners";
  EXPECT_NE(Sent()[0].find(
                " WHERE (O.type='P') AND (T.id=O.id) AND (O.name='myproc') AND (O.uid=user_id('dbo'))\r\n"),
            std::string::npos)
      << Sent()[0];
}

// With two matches the loader asks who the user is and puts "bob" into the owner condition, so
// three queries go out.
TEST_F(ObjectTextTest, SeveralOwnersTakeTheCurrentUsersObject) {
  CountIs(kProcCount, 2);
  server.OnLanguage("SELECT user_name()", Reply().Rows(Column(ColumnType::VarChar, {"bob"})));
  TextIs({{"mine*", 4}});
  EXPECT_STREQ(CreateDB_LoadOneObjText(connection, 1, 'P', "myproc", 0), "mine");
  ASSERT_EQ(Sent().size(), 3u);
  EXPECT_NE(Sent()[2].find("(O.name='myproc') AND (O.uid=user_id('bob'))"), std::string::npos) << Sent()[2];
}

TEST_F(ObjectTextTest, QuotesInNamesAreDoubledInEveryLiteral) {
  CountIs("SELECT COUNT(O.uid) FROM sysobjects O WHERE (O.type='V' ) AND (O.name='it''s')", 1);
  // Answers only once, so that the second load gets the row registered further down.
  TextIs({{"v*", 1}}, 1);
  EXPECT_STREQ(CreateDB_LoadOneObjText(connection, 1, 'V', "it's", 0), "v");
  EXPECT_NE(Sent().back().find("(O.name='it''s')"), std::string::npos) << Sent().back();
  TextIs({{"w*", 1}});
  EXPECT_STREQ(CreateDB_LoadOneObjText(connection, 1, 'V', "o'k.it's", 0), "w");
  EXPECT_NE(Sent().back().find("(O.name='it''s') AND (O.uid=user_id('o''k'))"), std::string::npos)
      << Sent().back();
}

// Versions 2 and 4 order by colid2 before colid and have no texttype condition. Versions 3 and 5
// filter on texttype and order by colid alone. The kind changes just the type literal.
TEST_F(ObjectTextTest, TemplateByKindAndVersion) {
  struct Case {
    char kind;
    int32_t version;
    const char* count;
    const char* where;
    const char* order;
  } cases[] = {
      {'T', 2, "SELECT COUNT(O.uid) FROM sysobjects O WHERE (O.type='TR') AND (O.name='obj')",
       " WHERE (O.type='TR') AND (T.id=O.id) AND (O.name='obj') /*#1", " ORDER BY T.colid2, T.colid\r\n"},
      {'V', 4, "SELECT COUNT(O.uid) FROM sysobjects O WHERE (O.type='V' ) AND (O.name='obj')",
       " WHERE (O.type='V') AND (T.id=O.id) AND (O.name='obj') /*#1", " ORDER BY T.colid2, T.colid\r\n"},
      {'P', 3, kProcCount,
       " WHERE (O.type='P') AND (T.id=O.id) AND (O.name='obj') AND (T.texttype & 4 = 0) /*#1",
       " ORDER BY T.colid\r\n"},
      {'T', 5, "SELECT COUNT(O.uid) FROM sysobjects O WHERE (O.type='TR') AND (O.name='obj')",
       " WHERE (O.type='TR') AND (T.id=O.id) AND (O.name='obj') AND (T.texttype & 4 = 0) /*#1",
       " ORDER BY T.colid\r\n"},
  };
  TextIs({{"t*", 1}});
  for (const auto& c : cases) {
    std::string count = c.count;
    // The shared constant names myproc, but this loop loads "obj".
    if (c.kind == 'P') count.replace(count.find("myproc"), 6, "obj");
    CountIs(count, 1);
    server.ClearRequests();
    EXPECT_STREQ(CreateDB_LoadOneObjText(connection, c.version, c.kind, "obj", 0), "t");
    std::vector<std::string> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], count);
    EXPECT_NE(sent[1].find(c.where), std::string::npos) << sent[1];
    EXPECT_NE(sent[1].find(c.order), std::string::npos) << sent[1];
  }
}

TEST_F(ObjectTextTest, NoSuchObjectGivesTheEmptyText) {
  CountIs(kProcCount, 0);
  const char* text = CreateDB_LoadOneObjText(connection, 1, 'P', "myproc", 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(ObjectTextTest, RefusedArgumentsGiveNull) {
  CountIs(kProcCount, 1);
  // These strings must outlive the table below, which keeps only pointers into them.
  const std::string longName(126, 'n'), longOwner = std::string(31, 'o') + ".myproc";
  struct Case {
    bool connected;
    int32_t version;
    char kind;
    const char* name;
    // Versions 0 and 6 lie just outside the accepted range of 1 to 5. The name "x@user_name" is
    // refused because it contains the placeholder that the template uses for the owner.
    int message;
  } cases[] = {
      {false, 1, 'P', "myproc", 11},
      {true, 1, 'P', nullptr, 1},
      {true, 1, 'P', "...", 1},
      {true, 1, 'X', "myproc", 1},
      {true, 0, 'P', "myproc", 6},
      {true, 6, 'P', "myproc", 6},
      {true, 1, 'P', longName.c_str(), 1},
      {true, 1, 'P', longOwner.c_str(), 1},
      {true, 1, 'P', "x@user_name", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CreateDB_LoadOneObjText(c.connected ? connection : nullptr, c.version, c.kind, c.name, 0),
              nullptr)
        << c.kind << c.version;
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{c.message}) << (c.name ? c.name : "(null)");
  }
  for (const std::string& sent : Sent()) EXPECT_EQ(sent, kProcCount) << "no template was sent";
}

// Kind '*' releases the text and needs neither connection, version nor name. It returns a non-null
// pointer, since null would read as a refusal, and it may be called before anything was loaded.
TEST_F(ObjectTextTest, ReleaseCallFreesTheTextAndLaterCallsWork) {
  EXPECT_NE(CreateDB_LoadOneObjText(nullptr, 0, '*', nullptr, 0), nullptr);
  CountIs(kProcCount, 1);
  TextIs({{"again*", 5}});
  EXPECT_STREQ(CreateDB_LoadOneObjText(connection, 1, 'P', "myproc", 0), "again");
  EXPECT_NE(CreateDB_LoadOneObjText(nullptr, 0, '*', nullptr, 0), nullptr);
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// Needs no server, so it uses no fixture. Names match in any letter case but only as a whole:
// "varchar2" and "char varyin" come close to system names and still count as user types. A length
// in parentheses is refused with -1, as are empty and null names.
TEST(UserDatatypeTest, SystemTypesAndSynonymsAreNotUserTypes) {
  struct Case {
    const char* name;
    int32_t result;
  } cases[] = {
      {"Double Precision", 0},
      {"VARCHAR", 0},
      {"national character varying", 0},
      {"dec", 0},
      {"datetimn", 0},
      {"timestamp", 0},
      {"ssn_type", 1},
      {"varchar2", 1},
      {"char varyin", 1},
      {"numeric(10,2)", -1},
      {"", -1},
      {nullptr, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CreateDB_IsDtpeAnUDT(c.name), c.result) << (c.name ? c.name : "(null)");
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 1}));
}

}  // namespace
}  // namespace schemagen
