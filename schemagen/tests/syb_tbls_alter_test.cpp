/*
 * Runs SybTbls_MakeTSQL_AlterTable on canned query answers and compares the foreign key batch it
 * writes. A test queues the answers and may preset the constraint list; the step then reads the
 * references through Going and checks entries still marked '-' through SstOneConstraint. The list
 * links this step to the earlier drop step: '-' stands for a dropped constraint and '+' for one
 * that is dealt with. Results show in the return value, the script, the list, the progress output
 * and the error numbers.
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

using AlterStepTest = TableStepTest;

// Neighbouring records with the same constraint and the same referenced table merge into one key,
// so fk_cust gets (cust_id,cust_site) and (id,site). fk_item points at two tables and becomes two
// constraints: four records, three ALTER TABLE statements. A column of @ leaves out the referenced
// column list.
TEST_F(AlterStepTest, ReferencesBecomeOneConstraintEach) {
  params.PrintConfirmations = 0;
  Canned().Set("Going", 4,
               "Rfk_cust=cust_id:Shop..customers(id);Rfk_cust=cust_site:Shop..customers(site);"
               "Rfk_item=item:Shop..items(@);Rfk_item=item:Shop..stock(@);");
  EXPECT_EQ(SybTbls_MakeTSQL_AlterTable(&params), 1);
  // Each ALTER TABLE sits behind its own existence test, so an absent referenced table costs only
  // that key. ErrorBlock takes the indent and the marker number.
  EXPECT_EQ(
      Contents(),
      "/* FK referencial constraints for table 'orders' */\r\n"
      "IF (@@trancount<2)\r\n"
      "BEGIN\r\n"
      "  /* Creation of FK referencial constraints from table 'orders' to other tables */\r\n"
      "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='customers') AND (type='U') "
      "AND (uid=user_id()) )\r\n"
      "  BEGIN\r\n"
      "    ALTER TABLE ..orders ADD CONSTRAINT fk_cust FOREIGN KEY (cust_id,cust_site) REFERENCES "
      "..customers(id,site)\r\n" +
          ErrorBlock(4, 1) +
          "  END\r\n"
          "\r\n"
          "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='items') AND (type='U') "
          "AND (uid=user_id()) )\r\n"
          "  BEGIN\r\n"
          "    ALTER TABLE ..orders ADD CONSTRAINT fk_item FOREIGN KEY (item) REFERENCES ..items /* "
          "references table PK column(s) */\r\n" +
          ErrorBlock(4, 2) +
          "  END\r\n"
          "\r\n"
          "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='stock') AND (type='U') "
          "AND (uid=user_id()) )\r\n"
          "  BEGIN\r\n"
          "    ALTER TABLE ..orders ADD CONSTRAINT fk_item FOREIGN KEY (item) REFERENCES ..stock /* "
          "references table PK column(s) */\r\n" +
          ErrorBlock(4, 3) +
          "  END\r\n"
          "END\r\n"
          "go\r\n\r\n\r\n");
  EXPECT_STREQ(ConstraintListText(),
               "(+|C='fk_cust',FK='Shop.@.orders',PK='Shop.@.customers')"
               "(+|C='fk_item',FK='Shop.@.orders',PK='Shop.@.items')"
               "(+|C='fk_item',FK='Shop.@.orders',PK='Shop.@.stock')");
}

// The option suppresses ALTER TABLE, but the reference is still read and its '-' entry flips to
// '+'. Left at '-', it would look like a constraint that is gone from the repository.
TEST_F(AlterStepTest, WithoutForeignKeysTheReferencesAreStillMarked) {
  params.NoForeignKeys = 1;
  params.DatabaseAbsent = 1;
  SybTbls_AddOrDropConstraintInList('-', "fk_cust", "Shop", "", "orders", "Shop", "", "customers", nullptr);
  Canned().Set("Going", 1, "Rfk_cust=cust_id:Shop..customers(id);");
  EXPECT_EQ(SybTbls_MakeTSQL_AlterTable(&params), 1);
  EXPECT_EQ(
      Contents(),
      "/* FK referencial constraints for table 'orders' */\r\n"
      "IF (@@trancount<2)\r\n"
      "BEGIN\r\n"
      "  PRINT '  No FK referencial constraints for table ''orders'' because required by generation "
      "option.'\r\n"
      "\r\n"
      "  PRINT '  Database doesn''t exist, so there are no FK constraints removed from VUDI which could be "
      "still existing in current database.'\r\n"
      "END\r\n"
      "go\r\n\r\n\r\n");
  EXPECT_STREQ(ConstraintListText(), "(+|C='fk_cust',FK='Shop.@.orders',PK='Shop.@.customers')");
  // Going is the one query made: with the database absent, the server is not asked about dropped
  // constraints.
  EXPECT_EQ(Canned().calls, std::vector<std::string>{"Going(7)"});
}

