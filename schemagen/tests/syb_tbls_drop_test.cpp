/*
 * Checks the script text that drops an existing table and that binds rules and defaults to its
 * columns again. A test sets options in params and cans the answers of the catalogue queries, then
 * compares the step's result and the text from Contents, down to the line ends. A result of 1
 * means statements were written, 0 that there was nothing to do, and -2 that a query or one of its
 * records failed. Text gathers over the calls of a test.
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

// user_id() without an argument means the current user. The text stops after BEGIN, so whatever is
// appended must bring the matching END and go.
const char kExistsPlain[] =
    "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='orders') AND (type='U') AND "
    "(uid=user_id()) )\r\nBEGIN\r\n";

using DropStepTest = TableStepTest;

TEST_F(DropStepTest, NothingWithoutDropExisting) {
  EXPECT_EQ(SybTbls_MakeTSQL_DropTable(&params), 0);
  EXPECT_EQ(Contents(), "");
}

TEST_F(DropStepTest, Version1DropsTheTableInOneGuardedBlock) {
  params.TSqlVersion = TSQL_SYBASE_49;
  params.DropExisting = 1;
  // Canned only to show that it goes unused: for this version no query may run, and no constraint
  // is dropped.
  Canned().Set("SstFkToDrop", 1, "Rfk=Shop.dbo.lines;");
  EXPECT_EQ(SybTbls_MakeTSQL_DropTable(&params), 1);
  EXPECT_TRUE(Canned().calls.empty());
  EXPECT_EQ(Contents(), std::string(kExistsPlain) +
                            "  IF (@@trancount<2)\r\n"
                            "  BEGIN\r\n"
                            "    DROP TABLE ..orders\r\n" +
                            ErrorBlock(4, 1) +
                            "  END\r\n"
                            "END\r\ngo\r\n\r\n");
}

// Constraints go first because the server refuses to drop a table that foreign keys still
// reference. In ErrorBlock the first argument is the indentation of the guarded statement and the
// second its running number: 1 and 2 for the constraints, 3 for UNPARTITION at indentation 6, 4
// for DROP TABLE.
TEST_F(DropStepTest, System11DropsReferencingConstraintsThenUnpartitionsAndDrops) {
  params.TSqlVersion = TSQL_SYSTEM_11;
  params.DropExisting = 1;
  params.QualifyOwner = 1;
  params.PrintConfirmations = 1;
  // Adds a first batch that only prints the BCP-OUT line. Its go ends the block, so the guard is
  // written again for the drop.
  params.KeepData = 1;
  // A record is R, the constraint name, = and database.owner.table. The table's own database Shop
  // is left out of the written names, as in .sales.lines, while Other is kept and also prefixes
  // sysobjects and sysconstraints.
  Canned().Set("SstFkToDrop", 2, "Rfk_lines=Shop.dbo.lines;Rfk_ext=Other.dbo.extern;");
  Canned().owners["Shop.orders"] = "dbo";
  Canned().owners["Shop.lines"] = "sales";  // the holder's own owner names it
  Canned().owners["Other.extern"] = "ext";
  EXPECT_EQ(SybTbls_MakeTSQL_DropTable(&params), 1);
  const std::string exists =
      "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='orders') AND (type='U') AND "
      "(uid=user_id('dbo')) )\r\nBEGIN\r\n";
  EXPECT_EQ(
      Contents(),
      exists + "  PRINT '  BCP-OUT TABLE .dbo.orders'\r\nEND\r\ngo\r\n\r\n" + exists +
          "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects SO, ..sysconstraints SC WHERE "
          "(SO.name='fk_lines') AND (SO.id=SC.constrid) AND (SC.status=64 /* 0x40:Ref.Constraint */) )\r\n"
          "  BEGIN\r\n"
          "    ALTER TABLE .sales.lines DROP CONSTRAINT fk_lines\r\n" +
          ErrorBlock(4, 1) +
          "    ELSE PRINT '  FK constraint ''fk_lines'' has been temporarily dropped from table "
          "''.sales.lines''.'\r\n"
          "  END\r\n"
          "\r\n"
          "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM Other..sysobjects SO, Other..sysconstraints SC "
          "WHERE (SO.name='fk_ext') AND (SO.id=SC.constrid) AND (SC.status=64 /* 0x40:Ref.Constraint */) "
          ")\r\n"
          "  BEGIN\r\n"
          "    ALTER TABLE Other.ext.extern DROP CONSTRAINT fk_ext\r\n" +
          ErrorBlock(4, 2) +
          "    ELSE PRINT '  FK constraint ''fk_ext'' has been temporarily dropped from table "
          "''Other.ext.extern''.'\r\n"
          "  END\r\n"
          "\r\n"
          "  IF (@@trancount<2)\r\n"
          "  BEGIN\r\n"
          "    /* See if table is partitionned */\r\n"
          "    IF EXISTS (SELECT partitionid FROM ..syspartitions WHERE (id=object_id('.dbo.orders')))\r\n"
          "    BEGIN\r\n"
          "      /* Must unpartion the table so that it will be dropped successfully */\r\n"
          "      ALTER TABLE .dbo.orders UNPARTITION\r\n" +
          ErrorBlock(6, 3) +
          "      ELSE PRINT '  Table ''.dbo.orders'' has been unpartitionned successfully.'\r\n"
          "    END\r\n\r\n"
          "    DROP TABLE .dbo.orders\r\n" +
          ErrorBlock(4, 4) +
          "    ELSE PRINT '  Table ''.dbo.orders'' has been dropped.'\r\n"
          "  END\r\n"
          "END\r\ngo\r\n\r\n");
  EXPECT_EQ(Output(), "Constraints/DROP:(.*)...");
  // Dropped constraints are also remembered, in record order, with @ standing where the owner
  // would be.
  EXPECT_STREQ(ConstraintListText(),
               "(-|C='fk_lines',FK='Shop.@.lines',PK='Shop.@.orders')"
               "(-|C='fk_ext',FK='Other.@.extern',PK='Shop.@.orders')");
}

