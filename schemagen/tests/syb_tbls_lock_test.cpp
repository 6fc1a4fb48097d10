/*
 * Checks the table steps that lock a table, import its references, unlock it and declare user
 * datatypes. Each test sets canned query answers and fields of params, calls a step, and then
 * compares the return code, the script file, the collected lists and the drained error numbers.
 * The table and datatype lists and the gap since the last GO live outside the fixture object, so a
 * test that calls several steps builds on what the earlier calls left there.
 */
#include <gtest/gtest.h>

#include <string>

#include "output_recorder.h"
#include "pr_schemagen.h"
#include "syb_tbls.h"
#include "syb_tbls_steps.h"
#include "table_steps_fixture.h"

namespace schemagen::testing {
namespace {

using LockStepTest = TableStepTest;

// With UpdateRepository at 0 the lock step writes no script text, yet it still records the table
// and its user datatypes for later steps.
TEST_F(LockStepTest, WithoutRepositoryUpdateCollectsTableAndUserDatatypesOnly) {
  Canned().Set("ColumnsInfo", 3, "&M id:int;!N ssn:ssn_type;!M name:varchar(20);");
  // IsUdt would say yes to varchar(20) as well, but the list expected below holds ssn_type alone.
  // A yes from IsUdt must therefore not be enough to collect a column's type.
  Canned().userTypes = {"ssn_type", "varchar(20)"};
  EXPECT_EQ(SybTbls_MakeTSQL_LockTable(&params), 1);
  EXPECT_EQ(Contents(), "");
  EXPECT_STREQ(TableListText(), "(+|T=\xABorders\xBB)");
  EXPECT_STREQ(UdtListText(), "(+|U=\xABssn_type\xBB)");
  // No columns in the repository: still collected, result 0.
  params.Table = "empty";
  Canned().Set("ColumnsInfo", 0, "");
  EXPECT_EQ(SybTbls_MakeTSQL_LockTable(&params), 0);
  // The literal is split before "empty" because a hex escape takes every hex digit that follows
  // it: \xABe would be read as one escape, not as \xAB and the letter e.
  EXPECT_STREQ(TableListText(),
               "(+|T=\xABorders\xBB)(+|T=\xAB"
               "empty\xBB)");
}

// Problems with the query's answer give -2, and a missing table name gives -1. Error numbers are
// drained after each call so that the next comparison sees its own errors only.
TEST_F(LockStepTest, QueryFailuresAndBadRecords) {
  Canned().Set("ColumnsInfo", -2, "");
  EXPECT_EQ(SybTbls_MakeTSQL_LockTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  // A count of 2 with an empty text contradicts itself and must fail like a failed query, unlike
  // the count of 0 with empty text, which is a valid answer.
  Canned().Set("ColumnsInfo", 2, "");
  EXPECT_EQ(SybTbls_MakeTSQL_LockTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  // The record has a column name but nothing between the colon and the semicolon, which is
  // reported under its own number, 25.
  Canned().Set("ColumnsInfo", 1, "&M id:;");
  EXPECT_EQ(SybTbls_MakeTSQL_LockTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{25});
  params.Table = "";
  EXPECT_EQ(SybTbls_MakeTSQL_LockTable(&params), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{1});
}

// The name it's stays as it is inside the SQL comment but becomes it''s inside a literal. In the
// PRINT texts the quotes around the name are doubled too, so ''it''s'' prints as 'it's'. When the
// lock fails, the script raises @@trancount to 2, and blocks guarded by @@trancount<2 are then
// skipped.
TEST_F(LockStepTest, LockBlockWithConfirmationDoublesQuotesInLiterals) {
  params.Table = "it's";
  params.UpdateRepository = 1;
  params.PrintConfirmations = 1;
  Canned().Set("ColumnsInfo", 1, "!M id:int;");
  EXPECT_EQ(SybTbls_MakeTSQL_LockTable(&params), 1);
  EXPECT_EQ(
      Contents(),
      "\r\n"
      "    /* Lock table 'it's' if it exists in Tavrel Repository */\r\n"
      "    IF (@@trancount<2)\r\n"
      "    BEGIN\r\n"
      "      SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='it''s')\r\n"
      "      IF ( @IdObj IS NOT NULL )\r\n"
      "      BEGIN\r\n"
      "        EXECUTE @LockCode = VUDI..Keys_Lock /*@IdKey=*/ @IdObj, /*@IdUsr=*/ NULL, /*@UsrNam=*/ NULL, "
      "/*@OpeTyp=*/ 1 /* DEV */\r\n"
      "        IF (@LockCode!=0)\r\n"
      "        BEGIN\r\n"
      "          WHILE ( @@trancount < 2 ) BEGIN TRAN\r\n"
      "          PRINT '  ==>ERROR: Cannot lock table ''it''s'' in Tavrel Repository: whole batch cancelled, "
      "sorry.'\r\n"
      "        END\r\n"
      "        ELSE PRINT '  Table ''it''s'' is now locked in Tavrel Repository.'\r\n"
      "      END\r\n"
      "    END\r\n");
}

// A gap of exactly 4096 bytes still continues the current batch, while 4097 makes the step close
// it and open a new one before its own block.
TEST_F(LockStepTest, RepositoryBlocksContinueAboveTheBatchLimit) {
  struct Case {
    int32_t (*step)(ScriptParams*);
    uint32_t end, begin;
  } cases[] = {
      {SybTbls_MakeTSQL_LockTable, 0x1000004, 0x1000002},
      {SybTbls_MakeTSQL_RefImport, 0x1000040, 0x1000020},
      {SybTbls_MakeTSQL_UnlockTable, 0x1000200, 0x1000100},
  };
  params.UpdateRepository = 1;
  Canned().Set("ColumnsInfo", 1, "!M id:int;");
  for (const Case& c : cases) {
    // ScriptPart appends to this vector on every call, so parts of the previous case would
    // otherwise show up in this one.
    Canned().parts.clear();
    Common_SetGapFromLastGO(4096);
    c.step(&params);
    EXPECT_TRUE(Canned().parts.empty());
    Common_SetGapFromLastGO(4097);
    EXPECT_EQ(c.step(&params), 1);
    // The order matters: the part that ends the old batch has to be written before the one that
    // begins the next.
    EXPECT_EQ(Canned().parts, (std::vector<uint32_t>{c.end, c.begin}));
  }
  EXPECT_NE(Contents().find("    /* Continuing... (stopped @ 4097 bytes) */\r\n<part 0x1000004>\r\n"
                            "<part 0x1000002>\r\n\r\n    /* Lock table 'orders'"),
            std::string::npos);
  // With a gap this large the remark changes its wording to OVERFLOW, which the 4097 case above
  // does not have.
  Common_SetGapFromLastGO(15361);
  SybTbls_MakeTSQL_UnlockTable(&params);
  EXPECT_NE(Contents().find("    /* Continuing... (OVERFLOW:stopped @ 15361 bytes) */\r\n"),
            std::string::npos);
}

// Without UpdateRepository the step still reports success with 1 and leaves the file empty. A
// failed unlock prints a warning and, unlike a failed lock, leaves @@trancount alone, so the batch
// goes on.
TEST_F(LockStepTest, UnlockWritesItsBlockOrNothingWithoutRepositoryUpdate) {
  EXPECT_EQ(SybTbls_MakeTSQL_UnlockTable(&params), 1);
  EXPECT_EQ(Contents(), "");
  params.UpdateRepository = 1;
  params.PrintConfirmations = 1;
  EXPECT_EQ(SybTbls_MakeTSQL_UnlockTable(&params), 1);
  EXPECT_EQ(Contents(),
            "\r\n"
            "    /* Unlock table 'orders' if it exists in Tavrel Repository */\r\n"
            "    SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='orders')\r\n"
            "    IF ( @IdObj IS NOT NULL )\r\n"
            "    BEGIN\r\n"
            "      EXECUTE @UnlockCode = VUDI..Keys_Unlock /*@IdKey=*/ @IdObj, /*@OpeTyp=*/ 1 /* DEV */\r\n"
            "      IF (@UnlockCode!=0)\r\n"
            "        PRINT '  ==>WARNING: Cannot unlock table ''orders'' in Tavrel Repository, sorry.'\r\n"
            "      ELSE\r\n"
            "        PRINT '  Table ''orders'' is now unlocked in Tavrel Repository.'\r\n"
            "    END\r\n");
}

// UseDatabase puts Shop in front of sysobjects and in the confirmation. The block runs only if
// orders exists as a user table of the current user, and a failed import raises @@trancount to 2
// to cancel the batch.
TEST_F(LockStepTest, ReferenceImportBlock) {
  params.UpdateRepository = 1;
  params.UseDatabase = 1;
  params.PrintConfirmations = 1;
  EXPECT_EQ(SybTbls_MakeTSQL_RefImport(&params), 1);
  EXPECT_EQ(
      Contents(),
      "\r\n"
      "    /* Import PK, Unique, FK constraints of table 'orders' into Tavrel Repository, and remove "
      "obsolete "
      "information */\r\n"
      "    IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM Shop..sysobjects WHERE (name='orders') AND "
      "(type='U') AND (uid=user_id()) )\r\n"
      "    BEGIN\r\n"
      "      SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='orders')\r\n"
      "      IF ( @IdObj IS NOT NULL )\r\n"
      "      BEGIN\r\n"
      "        EXECUTE @RefImpCode = sp_a_Ref_Import /*@TabNam=*/ 'orders' /* we assume we're having the "
      "lock */\r\n"
      "        IF (@RefImpCode!=0)\r\n"
      "        BEGIN\r\n"
      "          WHILE ( @@trancount < 2 ) BEGIN TRAN\r\n"
      "          PRINT '  ==>ERROR: Cannot update PK, Unique, FK references in Tavrel Repository for table "
      "''orders'': whole batch cancelled, sorry.'\r\n"
      "        END\r\n"
      "        ELSE PRINT '  PK, Unique, FK constraints updated in Tavrel Repository for table "
      "''Shop..orders''.'\r\n"
      "      END\r\n"
      "    END\r\n");
}

TEST_F(LockStepTest, DatatypeDeclarations) {
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareUDTs(&params), 0);
  EXPECT_EQ(Output(), "UDTs:(none)...");
  OutputRecorder::Lines().clear();
  // gone_t is added and then removed, so the script expected below declares code_t alone and the
  // progress output shows a single dot.
  SybTbls_AddOrDropUdtInList('+', "code_t", nullptr);
  SybTbls_AddOrDropUdtInList('+', "gone_t", nullptr);
  SybTbls_AddOrDropUdtInList('-', "gone_t", nullptr);
  // The values are base type, length, precision, scale, nullable and identity. Length 30 gives
  // varchar(30) and nullable 0 gives 'not null' in the sp_addtype call.
  Canned().udts["code_t"] = {"varchar", 30, 0, 0, 0, 0};
  params.PrintConfirmations = 1;
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareUDTs(&params), 1);
  EXPECT_EQ(Contents(),
            "\r\n"
            "/* Now we declare all UDTs used by the tables going to be created below.            */\r\n"
            "/* Those UDTs will be imported in Tavrel Repository along with tables they belong to. */\r\n"
            "/* -------------------------------------------------------------------------------- */\r\n"
            "IF (@@trancount<2) AND NOT EXISTS (SELECT 1 FROM systypes WHERE (name='code_t'))\r\n"
            "BEGIN\r\n"
            "  EXECUTE sp_addtype 'code_t', 'varchar(30)', 'not null'\r\n" +
                ErrorBlock(2, 1) +
                "  ELSE PRINT '  UDT ''code_t'' is now defined as ''varchar(30), not null''.'\r\n"
                "END\r\n"
                "go\r\n\r\n"
                "\r\n");
  EXPECT_EQ(Output(), "UDTs:(.)...");
  // A datatype the repository does not know fails the step.
  SybTbls_AddOrDropUdtInList('+', "lost_t", nullptr);
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareUDTs(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
}

}  // namespace
}  // namespace schemagen::testing
