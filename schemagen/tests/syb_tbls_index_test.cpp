/*
 * Checks the script block that creates the indexes of a table together with its primary key or
 * unique constraint. When a listed index has the columns of the key, in the same order, it becomes
 * the key under its own name; otherwise the key is written separately under a generated name.
 * TSQL_SYBASE_49 and the option UniqueIndexForKeys turn the key into a unique index. The result is
 * 1 when an index or key was written, 0 when there is none and -2 on failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "output_recorder.h"
#include "pr_schemagen.h"
#include "syb_tbls_steps.h"
#include "table_steps_fixture.h"

namespace schemagen::testing {
namespace {

// Begins with a line end because it is appended directly to the statement that names the table or
// the constraint.
const char kIdColumnList[] = "\r\n      ( \r\n      id\r\n      ) ON 'default'\r\n\r\n";

// Adds the canned answers for the simplest case, where index and key share one column. In
// keyRecord, M marks a column that takes no NULL and leads to a primary key, N one that does and
// leads to a unique constraint.
class IndexStepTest : public TableStepTest {
 protected:
  // One clustered unique index on the key column id.
  void KeyIndex(const char* keyRecord) {
    // U and C are the unique and clustered flags, with ! in place of a flag that is off. The 10 is
    // the index number, and the column list below is canned for that same number.
    Canned().Set("IndexesList", 1, "UC:10,ix_orders;");
    Canned().Set("PKColumns", 1, "id;");
    Canned().Set("PKorUC", 1, keyRecord);
    Canned().Set("IndexColumns", 1, "id;", "10");
  }
};

// No constraint is added for this version, so the key exists only as the unique index.
TEST_F(IndexStepTest, Version1WritesTheKeyIndexWithItsOwnNameAndFlags) {
  params.TSqlVersion = TSQL_SYBASE_49;
  params.PrintConfirmations = 1;
  KeyIndex("M=id;");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), 1);
  EXPECT_EQ(Contents(),
            "/* Indexes + PK/Unique constraint for table 'orders' */\r\n"
            "IF (@@trancount<2)\r\n"
            "BEGIN\r\n"
            "  IF (@@trancount<2)\r\n"
            "  BEGIN\r\n"
            "    CREATE UNIQUE CLUSTERED INDEX ix_orders ON ..orders" +
                std::string(kIdColumnList) + ErrorBlock(4, 1) +
                "    ELSE PRINT '  Index unique clustered ''ix_orders'' added on table ''..orders'' - "
                "defined as column(s): ''id''.'\r\n"
                "  END\r\n"
                "END\r\ngo\r\n\r\n\r\n");
}

// The same index and key in three forms: a primary key constraint from M, a unique constraint from
// N, and a unique index when the option asks for it. All three keep the name ix_orders.
TEST_F(IndexStepTest, KeyIndexFormPerVersionAndOption) {
  struct Case {
    int32_t version;
    int32_t option;
    const char* key;
    const char* statement;
    const char* confirmation;
  } cases[] = {
      {TSQL_SYSTEM_10, 0, "M=id;",
       "    /* We generate a PK constraint because columns of index 'ix_orders' are those of the table's PK "
       "*/\r\n"
       "    ALTER TABLE ..orders ADD CONSTRAINT ix_orders PRIMARY KEY CLUSTERED",
       "  PK constraint ''ix_orders'' added on table ''..orders'' - PK column(s) are: ''id'' - index is "
       "unique, "
       "clustered."},
      {TSQL_MSSQL_65, 0, "N=id;",
       "    /* We generate an unique constraint because columns of index 'ix_orders' are those of one of the "
       "table's unique constraints */\r\n"
       "    ALTER TABLE ..orders ADD CONSTRAINT ix_orders UNIQUE CLUSTERED",
       "  Unique constraint ''ix_orders'' added on table ''..orders'' - UC column(s) are: ''id'' - index is "
       "unique, "
       "clustered."},
      {TSQL_SYSTEM_11, 1, "M=id;",
       "    /* The PK/Unique constraint of table 'orders' is replaced by an unique index because required by "
       "generation option. */\r\n"
       "    CREATE UNIQUE CLUSTERED INDEX ix_orders ON ..orders",
       "  Index unique clustered ''ix_orders'' added on table ''..orders'' - defined as column(s): ''id''."},
  };
  for (const Case& c : cases) {
    // Resets the text, params and error numbering, so each round can expect the whole output with
    // error number 1.
    Restart();
    params.TSqlVersion = c.version;
    params.UniqueIndexForKeys = c.option;
    params.PrintConfirmations = 1;
    KeyIndex(c.key);
    EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), 1);
    EXPECT_EQ(Contents(),
              "/* Indexes + PK/Unique constraint for table 'orders' */\r\n"
              "IF (@@trancount<2)\r\n"
              "BEGIN\r\n"
              "  IF (@@trancount<2)\r\n"
              "  BEGIN\r\n" +
                  std::string(c.statement) + kIdColumnList + ErrorBlock(4, 1) + "    ELSE PRINT '" +
                  c.confirmation +
                  "'\r\n"
                  "  END\r\n"
                  "END\r\ngo\r\n\r\n\r\n")
        << c.version;
  }
}

