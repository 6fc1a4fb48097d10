/*
 * Compares the text written to a script file, the result codes and the logged errors at several
 * levels of script generation. CreateDB_AddTSQLScriptPart and CreateDB_MakeSqlScriptTable write
 * one part or table step, CreateDB_EnrichSqlScript checks the record first, and
 * CreateDB_MakeSqlScript drives them for a host. The inner calls leave their errors in the
 * faultlog store, where DrainErrorNumbers finds them; the driver flushes them to the output
 * function before it returns. Writer and driver keep state between calls, such as the lock list
 * and an open repository block, so the fixture resets both before each test.
 */
#include <faultlog/fault_log.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>
#include <sqlshim/sqlshim.h>
#include <unistd.h>
#include <win/kernel.h>

#include <cstdio>
#include <string>

#include "creat_db.h"
#include "fake_target.h"
#include "file_contents.h"
#include "output_recorder.h"
#include "pr_schemagen.h"
#include "schemagen_module.h"

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;

namespace schemagen {
namespace {

// A script file and a record accepted by the driver, over a live connection.
class ScriptPartsTest : public schemagen::testing::FakeTargetTest {
 protected:
  void SetUp() override {
    FakeTargetTest::SetUp();
    snprintf(path_, sizeof path_, "/tmp/schemagen-parts-XXXXXX");
    // mkstemp replaces the X characters in place, so from here on path_ is the real name that
    // Contents() reads and TearDown() removes.
    fd_ = mkstemp(path_);
    ASSERT_GE(fd_, 0);
    // Both resets are needed because this state outlives a test: a lock list or an open block left
    // by one test would show up in the script of the next.
    ResetWriterState();
    ResetScriptDriver();
    params_ = ScriptParams{};
    params_.TSqlVersion = 2;
    params_.ScriptFile = fd_;
    params_.Database = "shop";
    params_.StatusLevel = 3;
    params_.Connection = connection;
    params_.UpdateRepository = 1;
    OutputRecorder::Lines().clear();
  }
  void TearDown() override {
    close(fd_);
    unlink(path_);
    FakeTargetTest::TearDown();
  }
  std::string Contents() const { return schemagen::testing::ReadFileContents(path_); }
  // The seek belongs to the cut, since the descriptor would otherwise go on writing at its old
  // offset. A failed ASSERT here marks the test as failed but returns from this helper only, not
  // from the test.
  void Truncate() {
    ASSERT_EQ(ftruncate(fd_, 0), 0);
    lseek(fd_, 0, SEEK_SET);
  }

