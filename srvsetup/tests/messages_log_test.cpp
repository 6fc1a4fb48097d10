/*
 * Checks the bytes WriteLog puts on disk and its result for paths it can't write. No log window is
 * created here, so saving works from the records alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "messages_window.h"

using namespace srvsetup;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(MessagesLogTest, WriteLogKeepsHiddenAndShownRecordsInOrder) {
  CMessagesWnd window;
  window.AddLine("first");
  window.AddMessage("hidden one", 0, 5, nullptr, FALSE);
  window.AddMessage("Successful connection on server SRV\r\n", 0, 0, nullptr, TRUE);
  const std::string path = ::testing::TempDir() + "/srvsetup-log.txt";
  // Old content, so a save that appended would leave this text in front of the new records.
  std::ofstream(path) << "an older and much longer log that must not survive";
  ASSERT_TRUE(window.WriteLog(path.c_str()));
  // The third record brings its own \r\n and WriteLog adds another, hence the empty last line.
  EXPECT_EQ(Bytes(path), "first\r\nhidden one\r\nSuccessful connection on server SRV\r\n\r\n");
  std::filesystem::remove(path);
}

TEST(MessagesLogTest, WriteLogReportsAnUnwritablePath) {
  CMessagesWnd window;
  window.AddLine("line");
  EXPECT_FALSE(window.WriteLog("/nonexistent-folder/log.txt"));
  EXPECT_FALSE(window.WriteLog(::testing::TempDir().c_str()));
}

}  // namespace
