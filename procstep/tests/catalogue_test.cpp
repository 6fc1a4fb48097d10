// The catalogue queries against tdsfake: the texts sent, the records read,
// the result buffers, the database switches and the trigger lists.
#include <gtest/gtest.h>
#include <sqlshim/sqlshim.h>

#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "dbg_catalogue.h"
#include "proc_step.h"

namespace procstep {
namespace {

using tdsfake::Reply;
using testing::CatalogueTest;

// The columns template of System 10 and 11 as the server receives it.
const char* const kSystem10ColumnLines[] = {
    " INSERT INTO #qvdbg_work ( colname,  colid, length, prec, scale, rtype, utype, idntity, nulls )",
    "   SELECT c.name,",
    "          c.colid,",
    "          c.length,",
    "          c.prec,",
    "          c.scale,",
    "          t.type,",
    "          t.usertype,",
    "          convert(bit, (c.status & 0x80)),",
    "          convert(bit, (c.status & 8))",
    "     FROM syscolumns c,",
    "          systypes   t",
    "    WHERE ( c.id = object_id('[@TableName]') )",
    "      AND ( c.usertype *= t.usertype )",
    " UPDATE #qvdbg_work",
    "   SET type='char', length=length/@@ncharsize",
    "   WHERE ( rtype=47 AND utype=24 )",
    " UPDATE #qvdbg_work",
    "   SET type='varchar', length=length/@@ncharsize",
    "   WHERE ( rtype=39 AND utype=25 )",
    " UPDATE #qvdbg_work",
    "    SET length = NULL",
    "  WHERE ( rtype != 39 )",
    "    AND ( rtype != 47 )",
    "    AND ( rtype != 45 )",
    "    AND ( (rtype != 37) OR (utype=80) )",
    " UPDATE #qvdbg_work",
    "    SET type = t.name",
    "   FROM systypes t",
    "  WHERE ( utype < 100        )",
    "    AND ( utype = t.usertype )",
    "    AND ( rtype = t.type     )",
    " UPDATE #qvdbg_work",
    "    SET type = t.name",
    "   FROM systypes t",
    "  WHERE ( rtype = t.type   )",
    "    AND ( utype > 100      )",
    "    AND ( t.usertype < 100 )",
    " UPDATE #qvdbg_work SET type = 'varchar'   WHERE type = 'sysname'",
    " UPDATE #qvdbg_work SET type = 'varchar'   WHERE type = 'nvarchar'",
    " UPDATE #qvdbg_work SET type = 'char'      WHERE type = 'nchar'",
    " UPDATE #qvdbg_work SET type = 'int'       WHERE type = 'intn'",
    " UPDATE #qvdbg_work SET type = 'money'     WHERE type = 'moneyn'",
    " UPDATE #qvdbg_work SET type = 'decimal'   WHERE type = 'decimaln'",
    " UPDATE #qvdbg_work SET type = 'numeric'   WHERE type = 'numericn'",
    " UPDATE #qvdbg_work SET type = 'datetime'  WHERE type = 'datetimn'",
    " UPDATE #qvdbg_work SET type = 'float'     WHERE type = 'floatn'",
    " UPDATE #qvdbg_work",
    "    SET length = NULL",
    "  WHERE ( type != 'varchar'   )",
    "    AND ( type != 'char'      )",
    "    AND ( type != 'binary'    )",
    "    AND ( type != 'varbinary' )",
    " UPDATE #qvdbg_work",
    "    SET prec = NULL",
    "  WHERE ( type != 'float'   )",
    "    AND ( type != 'numeric' )",
    "    AND ( type != 'decimal' )",
    " UPDATE #qvdbg_work",
    "    SET scale = NULL",
    "  WHERE ( type != 'numeric' )",
    "    AND ( type != 'decimal' )",
    " UPDATE #qvdbg_work SET type = type + '(' WHERE ( ( prec != NULL ) OR ( length != NULL ) )",
    " UPDATE #qvdbg_work SET type = type + convert(varchar(4),prec) WHERE ( prec != NULL )",
    " UPDATE #qvdbg_work SET type = type + convert(varchar(4),length) WHERE ( length != NULL )",
    " UPDATE #qvdbg_work SET type = type + ',' WHERE ( scale != NULL )",
    " UPDATE #qvdbg_work SET type = type + convert(varchar(10),scale) WHERE ( scale != NULL )",
    " UPDATE #qvdbg_work SET type = type + ')' WHERE ( ( prec != NULL ) OR ( length != NULL ) )",
    " SELECT colname, type, idntity, nulls",
    "   FROM #qvdbg_work",
    "  ORDER BY colid",
    " DELETE #qvdbg_work",
};

// The trigger query for the table id 1234, as the server receives it.
constexpr const char* kTriggerQuery =
    "(SELECT 'Tab/Trg', SOCle.name,     (1-ABS(SIGN(SOCle.id-SOClr.instrig)))\r\n"
    "                                  + 2*(1-ABS(SIGN(SOCle.id-SOClr.updtrig)))\r\n"
    "                                  + 4*(1-ABS(SIGN(SOCle.id-SOClr.deltrig)))\r\n"
    "  FROM sysobjects SOClr,\r\n"
    "       sysobjects SOCle\r\n"
    " WHERE (SOCle.type = 'TR')\r\n"
    "   AND (SOClr.type in('U','S'))\r\n"
    "   AND (SOClr.id = 1234)\r\n"
    "   AND (  (SOCle.id = SOClr.deltrig)\r\n"
    "       OR (SOCle.id = SOClr.instrig)\r\n"
    "       OR (SOCle.id = SOClr.updtrig)))\r\n";

// The count is a parameter because the array reaches this function as a bare pointer and has lost
// its size. The last line gets its CR LF too, so the result equals a whole sent text only if that
// text also ends in one.
std::string Lines(const char* const* lines, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += std::string(lines[i]) + "\r\n";
  return text;
}

// A template's first line as sent.
std::string FirstLine(int32_t id) {
  // LoadString cuts a text that does not fit and still ends it with a null. A line of 2,048
  // characters or more would therefore be compared by its beginning only.
  char line[2048];
  LoadString(Module(), static_cast<UINT>(id), line, sizeof line);
  return std::string(line) + "\r\n";
}

// The two flags of a row become the two marks that open its record: identity gives I, nulls gives
// N, and a 0 gives ~ in the same place. So {"name", " varchar(30) ", "0", "1"} is read as
// "[~N:name:varchar(30)];", with the blanks around names and types removed.
TEST_F(CatalogueTest, ColumnsOfSystem10AreReadWithTheTemplateAndGiveOneRecordPerColumn) {
  AnswerColumns({{"  id ", "int", "1", "0"},
                 {"name", " varchar(30) ", "0", "1"},
                 {"amount", "numeric(10,2)", "0", "0"}});
  char* out = nullptr;
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "orders", &out), 3);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "[I~:id:int];[~N:name:varchar(30)];[~~:amount:numeric(10,2)];");
  std::string expected = Lines(kSystem10ColumnLines, std::size(kSystem10ColumnLines));
  // The placeholder is 12 characters long, brackets and @ included. Only its first occurrence is
  // replaced here, which is enough because the template names the table once.
  expected.replace(expected.find("[@TableName]"), 12, "orders");
  EXPECT_EQ(SentTemplate(), expected);
  EXPECT_STREQ(dbnamedb(connection_), "master");
  EXPECT_EQ(BlockSize(out), 4096u);
  EXPECT_TRUE(Messages({}));
}