  char path_[64];
  int fd_ = -1;
  ScriptParams params_{};
};

// This text leaves two BEGIN blocks open; the closing parts tested below supply the two END lines
// and the go. The SQL between them runs only where VUDI exists and knows the current database.
const char kLockBegin[] =
    "/* Lock tables in the Tavrel Repository */\r\n"
    "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )\r\n"
    "BEGIN\r\n"
    "  DECLARE @IdDbe int\r\n"
    "  SELECT @IdDbe = IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())\r\n"
    "  IF ( @IdDbe IS NOT NULL )\r\n"
    "  BEGIN\r\n"
    "    DECLARE @IdObj    int\r\n"
    "    DECLARE @LockCode int\r\n";

// The transaction count carries the outcome of the batch: 2 means an error and rolls back, 1
// commits, and other values just report success.
const char kBatchStatus[] =
    "IF (@@trancount=2)\r\nBEGIN\r\n  ROLLBACK TRAN\r\n"
    "  PRINT '  BATCH STATUS: An error has occured - transaction rollbacked.'\r\nEND\r\nELSE\r\nBEGIN\r\n"
    "  IF (@@trancount=1)\r\n  BEGIN\r\n    COMMIT TRAN\r\n"
    "    PRINT '  BATCH STATUS: No error has occured - transaction commited.'\r\n  END\r\n  ELSE\r\n  "
    "BEGIN\r\n"
    "    PRINT '  BATCH STATUS: No error has occured.'\r\n  END\r\nEND\r\ngo\r\n\r\n";

TEST_F(ScriptPartsTest, HeaderWithBoxUseAndWarnings) {
  params_.BatchFileName = "build.sql";
  params_.UseDatabase = 1;
  ASSERT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000001), 1);
  const std::string minus(32, '-');
  EXPECT_EQ(
      Contents(),
      "/*VUDI UPDATE*/\r\n\r\n"
      "\r\n/*" +
          minus + "*/\r\n/* @(#)Batch file name: build.sql */\r\n/*" + minus +
          "*/\r\n\r\n"
          "/* Batch T-SQL version: System-10 */\r\n\r\n\r\n"
          "/* Go into the target database */\r\nUSE shop\r\ngo\r\n\r\n\r\n"
          "/* Warn the user if the source/target database names differ - wait a bit to let user cancel the "
          "batch "
          "if needed.   */\r\n"
          "/* We must do this in 2 instructions in order the warning message is reported before time "
          "interval gets "
          "decreased. */\r\n"
          "/* " +
          std::string(111, '-') +
          " */\r\n"
          "IF ltrim(rtrim('shop')) <> ltrim(rtrim(db_name()))\r\nBEGIN\r\n"
          "  PRINT  '==>WARNING: \"Source\" and \"Target\" database names differ ! You have 10 seconds'\r\n"
          "  PRINT  '            to interrupt execution of this script if this warning is abnormal.'\r\n"
          "  SELECT '==>WARNING: \"Source\" and \"Target\" database names differ ! You have 10 seconds'\r\n"
          "  SELECT '            to interrupt execution of this script if this warning is abnormal.'\r\n"
          "END\r\ngo\r\n\r\n"
          "IF ltrim(rtrim('shop')) <> ltrim(rtrim(db_name()))\r\nBEGIN\r\n  WAITFOR DELAY "
          "'00:00:10'\r\nEND\r\n"
          "go\r\n\r\n\r\n"
          "/* Ensure no transaction is active */\r\nWHILE ( @@trancount > 0 )\r\n  ROLLBACK "
          "TRAN\r\ngo\r\n\r\n\r\n");
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// Three things differ from the full header. Without a batch file name the box is absent, without
// UseDatabase there is no USE, and the ten second wait stands in a bare BEGIN block, so it applies
// whatever the database names are.
TEST_F(ScriptPartsTest, HeaderWithoutRepositoryUpdateWarnsAndWaits) {
  params_.UpdateRepository = 0;
  params_.TSqlVersion = 5;
  ASSERT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000001), 1);
  const std::string text = Contents();
  // rfind with position 0 can match at the very start only, which makes it a test for a prefix.
  EXPECT_EQ(text.rfind("/*NO VUDI UPDATE*/\r\n\r\n/* Batch T-SQL version: 6.5 */\r\n\r\n\r\n", 0), 0u);
  EXPECT_NE(
      text.find("  PRINT  '==>WARNING: \"VUDI\" will not be updated by this batch on its own ! You have 10 "
                "seconds'\r\n"),
      std::string::npos);
  EXPECT_NE(text.find("END\r\ngo\r\n\r\nBEGIN\r\n  WAITFOR DELAY '00:00:10'\r\nEND\r\ngo\r\n\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(text.find("USE shop"), std::string::npos);
}

TEST_F(ScriptPartsTest, AFailedWriteMakesTheScriptCallFailAndTheNextCallStartsClean) {
  // Opening /dev/full succeeds, but each write to it fails as if the disk were full, which reaches
  // the error path without touching a real disk.
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  params_.ScriptFile = full;
  OutputRecorder::Lines().clear();
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x1000001, '?', &OutputRecorder::Callback), -2);
  EXPECT_NE(OutputRecorder::All().find("An I/O error has occured while accessing a file"), std::string::npos);
  close(full);
  params_.ScriptFile = fd_;
  // The same record with a working file succeeds, so the write error of the call before is not
  // carried over.
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x1000001, '?', &OutputRecorder::Callback), 1);
  EXPECT_EQ(Contents().rfind("/*VUDI UPDATE*/\r\n", 0), 0u);
}

