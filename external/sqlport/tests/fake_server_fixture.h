// A tdsfake server named FAKE in a test configuration, and the handler
// calls that sqlport made.
#pragma once

#include <gtest/gtest.h>
#include <sqlport/sqlport.h>
#include <tdsfake/tdsfake.h>

#include <string>
#include <vector>

struct HandlerCall {
  bool error;  // error handler (else message handler)
  int number;
  int severity;
  int state;
  std::string text;
  int line;
};

class FakeServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Connects as sa/secret; fails the test when the connection is refused.
  DBPROCESS* Connect();
  // Checks that a request on dbproc still sends and reads its row.
  void ExpectUsable();
  // The first column of the first row that `request` returns on dbproc,
  // "<failed>" when the request fails.
  std::string FirstText(const char* request);
  // The handler calls so far, and those of the error handler with `number`.
  static std::vector<HandlerCall>& Calls();
  static int CountErrors(int number);

  // A one-column varchar result set.
  static tdsfake::ResultSet Texts(const std::vector<tdsfake::Cell>& values);

  tdsfake::Server server;
  std::string directory;
  std::string configPath;
  DBPROCESS* dbproc = nullptr;
};
