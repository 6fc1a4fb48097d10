/*
 * Checks the sp_foreignkey and sp_commonkey calls that a script writes for a table, first from the
 * table to others, then from others to it. One step works from foreign key constraints; two more
 * work from keys to views and from common keys. The list filled by SybTbls_AddOrDropTableInList
 * holds tables that the script itself generates, and it decides whether a call is written plainly,
 * written with a warning or skipped. For Microsoft versions, calls on decimal or numeric columns
 * become comments.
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

const char kNoComing[] = "go /* No FK declaration from other tables to table 'orders' */\r\n\r\n";
const char kGoingHeader[] =
    "/* FK declarations from table 'orders' to other tables */\r\nIF (@@trancount<2)\r\nBEGIN\r\n";
const char kGoingEnd[] =
    "  PRINT '  No (more) FK declaration from table ''orders'' to other tables.'\r\nEND\r\ngo\r\n\r\n\r\n";
// Expected only where the other table or view is not in the list and is not the table itself.
const char kMayFail[] =
    "    /* The following FK declaration may fail because one of involved objects hasn't been generated in "
    "this "
    "script. */\r\n";

// The existence test of a table in an sp_ writer.
std::string Exists(const char* table) {
  // Begins with AND because it follows the transaction test. The argument of user_id stays empty
  // since these tests ask for no owner.
  return std::string(" AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='") + table +
         "') AND (type='U') AND (uid=user_id()) )";
}

using RepositoryKeyDeclarationsTest = TableStepTest;

TEST_F(RepositoryKeyDeclarationsTest, NoReferencesEitherWay) {
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareFKsFromFKCs(&params), 0);
  EXPECT_EQ(Contents(), "go /* No FK declaration from table 'orders' to other tables */\r\n\r\n" +
                            std::string(kNoComing));
}

TEST_F(RepositoryKeyDeclarationsTest, GoingReferences) {
  // A record is R, the constraint, the column here, then database..table(column). The two fk_pair
  // records share a name and become one declaration. fk_far points into another database and
  // fk_part covers only k1 of the key (k1,k2); both leave no text, not even a comment.
  Canned().Set("Going", 6,
               "Rfk_cust=cust_id:Shop..customers(id);"
               "Rfk_far=x:Other..far(id);"
               "Rfk_lost=y:Shop..lost(id);"
               "Rfk_pair=a:Shop..pairs(k2);Rfk_pair=b:Shop..pairs(k1);"
               "Rfk_part=c:Shop..pairs(k1);");
  // lost gets no number here, which is why the text says it is not recorded. The numbers 20 and 21
  // tie the other two tables to the key columns canned below.
  Canned().ids = {{"customers", 20}, {"pairs", 21}};
  Canned().Set("PKorUC", 1, "M=id;", "20");
  // fk_pair names k2 before k1 and still matches this key, so the order of the key columns does
  // not matter. The call lists a,b in record order.
  Canned().Set("PKorUC", 2, "M=k1;M=k2;", "21");
  // Being in the list spares pairs the may-fail comment, while customers gets it.
  SybTbls_AddOrDropTableInList('+', "pairs", nullptr);
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareFKsFromFKCs(&params), 1);
  EXPECT_EQ(Contents(),
            std::string(kGoingHeader) + "  IF (@@trancount<2)" + Exists("customers") + "\r\n  BEGIN\r\n" +
                kMayFail +
                "    EXECUTE sp_foreignkey orders,customers,cust_id /* Underlying PK column(s): id */\r\n" +
                ErrorBlock(4, 1) +
                "  END\r\n"
                "\r\n"
                "  /* No FK declaration from table ''orders'' to PK-table ''lost'' because this latter "
                "table is not recorded into VUDI. */\r\n"
                "\r\n"
                "  IF (@@trancount<2)" +
                Exists("pairs") +
                "\r\n  BEGIN\r\n"
                "    EXECUTE sp_foreignkey orders,pairs,a,b /* Underlying PK column(s): k2,k1 */\r\n" +
                ErrorBlock(4, 2) + "  END\r\n" + kGoingEnd + kNoComing);
}