TEST_F(DropStepTest, MicrosoftStatusTestAndBatchContinuation) {
  params.TSqlVersion = TSQL_MSSQL_65;
  params.DropExisting = 1;
  Canned().Set("SstFkToDrop", 2, "Rfk_a=Shop.dbo.a;Rfk_b=Shop.dbo.b;");
  // A gap this large makes the batch close after the first constraint. Without it, as in the
  // System 11 test, both constraints share one batch.
  Common_SetGapFromLastGO(4000);
  EXPECT_EQ(SybTbls_MakeTSQL_DropTable(&params), 1);
  const std::string text = Contents();
  EXPECT_NE(text.find("AND (SO.id=SC.constid) AND (SC.status & 3 != 0 /* PK,UK,FK-Constraint */) )\r\n"),
            std::string::npos);
  // The first constraint ends its batch; the second opens the test again.
  EXPECT_NE(text.find("  END\r\n  /* Continuing... (stopped @ "), std::string::npos);
  // The two searches leave out the byte count between them, so the test doesn't depend on it.
  EXPECT_NE(text.find(" bytes) */\r\nEND\r\ngo\r\n\r\n" + std::string(kExistsPlain) +
                      "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects SO"),
            std::string::npos);
  EXPECT_EQ(text.find("syspartitions"), std::string::npos);
}