// An unknown table is told from a failure by the pointer: the result is 0 and out points to an
// empty text, whereas a failed query leaves out null.
TEST_F(CatalogueTest, ATableWithoutColumnsGivesNoRecordAndNoFailure) {
  AnswerColumns({});
  char* out = nullptr;
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 4, "master", "nosuchtable", &out), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(Messages({}));
}

// Quotes are doubled name by name, after the list has been split: "o'x,b" becomes 'o''x','b', with
// the comma between the names left outside the literals.
TEST_F(CatalogueTest, NamesInQuotedLiteralsHaveTheirQuotesDoubled) {
  AnswerColumns({});
  AnswerDatatypes({});
  char* out = nullptr;
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "o'x", &out), 0);
  EXPECT_NE(SentTemplate().find("object_id('o''x')"), std::string::npos);
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", "o'x,b", &out), 0);
  EXPECT_NE(SentTemplate().find("    WHERE ( name in ('o''x','b') )\r\n"), std::string::npos);
  // A name holding a placeholder would be rewritten by a later pass.
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "t[@TableName]", &out), -1);
  // The list placeholder is refused in a datatype list just as the table placeholder is in a table
  // name. Both calls end with -1 and message 17 before a batch is sent, which the empty Sent()
  // below confirms.
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", "[@UDTs_list]", &out), -1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Messages({17, 17}));
}