TEST_F(RepositoryKeyDeclarationsTest, SelfReferenceIsDeclaredOnceWithoutMayFail) {
  // Both answers describe the same constraint, seen from either side. It is written in the first
  // direction only, and the table needs no list entry to escape the may-fail comment. The second
  // direction still opens its block, which then holds only the closing PRINT.
  Canned().Set("Going", 1, "Rfk_parent=parent:Shop..orders(id);");
  Canned().Set("Coming", 1, "Rfk_parent=id:Shop..orders(parent);");
  Canned().ids = {{"orders", 7}};
  Canned().Set("PKorUC", 1, "M=id;");
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareFKsFromFKCs(&params), 1);
  const std::string text = Contents();
  EXPECT_NE(text.find("  BEGIN\r\n    EXECUTE sp_foreignkey orders,orders,parent"), std::string::npos);
  EXPECT_EQ(text.find("may fail"), std::string::npos);
  EXPECT_NE(text.find("/* Possible FK declarations from other tables to table 'orders' */\r\n"
                      "IF (@@trancount<2)\r\nBEGIN\r\n"
                      "  PRINT '  No (more) FK declaration from other tables to table ''orders''.'\r\n"),
            std::string::npos);
}

TEST_F(RepositoryKeyDeclarationsTest, ComingReferences) {
  // In this direction a list entry means skipping: lines is generated by the same script, which
  // declares the key there, so a call here would declare it twice. notes is not in the list, so
  // its key has to be declared here.
  SybTbls_AddOrDropTableInList('+', "lines", nullptr);
  Canned().Set("PKorUC", 1, "M=id;");
  // The record puts this table's column first and the referencing table's column in brackets, and
  // the call turns them round: id and notes(order_id) give notes,orders,order_id.
  Canned().Set("Coming", 2, "Rfk_l=id:Shop..lines(order_id);Rfk_n=id:Shop..notes(order_id);");
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareFKsFromFKCs(&params), 1);
  EXPECT_EQ(Contents(),
            "go /* No FK declaration from table 'orders' to other tables */\r\n\r\n"
            "/* Possible FK declarations from other tables to table 'orders' */\r\n"
            "IF (@@trancount<2)\r\n"
            "BEGIN\r\n"
            "  /* Skipping FK declaration between table 'lines' and table 'orders' - defined as "
            "column(s) 'order_id' - because declared elsewhere in this script. */\r\n"
            "\r\n"
            "  IF (@@trancount<2)" +
                Exists("notes") + "\r\n  BEGIN\r\n" + kMayFail +
                "    EXECUTE sp_foreignkey notes,orders,order_id /* Underlying PK column(s): id */\r\n" +
                ErrorBlock(4, 1) +
                "  END\r\n"
                "  PRINT '  No (more) FK declaration from other tables to table ''orders''.'\r\n"
                "END\r\ngo\r\n\r\n\r\n");
  // A key with a column that allows NULL has no coming references.
  Restart();
  Canned().Set("PKorUC", 1, "N=id;");
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareFKsFromFKCs(&params), 0);
  EXPECT_NE(
      Contents().find("go /* No FK declaration from other tables to table 'orders' because this table has to "
                      "PK. */\r\n\r\n"),
      std::string::npos);
}

// One column of the pair is enough: amount is numeric while price is int. Only the two Microsoft
// versions leave the call out.
TEST_F(RepositoryKeyDeclarationsTest, MicrosoftOmitsDeclarationsOnDecimalColumns) {
  struct Case {
    int32_t version;
    bool omitted;
  } cases[] = {{TSQL_SYBASE_49, false},
               {TSQL_SYSTEM_10, false},
               {TSQL_MSSQL_60, true},
               {TSQL_SYSTEM_11, false},
               {TSQL_MSSQL_65, true}};
  for (const Case& c : cases) {
    Restart();
    params.TSqlVersion = c.version;
    Canned().Set("Going", 1, "Rfk_price=price:Shop..prices(amount);");
    Canned().ids = {{"prices", 30}};
    Canned().Set("PKorUC", 1, "M=amount;", "30");
    Canned().Set("ColsWithSystemType", 1, "amount:numeric;", "30");
    Canned().Set("ColsWithSystemType", 1, "price:int;", "7");
    EXPECT_EQ(SybTbls_MakeTSQL_DeclareFKsFromFKCs(&params), 1);
    const std::string text = Contents();
    EXPECT_EQ(
        text.find(
            "/* The following FK declaration is omitted because one of columns have a wrong datatype "
            "(according to MS-SQL Server restriction). */\r\n"
            "  /* EXECUTE sp_foreignkey orders,prices,price - Underlying PK column(s): amount */\r\n") !=
            std::string::npos,
        c.omitted)
        << c.version;
    // The two spaces before EXECUTE matter: the commented call has only one there, so it is not
    // mistaken for a real one.
    EXPECT_EQ(text.find("  EXECUTE sp_foreignkey orders,prices,price") != std::string::npos, !c.omitted);
  }
}

