/*
 * Gives each test its own fake server, temporary directory and connection. The order in SetUp
 * matters: the server runs, its configuration is written and FREETDSCONF points to it before
 * dbconnect looks up FAKE.
 */
#include "fake_target.h"

#include <stdlib.h>

#include <filesystem>

#include "output_recorder.h"

namespace schemagen::testing {

void FakeTargetTest::SetUp() {
  char pattern[] = "/tmp/schemagen-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  directory = pattern;
  ASSERT_TRUE(server.Start());
  std::string config = directory + "/freetds.conf";
  ASSERT_TRUE(server.WriteConfig(config, "FAKE"));
  setenv("FREETDSCONF", config.c_str(), 1);
  ASSERT_NE(dbinitopenclient(0, 2), 0);
  connection = dbconnect("FAKE", "sa", "secret", "host1", "schemagen-tests", 0, 0, 0);
  ASSERT_NE(connection, nullptr);
  // Drops what connecting sent, so that Sent() lists only the test's own texts.
  server.ClearRequests();
  DrainErrorNumbers();
}

void FakeTargetTest::TearDown() {
  // The pointer is still null when SetUp stopped early.
  if (connection) dbdisconnect(connection);
  server.Stop();
  std::filesystem::remove_all(directory);
}

tdsfake::ResultSet FakeTargetTest::Column(tdsfake::ColumnType type,
                                          const std::vector<tdsfake::Cell>& values) {
  tdsfake::ResultSet set;
  set.columns = {{"value", type, 255}};
  for (const tdsfake::Cell& value : values) set.rows.push_back({value});
  return set;
}

}  // namespace schemagen::testing
