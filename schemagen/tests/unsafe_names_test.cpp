// Names that could leave their place in a generated script (line ends that
// make batches of their own, comment marks, quotes, brackets, ';') are
// refused wherever they come from: the repository, the target catalogue
// and the script parameters. Nothing of them reaches the script.
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "creat_db.h"
#include "file_contents.h"
#include "output_recorder.h"
#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "talk_mm_fixture.h"
#include "talk_sst.h"

namespace schemagen::testing {
namespace {

// Each entry breaks out of a script in its own way. The first two contain blanks or line ends,
// which some parameters refuse with another message; the third replaces blanks with comments to
// get past such a check.
const char* const kUnsafeNames[] = {
    "col\r\ngo\r\nDROP TABLE victims\r\ngo",
    "x*/DROP TABLE victims/*",
    "shop/**/DROP/**/TABLE/**/victims",
    "o'brien",
    "a\"b",
    "a;DROP",
    "[victims]",
    "a]b",
    "a--b",
    "bell\x07",
    "del\x7f",
};

using UnsafeNameQueryTest = TalkMMTest;

// An ordinary row comes before the bad one, so the call has already accepted a column when it
// fails. It must still give -2 and a null text, not the list so far.
TEST_F(UnsafeNameQueryTest, RepositoryColumnNamesAreRefused) {
  for (const char* name : kUnsafeNames) {
    Answer(
        Batch({"SELECT COL.ColNam, DTP.DtpNam, COL.ColNul, COL.ColLen, COL.ColScl, COL.ColPrc, COL.ColIdt, "
               "COL.ColKeyNum",
               "  FROM VUDI..Col COL, VUDI..Dtp DTP ", "  WHERE (COL.IdObj=7) AND (COL.IdDtp=DTP.IdDtp) ",
               "  ORDER BY COL.ColNum"}),
        {Text("ColNam"), Text("DtpNam"), Byte("ColNul"), Byte("ColLen"), Byte("ColScl"), Byte("ColPrc"),
         Byte("ColIdt"), Byte("ColKeyNum")},
        {{"id", "int", "0", "4", "0", "0", "0", "1"}, {name, "int", "0", "4", "0", "0", "0", "0"}});
    EXPECT_EQ(TalkMM_Get_T_ColumnsInfo(connection, 3, 7, &out), -2) << name;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{kMsgUnsafeName}) << name;
  }
}

// The bad name arrives from the target server, first as a constraint and then as an owner. The
// other fields of the row are ordinary, so the refusal can only concern that name.
TEST_F(UnsafeNameQueryTest, CatalogueConstraintNamesAndOwnersAreRefused) {
  // Without this database the switch into Shop would fail first, with a different error number.
  server.AddDatabase("Shop");
  for (const char* name : kUnsafeNames) {
    // Each reply serves one call, so the next round of the loop gets its own name.
    server.OnLanguagePattern("sysreferences",
                             tdsfake::Reply().Rows({{Text("b"), Text("o"), Text("t"), Text("c")},
                                                    {{"Shop", "dbo", "OrderLine", name}}}),
                             1);
    const char* list = nullptr;
    EXPECT_EQ(TalkSST_Get_T_FkConstrsToDrop(connection, nullptr, 2, "Shop", "Orders", &list), -2) << name;
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{kMsgUnsafeName}) << name;

    server.OnLanguagePattern("sysusers", tdsfake::Reply().Rows({{Text("owner")}, {{name}}}), 1);
    EXPECT_EQ(TaksSST_GetObjectOwner(connection, "Shop", "Orders", "'U'"), nullptr) << name;
    EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{kMsgUnsafeName}) << name;
  }
}

