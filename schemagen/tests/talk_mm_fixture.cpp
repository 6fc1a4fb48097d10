/*
 * Runs repository queries against a fake server and records the host's output. Tests register a
 * batch and its rows with Answer before making the call under test, and TearDown closes the access
 * while the server still exists.
 */
#include "talk_mm_fixture.h"

namespace schemagen::testing {

void TalkMMTest::SetUp() {
  FakeTargetTest::SetUp();
  OutputRecorder::Lines().clear();
}

void TalkMMTest::TearDown() {
  CreateDB_CloseAccess();
  OutputRecorder::Lines().clear();
  DrainErrorNumbers();
  FakeTargetTest::TearDown();
}

void TalkMMTest::OpenAccess(uint32_t flags) {
  ScriptParams params{};
  params.Database = "VUDI";
  params.StatusLevel = 3;
  params.TraceFlags = flags;
  ASSERT_EQ(CreateDB_OpenAccess(&params, &OutputRecorder::Callback), 1);
}

std::string Batch(std::initializer_list<std::string> lines) {
  std::string batch;
  for (const std::string& line : lines) batch += line + "\r\n";
  return batch;
}

void TalkMMTest::Answer(const std::string& sql, std::vector<tdsfake::Column> columns,
                        std::vector<tdsfake::Row> rows) {
  tdsfake::ResultSet set;
  set.columns = std::move(columns);
  set.rows = std::move(rows);
  // The final 1 limits the answer to one use, so a test that sends the same batch again has to
  // register it again.
  server.OnLanguage(sql, tdsfake::Reply().Rows(set), 1);
}

}  // namespace schemagen::testing
