// A connection to tdsfake with the host's work table made, and the
// answers of the catalogue queries scripted.
#pragma once

#include <sqlshim/sqlshim.h>

#include <string>
#include <vector>

#include "dbg_catalogue.h"
#include "symbols_fixture.h"

namespace procstep::testing {

using tdsfake::ColumnType;
using tdsfake::Reply;

constexpr const char* kColumnsPattern = "SELECT colname, type, (idntity|convert)";
constexpr const char* kDatatypesPattern = "SELECT colname, type FROM #qvdbg_work";

// Answers the columns template with these (name, type, identity, nulls)
// rows.
inline void AnswerColumns(tdsfake::Server& server, const std::vector<tdsfake::Row>& rows, int times = -1) {
  server.OnLanguagePattern(kColumnsPattern,
                           Reply().Done(3).Rows({{{"colname", ColumnType::VarChar, 255},
                                                  {"type", ColumnType::VarChar, 255},
                                                  {"idntity", ColumnType::Bit, 1, false},
                                                  {"nulls", ColumnType::Bit, 1, false}},
                                                 rows}),
                           times);
}
// Answers the query of the table's object id with the id.
inline void AnswerTableId(tdsfake::Server& server, const std::string& query, tdsfake::Cell id,
                          int times = -1) {
  server.OnLanguage(query, Reply().Rows({{{"", ColumnType::Int, 4}}, {{id}}}), times);
}
// Answers the trigger query with these (pair, name, mask) rows.
inline void AnswerTriggers(tdsfake::Server& server, const std::vector<tdsfake::Row>& rows, int times = -1) {
  server.OnLanguagePattern(
      "SOCle",
      Reply().Rows(
          {{{"", ColumnType::VarChar, 255}, {"name", ColumnType::VarChar, 255}, {"", ColumnType::Int, 4}},
           rows}),
      times);
}

// The language texts the server received since the last call, without the
// client library's own questions for the current database.
inline std::vector<std::string> SentTexts(tdsfake::Server& server) {
  std::vector<std::string> texts;
  for (const std::string& text : server.LanguageTexts())
    if (text != "select db_name()") texts.push_back(text);
  server.ClearRequests();
  return texts;
}

class CatalogueTest : public SymbolsTest {
 protected:
  void SetUp() override {
    SymbolsTest::SetUp();
    server_.AddDatabase("sales");
    connection_ = Connect();
    ASSERT_NE(connection_, nullptr);
    // The host's work table.
    server_.OnLanguagePattern("^CREATE TABLE #qvdbg_work", Reply().Done(0));
    ASSERT_EQ(dbcmd(connection_,
                    "CREATE TABLE #qvdbg_work (colname varchar(30) NULL, colid int NULL, length int NULL, "
                    "prec int NULL, scale int NULL, rtype int NULL, utype int NULL, idntity bit NULL, "
                    "nulls bit NULL, type varchar(80) NULL)"),
              1);
    ASSERT_EQ(dbsqlexec(connection_), 1);
    DBP_CLEANUP(connection_);
    ASSERT_STREQ(dbnamedb(connection_), "master");
    server_.ClearRequests();
  }
  void TearDown() override {
    QVdbg_Get_TA_ColumnsAndTypes(nullptr, 0, nullptr, nullptr, nullptr);
    QVdbg_Get_UDTs_SystemDatatypes(nullptr, 0, nullptr, nullptr, nullptr);
    SymbolsTest::TearDown();
  }

  // Answers the columns template with these (name, type, identity, nulls)
  // rows.
  void AnswerColumns(const std::vector<tdsfake::Row>& rows, int times = -1) {
    testing::AnswerColumns(server_, rows, times);
  }
  void AnswerDatatypes(const std::vector<tdsfake::Row>& rows, int times = -1) {
    server_.OnLanguagePattern(
        kDatatypesPattern,
        Reply().Rows({{{"colname", ColumnType::VarChar, 255}, {"type", ColumnType::VarChar, 255}}, rows}),
        times);
  }
  void AnswerVersion(const std::string& text, int times) {
    server_.OnLanguage("SELECT ltrim(substring(''+@@version+'',1,64))",
                       Reply().Rows({{{"", ColumnType::VarChar, 64}}, {{text}}}), times);
  }
  void AnswerTableId(const std::string& query, tdsfake::Cell id) {
    testing::AnswerTableId(server_, query, id);
  }
  void AnswerTriggers(const std::vector<tdsfake::Row>& rows, int times = -1) {
    testing::AnswerTriggers(server_, rows, times);
  }

  // The language texts received since the last call, without the client
  // library's own questions for the current database.
  std::vector<std::string> Sent() { return SentTexts(server_); }
  // The one template text received since the last call.
  std::string SentTemplate() {
    std::string found;
    for (const std::string& text : Sent())
      if (text.find("#qvdbg_work") != std::string::npos) {
        EXPECT_TRUE(found.empty()) << "a second template";
        found = text;
      }
    return found;
  }

  // The number of template texts received since the last call.
  size_t Templates() {
    size_t count = 0;
    for (const std::string& text : Sent()) count += text.find("#qvdbg_work") != std::string::npos;
    return count;
  }

  // The size of the global block whose text a query returned.
  static size_t BlockSize(const char* text) { return GlobalSize(GlobalHandle(text)); }

  DBPROCESS* connection_ = nullptr;
};

}  // namespace procstep::testing