// 128 column rows whose records make `length` characters (4,064 and a
// last record of length - 4,064).
std::vector<tdsfake::Row> RowsOfLength(size_t length) {
  std::vector<tdsfake::Row> rows;
  for (int i = 0; i < 128; ++i) {
    char name[8];
    // The first 127 records take 32 characters each, 4,064 together. For a length of 4,094 the
    // last one has 30, for 4,095 it has 31.
    snprintf(name, sizeof name, "c%03d", i);
    // "[~~:cNNN:" and "];" around the type.
    const size_t record = i == 127 ? length - 127 * 32 : 32;
    // The 11 characters taken off are the 9 of "[~~:cNNN:" and the 2 of "];", so an ordinary row
    // has a type of 21 characters. The length asked for must be at least 4,075, or this unsigned
    // subtraction wraps round.
    rows.push_back({name, std::string(record - 11, 't'), "0", "0"});
  }
  return rows;
}

// The answers are used up in the order they are set: one run of 4,094 characters, two runs of
// 4,095, then 4,094 for whatever follows. The middle answer has to serve twice because a buffer
// that proves too small makes the whole query run again from its first row.
TEST_F(CatalogueTest, ARecordThatDoesNotFitGrowsTheBufferAndRunsTheQueryAgain) {
  AnswerColumns(RowsOfLength(4094), 1);
  AnswerColumns(RowsOfLength(4095), 2);
  AnswerColumns(RowsOfLength(4094));
  char* out = nullptr;
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "wide", &out), 128);
  // With its terminator this text takes 4,095 bytes, which is still less than the block of 4,096,
  // so one run is enough.
  EXPECT_EQ(strlen(out), 4094u);
  EXPECT_EQ(BlockSize(out), 4096u);
  EXPECT_EQ(Templates(), 1u);

  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "wide", &out), 128);
  EXPECT_EQ(strlen(out), 4095u);
  EXPECT_EQ(out[4094], ';');
  // One character more makes 4,096 bytes with the terminator, and a block must stay larger than
  // that. It grows by 8,192, from 4,096 to 12,288, and the second template sent is the repeated
  // run.
  EXPECT_EQ(BlockSize(out), 12288u);
  EXPECT_EQ(Templates(), 2u);

  // The size reached stays; the all-null call sets it back.
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "wide", &out), 128);
  EXPECT_EQ(BlockSize(out), 12288u);
  const size_t blocks = win::LiveGlobalBlocks();
  // This form of the call is a release, not a query: it returns 1 and gives back one global block.
  // The pointer in out refers to that block and must not be read until the next query sets it
  // again.
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(nullptr, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks - 1);
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "wide", &out), 128);
  EXPECT_EQ(BlockSize(out), 4096u);
  EXPECT_TRUE(Messages({}));
}

