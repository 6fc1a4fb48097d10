/*
 * Runs SybTbls_MakeTSQL_CreateTableAndPK on canned query answers and checks the CREATE TABLE
 * batch, the key or repository batch after it, and the notice about reloading old data.
 * ColumnsInfo supplies the column lines, PKColumns and PKorUC settle the kind of key, and
 * SstColumns and ColsWithSystemTypeEx give the old and new layouts to compare. The script piles up
 * in one file during a test, so tests that call the step repeatedly search for distinct text or
 * cut out the last batch.
 */
#include <gtest/gtest.h>

#include <string>

#include "output_recorder.h"
#include "pr_schemagen.h"
#include "syb_tbls_steps.h"
#include "table_steps_fixture.h"

namespace schemagen::testing {
namespace {

using CreateStepTest = TableStepTest;

// A table without columns is no error: the result is 0, and a lone go line that states the reason
// replaces the batch.
TEST_F(CreateStepTest, TableWithoutColumns) {
  Canned().Set("ColumnsInfo", 0, "");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), 0);
  EXPECT_EQ(Contents(), "go /* No columns for 'CREATE TABLE ..orders' */\r\n\r\n");
}

// In a column record & marks a key column and ! any other; M gives not null and N gives null.
// Names are padded to the longest plus four blanks, so with name at 4 letters the types start 8
// characters further on. The last column has a blank where the others have a comma.
TEST_F(CreateStepTest, CreateBatchAndPrimaryKeyBatch) {
  params.PrintConfirmations = 1;
  params.UseDatabase = 1;
  Canned().Set("ColumnsInfo", 2, "&M id:int;!N name:varchar(30);");
  Canned().Set("PKColumns", 1, "id;");
  Canned().Set("PKorUC", 1, "M=id;");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), 1);
  // UseDatabase puts Shop in front of the table in CREATE TABLE and in the messages, while
  // sp_primarykey gets the bare name.
  EXPECT_EQ(Contents(),
            "IF (@@trancount<2)\r\n"
            "BEGIN\r\n"
            "  CREATE TABLE Shop..orders\r\n"
            "    (\r\n"
            "    id      int            not null,   /* Belongs to table's PK */\r\n"
            "    name    varchar(30)        null \r\n"
            "    ) ON 'default'\r\n"
            "\r\n" +
                ErrorBlock(2, 1) +
                "  ELSE\r\n"
                "  BEGIN\r\n"
                "    PRINT '  Table ''Shop..orders'' has been created.'\r\n"
                "  END\r\n"
                "END\r\n"
                "go\r\n\r\n\r\n"
                "IF (@@trancount<2)\r\n"
                "BEGIN\r\n"
                "  /* Declare table's PK */\r\n"
                "  EXECUTE sp_primarykey orders, id\r\n" +
                ErrorBlock(2, 2) +
                "  ELSE PRINT '  Primary key declared on table ''Shop..orders'' - defined as column(s): "
                "''id''.'\r\n"
                "\r\n"
                "END\r\n"
                "go\r\n\r\n\r\n");
}

TEST_F(CreateStepTest, IdentityColumnAlignsEveryNullabilityText) {
  Canned().Set("ColumnsInfo", 3, "!MIid:int;!N a:int;!M b:int;");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), 1);
  EXPECT_NE(Contents().find("    id    int    identity not null,\r\n"
                            "    a     int                 null,\r\n"
                            "    b     int             not null \r\n"),
            std::string::npos);
  // No key and no repository update: no key batch.
  EXPECT_EQ(Contents().find("sp_primarykey"), std::string::npos);
  EXPECT_EQ(Contents().find("go\r\n\r\n\r\nIF"), std::string::npos);
}

