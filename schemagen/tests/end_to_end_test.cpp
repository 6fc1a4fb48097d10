// The host's whole sequence of script calls over a small repository served
// by tdsfake, compared byte for byte with a golden script.
#include <gtest/gtest.h>
#include <schemagen/schemagen.h>

#include <fstream>
#include <sstream>
#include <string>

#include "output_recorder.h"
#include "repository_fixture.h"

namespace schemagen {
namespace {

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;
using schemagen::testing::ScriptSession;

// A file that cannot be opened gives an empty string and no error, so callers must test for
// emptiness. Binary mode keeps line endings as stored, which a byte comparison needs.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.Open());
    // The recorded lines are static and outlive a test, so they are cleared once the session is
    // open and again in TearDown.
    OutputRecorder::Lines().clear();
  }
  void TearDown() override {
    session.Close();
    OutputRecorder::Lines().clear();
  }
  ScriptSession session;
};

std::string Golden() { return ReadFile(std::string(SCHEMAGEN_GOLDEN_DIR) + "/shop_script.sql"); }

TEST_F(EndToEndTest, WholeScriptMatchesGolden) {
  testing::ServeShopRepository(session.server);
  session.RunHostSequence(testing::ShopTables());
  const std::string golden = Golden();
  // An unreadable golden file reads as empty and would match an empty script, so the test stops
  // here.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(session.ScriptText(), golden);
  // A negative result marks a failed step, and the call's name tells which one.
  for (const ScriptSession::Call& call : session.calls) EXPECT_GE(call.result, 0) << call.what;
  EXPECT_TRUE(DrainErrorNumbers().empty());
  // Progress of the drops, the datatype declarations and the restore.
  EXPECT_EQ(OutputRecorder::All(), "Constraints/DROP:(..)...UDTs:(.)...Constraints/ADD:(.)...");
}

TEST_F(EndToEndTest, SecondScriptOfTheSameRunIsTheSame) {
  testing::ServeShopRepository(session.server);
  session.RunHostSequence(testing::ShopTables());
  const std::string first = session.ScriptText();
  // The server keeps the replies set up above, so only state left over from the first run could
  // change the second script.
  session.Restart();
  session.RunHostSequence(testing::ShopTables());
  EXPECT_EQ(session.ScriptText(), first) << "the header and end parts leave nothing behind";
  EXPECT_TRUE(DrainErrorNumbers().empty());
}

}  // namespace
}  // namespace schemagen