TEST_F(RepositoryKeyDeclarationsTest, ColumnTypeTest) {
  Canned().Set("ColsWithSystemType", 3, "id:int;qty:decimal;name:varchar;", "5");
  struct Case {
    const char* columns;
    int32_t result;
  } cases[] = {{"id", 1}, {"name,id", 1}, {"id,qty", 0}, {"gone", -2}, {"", -1}};
  // 1 means that no column is decimal and 0 that at least one is, so id,qty gives 0 because of qty
  // alone. An unknown column gives -2, an empty list -1.
  for (const Case& c : cases)
    EXPECT_EQ(SybTbls_CheckColumnsTypeFor60(params.Connection, nullptr, 3, 5, c.columns), c.result)
        << c.columns;
  EXPECT_EQ(SybTbls_CheckColumnsTypeFor60(nullptr, nullptr, 3, 5, "id"), -1);
  EXPECT_EQ(SybTbls_CheckColumnsTypeFor60(params.Connection, nullptr, 3, 0, "id"), -1);
  // The four failing calls in order: 0 for the unknown column, 1 for the empty list, 11 for the
  // null connection and 1 for table number 0.
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{0, 1, 11, 1}));
}

using CatalogueKeyDeclarationsTest = TableStepTest;

TEST_F(CatalogueKeyDeclarationsTest, AbsentDatabaseRunsNoQuery) {
  params.DatabaseAbsent = 1;
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareFKsVewsFromSST(&params), 0);
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareCKsFromSST(&params), 0);
  EXPECT_EQ(
      Contents(),
      "go /* No FK declaration between table 'orders' and other views because database 'Shop' doesn't exist "
      "on SQL Server */\r\n\r\n"
      "go /* No CK declaration between table 'orders' and other tables/views because database 'Shop' "
      "doesn't exist on SQL Server */\r\n\r\n");
  EXPECT_TRUE(Canned().calls.empty());
}

TEST_F(CatalogueKeyDeclarationsTest, ViewsKeys) {
  params.PrintConfirmations = 1;
  // After F, U marks a table and V a view. This step writes only the views, so customers leaves no
  // text. From region/code, region goes into the call and code into its comment.
  Canned().Set("SstFK2PK", 2, "FUcustomers:cust_id/id;FVv_regions:region/code;");
  Canned().Set("PKColumns", 1, "id;");
  // v_open refers to id, which is still the primary key. v_old refers to old_id, which no longer
  // matches, so its call is only reported in a comment and a PRINT.
  Canned().Set("SstPK2FK", 2, "FVv_open:order_id/id;FVv_old:order_id/old_id;");
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareFKsVewsFromSST(&params), 1);
  const std::string text = Contents();
  EXPECT_EQ(text.find("customers"), std::string::npos);
  EXPECT_NE(
      text.find("/* FK declarations from table 'orders' to other views */\r\nIF (@@trancount<2)\r\nBEGIN\r\n"
                "  IF (@@trancount<2)" +
                Exists("orders") +
                " AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='v_regions') AND (type='V') AND "
                "(uid=user_id()) )\r\n  BEGIN\r\n" +
                kMayFail +
                "    EXECUTE sp_foreignkey orders,v_regions,region /* Underlying PK column(s): code */\r\n"),
      std::string::npos);
  EXPECT_NE(
      text.find("  END\r\n\r\n  PRINT '  No (more) FK declaration from table ''orders'' to other views.'\r\n"
                "END\r\ngo\r\n\r\n\r\n/* Possible FK declarations from other views to table 'orders' */\r\n"),
      std::string::npos);
  EXPECT_NE(
      text.find("    EXECUTE sp_foreignkey v_open,orders,order_id /* Underlying PK column(s): id */\r\n"),
      std::string::npos);
  EXPECT_NE(
      text.find("  END\r\n\r\n  /* Cannot declare 'sp_foreignkey v_old,orders,order_id' because PK of table "
                "'orders' has changed (was 'old_id' / is now 'id') */\r\n"
                "  PRINT '  Cannot declare ''sp_foreignkey v_old,orders,order_id'' because PK of table "
                "''orders'' has changed (was ''old_id'' / is now ''id'')'\r\n\r\n"
                "  PRINT '  No (more) FK declaration from other views to table ''orders''.'\r\n"),
      std::string::npos);
  // Without a primary key the second direction is one line.
  Restart();
  Canned().Set("PKColumns", 0, "");
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareFKsVewsFromSST(&params), 0);
  EXPECT_EQ(Contents(),
            "go /* No FK declaration from table 'orders' to other views */\r\n\r\n"
            "go /* No FK declaration from other views to table 'orders' because this table has no primary "
            "key. */\r\n\r\n");
}

