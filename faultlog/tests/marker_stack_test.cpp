// Call markers, the marker stack and the marker trace.
#include <faultlog/fault_log.h>
#include <faultlog/testing.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Two entries are equal when they hold the same marker address and direction, so the tests can
// check a marker already destroyed without reading it.
struct TraceCall {
  CMarkerDescription* marker;
  int pushed;
  bool operator==(const TraceCall&) const = default;
};
std::vector<TraceCall> traced;
void Trace(CMarkerDescription* marker, int pushed) { traced.push_back({marker, pushed}); }

TEST(MarkerTest, KeepsLineFileAndText) {
  // The last argument 0 keeps the marker off the process's stack.
  CMarkerDescription marker(17, "C:\\src\\SQL_SHIM.CPP", "dbcmd()", 0);
  EXPECT_EQ(marker.GetLineNo(), 17);
  EXPECT_EQ(marker.GetRetLineNo(), 17);
  // Only the directory goes; unlike a record's file name, case and extension stay.
  EXPECT_STREQ(marker.GetHostFile(), "SQL_SHIM.CPP");
  EXPECT_STREQ(marker.GetText(), "dbcmd()");
  marker.SetRetLineNo(30);
  EXPECT_EQ(marker.GetRetLineNo(), 30);
  EXPECT_EQ(marker.GetLineNo(), 17);
}

TEST(MarkerTest, RemovePath) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"a/b\\c.cpp", "c.cpp"}, {"x\\y/z.h", "z.h"}, {"plain.cpp", "plain.cpp"}, {"dir/", ""}, {"", ""}};
  for (const Case& c : cases) EXPECT_STREQ(CMarkerDescription::RemovePath(c.path), c.name) << c.path;
  EXPECT_EQ(CMarkerDescription::RemovePath(nullptr), nullptr);
  const char* path = "a/b.cpp";
  // The result points into the caller's text, so that text must outlive it.
  EXPECT_EQ(CMarkerDescription::RemovePath(path), path + 2);
}

// The name cut while compiling follows RemovePath's rule.
TEST(MarkerTest, SourceNameCutsLikeRemovePath) {
  static constexpr const char* paths[] = {"a/b\\c.cpp", "x\\y/z.h", "plain.cpp", "dir/", "", "/w/s/f.cpp"};
  // constexpr makes the compiler do the cutting; a constructor unable to run at compile time would
  // not build.
  constexpr faultlog::SourceName names[] = {faultlog::SourceName(paths[0]), faultlog::SourceName(paths[1]),
                                            faultlog::SourceName(paths[2]), faultlog::SourceName(paths[3]),
                                            faultlog::SourceName(paths[4]), faultlog::SourceName(paths[5])};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(names[i].name, CMarkerDescription::RemovePath(paths[i])) << paths[i];
}

TEST(MarkerTest, MarkerOfACutNamePushesAndPopsLikeAPushedOne) {
  FaultLogDLL_TurnTraceOn(&Trace);
  CMarkerDescription* seen = nullptr;
  {
    CMarkerDescription marker(9, faultlog::SourceName("src/lib/mod.cpp"), "mod()");
    seen = &marker;
    EXPECT_STREQ(marker.GetHostFile(), "mod.cpp");
    EXPECT_EQ(marker.GetLineNo(), 9);
    EXPECT_EQ(marker.GetRetLineNo(), 9);
    // No pushed argument is given, yet the marker is pushed and reports 1.
    EXPECT_EQ(marker.GetPushed(), 1);
    EXPECT_STREQ(FaultLogDLL_GetTopMarkerText(), "mod()");
  }
  FaultLogDLL_TurnTraceOff();
  EXPECT_EQ(traced, (std::vector<TraceCall>{{seen, 1}, {seen, 0}}));
  traced.clear();
  EXPECT_EQ(FaultLogDLL_GetTopMarkerText(), nullptr);
}

TEST(MarkerTest, PushedMarkerPopsItselfAndUnpushedOneTouchesNothing) {
  CMarkerDescription outer(1, "f.cpp", "outer()", 1);
  {
    CMarkerDescription inner(2, "f.cpp", "inner()", 1);
    EXPECT_STREQ(FaultLogDLL_GetTopMarkerText(), "inner()");
    { CMarkerDescription fileLevel(0, "f.cpp", "<static>", 0); }
    // The unpushed marker has come and gone; had its destructor popped, inner() would be missing
    // here.
    EXPECT_STREQ(FaultLogDLL_GetTopMarkerText(), "inner()");
  }
  EXPECT_STREQ(FaultLogDLL_GetTopMarkerText(), "outer()");
}

TEST(MarkerTest, TopMarkerTextIsNullOnAnEmptyStack) {
  EXPECT_EQ(FaultLogDLL_GetTopMarkerText(), nullptr);
  std::unique_ptr<CErrorDescription> record(
      new CErrorDescription(1, "f.cpp", FaultLogDLL_GetTopMarkerText(), 1, "m", 1));
  // A null top text is passed straight on, so an error outside marked functions has no function
  // name.
  EXPECT_EQ(record->GetFunction(), nullptr);
}