// The column and datatype queries each keep a block of their own between calls, so both results
// can be held at once. The count taken just before the detach must fall by exactly two.
TEST_F(CatalogueTest, TheLastDetachReleasesBothResultBuffers) {
  AnswerColumns({{"id", "int", "0", "0"}});
  AnswerDatatypes({{"myint", "int"}});
  char* columns = nullptr;
  char* datatypes = nullptr;
  ASSERT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "orders", &columns), 1);
  ASSERT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", "myint", &datatypes), 1);
  EXPECT_EQ(BlockSize(datatypes), 2048u);
  const size_t blocks = win::LiveGlobalBlocks();
  DetachProcess();
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks - 2);
  // Both pointers are dead after the detach. The library is attached and opened again, with the
  // recorder as its output, so that the test ends in the opened state it started from.
  AttachProcess();
  ASSERT_EQ(QVdbg_OpenLibrary(testing::OutputRecorder::Variable(), 0, 0), 1);
}

// The datatype buffer starts at 2,048 bytes and grows by 4,096, half the figures of the column
// buffer. The records come to 89 * 23 = 2,047 characters, so with the terminator they need 2,048,
// which does not count as fitting. The block becomes 6,144 and the query runs twice.
TEST_F(CatalogueTest, DatatypeResultsGrowByTheirOwnSteps) {
  // 2,047 characters of records: 89 of 23 characters ("[uNN=" + 16 + "];").
  std::vector<tdsfake::Row> rows;
  for (int i = 0; i < 89; ++i) {
    char name[8];
    snprintf(name, sizeof name, "u%02d", i);
    rows.push_back({name, std::string(16, 'v')});
  }
  AnswerDatatypes(rows);
  char* out = nullptr;
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", "a", &out), 89);
  EXPECT_EQ(strlen(out), 2047u);
  EXPECT_EQ(BlockSize(out), 6144u);
  EXPECT_EQ(Templates(), 2u);
}

// Versions 2 and 4 share one pair of templates, and 3 and 5 another. Version 1 alone does not
// settle the choice: the server's version text is asked for, and its 4.2 or 4.9 selects the pair.
// The first case also shows that blanks before that text do no harm.
TEST_F(CatalogueTest, TheTemplateFollowsTheDialectAndTheFirstDialectsVersionText) {
  struct Case {
    int32_t version;
    const char* versionText;
    int32_t columns, datatypes;
  } cases[] = {
      {1, "  SQL Server/4.2/P/Sun_svr4/OS 5.x/1/Mon Jun 13 1994", kColumnsSybase42, kDatatypesSybase42},
      {1, "SQL Server/4.9.2/EBF 4152/Sun_svr4", kColumnsSybase49, kDatatypesSybase49},
      {2, nullptr, kColumnsSybase10, kDatatypesSybase10},
      {4, nullptr, kColumnsSybase10, kDatatypesSybase10},
      {3, nullptr, kColumnsMicrosoft, kDatatypesMicrosoft},
      {5, nullptr, kColumnsMicrosoft, kDatatypesMicrosoft},
  };
  AnswerColumns({});
  AnswerDatatypes({});
  for (const Case& c : cases) {
    // Two answers are needed because the column query and the datatype query below each ask for
    // the version; the text is not kept from one call to the next.
    if (c.versionText) AnswerVersion(c.versionText, 2);
    char* out = nullptr;
    EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, c.version, "", "orders", &out), 0);
    // A search backwards from position 0 can only match at the start, so this tests that the sent
    // text begins with the template's first line.
    EXPECT_EQ(SentTemplate().rfind(FirstLine(c.columns), 0), 0u) << c.version;
    EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, c.version, "", "myint", &out), 0);
    EXPECT_EQ(SentTemplate().rfind(FirstLine(c.datatypes), 0), 0u) << c.version;
  }
  EXPECT_TRUE(Messages({}));
  // The result lines of the first dialect's column templates.
  AnswerVersion("SQL Server/4.2/P", 1);
  char* out = nullptr;
  QVdbg_Get_TA_ColumnsAndTypes(connection_, 1, "", "orders", &out);
  // These servers have no identity column, so a constant 0 stands in its place. The answer keeps
  // its four columns, and the rows are read in the same way for all dialects.
  EXPECT_NE(
      SentTemplate().find("\r\n SELECT colname, type, convert(bit,0) /* no 'identity' in 4.2 */, nulls\r\n"),
      std::string::npos);
  AnswerVersion("SQL Server/4.9.1", 1);
  QVdbg_Get_TA_ColumnsAndTypes(connection_, 1, "", "orders", &out);
  EXPECT_NE(SentTemplate().find(
                "\r\n SELECT colname, type, convert(bit,0) /* no 'identity' in 4.9.x */, nulls\r\n"),
            std::string::npos);
}

