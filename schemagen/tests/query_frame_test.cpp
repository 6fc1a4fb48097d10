/*
 * Pins down the small text helpers behind query building: datatype names and their size suffixes,
 * identifier checks, quote doubling, status filters, code tables and the growing result buffer.
 * The cases work on local buffers and literals and need no server. The identifier warning is the
 * exception in its setup: it reaches a host through the output function given to
 * CreateDB_OpenAccess, so that test opens and closes access itself and reads the process-wide list
 * of OutputRecorder.
 */
#include "query_frame.h"

#include <gtest/gtest.h>
#include <schemagen/schemagen.h>

#include <cstring>
#include <string>

#include "output_recorder.h"
#include "sql_text.h"
#include "talk_mm_texts.h"

using schemagen::testing::OutputRecorder;

namespace schemagen {
namespace {

// The datatype text: folding first, then the size suffix.
std::string DatatypeText(const char* name, uint8_t length, uint8_t precision, uint8_t scale, bool fold,
                         bool* folded = nullptr) {
  // The name is copied without a bound, so a case's name must fit kDatatypeTextSize with its
  // terminator.
  char text[kDatatypeTextSize];
  strcpy(text, name);
  // Folding rewrites the buffer in place and must come first, because the suffix is appended to
  // whatever name is left: decimaln with 12 and 4 becomes decimal, then decimal(12,4).
  bool wasFolded = fold && FoldNullableType(text);
  if (folded) *folded = wasFolded;
  AppendSizeSuffix(text, sizeof text, length, precision, scale);
  return text;
}

// The table fixes the edges of both steps. numeric shows precision and scale even when both are 0,
// while float shows nothing for 0 and 0, one number for 8 and 0, and both as soon as the scale is
// set, as in float(0,3). Matching is on the whole name and its case: Varchar gets no suffix, and
// bitn and myintn are not folded although they end in n.
TEST(DatatypeTextTest, FoldingAndSizeSuffix) {
  struct Case {
    const char* name;
    uint8_t length, precision, scale;
    bool fold;
    const char* text;
    bool folded;
  } cases[] = {
      {"intn", 4, 0, 0, true, "int", true},
      {"datetimn", 8, 0, 0, true, "datetime", true},
      {"moneyn", 8, 0, 0, true, "money", true},
      {"decimaln", 9, 12, 4, true, "decimal(12,4)", true},
      {"numericn", 9, 10, 2, true, "numeric(10,2)", true},
      {"floatn", 8, 8, 0, true, "float(8)", true},
      {"floatn", 8, 8, 0, false, "floatn(8)", false},
      {"varbinary", 16, 0, 0, true, "varbinary(16)", false},
      {"varchar", 30, 0, 0, true, "varchar(30)", false},
      {"sysname", 30, 0, 0, true, "sysname(30)", false},
      {"char", 255, 0, 0, true, "char(255)", false},
      {"float", 8, 0, 0, true, "float", false},
      {"float", 8, 0, 3, true, "float(0,3)", false},
      {"float", 8, 15, 3, true, "float(15,3)", false},
      {"numeric", 5, 0, 0, true, "numeric(0,0)", false},
      {"int", 4, 10, 0, true, "int", false},
      {"Varchar", 30, 0, 0, true, "Varchar", false},
      {"bitn", 1, 0, 0, true, "bitn", false},
      {"myintn", 4, 0, 0, true, "myintn", false},
  };
  for (const Case& c : cases) {
    bool folded = false;
    EXPECT_EQ(DatatypeText(c.name, c.length, c.precision, c.scale, c.fold, &folded), c.text) << c.name;
    EXPECT_EQ(folded, c.folded) << c.name;
  }
}

// Nine bytes hold the seven letters, one more character and the terminator, so of "(255)" the
// opening parenthesis is what still fits.
TEST(DatatypeTextTest, SuffixNeverPassesTheBuffer) {
  char text[9] = "varchar";
  AppendSizeSuffix(text, sizeof text, 255, 0, 0);
  EXPECT_STREQ(text, "varchar(");
}

// Empty text passes, a digit may come first, and 30 characters is the longest name accepted. Among
// the high bytes 0x80 and 0xFE pass while 0xFF is refused.
TEST(IdentifierCheckTest, SetAndLength) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"", true},
      {"CustId", true},
      {"_x@#$9", true},
      {"9lives", true},
      {std::string(30, 'a'), true},
      {std::string(31, 'a'), false},
      {"Cust Id", false},
      {"Cust-Id", false},
      {"Caf\xE9", true},
      {"\x80\xFE\xA3\xA5", true},
      {"ab\xFF", false},
      {"a.b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidIdentifier(c.name.c_str()), c.valid) << c.name;
}

TEST(IdentifierCheckTest, WarnsOnlyWithAnOutputFunction) {
  ASSERT_EQ(CreateDB_OpenAccess(nullptr, &OutputRecorder::Callback), 1);
  OutputRecorder::Lines().clear();
  CheckIdentifier("TalkMM_Get_T_ColumnsInfo", "Cust Id");
  CheckIdentifier("TalkMM_Get_T_ColumnsInfo", "CustId");
  ASSERT_EQ(OutputRecorder::Lines().size(), 1u);
  EXPECT_EQ(OutputRecorder::Lines()[0].first,
            "\r\nTalkMM_Get_T_ColumnsInfo(): Warning: 'Cust Id' (retrieved from VUDI) is not a valid T-SQL "
            "identifier.");
  EXPECT_EQ(OutputRecorder::Lines()[0].second, 1);
  CreateDB_CloseAccess();
  ASSERT_EQ(CreateDB_OpenAccess(nullptr, nullptr), 1);
  CheckIdentifier("TalkMM_Get_T_ColumnsInfo", "Cust Id");
  CreateDB_CloseAccess();
  // The list was not cleared after the first half, so a size still at 1 shows that the second
  // warning went nowhere.
  EXPECT_EQ(OutputRecorder::Lines().size(), 1u);
}

// Quotes already standing in pairs are not recognised as doubled: two in a row become four.
// Applying the function twice therefore changes the text again.
TEST(QueryTextTest, QuotesDoubled) {
  EXPECT_EQ(DoubleQuotes("O'Brien''s"), "O''Brien''''s");
  EXPECT_EQ(DoubleQuotes("plain"), "plain");
  EXPECT_EQ(DoubleQuotes(""), "");
}

// Values 1 and 2 each pick a date column of Keys and join it by the column or index id. Value 3 is
// a real filter with empty texts, unlike 0 and 4, which give null, so a caller must test the
// pointer before reading its fields.
TEST(QueryTextTest, StatusFilters) {
  EXPECT_EQ(StatusFilterOf(0, FilterOn::kColumn), nullptr);
  EXPECT_EQ(StatusFilterOf(4, FilterOn::kIndex), nullptr);
  EXPECT_STREQ(StatusFilterOf(1, FilterOn::kColumn)->where,
               "AND (COL.IdCol=KEYS.IdKey) AND (KEYS.KeyDevDat!='01/01/1900')");
  EXPECT_STREQ(StatusFilterOf(2, FilterOn::kIndex)->where,
               "AND (IDX.IdIdx=KEYS.IdKey) AND (KEYS.KeySpeDat!='01/01/1900')");
  EXPECT_STREQ(StatusFilterOf(2, FilterOn::kColumn)->from, ", VUDI..Keys KEYS");
  EXPECT_STREQ(StatusFilterOf(3, FilterOn::kColumn)->from, "");
  EXPECT_STREQ(StatusFilterOf(3, FilterOn::kIndex)->where, "");
}

TEST(QueryTextTest, FreeTextCleaningAndCodes) {
  // The literal is split because a hex escape takes as many hex digits as follow: written in one
  // piece, the b would become part of the first escape.
  char label[8] =
      "a\x01"
      "b\x02";
  CleanFreeText(label, FreeTextBytes::kFieldEnds, EmptyText::kBlank);
  EXPECT_STREQ(label, "a b\x02");
  CleanFreeText(label, FreeTextBytes::kFieldAndRecordEnds, EmptyText::kBlank);
  EXPECT_STREQ(label, "a b ");
  // Two bytes are needed, since kBlank turns the empty text into one blank plus the terminator.
  char empty[2] = "";
  CleanFreeText(empty, FreeTextBytes::kFieldEnds, EmptyText::kKept);
  EXPECT_STREQ(empty, "");
  CleanFreeText(empty, FreeTextBytes::kFieldEnds, EmptyText::kBlank);
  EXPECT_STREQ(empty, " ");
  EXPECT_STREQ(SubTypeSetCode(3), "X+");
  EXPECT_EQ(SubTypeSetCode(4), nullptr);
  const char* dependencies[] = {"E", "X", "S", nullptr, "T", "XT", nullptr, nullptr, "I", nullptr};
  for (uint8_t kind = 0; kind < 10; ++kind) {
    const char* code = DependencyCode(kind);
    // Null codes are mapped to "-" on both sides, as a std::string cannot be built from a null
    // pointer.
    EXPECT_EQ(code ? std::string(code) : "-", dependencies[kind] ? dependencies[kind] : "-") << int(kind);
  }
  EXPECT_EQ(DependencyCode(255), nullptr);
}

// Text() has to be readable before the first append and after Release(), when no storage is held.
TEST(QueryResultTest, EmptyTextWithoutStorage) {
  QueryResult result;
  ASSERT_NE(result.Text(), nullptr);
  EXPECT_STREQ(result.Text(), "");
  EXPECT_TRUE(result.AppendFormat("%s;", "a"));
  EXPECT_STREQ(result.Text(), "a;");
  EXPECT_GT(result.Storage(), 0u);
  result.Release();
  EXPECT_EQ(result.Storage(), 0u);
  EXPECT_STREQ(result.Text(), "");
}

}  // namespace
}  // namespace schemagen
