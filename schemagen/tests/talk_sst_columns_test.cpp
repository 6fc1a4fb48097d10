#include "talk_sst_fixture.h"

using schemagen::testing::DrainErrorNumbers;

namespace schemagen {
namespace {

using CatalogueColumnsTest = schemagen::testing::TalkSstTest;

constexpr const char* kVersionQuery = "SELECT ltrim(substring(''+@@version+'',1,64))";

// What distinguishes the four column templates in the batch sent.
struct TemplateTraits {
  bool precisionAndScale;  // System 10 and Microsoft servers
  bool ncharSize;          // national lengths in characters
  bool nationalRenames;    // nchar and nvarchar named char and varchar
  bool keepsAllVarbinary;  // Microsoft: every varbinary keeps its length
  const char* precisionWidth;
};

void ExpectTemplate(const std::string& batch, const TemplateTraits& traits) {
  auto has = [&](const char* fragment) { return batch.find(fragment) != std::string::npos; };
  EXPECT_TRUE(has("WHERE (C.id=object_id('Or''ders')) AND (C.usertype*=T.usertype)")) << batch;
  EXPECT_FALSE(has("[@")) << batch;
  EXPECT_EQ(has("C.prec, C.scale"), traits.precisionAndScale);
  EXPECT_EQ(has("length=length/@@ncharsize"), traits.ncharSize);
  EXPECT_EQ(has("SET type='char' WHERE (type='nchar')"), traits.nationalRenames);
  EXPECT_EQ(has("((rtype=37) AND (utype=80))"), !traits.keepsAllVarbinary);
  EXPECT_EQ(has("SET type='numeric' WHERE (type='numericn')"), traits.precisionAndScale);
  if (traits.precisionAndScale)
    EXPECT_TRUE(
        has((std::string("type=type+convert(varchar(") + traits.precisionWidth + "), prec)").c_str()));
  else
    EXPECT_TRUE(has("SET type=type+'('+convert(varchar(10), length)+')' WHERE (length IS NOT NULL)"));
  EXPECT_TRUE(has("(#work.utype>100)")) << "a utype of exactly 100 gets no name";
  EXPECT_TRUE(has("SELECT colname, type FROM #work ORDER BY colid\r\nDROP TABLE #work\r\n"));
}

TEST_F(CatalogueColumnsTest, TemplateByVersionAndItsRecords) {
  struct Case {
    int32_t version;
    const char* versionText;  // version 1 only
    TemplateTraits traits;
  } cases[] = {
      {1, "SQL Server/4.2/P/Sun_svr4/OS 5.1/1/OPT/Thu Jun 1 1995", {false, false, true, false, ""}},
      {1, "  SQL Server/4.9.2/EBF 4151/Sun4/OS 4.1.2", {false, true, true, false, ""}},
      {2, nullptr, {true, true, true, false, "4"}},
      {4, nullptr, {true, true, true, false, "4"}},
      {3, nullptr, {true, false, false, true, "10"}},
      {5, nullptr, {true, false, false, true, "10"}},
  };
  for (const auto& c : cases) {
    server.ClearRequests();
    if (c.versionText)
      server.OnLanguage(kVersionQuery, tdsfake::Reply().Rows(Texts(1, {{c.versionText}})), 1);
    Answer("CREATE TABLE #work", 2, {{"Qty", "int"}, {"Price", "numeric(10,2)"}, {"Note", ""}}, 1);
    const char* out = nullptr;
    EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, c.version, "Shop", "Or'ders", &out), 3);
    EXPECT_STREQ(out, "[Qty:int];[Price:numeric(10,2)];[Note:];");
    std::vector<std::string> batches = BatchesWith("CREATE TABLE #work");
    ASSERT_EQ(batches.size(), 1u);
    SCOPED_TRACE(c.version);
    ExpectTemplate(batches[0], c.traits);
    EXPECT_EQ(BatchesWith("@@version").size(), c.versionText ? 1u : 0u);
  }
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

TEST_F(CatalogueColumnsTest, VersionTextWithoutDigitsOrUnreadableFails) {
  server.OnLanguage(kVersionQuery, tdsfake::Reply().Rows(Texts(1, {{"SQL Server"}})), 1);
  server.OnLanguage(kVersionQuery, tdsfake::Reply().Fail({2812, 1, 16, "refused", 1}), 1);
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 1, "Shop", "Orders", &out), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 1, "Shop", "Orders", &out), -2);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{13, 13}));
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(BatchesWith("CREATE TABLE #work").empty());
  EXPECT_EQ(Uses(), (std::vector<std::string>{"use Shop", "use master", "use Shop", "use master"}));
}

TEST_F(CatalogueColumnsTest, LongValuesAreCutToTheirFields) {
  Answer("CREATE TABLE #work", 2, {{std::string(40, 'c'), std::string(99, 't')}});
  const char* out = nullptr;
  EXPECT_EQ(TalkSST_Get_T_ColsWithSystemTypeEx(connection, nullptr, 2, "Shop", "Orders", &out), 1);
  EXPECT_EQ(std::string(out), "[" + std::string(30, 'c') + ":" + std::string(99, 't') + "];");
}

}  // namespace
}  // namespace schemagen