// Going no longer lists fk_old, while the server reports it with the same referenced table as the
// list. As the two agree, the script just prints a notice and the entry turns to '+'. The entry
// fk_x stays '-' because its foreign key table is lines.
TEST_F(AlterStepTest, DroppedConstraintGoneFromTheRepositoryIsSettled) {
  SybTbls_AddOrDropTableInList('+', "orders", nullptr);
  SybTbls_AddOrDropTableInList('+', "customers", nullptr);
  // Dropped by the drop step of customers; the repository lost it.
  SybTbls_AddOrDropConstraintInList('-', "fk_old", "Shop", "", "orders", "Shop", "", "customers", nullptr);
  // Another table's constraint: not this step's.
  SybTbls_AddOrDropConstraintInList('-', "fk_x", "Shop", "", "lines", "Shop", "", "orders", nullptr);
  Canned().Set("Going", 0, "");
  Canned().Set("SstOneConstraint", 1, "cust:Shop..customers(id);", "fk_old");
  EXPECT_EQ(SybTbls_MakeTSQL_AlterTable(&params), 1);
  EXPECT_EQ(
      Contents(),
      "/* FK referencial constraints for table 'orders' */\r\n"
      "IF (@@trancount<2)\r\n"
      "BEGIN\r\n"
      "  PRINT '  No FK referencial constraints from table ''orders'' to other tables.'\r\n"
      "\r\n"
      "  PRINT '  Getting rid of FK constraints which were still existing in database but removed from "
      "VUDI.'\r\n"
      "  PRINT '  FK constraint ''fk_old'' between FK table ''..orders'' and current table ''customers'' has "
      "been removed from VUDI: it is not re-generated.'\r\n"
      "END\r\n"
      "go\r\n\r\n\r\n");
  EXPECT_EQ(Output(), "Constraints/REMOVED:(.)...");
  EXPECT_STREQ(ConstraintListText(),
               "(+|C='fk_old',FK='Shop.@.orders',PK='Shop.@.customers')"
               "(-|C='fk_x',FK='Shop.@.lines',PK='Shop.@.orders')");
}

// A dropped constraint that the server cannot confirm stops the step with -2, after an explanation
// that names the table, the database and the procedure to run.
TEST_F(AlterStepTest, DroppedConstraintMissingOnTheServerIsExplained) {
  SybTbls_AddOrDropConstraintInList('-', "fk_old", "Shop", "", "orders", "Shop", "", "orders", nullptr);
  Canned().Set("Going", 0, "");
  Canned().Set("SstOneConstraint", 0, "");
  EXPECT_EQ(SybTbls_MakeTSQL_AlterTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  EXPECT_EQ(Output(),
            "\r\nErrors below are because either:\r\n -The FK-table orders cannot be found in database "
            "Shop,\r\n -the "
            "constraint fk_old cannot be found in database Shop.\r\nPlease run \"sp_helpconstraint "
            "'orders'\" to check "
            "integrity of the Shop's system-catalog.\r\n");
  // The server names another referenced table.
  Canned().Set("SstOneConstraint", 1, "c:Shop..elsewhere(id);");
  // The failed run left the entry at '-', so the server is asked again. It answers elsewhere where
  // the list has orders, and the mismatch fails like a missing row.
  EXPECT_EQ(SybTbls_MakeTSQL_AlterTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
}

// An unknown record letter gives -2 with error number 0, a reference without table and column
// gives -2 with 25, and a failed query gives -1 with 0. Draining after each call keeps the numbers
// apart.
TEST_F(AlterStepTest, BadRecords) {
  Canned().Set("Going", 1, "Xfk=a:Shop..b(c);");
  EXPECT_EQ(SybTbls_MakeTSQL_AlterTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  Canned().Set("Going", 1, "Rfk=a:Shop;");
  EXPECT_EQ(SybTbls_MakeTSQL_AlterTable(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{25});
  Canned().Set("Going", -1, "");
  EXPECT_EQ(SybTbls_MakeTSQL_AlterTable(&params), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
}

}  // namespace
}  // namespace schemagen::testing
