/*
 * Checks the owner lookup, which names the database inside its SQL and so never sends a "use". The
 * reply decides the outcome: one row gives the trimmed owner, none an empty text, and two a null.
 * Database, name and type list are checked before anything is sent, because they become part of
 * the query text.
 */
#include "talk_sst_fixture.h"

using schemagen::testing::DrainErrorNumbers;

namespace schemagen {
namespace {

using CatalogueOwnerTest = schemagen::testing::TalkSstTest;

// The whole batch, compared exactly; the quote in "it's" appears doubled.
constexpr const char* kOwnerQuery =
    "SELECT convert(varchar(30), U.name) FROM Shop..sysobjects O, Shop..sysusers U WHERE (O.type IN ('U')) "
    "AND "
    "(O.name='it''s') AND (U.uid=O.uid)";

TEST_F(CatalogueOwnerTest, OwnerIsReadFromTheGivenDatabaseWithoutSwitching) {
  server.OnLanguage(kOwnerQuery, tdsfake::Reply().Rows(Texts(1, {{"dbo   "}})));
  const char* owner = TaksSST_GetObjectOwner(connection, "Shop", "it's", "'U'");
  ASSERT_NE(owner, nullptr);
  EXPECT_STREQ(owner, "dbo");
  EXPECT_EQ(Sent(), std::vector<std::string>{kOwnerQuery});
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// An empty database is allowed and leaves "..sysobjects", which means the current database.
// Absence gives a non-null empty text but still queues error 18, so callers must tell "" from
// null.
TEST_F(CatalogueOwnerTest, AbsentObjectGivesTheEmptyTextAndTwoGiveNull) {
  server.OnLanguagePattern("'nothing'", tdsfake::Reply().Rows(Texts(1, {})));
  server.OnLanguagePattern("'twice'", tdsfake::Reply().Rows(Texts(1, {{"dbo"}, {"bob"}})));
  const char* owner = TaksSST_GetObjectOwner(connection, "", "nothing", "'U', 'V'");
  ASSERT_NE(owner, nullptr);
  EXPECT_STREQ(owner, "");
  EXPECT_NE(Sent().back().find("FROM ..sysobjects O, ..sysusers U WHERE (O.type IN ('U', 'V'))"),
            std::string::npos)
      << Sent().back();
  EXPECT_EQ(TaksSST_GetObjectOwner(connection, "Shop", "twice", "'U'"), nullptr);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{18, 0}));
}

TEST_F(CatalogueOwnerTest, RefusedArgumentsSendNothing) {
  // One character beyond the 30 that a name may have here.
  const std::string longDatabase(31, 'd');
  // The type list must be quoted short codes separated by commas: a trailing comma, a bracket or
  // the longer 'USER' is refused, while "'U', 'V'" above passes.
  struct Case {
    bool connected;
    const char* database;
    const char* name;
    const char* types;
    int message;
  } cases[] = {
      {false, "Shop", "Orders", "'U'", 11},
      {true, nullptr, "Orders", "'U'", 1},
      {true, "Shop", "", "'U'", 1},
      {true, "Shop", "Orders", "", 1},
      {true, "Shop; drop table x --", "Orders", "'U'", 1},
      {true, "Sh op", "Orders", "'U'", 1},
      {true, longDatabase.c_str(), "Orders", "'U'", 1},
      {true, "Shop", "Orders", "'U') OR (1=1", 1},
      {true, "Shop", "Orders", "'U',", 1},
      {true, "Shop", "Orders", "'USER'", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaksSST_GetObjectOwner(c.connected ? connection : nullptr, c.database, c.name, c.types),
              nullptr);
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{c.message})
        << (c.database ? c.database : "(null)") << c.types;
  }
  // Checked once after the loop, so it covers all the cases.
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace schemagen
