#include "config_report.h"

#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/user.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "fake_server_fixture.h"
#include "server_events.h"
#include "session.h"
#include "sql_calls.h"

using namespace srvsetup;

namespace {

std::string Output(const std::string& command) {
  std::string text;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return text;
  std::array<char, 512> chunk{};
  while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe.get())) text.append(chunk.data(), n);
  return text;
}

tdsfake::ResultSet TextRows(std::vector<std::vector<std::string>> rows, int columns) {
  tdsfake::ResultSet set;
  for (int i = 0; i < columns; ++i)
    set.columns.push_back({"c" + std::to_string(i), tdsfake::ColumnType::VarChar});
  for (auto& row : rows) set.rows.push_back({row.begin(), row.end()});
  return set;
}

tdsfake::ResultSet Devices() {
  tdsfake::ResultSet set;
  for (const char* name : {"name", "phys", "descr"})
    set.columns.push_back({name, tdsfake::ColumnType::VarChar});
  for (const char* name : {"status", "cntrltype", "devno", "low", "high"})
    set.columns.push_back({name, tdsfake::ColumnType::Int});
  set.rows = {
      {"master", "/srv/master.dat", "physical disk, 30.00 MB", "3", "0", "0", "0", "15359"},
      {"datadev", "/srv/data.dat", "physical disk, 100.00 MB", "2", "0", "1", "16777216", "16828415"}};
  return set;
}

tdsfake::ResultSet Databases() {
  tdsfake::ResultSet set;
  for (const char* name : {"name", "db_size", "owner"})
    set.columns.push_back({name, tdsfake::ColumnType::VarChar});
  set.columns.push_back({"dbid", tdsfake::ColumnType::Int});
  for (const char* name : {"created", "status"}) set.columns.push_back({name, tdsfake::ColumnType::VarChar});
  set.rows = {{"master", "     30.0 MB", "sa", "1", "Jan 01, 1997", "no options set"},
              {"VUDI", "     50.0 MB", "sa", "6", "Mar 12, 1998", "trunc log on chkpt"}};
  return set;
}

class ConfigReportTest : public SetupServerTest {
 protected:
  void SetUp() override {
    SetupServerTest::SetUp();
    pdf = directory + "/report.pdf";
    WriteProfileString("windows", "device", ("PDF,pdf," + pdf).c_str());
    server.OnLanguage("select 'Date   : '+convert(varchar(50),getdate ())",
                      tdsfake::Reply().Rows(TextRows({{"Date   : Dec 27 2026  5:00AM"}}, 1)));
    server.OnLanguage("select 'Version: '+@@version",
                      tdsfake::Reply().Rows(TextRows({{"Version: Fake 11.0"}}, 1)));
    server.OnLanguage("select 'Server : '+@@servername",
                      tdsfake::Reply().Rows(TextRows({{"Server : SRV"}}, 1)));
    server.OnLanguage(
        "sp_configure",
        tdsfake::Reply()
            .Rows(TextRows({{"alphaopt", "0", "10", "5", "5"}, {"betaopt", "1", "2147483647", "0", "7"}}, 5))
            .Rows(TextRows({{"gammaopt", "0", "1", "1", "1"}}, 5)));
    server.OnLanguage("sp_helpdevice", tdsfake::Reply().Rows(Devices()));
    server.OnLanguage("sp_helpdb", tdsfake::Reply().Rows(Databases()));
    server.OnLanguagePattern("dbcc trace(on|off) \\(3604\\)", tdsfake::Reply().Done(0));
    server.OnLanguage("dbcc resource", tdsfake::Reply()
                                           .Info({0, 1, 0, "RESOURCE LINE ONE", 1})
                                           .Info({0, 1, 0, "RESOURCE LINE TWO", 1})
                                           .Done(0));
  }
  void TearDown() override {
    if (connection) connection->Release(TRUE);
    TheSession().current = nullptr;
    WriteProfileString("windows", "device", nullptr);
    SetupServerTest::TearDown();
  }
  void ConnectKind(int kind) {
    AnswerKind(kind);
    AnswerRole(1);
    connection = ConnectAs("sa", "pw");
    ASSERT_TRUE(connection->Accept());
    TheSession().current = connection;
    server.OnLanguagePattern("sp_(addlogin|role|droplogin) .*", tdsfake::Reply().Done(0));
    server.ClearRequests();
  }
  // Pages of the report, split at form feeds.
  std::vector<std::string> Pages() const {
    std::vector<std::string> pages;
    std::string text = Output("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    size_t start = 0;
    for (size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1)
      pages.push_back(text.substr(start, feed - start));
    return pages;
  }
  // The top of the first word `word` in the PDF, -1 when absent.
  double WordTop(const std::string& word) const {
    const std::string boxes = Output("pdftotext -bbox '" + pdf + "' - 2>/dev/null");
    const std::regex pattern("yMin=\"([0-9.]+)\"[^>]*>" + word + "<");
    std::smatch match;
    return std::regex_search(boxes, match, pattern) ? std::stod(match[1]) : -1;
  }
  // The requests of the report (without the client layer's own).
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const std::string& text : server.LanguageTexts())
      if (text != "select @@spid ") texts.push_back(text);
    return texts;
  }
  // The password of the report's sp_addlogin request, empty without one.
  std::string TemporaryPassword() const {
    const std::regex pattern("sp_addlogin '[a-z]+', '([^']*)', master, us_english");
    std::smatch match;
    for (const std::string& text : Texts())
      if (std::regex_match(text, match, pattern)) return match[1];
    return {};
  }

  std::string pdf;
  CServerConnection* connection = nullptr;
};