// Three ways to have no template, all answered with -2: a version number outside the known ones, a
// version text with no number in it, and no version text at all.
TEST_F(CatalogueTest, VersionsAndVersionTextsThatCannotBeUsedFail) {
  char* out = nullptr;
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 6, "", "orders", &out), -2);
  EXPECT_TRUE(Messages({24}));
  AnswerVersion("SQL Server", 1);
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 1, "", "orders", &out), -2);
  EXPECT_TRUE(Messages({16}));
  // No answer to the version query: schemagen's failure, then message 8.
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 1, "", "myint", &out), -2);
  const std::vector<std::string> lines = TakeLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("'Can't execute a SQL request, sorry."), std::string::npos);
  EXPECT_EQ(out, nullptr);
}

// A name starting with # decides the database by itself: the query runs in tempdb even though the
// caller names sales. Each switch costs a batch before the template and one after it, hence three
// texts, while a query that stays where it is sends one.
TEST_F(CatalogueTest, ATemporaryTableIsReadInTempdbAndTheConnectionComesBack) {
  AnswerColumns({{"a", "int", "0", "1"}});
  char* out = nullptr;
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "sales", "#work", &out), 1);
  std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], "use tempdb");
  EXPECT_NE(sent[1].find("object_id('#work')"), std::string::npos);
  EXPECT_EQ(sent[2], "use master");
  // A tempdb prefix inside the table name leads to the same switch, here with no database given.
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "tempdb..#work", &out), 1);
  sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], "use tempdb");
  // Another database is entered and left; the current one or none is not.
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "sales", "orders", &out), 1);
  sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], "use sales");
  EXPECT_EQ(sent[2], "use master");
  // The database asked for is compared with the one the connection is in, so naming master while
  // in master sends no "use" at all.
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "master", "orders", &out), 1);
  sent = Sent();
  EXPECT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "orders", &out), 1);
  sent = Sent();
  EXPECT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
  EXPECT_STREQ(dbnamedb(connection_), "master");
  EXPECT_TRUE(Messages({}));
}

// The two directions fail differently. A refused entry gives -3 before the query is run. A refused
// return comes after the rows have been read, and still the whole result is given up: -2 and a
// null pointer.
TEST_F(CatalogueTest, ADatabaseThatCannotBeEnteredOrLeftFailsTheQuery) {
  AnswerColumns({{"a", "int", "0", "1"}});
  AnswerDatatypes({{"myint", "int"}});
  char* out = nullptr;
  // Refused entry: -3, nothing recorded (the caller reports it).
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "nosuchdb", "orders", &out), -3);
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "nosuchdb", "myint", &out), -3);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(Messages({}));
  // Refused way back: message 15 and a failure.
  server_.OnLanguage("use master", Reply().Fail({911, 1, 16, "no way back", 1}), 1);
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "sales", "orders", &out), -2);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(Messages({15}));
  // The refused return leaves the connection in sales. It is put back in master first, since the
  // next call returns to whichever database it finds on entry, and the refusal set below applies
  // to "use master" only.
  ASSERT_EQ(dbusedb(connection_, "master", 0), 1);
  server_.OnLanguage("use master", Reply().Fail({911, 1, 16, "no way back", 1}), 1);
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "sales", "myint", &out), -2);
  EXPECT_TRUE(Messages({15}));
}