// A ninth column turns the declaration into a comment in the script, and the step still returns 1.
// The expected list starts with a comma because it follows the table name in the call.
TEST_F(CreateStepTest, PrimaryKeyProcedureTakesAtMostEightColumns) {
  for (int columns : {8, 9}) {
    std::string info, keys, uc, list;
    for (int i = 1; i <= columns; ++i) {
      std::string name = "c" + std::to_string(i);
      info += "&M " + name + ":int;";
      keys += name + ";";
      uc += "M=" + name + ";";
      list += ", " + name;
    }
    Canned().Set("ColumnsInfo", columns, info);
    Canned().Set("PKColumns", columns, keys);
    Canned().Set("PKorUC", columns, uc);
    EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), 1);
    if (columns == 8)
      EXPECT_NE(Contents().find("  EXECUTE sp_primarykey orders" + list + "\r\n"), std::string::npos);
    else
      EXPECT_NE(Contents().find("  /* Cannot declare table's PK because it contains more than 8 columns: " +
                                list + " */\r\n\r\nEND\r\n"),
                std::string::npos);
  }
  // By now the file holds both runs, so this search covers the text of each.
  EXPECT_EQ(Contents().find("sp_primarykey orders, c1, c2, c3, c4, c5, c6, c7, c8, c9"), std::string::npos);
}

// A primary key cannot hold nulls, so the N answer of PKorUC makes this a unique key: the column
// comment changes and the declaration is left out. The second batch is there because
// UpdateRepository is set.
TEST_F(CreateStepTest, NullableKeyColumnMakesAUniqueKeyWithoutDeclaration) {
  params.UpdateRepository = 1;
  params.PrintConfirmations = 1;
  Canned().Set("ColumnsInfo", 1, "&N code:int;");
  Canned().Set("PKColumns", 1, "code;");
  Canned().Set("PKorUC", 1, "N=code;");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), 1);
  const std::string text = Contents();
  EXPECT_NE(text.find("    code    int        null    /* Belongs to table's unique constraint/index */\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("sp_primarykey"), std::string::npos);
  EXPECT_EQ(text.find("Primary key updated"), std::string::npos);
  EXPECT_NE(
      text.find("      EXECUTE @TabImpCode = sp_a_Tab_Import /*@TabNam=*/ 'orders', /*@KeepLock=*/ 1 /* keep "
                "the lock */\r\n"),
      std::string::npos);
  // Six END lines step from an indent of 10 down to 0, so the nested blocks are closed before go
  // ends the batch.
  EXPECT_NE(
      text.find(
          "            PRINT '  Table ''orders'' has now status ''developed'' in Tavrel Repository.'\r\n"
          "          END\r\n        END\r\n      END\r\n    END\r\n  END\r\nEND\r\ngo\r\n\r\n\r\n"),
      std::string::npos);
}

// KeepData and PrintConfirmations each give the ELSE block something to hold, and KeepData needs
// the old columns from the server. An absent database overrides both.
TEST_F(CreateStepTest, AbsentDatabaseGetsNoElseBlockAndNoCatalogueQuery) {
  params.DatabaseAbsent = 1;
  params.PrintConfirmations = 1;
  params.KeepData = 1;
  Canned().Set("ColumnsInfo", 1, "!M id:int;");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), 1);
  EXPECT_EQ(Contents().find("ELSE"), std::string::npos);
  for (const std::string& call : Canned().calls) EXPECT_EQ(call.find("Sst"), std::string::npos) << call;
}

