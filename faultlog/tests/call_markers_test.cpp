// The call-marker convention as a client library follows it.
#include <faultlog/call_markers.h>
#include <faultlog/fault_log.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marker_client.h"

// Registers this file with the error store at load; the queries on __FILE__ below would otherwise
// leave warning records behind.
FAULTLOG_SOURCE_FILE();

namespace {

struct TraceCall {
  std::string text;
  int pushed;
  bool operator==(const TraceCall&) const = default;
};
std::vector<TraceCall> traced;
void Trace(CMarkerDescription* marker, int pushed) {
  // The text is copied, because the marker is gone by the time the entries are compared.
  traced.push_back({marker != nullptr ? marker->GetText() : "(null)", pushed});
}

TEST(CallMarkersTest, LoadedSourceFilesAreRegistered) {
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(MarkerClient_SourcePath(), 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(__FILE__, 15), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("FAULT_LOG", 15), 0);
  // Asking for an unregistered file stores a severity 2 warning, so a zero here shows that the
  // three queries above all found their names.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 2), 0);
}

TEST(CallMarkersTest, FileLevelMarkersArePushedNowhere) {
  EXPECT_EQ(FaultLogDLL_GetTopMarkerText(), nullptr);
}

TEST(CallMarkersTest, NestedCallsTraceInStrictOrder) {
  FaultLogDLL_TurnTraceOn(&Trace);
  EXPECT_EQ(MarkerClient_Outer(0, 0), 1);
  FaultLogDLL_TurnTraceOff();
  // The outer marker is pushed first and popped last; 1 stands for a push and 0 for a pop.
  EXPECT_EQ(traced, (std::vector<TraceCall>{{"MarkerClient_Outer()", 1},
                                            {"MarkerClient_Inner()", 1},
                                            {"MarkerClient_Inner()", 0},
                                            {"MarkerClient_Outer()", 0}}));
  EXPECT_EQ(FaultLogDLL_GetTopMarkerText(), nullptr);
}

TEST(CallMarkersTest, MarkersNameTheSourceFileWithoutItsDirectory) {
  FaultLogDLL_TurnTraceOn([](CMarkerDescription* marker, int pushed) {
    // Pops are skipped, so one outer and one inner call leave two entries.
    if (pushed == 1) traced.push_back({marker->GetHostFile(), pushed});
  });
  MarkerClient_Outer(0, 0);
  FaultLogDLL_TurnTraceOff();
  EXPECT_EQ(traced, (std::vector<TraceCall>{{"marker_client.cpp", 1}, {"marker_client.cpp", 1}}));
  traced.clear();
}

TEST(CallMarkersTest, BodyRunToItsEndKeepsTheEntryLineAsReturnLine) {
  int result = 0;
  MarkerClient_Inner(0, 0, &result);
  int entry = 0, ret = 0;
  MarkerClient_LastInnerLines(&entry, &ret);
  // The client's saved lines start at 0, so a positive entry line proves that the marker's lines
  // were captured.
  EXPECT_GT(entry, 0);
  // No return macro ran, so the return line is still the one the marker was built with.
  EXPECT_EQ(ret, entry);
}

TEST(CallMarkersTest, FailureRecordNamesTheFailingFunctionAndItsReturnLine) {
  EXPECT_EQ(MarkerClient_Outer(1, kClientMessageRefused), -1);
  int entry = 0, ret = 0;
  MarkerClient_LastInnerLines(&entry, &ret);
  EXPECT_GT(ret, entry);
  ASSERT_EQ(FaultLogDLL_GetErrorsCount(MarkerClient_SourcePath(), 1), 1);
  CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->GetFunction(), "MarkerClient_Inner()");
  // A record's file name loses its extension, while a marker's keeps it, as in marker_client.cpp.
  EXPECT_STREQ(record->GetHostFile(), "marker_client");
  EXPECT_EQ(record->GetLineNo(), ret);
  EXPECT_EQ(record->GetErrorNo(), kClientMessageRefused);
  EXPECT_STREQ(record->GetErrorMsg(), "MarkerClient_Inner() - Error: refused");
  EXPECT_EQ(record->GetSeverity(), 1);
  // The outer function adds no record of its own for the -1 it passes on.
  EXPECT_EQ(FaultLogDLL_GetError(nullptr, 15), nullptr);
}

TEST(CallMarkersTest, MessageWithoutTextRecordsBadResourceId) {
  // The client's table has no entry for 8 or -3, so the placeholder text is recorded while the
  // error number stays as given.
  struct Case {
    int errorNo;
    const char* message;
  } cases[] = {{kClientMessageWithoutText, "<Bad resource ID=8>"}, {-3, "<Bad resource ID=-3>"}};
  for (const Case& c : cases) {
    MarkerClient_Outer(1, c.errorNo);
    CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetErrorNo(), c.errorNo);
    EXPECT_STREQ(record->GetErrorMsg(), c.message);
  }
}

TEST(CallMarkersTest, LoadMessageTextCutsToTheBuffer) {
  char buffer[10];
  HINSTANCE client = win::ModuleFromAddress(reinterpret_cast<const void*>(&MarkerClient_Outer));
  // Ten bytes hold nine characters and the terminator, for a found text and the placeholder alike.
  EXPECT_STREQ(faultlog::LoadMessageText(client, kClientMessageRefused, buffer, sizeof buffer), "MarkerCli");
  EXPECT_STREQ(faultlog::LoadMessageText(client, 123456, buffer, sizeof buffer), "<Bad reso");
}

int MarkedHere(int fail) {
  FAULTLOG_MARK_FUNCTION("MarkedHere()");
  if (fail != 0) FAULTLOG_RETURN_ERROR(5, "failed here", -2);
  FAULTLOG_RETURN(3);
}

TEST(CallMarkersTest, RecordingWithoutAMarkerUsesTheGivenFunctionText) {
  EXPECT_EQ(faultlog::RecordError(12, __FILE__, "<unknown>", 4, "warned"), 1);
  EXPECT_EQ(MarkedHere(1), -2);
  EXPECT_EQ(MarkedHere(0), 3);
  // Records come back oldest first, so the one made without a marker precedes that of
  // MarkedHere(1); MarkedHere(0) added none.
  CErrorDescription* first = FaultLogDLL_GetError(__FILE__, 15);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetFunction(), "<unknown>");
  EXPECT_STREQ(first->GetHostFile(), "call_markers_test");
  CErrorDescription* second = FaultLogDLL_GetError(__FILE__, 15);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->GetFunction(), "MarkedHere()");
  EXPECT_STREQ(second->GetErrorMsg(), "failed here");
}

}  // namespace