TEST_F(CatalogueKeyDeclarationsTest, CommonKeys) {
  // Listed names are known to be tables, so the guard asks for type 'U' and no warning is written.
  // v_x is not listed and may be a table or a view, so its guard accepts both types and the call
  // carries the warning.
  SybTbls_AddOrDropTableInList('+', "orders", nullptr);
  SybTbls_AddOrDropTableInList('+', "lines", nullptr);
  Canned().Set("SstA2X", 2, "Corders:id,parent;Clines:id,order_id;");
  // These records put the other table's column first, and the call keeps that order: v_x:xid,id
  // gives v_x,orders,xid,id. The orders record mirrors id,parent from above and is skipped with a
  // comment; the lines record leaves no text.
  Canned().Set("SstX2B", 3, "Corders:parent,id;Clines:order_id,id;Cv_x:xid,id;");
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareCKsFromSST(&params), 1);
  // Written out because this guard has spaces around the = of the type test, unlike the text from
  // Exists.
  const std::string a2x =
      "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='orders') AND "
      "(type = 'U') AND (uid=user_id()) )\r\n  BEGIN\r\n"
      "    EXECUTE sp_commonkey orders,orders,id,parent\r\n";
  EXPECT_EQ(
      Contents(),
      "/* CK declarations from table 'orders' to other tables/views */\r\nIF (@@trancount<2)\r\nBEGIN\r\n" +
          a2x + ErrorBlock(4, 1) +
          "  END\r\n\r\n"
          "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='lines') AND (type = "
          "'U') AND (uid=user_id()) )\r\n  BEGIN\r\n"
          "    EXECUTE sp_commonkey orders,lines,id,order_id\r\n" +
          ErrorBlock(4, 2) +
          "  END\r\n\r\n"
          "  PRINT '  No (more) CK declaration from table ''orders'' to other "
          "tables/views.'\r\nEND\r\ngo\r\n\r\n"
          "\r\n"
          "/* Possible CK declarations from other tables/views to table 'orders' */\r\nIF "
          "(@@trancount<2)\r\nBEGIN\r\n"
          "  /* Skipping CK declaration between table 'orders' and table 'orders' - defined as column(s) "
          "'parent,id' - because declared elsewhere in this script. */\r\n"
          "\r\n"
          "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM ..sysobjects WHERE (name='v_x') AND (type in "
          "('U','V')) AND (uid=user_id()) )\r\n  BEGIN\r\n"
          "    /* The following CK declaration may fail because one of tables/views hasn't been generated in "
          "this script. */\r\n"
          "    EXECUTE sp_commonkey v_x,orders,xid,id\r\n" +
          ErrorBlock(4, 3) +
          "  END\r\n\r\n"
          "  PRINT '  No (more) CK declaration from other tables/views to table "
          "''orders''.'\r\nEND\r\ngo\r\n\r\n"
          "\r\n");
}

TEST_F(CatalogueKeyDeclarationsTest, MicrosoftCommonKeyOnNumericColumnIsOmitted) {
  params.TSqlVersion = TSQL_MSSQL_60;
  Canned().Set("SstA2X", 1, "Cprices:amount,value;");
  Canned().ids = {{"prices", 30}};
  // value belongs to prices, number 30. Being numeric, it alone is enough to turn the call into a
  // comment, yet the step still reports 1.
  Canned().Set("ColsWithSystemType", 1, "value:numeric;", "30");
  EXPECT_EQ(SybTbls_MakeTSQL_DeclareCKsFromSST(&params), 1);
  EXPECT_NE(Contents().find("  /* EXECUTE sp_commonkey orders,prices,amount,value */\r\n"
                            "  PRINT '  No (more) CK declaration"),
            std::string::npos);
}

}  // namespace
}  // namespace schemagen::testing