// The map holds the old column count, the new count, and then for each new column the old position
// it is filled from; an added column gets a number past the old ones. For a,b,c becoming x,a,b,c
// that is 3,4 and then 4,1,2,3. NONE replaces the map when two columns changed or an old column is
// text or image, even one that the new table drops.
TEST_F(CreateStepTest, ReloadAnalysis) {
  struct Case {
    const char* existing;
    const char* created;
    const char* notice;  // map and explanation; null: no notice
  } cases[] = {
      {"", "[a:int];", nullptr},
      {"[a:int];[b:int];", "[a:int];[b:int];", "2,2,1,2 (table structure is exactly the same)"},
      {"[A:int];", "[a:INT];",
       "1,1,1 (table structure is the same, but case/accent of some letters has changed)"},
      {"[a:int];", "[a:int];[b:int];[c:int];",
       "1,3,1,2,3 (the following columns were added at end of table: {b:int}, {c:int};)"},
      {"[a:int];[b:int];", "[a:int];",
       "2,1,1 (the following columns were removed from end of table: {b:int};)"},
      {"[a:int];[b:int];[c:int];", "[x:int];[a:int];[b:int];[c:int];",
       "3,4,4,1,2,3 (the following columns were added in front of table: {x:int})"},
      {"[x:int];[y:int];[a:int];", "[a:int];",
       "3,1,3 (the following columns were removed in front of table: {x:int}, "
       "{y:int})"},
      {"[a:int];[b:int];[c:int];", "[c:int];[a:int];[b:int];",
       "3,3,3,1,2 (some columns have been moved from one place to another, but no column where added or "
       "removed)"},
      {"[a:int];[b:int];", "[a:int];[z:int];", "2,2,1,2 (column ''b'' has been renamed to ''z'')"},
      {"[a:int];[b:int];", "[a:int];[b:char(2)];",
       "2,2,1,2 (datatype of column ''b'' has been changed from ''int'' to ''char(2)'')"},
      {"[a:int];[b:int];", "[y:int];[b:bit];",
       "NONE (more than 1 column have been renamed and/or have changed of datatype)"},
      {"[a:int];[b:int];", "[a:int];[z:bit];", "2,2,1,2 (don''t know how to proceed)"},
      {"[a:int];[b:int];[c:int];[d:int];", "[a:int];[c:int];",
       "4,2,1,3 (the following columns were removed here and there: {b:int}, {d:int};)"},
      {"[a:int];[c:int];", "[a:int];[b:int];[c:int];[d:int];",
       "2,4,1,3,2,4 (the following columns were inserted here and there: {b:int}, {d:int};)"},
      {"[a:int];[t:text];", "[a:int];[t:text];",
       "NONE (table had a column of an unhandled datatype for BCP-out (''text''))"},
      {"[a:int];[p:IMAGE];", "[a:int];",
       "NONE (table had a column of an unhandled datatype for BCP-out (''image''))"},
      {"[n:varchar(30)];", "[n:sysname(30)];", "1,1,1 (table structure is exactly the same)"},
      // Names in the notice's literal have their quotes doubled.
      {"[a:int];", "[a:int];[it's:int];",
       "1,2,1,2 (the following columns were added at end of table: {it''s:int};)"},
  };
  params.KeepData = 1;
  // Stays the same for each case: it feeds the CREATE TABLE text, while the comparison works on
  // the two lists set in the loop.
  Canned().Set("ColumnsInfo", 1, "!M a:int;");
  for (const Case& c : cases) {
    // Each record ends in one semicolon, so counting them gives the row count that goes with the
    // canned answer.
    int count = 0;
    for (const char* at = c.existing; *at; ++at) count += *at == ';';
    Canned().Set("SstColumns", count, c.existing);
    int created = 0;
    for (const char* at = c.created; *at; ++at) created += *at == ';';
    Canned().Set("ColsWithSystemTypeEx", created, c.created);
    Common_SetGapFromLastGO(0);
    ASSERT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), 1) << c.existing;
    const std::string text = Contents();
    // Earlier cases are still in the file, so the search from the end isolates the batch of this
    // one.
    const std::string last = text.substr(text.rfind("CREATE TABLE"));
    if (!c.notice) {
      // Without old columns there is nothing to reload, so the ELSE block is empty and receives
      // the writer's dummy declaration.
      EXPECT_NE(last.find("  ELSE\r\n  BEGIN\r\n\r\n    DECLARE @Dummy_"), std::string::npos) << last;
      EXPECT_EQ(last.find("BCP-IN"), std::string::npos);
    } else {
      EXPECT_NE(last.find("  ELSE\r\n  BEGIN\r\n    PRINT '  BCP-IN TABLE ..orders " + std::string(c.notice) +
                          "'\r\n  END\r\n"),
                std::string::npos)
          << last;
    }
  }
}

// A failed query gives -1 with error number 0, and a record without a column gives -2 with 25. Key
// columns for which PKorUC has no rows are a contradiction, and give -2 with 0.
TEST_F(CreateStepTest, Failures) {
  Canned().Set("ColumnsInfo", -1, "");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  Canned().Set("ColumnsInfo", 1, "!M");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{25});
  Canned().Set("ColumnsInfo", 1, "&M id:int;");
  Canned().Set("PKColumns", 1, "id;");
  Canned().Set("PKorUC", 0, "");
  EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
}

}  // namespace
}  // namespace schemagen::testing