// A script file and a record accepted by the driver.
class UnsafeNameScriptTest : public FakeTargetTest {
 protected:
  // The base goes first because Fresh copies its connection into the record.
  void SetUp() override {
    FakeTargetTest::SetUp();
    snprintf(path_, sizeof path_, "/tmp/schemagen-unsafe-XXXXXX");
    // mkstemp writes the final name over the X characters, so path_ must be a writable array;
    // Contents and TearDown use that name later.
    fd_ = mkstemp(path_);
    ASSERT_GE(fd_, 0);
    Fresh();
  }
  // An empty script, a fresh writer and driver, and the accepted record.
  void Fresh() {
    ASSERT_EQ(ftruncate(fd_, 0), 0);
    // ftruncate leaves the file offset where it was. Without the rewind, the next write would
    // start past the end and leave zero bytes before it.
    lseek(fd_, 0, SEEK_SET);
    // The writer and the driver hold state between calls, so both restart for each name tried.
    ResetWriterState();
    ResetScriptDriver();
    params = ScriptParams{};
    params.TSqlVersion = TSQL_SYSTEM_10;
    params.ScriptFile = fd_;
    params.Database = "shop";
    params.Table = "orders";
    params.TableId = 7;
    params.StatusLevel = 3;
    params.Connection = connection;
    params.UpdateRepository = 1;
    // Clearing the queue and the recorder last drops whatever the steps above reported.
    DrainErrorNumbers();
    OutputRecorder::Lines().clear();
  }
  // Closes and removes the script file before the base takes down the connection.
  void TearDown() override {
    close(fd_);
    unlink(path_);
    FakeTargetTest::TearDown();
  }
  // Reads by name, so the offset of fd_ does not move.
  std::string Contents() const { return ReadFileContents(path_); }

  char path_[64];
  int fd_ = -1;
  ScriptParams params{};
};

TEST_F(UnsafeNameScriptTest, ParametersThatGoIntoTheScriptAreRefused) {
  struct Entry {
    const char* what;
    // A pointer to member lets one loop put the bad name into a different field for each entry.
    const char* ScriptParams::*field;
    uint32_t bits;
    char mode;
    bool blankRefused;  // a blank is refused with a message of its own
  } entries[] = {
      {"Database", &ScriptParams::Database, 0x1000001, '?', true},
      {"BatchFileName", &ScriptParams::BatchFileName, 0x1000001, '?', false},
      {"Table", &ScriptParams::Table, 0x2000002, 'A', true},
  };
  for (const Entry& entry : entries) {
    for (const char* name : kUnsafeNames) {
      Fresh();
      // Fresh has just restored good values, so this field is the only bad one.
      params.*entry.field = name;
      EXPECT_EQ(CreateDB_MakeSqlScript(&params, entry.bits, entry.mode, &OutputRecorder::Callback), -1)
          << entry.what << " " << name;
      // The refusal must come before the first write, not halfway through the script.
      EXPECT_EQ(Contents(), "") << entry.what << " " << name;
      // The call flushes its error record to the output function.
      const char* expected = entry.blankRefused && strpbrk(name, " \t\r\n") ? "illegal blank character"
                                                                            : "it cannot go into a script";
      EXPECT_NE(OutputRecorder::All().find(expected), std::string::npos) << entry.what << " " << name;
    }
  }
}

// These two are entry points below CreateDB_MakeSqlScript and must refuse bad names without its
// checks in front of them.
TEST_F(UnsafeNameScriptTest, TheHeaderPartAndATableStepCalledDirectlyRefuseThemToo) {
  for (const char* name : kUnsafeNames) {
    Fresh();
    params.Database = name;
    EXPECT_EQ(CreateDB_AddTSQLScriptPart(&params, 0x1000001), -1) << name;
    // Restored so that the second refusal is caused by the table name alone.
    params.Database = "shop";
    params.Table = name;
    EXPECT_EQ(CreateDB_MakeSqlScriptTable(&params, 0x2000002), -1) << name;
    EXPECT_EQ(Contents(), "") << name;
    // One record for each call. Here they stay queued, whereas the driver above flushes its record
    // to the output function.
    EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{kMsgUnsafeName, kMsgUnsafeName})) << name;
  }
}

}  // namespace
}  // namespace schemagen::testing
