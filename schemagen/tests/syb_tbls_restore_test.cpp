/*
 * Checks the step that recreates foreign keys which were dropped so that changed tables could be
 * replaced. Tests fill the constraint list with '-' entries for dropped keys and '+' entries for
 * keys already added again, and SstOneConstraint supplies each key's columns. The step turns what
 * is still marked as dropped into ALTER TABLE statements. The tests then look at the script, the
 * progress output and what remains in the list.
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

using RestorePartTest = TableStepTest;

// This wording belongs to runs with UpdateRepository at 0; the test of a constraint gone from the
// server sets it to 1 and expects another text. Comparisons use sizeof minus 1 to leave out the
// terminating zero.
const char kBanner[] =
    "/* ----------------------------------------------------------------------- */\r\n"
    "/* Now, we can put back in their place the constraints which needed to be  */\r\n"
    "/* temporarily removed in order to be able to drop modified tables.        */\r\n"
    "/* !! The contraints definitions were extracted from the SQL Server system */\r\n"
    "/*    catalog instead of Tavrel Repository because user had not required     */\r\n"
    "/*    this script touches any of the tables host of these constraints.     */\r\n"
    "/* ----------------------------------------------------------------------- */\r\n";

TEST_F(RestorePartTest, NothingToPutBack) {
  SybTbls_AddOrDropConstraintInList('-', "fk", "Shop", "", "lines", "Shop", "", "orders", nullptr);
  // With the database absent the step returns 0 without writing even the notice, although the list
  // holds a dropped constraint.
  params.DatabaseAbsent = 1;
  EXPECT_EQ(SybTbls_MakeTSQL_PutConstrsBackInPlace(&params), 0);
  EXPECT_EQ(Contents(), "");
  params.DatabaseAbsent = 0;
  // The '+' entry with the same names cancels the '-' entry above, so nothing is left to restore
  // and the script says so.
  SybTbls_AddOrDropConstraintInList('+', "fk", "Shop", "", "lines", "Shop", "", "orders", nullptr);
  EXPECT_EQ(SybTbls_MakeTSQL_PutConstrsBackInPlace(&params), 0);
  EXPECT_EQ(Contents(),
            "/* ------------------------------------------------------- */\r\n"
            "/* There are no constraints to be put back in their place. */\r\n"
            "/* ------------------------------------------------------- */\r\n\r\n");
  EXPECT_EQ(Output(), "Constraints/ADD:(none)...");
}

TEST_F(RestorePartTest, PutsBackEveryDroppedConstraintAndEmptiesTheList) {
  params.PrintConfirmations = 1;
  SybTbls_AddOrDropConstraintInList('-', "fk_a", "Shop", "", "lines", "Shop", "", "orders", nullptr);
  SybTbls_AddOrDropConstraintInList('-', "fk_b", "Other", "", "extern", "Shop", "", "orders", nullptr);
  SybTbls_AddOrDropConstraintInList('-', "fk_c", "Shop", "", "notes", "Shop", "", "items", nullptr);
  // The last argument ties the answer to one constraint name. fk_a gets two column pairs, which
  // have to come out as one statement, (order_id,order_site) referencing (id,site), and not as
  // two.
  Canned().Set("SstOneConstraint", 2, "order_id:Shop..orders(id);order_site:Shop..orders(site);", "fk_a");
  // The @ stands where a referenced column would be. The statement expected for it names the table
  // without a column list and adds a remark about the PK columns.
  Canned().Set("SstOneConstraint", 1, "order_id:Shop..orders(@);", "fk_b");
  Canned().Set("SstOneConstraint", 1, "item:Shop..items(id);", "fk_c");
  EXPECT_EQ(SybTbls_MakeTSQL_PutConstrsBackInPlace(&params), 1);
  const std::string text = Contents();
  EXPECT_EQ(text.substr(0, sizeof kBanner - 1), kBanner);
  // The first block starts right after the banner and runs through the first "go" and its empty
  // line; 6 is the length of "go\r\n\r\n".
  const size_t first = sizeof kBanner - 1, firstEnd = text.find("go\r\n\r\n") + 6;
  EXPECT_EQ(
      text.substr(first, firstEnd - first),
      "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='lines') AND (type='U') AND "
      "(uid=user_id()) )\r\n"
      "BEGIN\r\n"
      "  ALTER TABLE ..lines ADD CONSTRAINT fk_a FOREIGN KEY (order_id,order_site) REFERENCES "
      "..orders(id,site)\r\n" +
          ErrorBlock(2, 1) +
          "  ELSE PRINT '  FK constraint ''fk_a'' put back on table ''..lines'' - defined as column(s) "
          "''order_id,order_site'' referencing ''..orders(id,site)''.'\r\nEND\r\ngo\r\n\r\n");
  // Another database qualifies the table and shows as "*".
  EXPECT_NE(text.find("  ALTER TABLE Other..extern ADD CONSTRAINT fk_b FOREIGN KEY (order_id) REFERENCES "
                      "..orders /* references table PK column(s) */\r\n"),
            std::string::npos)
      << text;
  // There is one sign per constraint and one bracket per referenced table: fk_a and fk_b share the
  // bracket of orders, and fk_c has its own for items.
  EXPECT_EQ(Output(), "Constraints/ADD:(.*), (.)...");
  EXPECT_STREQ(ConstraintListText(), "");
}

// A count of 0 means that the server no longer knows the constraint. The step fails with -2, tells
// the user how to check the catalog, and keeps the '-' entry in the list.
TEST_F(RestorePartTest, ConstraintGoneFromTheServerFailsThePart) {
  SybTbls_AddOrDropConstraintInList('-', "fk_a", "Shop", "", "lines", "Shop", "", "orders", nullptr);
  params.UpdateRepository = 1;
  Canned().Set("SstOneConstraint", 0, "");
  EXPECT_EQ(SybTbls_MakeTSQL_PutConstrsBackInPlace(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  EXPECT_NE(
      Contents().find("/*    about the constraints going to be put back in their place.           */\r\n"),
      std::string::npos);
  EXPECT_NE(Output().find("Please run \"sp_helpconstraint 'lines'\" to check integrity of the Shop's "
                          "system-catalog.\r\n"),
            std::string::npos);
  EXPECT_NE(strstr(ConstraintListText(), "(-|C='fk_a'"), nullptr);
}

TEST_F(RestorePartTest, ConstraintNowReferencingAnotherTableStaysDropped) {
  SybTbls_AddOrDropConstraintInList('-', "fk_a", "Shop", "", "lines", "Shop", "", "orders", nullptr);
  // The list says fk_a references orders, but the answer names orders_new. Such a mismatch has to
  // fail the step instead of recreating a different key.
  Canned().Set("SstOneConstraint", 1, "order_id:Shop..orders_new(id);", "fk_a");
  EXPECT_EQ(SybTbls_MakeTSQL_PutConstrsBackInPlace(&params), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
}

}  // namespace
}  // namespace schemagen::testing
