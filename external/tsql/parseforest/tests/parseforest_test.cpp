/*
 * Checks the library's own services beside parsing: its error records, the client clean-up
 * callback and the reset of a result block. The error log and the installed callback outlast a
 * single test, so each test depends on what earlier ones left.
 */
#include <faultlog/fault_log.h>
#include <gtest/gtest.h>
#include <parseforest/parseforest.h>
#include <win/kernel.h>

#include <cstring>

namespace {

int g_cleanups = 0;

}  // namespace

// A client's clean-up callback: drops its tree and uninstalls itself.
extern "C" __attribute__((visibility("default"))) void Test_Cleanup() {
  ++g_cleanups;
  // Without this the second DropClientTree in the test would call back again.
  ParseForestDLL_InstallR7AvoCleanupFct(nullptr, nullptr);
}

namespace {

TEST(ParseForestTest, SourceKeyIsRegistered) {
  // Holds only while nothing in this process has recorded an error yet.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("PARSEFOREST", 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0) << "no unregistered-file warning";
  parseforest::RecordParseError(12, "ParseForestDLL_AnalyzeTSQL()", "syntax error");
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("PARSEFOREST", 15), 1);
  CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->GetHostFile(), "parseforest");
  EXPECT_STREQ(record->GetErrorMsg(), "syntax error");
}

TEST(ParseForestTest, CleanupCallbackIsCalledOnceAndUninstallsItself) {
  // The callback is looked up by export name in the running program itself.
  HINSTANCE module = GetModuleHandle(nullptr);
  parseforest::DropClientTree();
  EXPECT_EQ(g_cleanups, 0) << "nothing installed";
  ASSERT_NE(ParseForestDLL_InstallR7AvoCleanupFct(module, "Test_Cleanup"), 0);
  parseforest::DropClientTree();
  parseforest::DropClientTree();
  EXPECT_EQ(g_cleanups, 1);
  EXPECT_EQ(ParseForestDLL_InstallR7AvoCleanupFct(module, "No_Such_Cleanup"), 0);
  // A null name uninstalls only together with a null module.
  EXPECT_EQ(ParseForestDLL_InstallR7AvoCleanupFct(module, nullptr), 0);
  ASSERT_NE(ParseForestDLL_InstallR7AvoCleanupFct(module, "Test_Cleanup"), 0);
  EXPECT_NE(ParseForestDLL_InstallR7AvoCleanupFct(nullptr, nullptr), 0);
  parseforest::DropClientTree();
  EXPECT_EQ(g_cleanups, 1) << "uninstalled";
  while (FaultLogDLL_GetError(nullptr, 15) != nullptr) {
  }
}

TEST(ParseForestTest, ResetInfoEmptiesWithoutReleasing) {
  TSQLinfo info;
  // Fills the block with junk, so a field left unset shows up and releasing one of these pointers
  // would likely crash.
  std::memset(&info, 0x5a, sizeof info);
  parseforest::ResetInfo(&info);
  EXPECT_EQ(info.TreeRoot, nullptr);
  EXPECT_EQ(info.ParseSymbols, nullptr);
  EXPECT_EQ(info.ParseCode, 0);
  // Empty means -1 here, not zero.
  EXPECT_EQ(info.ParseErrorPos3, -1);
  for (int32_t handler : info.ParseMemHandlers) EXPECT_EQ(handler, -1);
  parseforest::ResetInfo(nullptr);
}

}  // namespace
