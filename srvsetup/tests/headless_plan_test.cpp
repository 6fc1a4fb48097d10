/*
 * Checks the plan the program prints when it has no server to install on, both by calling
 * WritePlan directly and by running the built program as a child process. Both roads read the data
 * files from the current directory, so the fixture copies the built files to a temporary directory
 * and makes that the working directory. Tests then remove or damage copies and compare the report,
 * the completeness result and the exit status. The working directory and FREETDSCONF belong to the
 * whole process, so TearDown must put them back for the tests that follow.
 */
#include "headless_plan.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "scramble.h"

using namespace srvsetup;

namespace {

// A working directory holding copies of the built data files.
class HeadlessPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the pattern must be a writable array and is
    // copied to directory_ afterwards.
    char pattern[] = "/tmp/srvsetup-plan-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    for (const auto& entry : std::filesystem::directory_iterator(SRVSETUP_BUILT_DATA_DIR))
      std::filesystem::copy_file(entry.path(), directory_ / entry.path().filename());
    // The old directory is saved before the change, since TearDown has to return there.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
    std::ofstream(directory_ / "freetds.conf") << "[SRVONE]\n\thost = 127.0.0.1\n\tport = 5000\n";
    // Points the server list at a file with the single entry SRVONE, so the plan does not depend
    // on the machine's own configuration.
    setenv("FREETDSCONF", (directory_ / "freetds.conf").c_str(), 1);
  }
  void TearDown() override {
    // The process leaves the directory before it is deleted and so never stands in one that no
    // longer exists.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
    unsetenv("FREETDSCONF");
  }
  std::string Plan(bool* complete) {
    std::ostringstream out;
    *complete = WritePlan(out);
    return out.str();
  }
  void Damage(const char* name, const std::string& plain) {
    // The plain text passes through Descramble on its way to the file, so that reading the file
    // gives back `plain`. Truncation replaces the good copy completely.
    std::string bytes = plain;
    Descramble(bytes.data(), bytes.size());
    std::ofstream(directory_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The output and exit status of the built program run with `arguments`.
  int RunProgram(const std::string& arguments, std::string* output) {
    // The child inherits the working directory and FREETDSCONF from this process, so it sees the
    // same files as Plan does. DISPLAY is taken away to prove that none is needed.
    const std::string command = "env -u DISPLAY " SRVSETUP_PROGRAM " " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 512> chunk{};
    while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe.get())) output->append(chunk.data(), n);
    const int status = pclose(pipe.release());
    // A run ended by a signal gives -1, so it cannot pass for one of the expected statuses.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path directory_, previous_;
};

TEST_F(HeadlessPlanTest, AFullDataFolder) {
  bool complete = false;
  const std::string plan = Plan(&complete);
  EXPECT_TRUE(complete) << plan;
  // The two spaces before the name pick its row in the file table; in the lists of steps a name
  // follows a single space.
  for (const std::string& name : ProgramDataFiles())
    EXPECT_NE(plan.find("  " + name + " "), std::string::npos) << name;
  // These pieces are looked up independently, so their order in the plan is not tested, but the
  // step numbers inside them are.
  for (const char* line : {
           "srvsetup headless plan: no server is connected.\n",
           "  REPSET01.DLL  found, reads: procedure set of ",
           "  REPBASE.DLL   found, reads: script of ",
           "Servers of freetds.conf:\n  SRVONE\n",
           "Microsoft SQL Server 6.5 (kind 65):\n  Full install:\n",
           "    4. system procedures in master: SRVM60M.DLL, SRV4PRE1.DLL, SRVM60R1.DLL, SRV4PRE2.DLL, "
           "SRVM60R2.DLL\n",
           "Sybase System 11 (kind 11):\n",
           "    4. system procedures in sybsystemprocs: SRVS10M.DLL, SRVS10R1.DLL, SRVS10R2.DLL\n",
           "    6. Querion procedures: QRPROCAF.DLL, QRPROCEF.DLL, QRPROCEG.DLL\n",
           "    3. Stavemark procedures: the names of SVPROCTF.DLL dropped\n",
           "Every data file is present and reads.\n",
       })
    EXPECT_NE(plan.find(line), std::string::npos) << line << "\n" << plan;
  EXPECT_EQ(plan.find("missing"), std::string::npos);
}

TEST_F(HeadlessPlanTest, AnIncompleteDataFolderSaysWhichFileAndWhy) {
  // One file for each kind of trouble: this one is absent, the next announces two entries and
  // holds one name, and the third has 70,000 bytes where the limit is 65,535.
  std::filesystem::remove(directory_ / "QRPROCTF.DLL");
  Damage("SVPROCTF.DLL", "2\r\nsp_a_spinfo\r\n");
  Damage("REPSET03.DLL", std::string(70000, 'x'));
  bool complete = true;
  const std::string plan = Plan(&complete);
  EXPECT_FALSE(complete);
  for (const char* line :
       {"  QRPROCTF.DLL  missing\n", "  SVPROCTF.DLL  found, damaged: format error: not a procedure set\n",
        "  REPSET03.DLL  found, damaged: format error: larger than 65,535 bytes\n",
        "Some data files are missing or damaged.\n"})
    EXPECT_NE(plan.find(line), std::string::npos) << line << "\n" << plan;
}

TEST_F(HeadlessPlanTest, TheProgramPrintsThePlanWithoutADisplay) {
  std::string output;
  EXPECT_EQ(RunProgram("", &output), 0) << output;
  EXPECT_NE(output.find("Every data file is present and reads."), std::string::npos) << output;
  // RunProgram appends to the string, so it is emptied before each new run; otherwise text of an
  // earlier run could satisfy the next search.
  output.clear();
  EXPECT_EQ(RunProgram("--headless", &output), 0) << output;
  Damage("SVPROCTF.DLL", "not a set");
  output.clear();
  EXPECT_EQ(RunProgram("--headless", &output), 1) << output;
  EXPECT_NE(output.find("SVPROCTF.DLL  found, damaged: format error: not a procedure set"), std::string::npos)
      << output;
}

TEST_F(HeadlessPlanTest, CommandLinesThatMakeNoSense) {
  // In turn: a password given as an argument, a headless install without --password-stdin, a
  // server without --headless, an option lacking its value, an unknown option and a stray word.
  // Each must end with status 2 and the usage text.
  const char* refused[] = {"--password secret",
                           "--headless --server SRV --user sa",
                           "--server SRV --user sa --password-stdin",
                           "--headless --server",
                           "--frobnicate",
                           "safe"};
  for (const char* arguments : refused) {
    std::string output;
    EXPECT_EQ(RunProgram(arguments, &output), 2) << arguments << "\n" << output;
    EXPECT_NE(output.find("usage: srvsetup"), std::string::npos) << arguments;
    // The refusal must not repeat the arguments, because the first case has a password among them.
    EXPECT_EQ(output.find("secret"), std::string::npos) << output;
  }
}

}  // namespace