// The key is (a,b) but the index lists (b,a). The same columns in another order do not count as
// the key, so ix_pair stays an index and PK_orders is added after it in the same outer block.
TEST_F(IndexStepTest, IndexInAnotherOrderIsAnIndexAndTheKeyIsGenerated) {
  params.PrintConfirmations = 1;
  Canned().Set("IndexesList", 1, "!!:11,ix_pair;");
  Canned().Set("PKColumns", 2, "a;b;");
  Canned().Set("PKorUC", 2, "M=a;M=b;");
  Canned().Set("IndexColumns", 2, "b;a;", "11");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), 1);
  const std::string text = Contents();
  EXPECT_NE(
      text.find("    CREATE NONCLUSTERED INDEX ix_pair ON ..orders\r\n      ( \r\n      b, \r\n      a\r\n"),
      std::string::npos);
  EXPECT_NE(text.find("  END\r\n\r\n  IF (@@trancount<2)\r\n  BEGIN\r\n"
                      "    /* We generate a PK constraint because no key column allow NULL values */\r\n"
                      "    ALTER TABLE ..orders ADD CONSTRAINT PK_orders PRIMARY KEY NONCLUSTERED\r\n"
                      "      ( \r\n      a, \r\n      b\r\n      ) ON 'default'\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(
      text.find("    ELSE PRINT '  PK constraint ''PK_orders'' added on table ''..orders'' - PK column(s) "
                "are: ''a,b'' - index is unique, non-clustered.'\r\n"),
      std::string::npos);
}

TEST_F(IndexStepTest, GeneratedKeyNamesAreCutAndObsoleteKeyIndexesDropped) {
  const std::string table = "a_table_name_of_thirty_chars";  // 28 characters
  params.Table = table.c_str();
  params.PrintConfirmations = 1;
  // Generated names are kept to 30 characters: PK_ plus 27 of the table's 28 gives
  // PK_a_table_name_of_thirty_char. Index 12 has just that name, but its column is old and not the
  // key column n, so it is taken for the former key and left out. Index 13 has no columns left and
  // is left out too.
  Canned().Set("IndexesList", 2, "U!:12,PK_a_table_name_of_thirty_char;!!:13,gone;");
  Canned().Set("PKColumns", 1, "n;");
  Canned().Set("PKorUC", 1, "N=n;");
  Canned().Set("IndexColumns", 1, "old;", "12");
  Canned().Set("IndexColumns", 0, "", "13");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), 1);
  const std::string text = Contents();
  EXPECT_NE(text.find("  PRINT '  Index ''PK_a_table_name_of_thirty_char'' (columns were ''old'') is not "
                      "re-generated because it corresponds to an obsolete table''s primary key.'\r\n"),
            std::string::npos);
  EXPECT_NE(
      text.find("  PRINT '  Index ''gone'' is not generated because all its columns have been removed from "
                "the indexed table.'\r\n"),
      std::string::npos);
  // The key column takes NULL, so the new key is a unique constraint, with UC_ in front of the
  // same 27 characters.
  EXPECT_NE(text.find("ADD CONSTRAINT UC_a_table_name_of_thirty_char UNIQUE NONCLUSTERED"),
            std::string::npos);
  EXPECT_NE(text.find("PRINT '  Unique constraint ''UC_a_table_name_of_thirty_char'' added on table"),
            std::string::npos);
  EXPECT_EQ(text.find("CREATE"), std::string::npos);

  // As a unique index the key keeps 26 characters of the name.
  Restart();
  // Restart has put params back, so the long name is set again. The prefix IPK_ is one character
  // longer than PK_, which leaves 30 - 4 = 26 characters for the table name.
  params.Table = table.c_str();
  params.TSqlVersion = TSQL_SYBASE_49;
  Canned().Set("PKorUC", 1, "M=n;");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), 1);
  EXPECT_EQ(Contents(),
            "/* Index corresponding to PK of table 'a_table_name_of_thirty_chars' */\r\n"
            "IF (@@trancount<2)\r\n"
            "BEGIN\r\n"
            "  /* Index below is non-clustered because it's columns are those of the table's PK */\r\n"
            "  IF (@@trancount<2)\r\n"
            "  BEGIN\r\n"
            "    CREATE UNIQUE NONCLUSTERED INDEX IPK_a_table_name_of_thirty_cha ON "
            "..a_table_name_of_thirty_chars\r\n      ( \r\n      n\r\n      ) ON 'default'\r\n\r\n" +
                ErrorBlock(4, 1) +
                "  END\r\n"
                "END\r\ngo\r\n\r\n\r\n");
}