TEST_F(ConfigReportTest, KindSixtyFiveDumpsOnTheMainHandleWithoutALogin) {
  ConnectKind(65);
  boxes.Answer(IDYES);
  PrintConfigReport(nullptr);
  const std::vector<std::string> expected = {"select 'Date   : '+convert(varchar(50),getdate ())",
                                             "select 'Version: '+@@version",
                                             "select 'Server : '+@@servername",
                                             "sp_configure",
                                             "sp_helpdevice",
                                             "sp_helpdevice",
                                             "sp_helpdb",
                                             "dbcc traceon (3604)",
                                             "dbcc resource",
                                             "dbcc traceoff (3604)"};
  EXPECT_EQ(Texts(), expected);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Do you really want to print the configuration report ?");

  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  for (const char* text : {"SQL Server configuration", "Date : Dec 27 2026 5:00AM", "Version: Fake 11.0",
                           "Server : SRV", "sp_configure: Name", "Minimum", "Maximum", "Config Value",
                           "Run Value", "alphaopt", "2147483647", "gammaopt", "Page 1"})
    EXPECT_NE(pages[0].find(text), std::string::npos) << text << "\n" << pages[0];
  for (const char* text : {"sp_helpdevice: Name", "Description", "Stat", "Type", "No", "Path", "Low", "High",
                           "/srv/data.dat", "16828415", "physical disk, 100.00 MB", "sp_helpdb: Name", "Size",
                           "Owner", "dbid", "Created on", "Status", "trunc log on chkpt", "Page 2"})
    EXPECT_NE(pages[1].find(text), std::string::npos) << text << "\n" << pages[1];
  EXPECT_EQ(pages[0].find("sp_helpdevice"), std::string::npos);
  EXPECT_NE(pages[2].find("RESOURCE LINE ONE"), std::string::npos) << pages[2];
  EXPECT_NE(pages[2].find("RESOURCE LINE TWO"), std::string::npos) << pages[2];
  EXPECT_EQ(pages[2].find("sp_helpdb"), std::string::npos);

  // One empty row after the first result set of sp_configure.
  const double alpha = WordTop("alphaopt"), beta = WordTop("betaopt"), gamma = WordTop("gammaopt");
  ASSERT_GT(alpha, 0);
  EXPECT_NEAR(gamma - beta, 2 * (beta - alpha), 0.5);
  EXPECT_FALSE(Events().capture);
}

