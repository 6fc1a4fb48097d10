// A tdsfake server named FAKE with a connection to it, for schemagen's
// queries and readers.
#pragma once

#include <gtest/gtest.h>
#include <sqlport/sqlport.h>
#include <tdsfake/tdsfake.h>

#include <string>
#include <vector>

namespace schemagen::testing {

class FakeTargetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A result set of one column of the given type.
  static tdsfake::ResultSet Column(tdsfake::ColumnType type, const std::vector<tdsfake::Cell>& values);
  // The language texts the server received.
  std::vector<std::string> Sent() const { return server.LanguageTexts(); }

  tdsfake::Server server;
  std::string directory;
  DBPROCESS* connection = nullptr;
};

}  // namespace schemagen::testing