// The header places the database name inside a quoted SQL literal, which a quote in the name would
// end early. The refusal comes before the first write, so the file stays empty.
TEST_F(ScriptPartsTest, HeaderRefusesADatabaseWithAQuote) {
  params_.Database = "o'shop";
  EXPECT_EQ(CreateDB_AddTSQLScriptPart(&params_, 0x1000001), -1);
  EXPECT_EQ(Contents(), "");
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{kMsgUnsafeName});
}

// The order is what counts here: the lists are emptied before the mode is looked at, so the lock
// entry is gone although the call returns -1. This refusal logs no message.
TEST_F(ScriptPartsTest, HeaderRefusesAnUnknownUpdateModeAfterEmptyingTheLists) {
  Common_AddOrDropLockInList('+', 'A', "orders");
  params_.UpdateRepository = 2;
  EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000001), -1);
  EXPECT_EQ(Contents(), "");
  EXPECT_STREQ(LockListText(), "");
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

// By the rule of name length plus 23, a name of 233 characters asks for 256 minus signs. The box
// then keeps its lines but loses the signs, and the part still returns 1.
TEST_F(ScriptPartsTest, OverlongBatchNameGivesABoxWithoutMinusSigns) {
  const std::string name(233, 'n');
  params_.BatchFileName = name.c_str();
  ASSERT_EQ(CreateDB_AddTSQLScriptPart(&params_, 0x1000001), 1);
  EXPECT_NE(Contents().find("\r\n/**/\r\n/* @(#)Batch file name: " + name + " */\r\n/**/\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 1) << "bigtext warns about the count";
}

// With the repository update off, these parts still return 1 and write nothing, so an empty file
// is no sign of failure. The three closing parts share one text because they end the same pair of
// blocks.
TEST_F(ScriptPartsTest, BlockPartsPerUpdateMode) {
  struct Case {
    uint32_t part;
    std::string updating;
  } cases[] = {
      {0x1000002, kLockBegin},
      {0x1000004, "  END\r\nEND\r\ngo\r\n\r\n\r\n"},
      {0x1000040, "  END\r\nEND\r\ngo\r\n\r\n\r\n"},
      {0x1000200, "  END\r\nEND\r\ngo\r\n\r\n\r\n"},
  };
  for (const auto& c : cases) {
    for (int32_t update : {1, 0}) {
      Truncate();
      params_.UpdateRepository = update;
      EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, c.part), 1) << std::hex << c.part;
      EXPECT_EQ(Contents(), update ? c.updating : "") << std::hex << c.part << " update " << update;
    }
  }
}

// These parts deal with the transaction of the batch and not with the repository, so switching the
// update off does not silence them.
TEST_F(ScriptPartsTest, BatchStatusAndDdlPartsWriteWhateverTheUpdateMode) {
  params_.UpdateRepository = 0;
  EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000080), 1);
  EXPECT_EQ(Contents(), kBatchStatus);
  Truncate();
  EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000008), 1);
  EXPECT_EQ(Contents().rfind("/* If current database allows 'ddl in tran', we set @@trancount to '1'.", 0),
            0u);
  EXPECT_NE(Contents().find("  PRINT '  Current database had the flag ''DDL in tran'' set: we take it in "
                            "account.'\r\nEND\r\ngo\r\n\r\n\r\n"),
            std::string::npos);
}