TEST_F(DropStepTest, RepositoryStatusAndFailures) {
  params.DropExisting = 1;
  params.UpdateRepository = 1;
  // Having no referencing constraints is not a failure; the table is still dropped.
  Canned().Set("SstFkToDrop", 0, "");
  EXPECT_EQ(SybTbls_MakeTSQL_DropTable(&params), 1);
  EXPECT_NE(Contents().find("  END\r\n\r\n  /* See if the Tavrel Repository exists */\r\n"),
            std::string::npos);
  EXPECT_NE(Contents().find("/*@TabNam=*/ 'orders', /*@TabSpeDat=*/ NULL"), std::string::npos);
  EXPECT_NE(Contents().find("/*@Cancelled=*/ 1\r\n"), std::string::npos);

  // A failed query and the unknown leading letter X both leave error 0; a record that stops after
  // the database leaves 25. Draining empties the list, so each check sees its own number alone.
  Canned().Set("SstFkToDrop", -2, "");
  EXPECT_EQ(SybTbls_MakeTSQL_DropTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  Canned().Set("SstFkToDrop", 1, "Xfk=Shop.dbo.a;");
  EXPECT_EQ(SybTbls_MakeTSQL_DropTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  Canned().Set("SstFkToDrop", 1, "Rfk=Shop;");
  EXPECT_EQ(SybTbls_MakeTSQL_DropTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{25});
}

TEST_F(DropStepTest, OwnerNotFoundOnTheServer) {
  params.DropExisting = 1;
  params.QualifyOwner = 1;
  params.TSqlVersion = TSQL_SYBASE_49;
  // No owner is canned, so user_id receives only a comment and the table name falls back to
  // ..orders, yet the step still succeeds.
  EXPECT_EQ(SybTbls_MakeTSQL_DropTable(&params), 1);
  EXPECT_EQ(
      Contents().substr(0, Contents().find("BEGIN")),
      "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='orders') AND (type='U') AND "
      "(uid=user_id(/* no owner found */) )\r\n");
  EXPECT_NE(Contents().find("    DROP TABLE ..orders\r\n"), std::string::npos);
}

TEST_F(DropStepTest, RebindRulesAndDefaults) {
  params.DatabaseAbsent = 1;
  EXPECT_EQ(SybTbls_MakeTSQL_RebindRulesDefaults(&params), 0);
  EXPECT_EQ(Contents(),
            "go /* No rules/defaults for table 'orders' because database 'Shop' doesn't exist on SQL Server "
            "*/\r\n\r\n");
  EXPECT_TRUE(Canned().calls.empty());
  params.DatabaseAbsent = 0;
  params.PrintConfirmations = 1;
  // The U record yields no text. After B, the letter D selects sp_bindefault and R sp_bindrule, so
  // BDdflt=orders.qty binds dflt to 'orders.qty'.
  Canned().Set("SstRules", 3, "URorders.qty;BDdflt=orders.qty;BRrule=orders.code;");
  EXPECT_EQ(SybTbls_MakeTSQL_RebindRulesDefaults(&params), 1);
  // The note from the first call is still in front. Each binding has a batch of its own, but the
  // error numbers run on from 1 to 2.
  EXPECT_EQ(
      Contents(),
      "go /* No rules/defaults for table 'orders' because database 'Shop' doesn't exist on SQL Server "
      "*/\r\n\r\n"
      "/* Re-binding of rules & defaults to columns of table ''..orders'' (extracted from system tables): "
      "*/\r\n"
      "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='dflt') AND (type='D') )\r\n"
      "BEGIN\r\n"
      "  EXECUTE sp_bindefault dflt, 'orders.qty'\r\n" +
          ErrorBlock(2, 1) +
          "  ELSE PRINT '  Default ''dflt'' now bound to column ''qty'' of table ''orders''.'\r\n"
          "END\r\ngo\r\n\r\n"
          "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='rule') AND (type='R') "
          ")\r\n"
          "BEGIN\r\n"
          "  EXECUTE sp_bindrule rule, 'orders.code'\r\n" +
          ErrorBlock(2, 2) +
          "  ELSE PRINT '  Rule ''rule'' now bound to column ''code'' of table ''orders''.'\r\n"
          "END\r\ngo\r\n\r\n"
          "\r\n\r\n");
  Canned().Set("SstRules", 0, "");
  EXPECT_EQ(SybTbls_MakeTSQL_RebindRulesDefaults(&params), 0);
  EXPECT_NE(
      Contents().find("go /* No rules/defaults to be bound to columns of table ''..orders'' (according to "
                      "system tables) */\r\n\r\n"),
      std::string::npos);
  // X is neither D nor R, so the record fails the step instead of being passed over like U.
  Canned().Set("SstRules", 1, "BXx=t.c;");
  EXPECT_EQ(SybTbls_MakeTSQL_RebindRulesDefaults(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
}

}  // namespace
}  // namespace schemagen::testing
