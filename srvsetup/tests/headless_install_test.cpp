// The scripted headless install of the built program against tdsfake with
// the built data files: its transcript, exit status and what the server
// received.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "database_creation.h"
#include "fake_catalogue.h"
#include "fake_server_fixture.h"
#include "scramble.h"
#include "server_kind.h"

namespace {

// The fake server answers from this process while the program under test runs as a child process,
// so the replies must be set up before RunInstall starts it. The child finds the server through
// the freetds.conf in `directory`, and afterwards the tests read both its transcript and what the
// server and the catalogue recorded.
class HeadlessInstallTest : public SetupServerTest {
 protected:
  void SetUp() override {
    SetupServerTest::SetUp();
    // The answer 65 sends the program down the SQL Server 6.5 road, which is why the first test
    // looks for its system procedure in master.
    server.OnLanguage(srvsetup::kServerKindQuery, tdsfake::Reply().Rows(IntegerRow(65)));
    server.OnLanguage(srvsetup::kRepositoryExistsQuery, tdsfake::Reply().Rows(IntegerRow(1)));
    // Both databases exist: the full install's database page passes.
    for (const srvsetup::DatabaseSpec* database :
         {&srvsetup::kRepositoryDatabase, &srvsetup::kBookshopDatabase})
      server.OnLanguage(std::string(srvsetup::DatabaseCountQuery(database->name, false)),
                        tdsfake::Reply().Rows(IntegerRow(1)));
    // Just the database flag is set, so the program finds a repository database with nothing
    // installed in it and makes a new install.
    FakeCatalogue::Repository repository;
    repository.database = true;
    catalogue.SetRepository(repository);
    catalogue.SetBookshopDatabase(true);
    catalogue.AcceptOthers();
    catalogue.Serve(server);
    std::filesystem::create_directories(directory + "/home");
    std::ofstream(directory + "/home/QV.ini") << "[Global]\nhostname=WS1\n";
    // RunInstall changes into `directory` first, so this file is found by its bare name. Under
    // LeakSanitizer a leak reported in the font library would otherwise change the exit status the
    // tests compare.
    std::ofstream(directory + "/lsan.supp") << "leak:libfontconfig\n";
  }
  // Runs the program's scripted install with `password` on its input.
  int RunInstall(const std::string& password, std::string* output, const std::string& user = "sa") {
    // The password and the user stand inside single quotes, so neither may contain one. The
    // password reaches the program on its input and not among its arguments. The shell reports the
    // status of the last command of a pipeline, here the program and not printf, and standard
    // error joins the transcript.
    const std::string command = "cd '" + directory + "' && printf '%s\\n' '" + password +
                                "' | env -u DISPLAY CORVANT_HOME='" + directory + "/home' FREETDSCONF='" +
                                directory +
                                "/freetds.conf' LSAN_OPTIONS=suppressions=lsan.supp " SRVSETUP_PROGRAM
                                " --headless --server SRV --user '" +
                                user + "' --password-stdin 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 512> chunk{};
    while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe.get())) output->append(chunk.data(), n);
    // The pointer gives up the pipe before pclose, so it is closed once and its status is kept;
    // the deleter serves an early exit.
    const int status = pclose(pipe.release());
    // A program ended by a signal gives -1, which matches none of the statuses 0, 1 and 2 the
    // tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Whether `lines` appear in `text` in this order.
  static bool InOrder(const std::string& text, const std::vector<std::string>& lines) {
    // Each search starts behind the previous match, so a line listed twice, such as the Install
    // information page, must appear twice. Other text may stand between the lines.
    size_t at = 0;
    for (const std::string& line : lines) {
      at = text.find(line, at);
      if (at == std::string::npos) return false;
      at += line.size();
    }
    return true;
  }

  FakeCatalogue catalogue;
};

TEST_F(HeadlessInstallTest, TheFullInstallRoadEndsWithSuccess) {
  std::string output;
  EXPECT_EQ(RunInstall("secretpw", &output), 0) << output;
  EXPECT_TRUE(InOrder(
      output, {"[page] Welcome\n", "[page] DB-Library information\n", "[page] SQL Server connection\n",
               "[page] Install Menu\n", "[page] Server Side Install\n", "[page] Install information\n",
               "[page] Install information\n", "  The next step will install :\n",
               "\t- Tavrel Repository procedures\n", "[box] ", "  Installation successfully done.\n",
               "[page] Install Menu\n", "[box] ", "  Do you really want to quit Server Side Install ?\n"}))
      << output;
  EXPECT_EQ(output.find("secretpw"), std::string::npos);
  EXPECT_EQ(output.find("unexpected"), std::string::npos) << output;
  // The server received the login and the install.
  bool login = false;
  // One request must meet all four conditions at once; other logins and other kinds of request are
  // passed over.
  for (const tdsfake::Request& request : server.Requests())
    if (request.kind == tdsfake::Request::Kind::Login && request.text == "sa" && request.loginAccepted &&
        request.application == "QV-Installation")
      login = true;
  EXPECT_TRUE(login);
  EXPECT_TRUE(catalogue.HasProcedure("master", "sp_a_returnalltype")) << output;
  EXPECT_GT(catalogue.Procedures("VUDI").size(), 5u);
  EXPECT_EQ(catalogue.Logins().count("VUDI"), 1u);
}

TEST_F(HeadlessInstallTest, ADamagedDataFileSaysWhichAndEndsWithOne) {
  // The text begins like a count but no set follows. It goes through Descramble before it is
  // written, so that the program's own descrambling gives this text back and the format check, not
  // random bytes, decides the outcome.
  std::string bytes = "3\r\nnot a set";
  srvsetup::Descramble(bytes.data(), bytes.size());
  std::ofstream(directory + "/REPSET02.DLL", std::ios::binary) << bytes;
  std::string output;
  EXPECT_EQ(RunInstall("pw", &output), 1) << output;
  EXPECT_NE(output.find("File format error"), std::string::npos) << output;
  EXPECT_NE(output.find("damaged data file REPSET02.DLL: format error: not a procedure set"),
            std::string::npos)
      << output;
  EXPECT_EQ(output.find("Installation successfully done."), std::string::npos) << output;
}

TEST_F(HeadlessInstallTest, ARefusedLoginEndsWithOne) {
  // The server now wants the password "right", and the run below sends "wrong".
  server.RequireLogin("sa", "right");
  std::string output;
  EXPECT_EQ(RunInstall("wrong", &output), 1) << output;
  EXPECT_NE(output.find("Open connection to server failed."), std::string::npos) << output;
}

TEST_F(HeadlessInstallTest, ABoxTheScriptDoesNotKnowEndsWithTwo) {
  std::string output;
  // With another user than the default "sa" the program meets a box its script has no answer for.
  // Status 2 keeps this apart from the 1 of a failed install.
  EXPECT_EQ(RunInstall("pw", &output, "bob"), 2) << output;
  EXPECT_NE(output.find("unexpected box"), std::string::npos) << output;
}

}  // namespace
