// The create step over the module's own repository queries, answered by
// the fake server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "pr_schemagen.h"
#include "syb_tbls.h"
#include "syb_tbls_steps.h"
#include "table_steps_fixture.h"
#include "talk_mm_fixture.h"

namespace schemagen::testing {
namespace {

using LiveTableStepTest = TalkMMTest;

// No query is replaced in this test, so the SQL text itself is under test. The batches below
// repeat it down to the trailing blanks, and a reworded query has to be changed here too.
TEST_F(LiveTableStepTest, CreateStepReadsTheRepositoryThroughItsQueries) {
  char path[] = "/tmp/schemagen-live-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ResetWriterState();
  CreateDB_AddTSQLForErrors(nullptr, 0);
  // The 7 in the WHERE clause is the TableId that StepParams fills in. In the row, ColNul 0 leads
  // to "not null" and ColKeyNum 1 to the PK remark in the expected CREATE TABLE.
  Answer(Batch({"SELECT COL.ColNam, DTP.DtpNam, COL.ColNul, COL.ColLen, COL.ColScl, COL.ColPrc, COL.ColIdt, "
                "COL.ColKeyNum",
                "  FROM VUDI..Col COL, VUDI..Dtp DTP ", "  WHERE (COL.IdObj=7) AND (COL.IdDtp=DTP.IdDtp) ",
                "  ORDER BY COL.ColNum"}),
         {Text("ColNam"), Text("DtpNam"), Byte("ColNul"), Byte("ColLen"), Byte("ColScl"), Byte("ColPrc"),
          Byte("ColIdt"), Byte("ColKeyNum")},
         {{"id", "int", "0", "4", "0", "0", "0", "1"}});
  // The key is read by two separate batches, first the names alone and then the names with ColNul,
  // so each needs its own answer.
  Answer(Batch({"SELECT COL.ColNam", "  FROM VUDI..Col COL ",
                " WHERE (COL.IdObj = 7) AND (COL.ColKeyNum > 0) ", " ORDER BY COL.ColKeyNum"}),
         {Text("ColNam")}, {{"id"}});
  Answer(Batch({"SELECT COL.ColNam, COL.ColNul", "  FROM VUDI..Col COL ",
                " WHERE (COL.IdObj = 7) AND (COL.ColKeyNum > 0) ", " ORDER BY COL.ColKeyNum"}),
         {Text("ColNam"), Byte("ColNul")}, {{"id", "0"}});
  ScriptParams params = StepParams(fd, connection);
  EXPECT_EQ(SybTbls_MakeTSQL_CreateTableAndPK(&params), 1);
  // pread starts at offset 0 whatever position the step's writes left behind, and the resize cuts
  // the buffer to the bytes read.
  std::string text(8192, '\0');
  text.resize(static_cast<size_t>(pread(fd, text.data(), text.size(), 0)));
  close(fd);
  unlink(path);
  EXPECT_NE(
      text.find("  CREATE TABLE ..orders\r\n    (\r\n    id    int    not null    /* Belongs to table's PK "
                "*/\r\n    ) ON 'default'\r\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("  EXECUTE sp_primarykey orders, id\r\n"), std::string::npos) << text;
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

}  // namespace
}  // namespace schemagen::testing
