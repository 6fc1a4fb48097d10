// The data-file engine against tdsfake: scripts, procedure sets, the
// create-and-hide rule, ExecBatch's success rule and 'allow updates'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "allow_updates.h"
#include "data_file_formats.h"
#include "data_file_runs.h"
#include "engine_fixture.h"
#include "exec_batch.h"
#include "install_state.h"
#include "procedures.h"
#include "server_events.h"
#include "session.h"
#include "sql_calls.h"

using namespace srvsetup;
using Texts = std::vector<std::string>;

namespace {

// The flag is global state and stays set, so a test that provokes several errors in a row has to
// clear it between them.
bool ErrorState() { return TheInstallState().error; }

TEST_F(EngineTest, AScriptSendsItsLongBatchesAndCountsEveryPiece) {
  ConnectKind(11);
  catalogue.AcceptOthers();
  // Only the two lower-case go lines separate, which gives three pieces: "print 'one'\n", "\nab\n"
  // and the rest. The upper-case GO is ordinary text and travels to the server inside the third
  // piece.
  WriteDataFile("SCRIPT.DLL", "print 'one'\ngo\nab\ngo\nprint 'two'\nGO\nprint 'still two'\n");
  // The count includes the short middle piece, so it is 3 here although the run below sends only
  // two batches.
  EXPECT_EQ(CountScriptBatches("SCRIPT.DLL"), 3);
  EXPECT_TRUE(Sent().empty()) << "counting sends nothing";
  EXPECT_TRUE(RunScriptFile("SCRIPT.DLL"));
  EXPECT_EQ(Sent(), (Texts{"print 'one'\n", "\nprint 'two'\nGO\nprint 'still two'\n"}))
      << "\"\\nab\\n\" is too short to be sent";
  EXPECT_FALSE(ErrorState());
}

TEST_F(EngineTest, AMissingFileIsShownAndOnlyARunSetsTheErrorState) {
  ConnectKind(11);
  // Each expected box needs its answer queued before the call that opens it. Reading the count
  // shows the same message as running the set, but leaves the error state alone.
  boxes.Answer(IDOK);
  EXPECT_EQ(ReadProcSetCount("REPSET05.DLL"), 0);
  EXPECT_FALSE(ErrorState());
  boxes.Answer(IDOK);
  EXPECT_FALSE(RunProcSetFile("REPSET05.DLL"));
  EXPECT_TRUE(ErrorState());
  EXPECT_EQ(BoxTexts(),
            (Texts{"Error: file 'REPSET05.DLL' not found !", "Error: file 'REPSET05.DLL' not found !"}));
  EXPECT_EQ(boxes.boxes()[0].caption, "Corvant Server Side Install");
  EXPECT_EQ(boxes.boxes()[0].flags & MB_ICONERROR, MB_ICONERROR);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(EngineTest, AProcedureSetIsDroppedThenCreatedHiddenAndGranted) {
  ConnectKind(11);
  // With p2 already present and p1 absent, one run shows both paths of the drop phase: p1 is only
  // looked up, p2 is found and dropped.
  catalogue.AddProcedure("master", "p2", "create procedure p2 as select 0");
  WriteProcSet("SET.DLL", {Procedure("p1"), Procedure("p2")});
  EXPECT_EQ(ReadProcSetCount("SET.DLL"), 2);
  EXPECT_TRUE(RunProcSetFile("SET.DLL"));
  // The order is the point of this list. Every old procedure is looked up, dropped if found and
  // looked up again after a checkpoint before the first one is created. Each creation is then
  // confirmed by a lookup, its text is deleted from syscomments, sp_helptext checks that nothing
  // can be read any more, and only then is the right to execute granted.
  const Texts expected = {
      "select name from sysobjects where name = 'p1' and type = 'P'",
      "checkpoint",
      "select name from sysobjects where type = 'P' and name = 'p1'",
      "select name from sysobjects where name = 'p2' and type = 'P'",
      "drop proc p2",
      "checkpoint",
      "select name from sysobjects where type = 'P' and name = 'p2'",
      Procedure("p1").text,
      "select name from sysobjects where type = 'P' and name = 'p1'",
      "delete from syscomments where id = object_id ( 'p1' )",
      "sp_helptext p1",
      "grant execute on p1 to public",
      "checkpoint",
      Procedure("p2").text,
      "select name from sysobjects where type = 'P' and name = 'p2'",
      "delete from syscomments where id = object_id ( 'p2' )",
      "sp_helptext p2",
      "grant execute on p2 to public",
      "checkpoint",
  };
  EXPECT_EQ(Sent(), expected);
  const auto procedures = catalogue.Procedures("master");
  ASSERT_EQ(procedures.size(), 2u);
  EXPECT_TRUE(procedures.at("p1").hidden);
  // The old text was "select 0", so this proves that p2 was replaced and not merely left in place.
  EXPECT_EQ(procedures.at("p2").text, Procedure("p2").text);
  EXPECT_FALSE(ErrorState());
}

TEST_F(EngineTest, ADamagedProcedureSetIsAFormatErrorBeforeAnythingIsSent) {
  const std::string valid = BuildProcSet({Procedure("p1")});
  const std::string text = Procedure("p1").text;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case breaks one rule. The third announces one byte more than follows it; the last has
  // valid contents and is wrong only in its size, because blanks pad it to 65,536 bytes.
  const Case cases[] = {
      {"first name without blank or CR", "1\r\np1"},
      {"length 0", "1\r\np1\r\n0\n" + text},
      {"length past the end", "1\r\np1\r\n" + std::to_string(text.size() + 1) + "\n" + text},
      {"33-character name",
       "1\r\n" + std::string(33, 'p') + "\r\n" + std::to_string(text.size()) + "\n" + text},
      {"65,536-byte file", valid + std::string(65536 - valid.size(), ' ')},
  };
  ConnectKind(11);
  // This procedure is the witness: a run that began dropping before the whole file had been parsed
  // would remove it.
  catalogue.AddProcedure("master", "p1", "create procedure p1 as select 0");
  for (const Case& c : cases) {
    // Without these two resets a later case could pass on the error flag or the box left by an
    // earlier one.
    TheInstallState().error = false;
    boxes.clear();
    WriteDataFile("BAD.DLL", c.bytes);
    boxes.Answer(IDOK);
    EXPECT_FALSE(RunProcSetFile("BAD.DLL")) << c.what;
    EXPECT_EQ(BoxTexts(), Texts{"File format error"}) << c.what;
    EXPECT_TRUE(ErrorState()) << c.what;
  }
  EXPECT_TRUE(Sent().empty()) << "a damaged set leaves the server as it was";
  EXPECT_TRUE(catalogue.HasProcedure("master", "p1"));
  // The same valid set, padded to one byte less, runs. So the size limit is inclusive, and blanks
  // after the last text do no harm.
  WriteDataFile("GOOD.DLL", valid + std::string(65535 - valid.size(), ' '));
  TheInstallState().error = false;
  EXPECT_TRUE(RunProcSetFile("GOOD.DLL")) << "65,535 bytes is still a data file";
}

TEST_F(EngineTest, CreateProcedureChecksThatTheTextIsHidden) {
  ConnectKind(11);
  // The second argument of CreateProcedure is an index into this table. The name found there is
  // the one that is looked up, checked and shown in the error box, so it has to match the
  // procedure that the text creates.
  const std::vector<ProcSetEntry> table = [] {
    std::vector<ProcSetEntry> entries(3);
    std::strcpy(entries[0].name, "hidden");
    std::strcpy(entries[1].name, "visible");
    std::strcpy(entries[2].name, "DummyProc1");
    return entries;
  }();
  EXPECT_TRUE(CreateProcedure(Procedure("hidden").text, 0, table));
  EXPECT_TRUE(catalogue.HasProcedure("master", "hidden"));

  // The fake server now keeps this text readable, so creation succeeds but the check that follows
  // it fails. The procedure must then be removed again, or its source would stay open to readers.
  catalogue.KeepTextVisible("visible");
  boxes.Answer(IDOK);
  EXPECT_FALSE(CreateProcedure(Procedure("visible").text, 1, table));
  EXPECT_EQ(BoxTexts(), Texts{"Cannot create procedure visible ."});
  EXPECT_FALSE(catalogue.HasProcedure("master", "visible"))
      << "a procedure whose text stays visible is dropped";
  EXPECT_EQ(Sent().back(), "drop proc visible");

  boxes.clear();
  // This text creates nothing, so the lookup fails as it would for a normal name; only the name in
  // the table entry suppresses the box.
  EXPECT_FALSE(CreateProcedure("print 'no procedure'", 2, table));
  EXPECT_TRUE(BoxTexts().empty()) << "DummyProc names fail without a box";
}

TEST_F(EngineTest, OnSybase115TheTextIsHiddenBySpHidetext) {
  ConnectKind(115);
  std::vector<ProcSetEntry> table(1);
  std::strcpy(table[0].name, "p1");
  EXPECT_TRUE(CreateProcedure(Procedure("p1").text, 0, table));
  const Texts sent = Sent();
  // Only the presence of the request is checked, not its place in the sequence. On kind 11 the
  // text is hidden by deleting its syscomments rows instead.
  EXPECT_NE(std::find(sent.begin(), sent.end(), "exec sp_hidetext 'p1'"), sent.end());
  EXPECT_TRUE(catalogue.Procedures("master").at("p1").hidden);
}

TEST_F(EngineTest, AProcedureThatCannotBeDroppedFailsTheSet) {
  ConnectKind(11);
  catalogue.AddProcedure("master", "p1", "create procedure p1 as select 0");
  // The procedure survives its drop, so the lookup that follows the checkpoint still finds it and
  // the set fails there.
  catalogue.KeepOnDrop("p1");
  WriteProcSet("SET.DLL", {Procedure("p1")});
  boxes.Answer(IDOK);
  EXPECT_FALSE(RunProcSetFile("SET.DLL"));
  EXPECT_EQ(BoxTexts(), Texts{"Cannot drop procedure p1 !"});
  EXPECT_TRUE(ErrorState());
  // That second lookup is the last request, which shows that the run stopped in the drop phase.
  EXPECT_EQ(Sent().back(), "select name from sysobjects where type = 'P' and name = 'p1'")
      << "nothing is created";
}

// One outcome of a request: what the call returned, the error and message numbers that were
// recorded, and whether ExecBatch must accept it.
struct ExecCase {
  int requestResult;
  int lastError;
  int lastMessage;
  bool success;
};

TEST_F(EngineTest, ExecBatchAcceptsSomeFailuresWithMessage2007) {
  ConnectKind(11);
  // The replacement calls below capture nothing, so whatever they read or count must have static
  // storage.
  static int requestResult = 0;
  static int ends = 0;
  Sql().callRequest = [](DBPROCESS*, const char*) { return requestResult; };
  Sql().endRequest = [](DBPROCESS*) {
    ++ends;
    return 1;
  };
  // A request that returns 1 succeeds whatever was recorded. One that returns 0 succeeds only with
  // message 2007, and even then the error matters: 20018, 10007, 0 and 5703 pass, while 2812
  // fails.
  const ExecCase cases[] = {
      {1, 0, 0, true},        {1, 2812, 102, true},   {0, 20018, 2007, true},
      {0, 10007, 2007, true}, {0, 0, 2007, true},     {0, 5703, 2007, true},
      {0, 20018, 0, false},   {0, 2812, 2007, false}, {0, 20018, 2008, false},
  };
  for (const ExecCase& c : cases) {
    requestResult = c.requestResult;
    // Both numbers are set again for every case, because ExecBatch clears the message but leaves
    // the error as it was.
    Events().lastError = c.lastError;
    Events().lastMessage = c.lastMessage;
    ends = 0;
    EXPECT_EQ(ExecBatch(CurrentHandle(), "checkpoint", true), c.success)
        << c.requestResult << " " << c.lastError << " " << c.lastMessage;
    EXPECT_EQ(Events().lastMessage, 0);
    EXPECT_EQ(Events().lastError, c.lastError);
    EXPECT_EQ(ends, 1) << "the results are ended whatever the outcome";
  }
  // With false as the third argument the results are left for the caller to end, so the counter
  // must stay at 0 even though the request fails.
  ends = 0;
  requestResult = 0;
  ExecBatch(CurrentHandle(), "checkpoint", false);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(TheInstallState().requestFailed);
  // The call table is shared by the whole process, so a fresh one replaces the test's functions
  // before the next test runs.
  Sql() = SqlCalls();
}

TEST_F(EngineTest, AllowUpdatesIsSwitchedOnOnlyWhenItWasOff) {
  ConnectKind(11);
  catalogue.SetAllowUpdates(1);
  EnableAllowUpdates();
  // These two reads come first in both halves of the test. With the option already on, nothing may
  // follow them.
  const Texts reads = {
      "select number from master..spt_values where type='C' and name='allow updates' and number >=0",
      "select value from master..syscurconfigs where config=102",
  };
  EXPECT_EQ(Sent(), reads);
  EXPECT_FALSE(TheInstallState().allowUpdatesSwitchedOn);

  server.ClearRequests();
  catalogue.SetAllowUpdates(0);
  EnableAllowUpdates();
  Texts switchedOn = reads;
  switchedOn.push_back("sp_configure 'allow updates', 1");
  switchedOn.push_back("reconfigure with override");
  EXPECT_EQ(Sent(), switchedOn);
  EXPECT_TRUE(TheInstallState().allowUpdatesSwitchedOn);
  EXPECT_EQ(catalogue.AllowUpdates(), 1);
  // Switching the option on also stores the commands that undo it, in the order in which they must
  // be sent.
  EXPECT_EQ(TheSession().switchBacks, (Texts{"sp_configure 'allow updates', 0", "reconfigure "}))
      << "an abnormal exit switches it back off";

  server.ClearRequests();
  // A normal switch-off sends the same two commands and empties the stored list, so a later
  // abnormal exit has nothing left to undo.
  SetAllowUpdates(false);
  EXPECT_EQ(Sent(), (Texts{"sp_configure 'allow updates', 0", "reconfigure "}));
  EXPECT_FALSE(TheInstallState().allowUpdatesSwitchedOn);
  EXPECT_TRUE(TheSession().switchBacks.empty());
}

TEST_F(EngineTest, AnAbnormalExitSwitchesAllowUpdatesBackOffOnTheSecondHandle) {
  ConnectKind(11);
  catalogue.SetAllowUpdates(0);
  EnableAllowUpdates();
  ASSERT_EQ(catalogue.AllowUpdates(), 1);
  server.ClearRequests();
  // The death test runs AbortInstall in a child process, so the exit ends only the child. The fake
  // server's records can still be examined here afterwards.
  EXPECT_EXIT(AbortInstall(), ::testing::ExitedWithCode(1), "");
  Texts second;
  for (const tdsfake::Request& request : server.Requests())
    if (request.kind == tdsfake::Request::Kind::Language) second.push_back(request.text);
  EXPECT_NE(std::find(second.begin(), second.end(), "sp_configure 'allow updates', 0"), second.end());
  EXPECT_EQ(catalogue.AllowUpdates(), 0);
  // This loop would pass if the request were missing, so it relies on the search above having
  // found it.
  for (const tdsfake::Request& request : server.Requests()) {
    if (request.text == "sp_configure 'allow updates', 0") {
      EXPECT_EQ(request.connection, 2) << "the second handle";
    }
  }
}

}  // namespace
