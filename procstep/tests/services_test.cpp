/*
 * Checks the parts that join the library to its outside services: message numbers for retrofit
 * results, a replaceable table of retrofit functions, and the name of the current database read
 * from a connection. The connection tests start a fake server, write a configuration file for it
 * in a temporary directory and point FREETDSCONF there before they connect.
 */
#include <gtest/gtest.h>
#include <retrofit/retrofit.h>
#include <sqlport/sqlport.h>
#include <stdlib.h>
#include <tdsfake/tdsfake.h>

#include <filesystem>
#include <string>

#include "dbg_curs.h"
#include "output_recorder.h"
#include "procstep_module.h"

namespace procstep {
namespace {

TEST(RetrofitTest, EveryResultHasItsMessage) {
  // Results -1 to -5 map to messages 0 to 4, and 0 means no message. A result outside that range,
  // such as 7, falls to the last one.
  const std::pair<int32_t, int> cases[] = {{0, -1}, {-1, 0}, {-2, 1}, {-3, 2}, {-4, 3}, {-5, 4}, {7, 4}};
  for (const auto& [result, message] : cases) EXPECT_EQ(ReverseTableMessage(result), message) << result;
}

int32_t supportedAsked = 0;
int32_t Supported(int32_t version) {
  supportedAsked = version;
  return 1;
}

TEST(RetrofitTest, ATableOfFunctionsStandsInForTheLibrary) {
  EXPECT_EQ(Retrofit().IsVersionSupported(2), RETROFIT_IsVersionSupported(2));
  // Starts as a copy of the real table, so only the replaced function behaves differently.
  RetrofitCalls scripted = Retrofit();
  scripted.IsVersionSupported = &Supported;
  UseRetrofitCalls(&scripted);
  EXPECT_EQ(Retrofit().IsVersionSupported(4), 1);
  EXPECT_EQ(supportedAsked, 4);
  // Null puts the real functions back. This must happen before scripted goes out of scope, since
  // the table was handed over by address.
  UseRetrofitCalls(nullptr);
  EXPECT_EQ(Retrofit().IsVersionSupported, &RETROFIT_IsVersionSupported);
}

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it can't be a string literal.
    char pattern[] = "/tmp/procstep-tds-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_TRUE(server_.Start());
    server_.AddDatabase(kLongName);
    const std::string config = directory_ + "/freetds.conf";
    ASSERT_TRUE(server_.WriteConfig(config, "FAKE"));
    setenv("FREETDSCONF", config.c_str(), 1);
    ASSERT_NE(dbinitopenclient(0, 2), 0);
    connection_ = dbconnect("FAKE", "sa", "secret", "host1", "procstep-tests", 0, 0, 0);
    ASSERT_NE(connection_, nullptr);
  }
  void TearDown() override {
    // The connection is closed while the server still runs. It is null when SetUp stopped early.
    if (connection_) dbdisconnect(connection_);
    server_.Stop();
    std::filesystem::remove_all(directory_);
    testing::DrainErrorNumbers();
  }
  // Exactly 30 characters, the longest name that fits a 31-byte buffer with its null.
  static constexpr const char* kLongName = "a_database_of_thirty_character";
  tdsfake::Server server_;
  DBPROCESS* connection_ = nullptr;
  std::string directory_;
};

TEST_F(ConnectionTest, TheCurrentDatabaseIsCopiedUpToThirtyCharacters) {
  char name[31];
  ASSERT_TRUE(CopyCurrentDatabase(connection_, name));
  EXPECT_STREQ(name, dbnamedb(connection_));
  ASSERT_EQ(dbusedb(connection_, kLongName, 0), 1);
  ASSERT_TRUE(CopyCurrentDatabase(connection_, name));
  EXPECT_STREQ(name, kLongName);
  EXPECT_EQ(strlen(name), 30u);
  EXPECT_FALSE(CopyCurrentDatabase(nullptr, name));
  // A failed copy empties the buffer, so no old name remains to be mistaken for the current one.
  EXPECT_STREQ(name, "");
}

}  // namespace
}  // namespace procstep