TEST_F(CatalogueTest, BadArgumentsAreRefused) {
  // A pointer that is neither null nor usable shows that a refused call also writes the result:
  // were out left alone, the null check below would fail.
  char* out = reinterpret_cast<char*>(1);
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "orders", nullptr), -1);
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(nullptr, 2, "", "orders", &out), -1);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, nullptr, "orders", &out), -1);
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "", &out), -1);
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", nullptr, &out), -1);
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(nullptr, 2, "", "a", &out), -1);
  // Message 6 belongs to the null connection and 17 to the other arguments, in the order of the
  // calls above. An empty database name is accepted, but a null one is refused.
  EXPECT_TRUE(Messages({17, 6, 17, 17, 17, 6}));
  EXPECT_TRUE(Sent().empty());
}

// The callback is a plain function pointer and carries no data of its own, so the numbers are
// collected at namespace level.
std::vector<int> recorded;
void NoteRecorded(CErrorDescription* record) { recorded.push_back(record->GetErrorNo()); }

// The list goes through three steps: it is split at its commas, freed of blanks and of lengths in
// parentheses, then quoted. A length is dropped because the names are matched against the name
// column, which would not match 'myint(10)'.
TEST_F(CatalogueTest, ADatatypeListIsSentQuotedAndLengthsAreDroppedWithAWarning) {
  AnswerDatatypes({{"a", "int"}, {" b ", "varchar(10)"}});
  char* out = nullptr;
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", "a , b", &out), 2);
  EXPECT_STREQ(out, "[a=int];[b=varchar(10)];");
  EXPECT_NE(SentTemplate().find("\r\n    WHERE ( name in ('a','b') )\r\n"), std::string::npos);
  EXPECT_TRUE(Messages({}));

  // The result is still 2 because the set answer does not depend on the names sent; the check that
  // matters is the text on the next line.
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", "myint(10)", &out), 2);
  EXPECT_NE(SentTemplate().find("\r\n    WHERE ( name in ('myint') )\r\n"), std::string::npos);
  const std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[0],
      "Warning: This version of the debugger cannot handle the UDT among ''myint(10)' which is combined "
      "with '(10)' as length or precision/scale value(s), sorry.\r\n");
  EXPECT_EQ(lines[1], "         Such combinaisons will be ignored while performing debugging.\r\n");
  EXPECT_EQ(testing::OutputRecorder::Lines().size(), 0u);

  // Without an output function the warning is message 89.
  QVdbg_SelectOutputCallback(nullptr);
  FaultLogDLL_SetCallbackOnErrorFct(&NoteRecorded);
  // The comma inside the parentheses does not divide the list: "numeric(10,2)" is one name with
  // one length part, and 'numeric' alone is sent.
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", "numeric(10,2)", &out), 2);
  FaultLogDLL_SetCallbackOnErrorFct(nullptr);
  EXPECT_NE(SentTemplate().find("( name in ('numeric') )"), std::string::npos);
  EXPECT_EQ(recorded, std::vector<int>{89});
  // The recorder is put back before the message check below, so that what the last calls report is
  // recorded again.
  QVdbg_SelectOutputCallback(testing::OutputRecorder::Variable());

  // A quoted list beyond 1,022 characters is refused, not cut.
  std::string list(1020, 'x');
  // The two quotes count: 1,020 characters make 1,022 and pass, and one more makes 1,023 and is
  // refused with message 23.
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", list.c_str(), &out), 2);
  EXPECT_EQ(QVdbg_Get_UDTs_SystemDatatypes(connection_, 2, "", (list + "x").c_str(), &out), -2);
  EXPECT_TRUE(Messages({23}));
}

// The limits are 31 characters for a column name and 127 for a type. The first two answers exceed
// one of them by a single character and fail with message 23.
TEST_F(CatalogueTest, NamesLongerThanTheirBuffersAreRefusedNotCut) {
  AnswerColumns({{std::string(32, 'n'), "int", "0", "0"}}, 1);
  AnswerColumns({{"a", std::string(128, 't'), "0", "0"}}, 1);
  // The name is 34 characters long as received and passes, because its trailing blanks are removed
  // before it is measured.
  AnswerColumns({{std::string(31, 'n') + "   ", std::string(127, 't'), "0", "0"}}, 1);
  char* out = nullptr;
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "orders", &out), -2);
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "orders", &out), -2);
  EXPECT_TRUE(Messages({23, 23}));
  EXPECT_EQ(QVdbg_Get_TA_ColumnsAndTypes(connection_, 2, "", "orders", &out), 1);
  // The 7 are the characters around the two texts: "[~~:" has 4, the colon between them 1, and
  // "];" 2.
  EXPECT_EQ(strlen(out), 7u + 31 + 127);
}