TEST_F(IndexStepTest, OptionCommentOnTheGeneratedUniqueIndex) {
  params.TSqlVersion = TSQL_MSSQL_60;
  params.UniqueIndexForKeys = 1;
  params.PrintConfirmations = 1;
  // No index is listed, so there is no name to take over and the key index gets IPK_ and the table
  // name.
  Canned().Set("PKorUC", 1, "M=id;");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), 1);
  EXPECT_NE(Contents().find("BEGIN\r\n  /* PK/Unique constraint of table 'orders' is replaced by an unique "
                            "non-clustered index because required by generation option. */\r\n"),
            std::string::npos);
  EXPECT_NE(Contents().find(
                "   ELSE PRINT '  Index unique non-clustered ''IPK_orders'' added on table ''..orders'' "
                "- defined as column(s): ''id''.'\r\n\r\n  END\r\n"),
            std::string::npos);
}

TEST_F(IndexStepTest, NeitherIndexNorKey) {
  // The empty block gets the writer's dummy declaration, named by the gap.
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), 0);
  // The 131 is the length of the text through the BEGIN line: 104 characters for the comment, 20
  // for the IF and 7 for BEGIN, line ends included. A change to this wording or to the table name
  // changes the number.
  EXPECT_EQ(
      Contents(),
      "/* No index nor PK/unique constraint for table 'orders' - we must however update Tavrel Repository. "
      "*/\r\nIF (@@trancount<2)\r\nBEGIN\r\n\r\n  DECLARE @Dummy_"
      "131 int\r\nEND\r\ngo\r\n\r\n\r\n");
  // Starts the second half afresh. With the repository to update, the block has content of its
  // own; the result stays 0 because no index or key is written.
  SetUp();
  params.UpdateRepository = 1;
  params.PrintConfirmations = 1;
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), 0);
  EXPECT_NE(Contents().find("BEGIN\r\n\r\n  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE "
                            "(name='orders') AND (type='U') AND (uid=user_id()) )\r\n  BEGIN\r\n"),
            std::string::npos);
  EXPECT_NE(
      Contents().find("        EXECUTE @ImpIdxCode = sp_a_AllTabIndex_Import /*@TabNam=*/ 'orders' /* we "
                      "assume we're having the lock */\r\n"),
      std::string::npos);
  EXPECT_NE(
      Contents().find("        ELSE PRINT '  Indexes, PK, Unique constraints updated in Tavrel Repository "
                      "for table ''..orders''.'\r\n      END\r\n    END\r\n  END\r\nEND\r\ngo\r\n\r\n\r\n"),
      std::string::npos);
}

TEST_F(IndexStepTest, Failures) {
  Canned().Set("IndexesList", -2, "");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  // One flag and no name: the malformed record leaves error 25, where a failed query leaves 0.
  Canned().Set("IndexesList", 1, "U:12;");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{25});
  Canned().Set("IndexesList", 1, "UC:12,ix;");
  // The column query answers -1, but the step still reports -2.
  Canned().Set("IndexColumns", -1, "", "12");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateIndexPkUc(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
}

}  // namespace
}  // namespace schemagen::testing