// Separates the ways a part can be turned down. No part bit gives -2 without a message, an unknown
// bit -1 with message 9, and a part that the chosen T-SQL version does not have gives 0 and writes
// nothing. An unknown version logs 6 and a missing connection 11.
TEST_F(ScriptPartsTest, PartSelectionAndRefusals) {
  EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000000), -2);
  EXPECT_TRUE(DrainErrorNumbers().empty());
  EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000800), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{9});
  params_.TSqlVersion = 1;
  EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000010), 0);
  EXPECT_EQ(Contents(), "");
  params_.TSqlVersion = 7;
  EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000080), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{6});
  // The version goes back to an accepted value first, so that the null connection is the one thing
  // left to refuse.
  params_.TSqlVersion = 4;
  params_.Connection = nullptr;
  EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000080), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{11});
  // Called directly, the inner function does not make the checks above: the same unknown bit now
  // gives -2 and message 0.
  EXPECT_EQ(CreateDB_AddTSQLScriptPart(&params_, 0x1000800), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{0});
  // The lowest part bit is the one that runs.
  params_.Connection = connection;
  EXPECT_EQ(CreateDB_EnrichSqlScript(&params_, 0x1000080 | 0x1000400), 1);
  EXPECT_EQ(Contents(), kBatchStatus);
}

TEST_F(ScriptPartsTest, MissingStringRunIsAFailure) {
  // A run cut short: its end line is missing from the table.
  win::StringEntry cut[] = {{509, ""}};
  win::RegisterStrings(Module(), cut);
  // This part writes the lock block when its lines are complete. With the run cut short it reports
  // -2 and message 21, so a caller learns that the text is not whole.
  EXPECT_EQ(CreateDB_AddTSQLScriptPart(&params_, 0x1000002), -2);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{21});
}

// Through the driver the reason for a refusal reaches the host as output text, so the test reads
// the recorder and not the faultlog store.
TEST_F(ScriptPartsTest, DriverRefusesBadRecordsAndFlushesTheirErrors) {
  params_.Database = "my shop";
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x1000080, '?', &OutputRecorder::Callback), -1);
  ASSERT_EQ(OutputRecorder::Lines().size(), 1u);
  EXPECT_NE(OutputRecorder::Lines()[0].first.find("illegal blank character"), std::string::npos);
  EXPECT_EQ(Contents(), "");
  params_.Database = "shop";
  OutputRecorder::Lines().clear();
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x1000080, 'X', &OutputRecorder::Callback), -1);
  // at(0) throws when nothing was recorded, where plain indexing would read past the end of the
  // list.
  EXPECT_NE(OutputRecorder::Lines().at(0).first.find("'Bad function argument.'"), std::string::npos);
}

// A null or empty table name, a name with a blank and an id of 0 are all refused with -1. Passing
// no output function does not keep the errors in the store: it is empty after each call.
TEST_F(ScriptPartsTest, TableStepArgumentsAreCheckedInOrder) {
  struct Case {
    const char* table;
    int32_t id;
    int message;
  } cases[] = {{nullptr, 3, 1}, {"", 3, 1}, {"my table", 0, 23}, {"orders", 0, 1}};
  for (const auto& c : cases) {
    params_.Table = c.table;
    params_.TableId = c.id;
    EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x2000010, 'A', nullptr), -1);
    EXPECT_TRUE(DrainErrorNumbers().empty()) << "flushed at the end of the call";
    EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  }
}

// The output function is a plain pointer without user data, so the record for the inner call and
// its result travel through globals.
ScriptParams* reentrantParams = nullptr;
int32_t reentrantResult = 0;
void CallAgain(const char*, int32_t) {
  ScriptParams* params = reentrantParams;
  reentrantParams = nullptr;  // once: the inner call traces too
  if (params) reentrantResult = CreateDB_MakeSqlScript(params, 0x1000080, '?', nullptr);
}

// The outer call finishes normally with 1 while the call made from inside its output function is
// turned away with -2. The batch status therefore appears once in the file.
TEST_F(ScriptPartsTest, DriverIsNotReentrant) {
  reentrantParams = &params_;
  params_.TraceFlags = TRACE_MARKERS;  // the trace calls the output function while the call runs
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x1000080, '?', &CallAgain), 1);
  EXPECT_EQ(reentrantResult, -2);
  EXPECT_EQ(Contents(), kBatchStatus) << "the inner call wrote nothing";
}