// Trigger lists go into a buffer of fixed size owned by the caller, unlike the column and datatype
// results, which the library allocates and grows.
class TriggersTest : public CatalogueTest {
 protected:
  // The query's answer: its result, the list and the table id.
  int32_t Query(const char* database, const char* owner, const char* table) {
    // The buffer is filled with marks and has no terminator before the call, so a list that reads
    // as empty afterwards must have been emptied by the call. The id starts at 0 to be told from
    // both 1234 and -1.
    memset(list_, '?', sizeof list_);
    id_ = 0;
    return QVdbg_Get_TA_x_TRs_Refs(connection_, database, owner, table, list_, &id_);
  }
  char list_[kTriggerListSize];
  int32_t id_ = 0;
};

// The number in a row is a sum of 1 for insert, 2 for update and 4 for delete, as the query
// computes it. A 3 is therefore 1 + 2 and written (IU), and a 4 is written (D). The table id is
// fetched first because the trigger query has it in its text.
TEST_F(TriggersTest, TheTableIdComesFirstThenOneRecordPerTrigger) {
  AnswerTableId("select object_id('orders')", "1234");
  AnswerTriggers({{"Tab/Trg   ", "t_iu  ", "3"}, {"Tab/Trg", "t_d", "4"}});
  EXPECT_EQ(Query("", "", "orders"), 0);
  // With no database given, the records name the one the connection is in. The owner's place
  // between the two dots stays empty.
  EXPECT_STREQ(list_, "[master..t_iu/(IU)][master..t_d/(D)]");
  EXPECT_EQ(id_, 1234);
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], kTriggerQuery);
  EXPECT_TRUE(Messages({}));
}

// The owner is joined to the table inside one literal, and the quote in the name is doubled there.
// A table without triggers is a success: result 0, an empty list and a valid id.
TEST_F(TriggersTest, AnOwnerAndAnotherDatabaseAreUsedAndLeft) {
  AnswerTableId("select object_id('dbo.o''x')", "1234");
  AnswerTriggers({}, 1);
  EXPECT_EQ(Query("sales", "dbo", "o'x"), 0);
  EXPECT_STREQ(list_, "");
  EXPECT_EQ(id_, 1234);
  const std::vector<std::string> sent = Sent();
  // The four texts are the switch to sales, the id query, the trigger query and the switch back.
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0], "use sales");
  EXPECT_EQ(sent[3], "use master");
  AnswerTriggers({{"Tab/Trg", "t_u", "2"}});
  // The records name the database given.
  EXPECT_EQ(Query("sales", "dbo", "o'x"), 0);
  EXPECT_STREQ(list_, "[sales..t_u/(U)]");
  EXPECT_STREQ(dbnamedb(connection_), "master");
}