TEST(MarkerTest, TraceSeesEachPushAndPopOnce) {
  FaultLogDLL_TurnTraceOn(&Trace);
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), &Trace);
  auto marker = std::make_unique<CMarkerDescription>(5, "f.cpp", "f()", 1);
  CMarkerDescription* seen = marker.get();
  ASSERT_EQ(traced.size(), 1u);
  // Read while the marker is alive; after the reset only its address may be compared.
  EXPECT_STREQ(traced[0].marker->GetText(), "f()");
  marker.reset();
  EXPECT_EQ(traced, (std::vector<TraceCall>{{seen, 1}, {seen, 0}}));
  traced.clear();
  EXPECT_EQ(FaultLogDLL_PopMarker(), nullptr);
  // Popping an empty stack is traced too, with a null marker, so a trace function must accept
  // null.
  EXPECT_EQ(traced, (std::vector<TraceCall>{{nullptr, 0}}));
  FaultLogDLL_TurnTraceOff();
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), nullptr);
  { CMarkerDescription marker(5, "f.cpp", "f()", 1); }
  // Still the one entry from the empty pop: the marker above came after the trace was off.
  EXPECT_EQ(traced.size(), 1u);
}

TEST(MarkerTest, ProcessDetachTurnsTheTraceOff) {
  FaultLogDLL_TurnTraceOn(&Trace);
  faultlog::RunProcessDetachForTesting();
  EXPECT_EQ(FaultLogDLL_GetTraceFunction(), nullptr);
}

TEST(MarkersStackTest, PushingPastSixtyFourGrowsTheArray) {
  CMarkersStack stack;
  std::vector<std::unique_ptr<CMarkerDescription>> markers;
  for (int i = 0; i < 65; ++i) {
    // Built unpushed, so the markers sit only on the local stack and their destructors pop
    // nothing.
    markers.push_back(std::make_unique<CMarkerDescription>(i, "f.cpp", "f()", 0));
    ASSERT_EQ(stack.PushMarker(markers.back().get()), 1);
  }
  EXPECT_EQ(stack.GetTopMarker(), markers[64].get());
  // GetMarker counts from the top: with 65 markers, 0 is the newest and 64 the oldest.
  EXPECT_EQ(stack.GetMarker(64), markers[0].get());
  EXPECT_EQ(stack.GetMarker(65), nullptr);
  EXPECT_EQ(stack.GetMarker(-1), nullptr);
  for (int i = 64; i >= 0; --i) ASSERT_EQ(stack.PopMarker(), markers[i].get());
  EXPECT_EQ(stack.PopMarker(), nullptr);
}

TEST(MarkersStackTest, NullMarkerIsAcceptedAndNotPushed) {
  CMarkersStack stack;
  EXPECT_EQ(stack.PushMarker(nullptr), 1);
  EXPECT_EQ(stack.GetTopMarker(), nullptr);
  EXPECT_EQ(FaultLogDLL_PushMarker(nullptr), 1);
  EXPECT_EQ(FaultLogDLL_GetTopMarkerText(), nullptr);
}

TEST(MarkersStackTest, CleanStackEmptiesItAndKeepsTheTrace) {
  CMarkersStack stack;
  CMarkerDescription marker(1, "f.cpp", "f()", 0);
  stack.PushMarker(&marker);
  stack.TurnTraceOn(&Trace);
  EXPECT_EQ(stack.TraceModeTurned(), 1);
  stack.CleanStack();
  EXPECT_EQ(stack.GetTopMarker(), nullptr);
  EXPECT_EQ(stack.TraceModeTurned(), 1);
  EXPECT_EQ(stack.PushMarker(&marker), 1);
  EXPECT_EQ(stack.GetTopMarker(), &marker);
  stack.TurnTraceOff();
  EXPECT_EQ(stack.TraceModeTurned(), 0);
}

TEST(MarkersStackTest, FailedPushKeepsTheStackAndItsMarkerPopsNothing) {
  std::vector<std::unique_ptr<CMarkerDescription>> markers;
  for (int i = 0; i < 64; ++i)
    markers.push_back(std::make_unique<CMarkerDescription>(i, "f.cpp", "caller()", 1));
  // Turned on after the 64 markers are in place, so the trace shows nothing of them.
  FaultLogDLL_TurnTraceOn(&Trace);
  // The stack holds 64 markers, so the next push has to grow the array, and that allocation fails.
  faultlog::FailHeapAllocationsForTesting(1);
  {
    CMarkerDescription refused(99, "f.cpp", "refused()", 1);
    // The refused marker is not on the stack, so its destructor must not pop the caller's.
    EXPECT_STREQ(FaultLogDLL_GetTopMarkerText(), "caller()");
  }
  // Neither the refused push nor its destruction reached the trace.
  EXPECT_TRUE(traced.empty());
  EXPECT_EQ(FaultLogDLL_PopMarker(), markers[63].get());
  FaultLogDLL_TurnTraceOff();
  // Puts back the marker popped above, so that its destructor finds it on top; the stack is also
  // full again, and the next marker has to grow it.
  FaultLogDLL_PushMarker(markers[63].get());
  { CMarkerDescription grows(100, "f.cpp", "grows()", 1); }
  // pop_back destroys the newest marker first, the order in which they must leave the stack; the
  // vector's own destructor does not promise that order.
  while (!markers.empty()) {
    EXPECT_EQ(FaultLogDLL_GetTopMarkerText(), std::string("caller()"));
    markers.pop_back();
  }
  EXPECT_EQ(FaultLogDLL_GetTopMarkerText(), nullptr);
}

}  // namespace