// Does nothing, since the test compares its address alone to see who holds the trace slot.
void OtherTrace(CMarkerDescription*, int) {}

// In the first call the marker slot is already taken and must still hold OtherTrace afterwards,
// while the SQL slot is empty again. In the second call the marker slot is free, so the driver
// fills it, which the recorded marker line proves, and clears it before returning.
TEST_F(ScriptPartsTest, TracesAreInstalledOnlyIntoEmptySlotsAndRemovedByTheirInstaller) {
  params_.TraceFlags = TRACE_MARKERS | TRACE_SQL;
  FaultLogDLL_TurnTraceOn(&OtherTrace);
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x1000080, '?', &OutputRecorder::Callback), 1);
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), &OtherTrace);
  EXPECT_EQ(SqlShim_GetTraceFunction(), nullptr);
  FaultLogDLL_TurnTraceOff();
  OutputRecorder::Lines().clear();
  Truncate();
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x1000080, '?', &OutputRecorder::Callback), 1);
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), nullptr);
  const std::string traced = OutputRecorder::All();
  EXPECT_NE(traced.find("==>CreateDB_EnrichSqlScript() creat_db.script.cpp @"), std::string::npos) << traced;
}

TEST_F(ScriptPartsTest, RepositoryBlocksOpenAtTheFirstStepOfARunAndCloseAtTheNextCall) {
  params_.Table = "orders";
  params_.TableId = 7;
  // The results of these two calls are not compared; what matters is the block text around
  // whatever the lock steps write.
  CreateDB_MakeSqlScript(&params_, 0x2000001, 'A', nullptr);
  CreateDB_MakeSqlScript(&params_, 0x2000001, 'A', nullptr);
  std::string text = Contents();
  EXPECT_EQ(text.rfind(kLockBegin, 0), 0u) << "the block begins before the first step";
  // Searching from position 1 passes over the block at the start, so a hit would mean that the
  // second step had opened another.
  EXPECT_EQ(text.find(kLockBegin, 1), std::string::npos) << "and only once";
  const size_t beforeParts = text.size();
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x1000008, '?', nullptr), 1);
  text = Contents().substr(beforeParts);
  // The driver has to close the open block before the next part writes, because the part's own go
  // would otherwise cut the batch inside two unfinished BEGIN blocks.
  EXPECT_EQ(text.rfind("  END\r\nEND\r\ngo\r\n\r\n\r\n/* If current database allows 'ddl in tran'", 0), 0u)
      << text;
}

// The unlock step would open a block and the end call would close it; with the update off neither
// half may appear, or the script would hold an unmatched BEGIN or END.
TEST_F(ScriptPartsTest, WithoutRepositoryUpdateTheBlocksWriteNothing) {
  params_.UpdateRepository = 0;
  params_.Table = "orders";
  params_.TableId = 7;
  CreateDB_MakeSqlScript(&params_, 0x2000100, 'A', nullptr);
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x1000400, '?', nullptr), 1);
  EXPECT_EQ(Contents(), "");
}

TEST_F(ScriptPartsTest, LowestTableStepRunsAndUnknownStepsAreRefused) {
  params_.Table = "orders";
  params_.TableId = 7;
  params_.TSqlVersion = 1;
  // A step that the version lacks is skipped with 0, which a host can tell from success (1) and
  // from the negative refusals.
  EXPECT_EQ(CreateDB_MakeSqlScript(&params_, 0x2000010, 'A', nullptr), 0) << "no alter step in 4.9x";
  EXPECT_EQ(Contents(), "");
  EXPECT_EQ(CreateDB_MakeSqlScriptTable(&params_, 0x2000000), -2);
  EXPECT_EQ(CreateDB_MakeSqlScriptTable(&params_, 0x2000200), -1);
  // One number for two refused calls shows that the missing step bit, like a missing part bit,
  // gives -2 without a message.
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{9});
}

}  // namespace
}  // namespace schemagen