// The result tells the stage that failed: -1 for entering the database, -2 for finding the table,
// -3 for what comes after. The caller sees an id of -1 in all three, so an id from a failed call
// cannot be taken for a real one.
TEST_F(TriggersTest, FailuresEmptyTheListAndGiveTheIdMinusOne) {
  // A table that does not exist.
  AnswerTableId("select object_id('missing')", std::nullopt);
  EXPECT_EQ(Query("", "", "missing"), -2);
  EXPECT_STREQ(list_, "");
  EXPECT_EQ(id_, -1);
  EXPECT_TRUE(Messages({}));
  // A database that cannot be entered.
  EXPECT_EQ(Query("nosuchdb", "", "orders"), -1);
  EXPECT_EQ(id_, -1);
  EXPECT_TRUE(Messages({}));
  // A fourth trigger.
  AnswerTableId("select object_id('orders')", "1234");
  AnswerTriggers({{"Tab/Trg", "a", "1"}, {"Tab/Trg", "b", "2"}, {"Tab/Trg", "c", "4"}, {"Tab/Trg", "d", "1"}},
                 1);
  // Three triggers are the limit, one for each action. The first three rows had been read when the
  // fourth arrived, yet none of them is left in the list.
  EXPECT_EQ(Query("", "", "orders"), -3);
  EXPECT_STREQ(list_, "");
  EXPECT_EQ(id_, -1);
  EXPECT_TRUE(Messages({84}));
  // A row without its pair text.
  AnswerTriggers({{"TabTrg", "a", "1"}}, 1);
  // The first column is checked as a marker: "TabTrg" without its slash makes the answer unusable,
  // with message 16.
  EXPECT_EQ(Query("", "", "orders"), -3);
  EXPECT_TRUE(Messages({16}));
  // A refused way back.
  AnswerTriggers({{"Tab/Trg", "a", "1"}}, 1);
  server_.OnLanguage("use master", Reply().Fail({911, 1, 16, "no way back", 1}), 1);
  // The row itself was good here. The failed return to master alone is enough to discard the list
  // and the id.
  EXPECT_EQ(Query("sales", "", "orders"), -3);
  EXPECT_STREQ(list_, "");
  EXPECT_EQ(id_, -1);
  EXPECT_TRUE(Messages({15}));
}

TEST_F(TriggersTest, ALongTriggerListOrNameIsRefusedNotCut) {
  AnswerTableId("select object_id('orders')", "1234");
  // Records of "[master.." + name + "/(X)]": three of 157 characters fill
  // the 471 of the list, a third of 158 does not fit.
  const std::string name(143, 'n');
  // "[master.." has 9 characters and "/(X)]" has 5, so a name of 143 gives 157. With the added k
  // the total would be 472, one too many.
  AnswerTriggers({{"Tab/Trg", name, "1"}, {"Tab/Trg", name, "2"}, {"Tab/Trg", name + "k", "4"}}, 1);
  AnswerTriggers({{"Tab/Trg", name, "1"}, {"Tab/Trg", name, "2"}, {"Tab/Trg", name, "4"}}, 1);
  // This marker begins correctly but is 33 characters long with its blanks and final x. It is
  // refused with message 23, where a cut would have left a text that passes for the right one.
  AnswerTriggers({{"Tab/Trg" + std::string(25, ' ') + "x", "a", "1"}}, 1);
  EXPECT_EQ(Query("", "", "orders"), -3);
  EXPECT_STREQ(list_, "");
  EXPECT_TRUE(Messages({23}));
  EXPECT_EQ(Query("", "", "orders"), 0);
  EXPECT_EQ(strlen(list_), 471u);
  EXPECT_EQ(Query("", "", "orders"), -3);
  EXPECT_TRUE(Messages({23}));
}

// Empty texts are allowed for the database and the owner, meaning none given, but the table must
// have a name. Every refusal gives -3, before a query is sent.
TEST_F(TriggersTest, BadArgumentsAreRefused) {
  int32_t id = 0;
  EXPECT_EQ(QVdbg_Get_TA_x_TRs_Refs(connection_, "", "", "orders", nullptr, &id), -3);
  EXPECT_EQ(QVdbg_Get_TA_x_TRs_Refs(nullptr, "", "", "orders", list_, &id), -3);
  EXPECT_EQ(QVdbg_Get_TA_x_TRs_Refs(connection_, nullptr, "", "orders", list_, &id), -3);
  EXPECT_EQ(QVdbg_Get_TA_x_TRs_Refs(connection_, "", nullptr, "orders", list_, &id), -3);
  EXPECT_EQ(QVdbg_Get_TA_x_TRs_Refs(connection_, "", "", "", list_, &id), -3);
  EXPECT_EQ(QVdbg_Get_TA_x_TRs_Refs(connection_, "", "", "orders", list_, nullptr), -3);
  EXPECT_TRUE(Messages({17, 6, 17, 17, 17, 17}));
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace procstep