TEST_F(ConfigReportTest, KindElevenMakesATemporaryLoginAndDropsIt) {
  ConnectKind(11);
  boxes.Answer(IDYES);
  PrintConfigReport(nullptr);
  const std::string password = TemporaryPassword();
  ASSERT_EQ(password.size(), 16u);
  const std::string login = "'corvantserverreportlogintemp'";
  const std::vector<std::string> texts = Texts();
  const std::vector<std::string> tail(texts.begin() + 7, texts.end());
  const std::vector<std::string> expected = {
      "sp_addlogin " + login + ", '" + password + "', master, us_english",
      "sp_role 'grant', 'sa_role', " + login,
      "sp_role 'grant', 'sybase_ts_role', " + login,
      "dbcc traceon (3604)",
      "dbcc resource",
      "dbcc traceoff (3604)",
      "sp_droplogin " + login};
  EXPECT_EQ(tail, expected);
  // The dump ran on the second connection, made with the temporary login.
  int dumpConnection = 0, mainConnection = 0;
  for (const tdsfake::Request& request : server.Requests()) {
    if (request.kind == tdsfake::Request::Kind::Login && request.text == "corvantserverreportlogintemp") {
      EXPECT_TRUE(request.loginAccepted);
      EXPECT_EQ(request.application, "QV-Installation");
      EXPECT_EQ(request.host, "WS1");
    }
    if (request.text == "dbcc resource") dumpConnection = request.connection;
    if (request.text == "sp_helpdb") mainConnection = request.connection;
  }
  EXPECT_NE(dumpConnection, 0);
  EXPECT_NE(dumpConnection, mainConnection);
  const std::vector<std::string> pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[2].find("RESOURCE LINE ONE"), std::string::npos);

  // The password is in no page, no window and no message; the next run
  // uses another.
  for (const std::string& page : pages) EXPECT_EQ(page.find(password), std::string::npos);
  EXPECT_EQ(messages->LogText().find(password), std::string::npos);
  EXPECT_EQ(std::string(messages->WindowText()).find(password), std::string::npos);
  server.ClearRequests();
  boxes.Answer(IDYES);
  PrintConfigReport(nullptr);
  EXPECT_NE(TemporaryPassword(), password);
}

TEST_F(ConfigReportTest, TheLoginIsDroppedWhenTheSecondConnectionFails) {
  server.RequireLogin("sa", "pw");
  ConnectKind(11);
  boxes.AcceptAll();
  PrintConfigReport(nullptr);
  const std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.back(), "sp_droplogin 'corvantserverreportlogintemp'");
  for (const std::string& text : texts) EXPECT_EQ(text.find("dbcc"), std::string::npos) << text;
  EXPECT_EQ(Pages().size(), 2u);
}

TEST_F(ConfigReportTest, ALoginThatCannotBeMadeIsNotDropped) {
  server.OnLanguagePattern("sp_addlogin .*", tdsfake::Reply().Fail({15025, 1, 16, "exists", 1}));
  ConnectKind(10);
  boxes.Answer(IDYES);
  PrintConfigReport(nullptr);
  for (const std::string& text : Texts()) {
    EXPECT_EQ(text.find("sp_droplogin"), std::string::npos);
    EXPECT_EQ(text.find("sp_role"), std::string::npos);
  }
}

TEST_F(ConfigReportTest, NoAndNoPrinterPrintNothing) {
  ConnectKind(65);
  boxes.Answer(IDNO);
  PrintConfigReport(nullptr);
  EXPECT_TRUE(Texts().empty());
  WriteProfileString("windows", "device", nullptr);
  boxes.Answer(IDYES);
  PrintConfigReport(nullptr);
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(boxes.count(), 2u);
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

// Cancel on the status dialog while the dump runs.
int CancelDuringTheDump(DBPROCESS* connection, const char* text) {
  if (std::string(text) == "dbcc resource")
    if (HWND status = FindWindow(nullptr, "Printing")) SendMessage(status, WM_COMMAND, IDCANCEL, 0);
  return dbcallrequest(connection, text);
}

TEST_F(ConfigReportTest, CancelEndsTheJobAndStillDropsTheLogin) {
  ConnectKind(11);
  boxes.Answer(IDYES);
  Sql().callRequest = &CancelDuringTheDump;
  PrintConfigReport(nullptr);
  Sql().callRequest = &::dbcallrequest;
  EXPECT_EQ(Texts().back(), "sp_droplogin 'corvantserverreportlogintemp'");
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_FALSE(Events().capture);
}

TEST(QuotedTest, QuotesAreDoubled) {
  EXPECT_EQ(Quoted("abc"), "'abc'");
  EXPECT_EQ(Quoted("o'neil''s"), "'o''neil''''s'");
  const std::string password = RandomLoginPassword();
  EXPECT_EQ(password.size(), 16u);
  EXPECT_EQ(password.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
}

}  // namespace
