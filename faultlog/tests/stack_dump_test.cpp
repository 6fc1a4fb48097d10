// The text of FaultLogDLL_GetStackDump.
#include <faultlog/fault_log.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the dump text by pushing markers onto the real marker stack and comparing the result with
// literal or locally built strings. Push stores each marker in pushed_ and passes its raw address
// to the stack; TearDown pops one stack entry for each stored marker before freeing it, so the
// next test starts empty. A test that pushes a marker without Push must pop it itself.
class StackDumpTest : public ::testing::Test {
 protected:
  void TearDown() override {
    while (!pushed_.empty()) {
      FaultLogDLL_PopMarker();
      pushed_.pop_back();
    }
  }

  // Pushes an unpushed marker by hand, so that markers may be pushed in any order.
  CMarkerDescription* Push(int line, const char* file, const char* text) {
    // The stack gets the raw address, and the unique_ptr keeps it fixed while the vector grows.
    pushed_.push_back(std::make_unique<CMarkerDescription>(line, file, text, 0));
    FaultLogDLL_PushMarker(pushed_.back().get());
    return pushed_.back().get();
  }

  static std::string Dump() { return FaultLogDLL_GetStackDump(); }

  std::vector<std::unique_ptr<CMarkerDescription>> pushed_;
};

TEST_F(StackDumpTest, EmptyStack) { EXPECT_EQ(Dump(), "stack dump: stack is empty."); }

TEST_F(StackDumpTest, OneLinePerFunctionFromTheTop) {
  Push(10, "C:\\src\\CREAT_DB.CPP", "CreateDB_MakeSqlScript()");
  Push(20, "/src/sql_shim.cpp", "dbcmd()");
  EXPECT_EQ(Dump(),
            "stack dump:"
            "\r\n  #1  dbcmd() in sql_shim.cpp @ 20"
            "\r\n  #2  CreateDB_MakeSqlScript() in CREAT_DB.CPP @ 10");
}

TEST_F(StackDumpTest, RecursionShowsAsOneCountedLine) {
  Push(1, "main.cpp", "main()");
  // Three strings hold equal text at different addresses, so the run joins only if texts are
  // compared by content.
  std::string texts[] = {"walk()", "walk()", "walk()"};
  for (const std::string& text : texts) Push(40, "/a/tree.cpp", text.c_str());
  CMarkerDescription* same = Push(7, "x.cpp", "again()");
  // The same marker on the stack twice counts as two frames. Each printed number is the depth of
  // the run's oldest frame: 2, then 2+3=5, then 6.
  FaultLogDLL_PushMarker(same);
  EXPECT_EQ(Dump(),
            "stack dump:"
            "\r\n  #2  2*again() in x.cpp @ 7"
            "\r\n  #5  3*walk() in tree.cpp @ 40"
            "\r\n  #6  main() in main.cpp @ 1");
  FaultLogDLL_PopMarker();
}

TEST_F(StackDumpTest, FramesJoinARunOnlyWithTheEntryLineFileAndText) {
  Push(5, "a.cpp", "f()");
  Push(6, "a.cpp", "f()");
  Push(6, "b.cpp", "f()");
  CMarkerDescription* returned = Push(6, "b.cpp", "f()");
  returned->SetRetLineNo(99);
  Push(6, "b.cpp", "g()");
  EXPECT_EQ(Dump(),
            "stack dump:"
            "\r\n  #1  g() in b.cpp @ 6"
            "\r\n  #3  2*f() in b.cpp @ 6"
            "\r\n  #4  f() in a.cpp @ 6"
            "\r\n  #5  f() in a.cpp @ 5");
}

TEST_F(StackDumpTest, MissingTextAndFileAndDeepNumbers) {
  for (int i = 0; i < 10; ++i) Push(i, "d.cpp", i % 2 ? "odd()" : "even()");
  Push(3, nullptr, nullptr);
  std::string dump = Dump();
  EXPECT_EQ(dump.rfind("stack dump:\r\n  #1  <no-marker> in <none> @ 3\r\n  #2  odd() in d.cpp @ 9", 0), 0u);
  EXPECT_NE(dump.find("\r\n  #11 even() in d.cpp @ 0"), std::string::npos);
}

TEST_F(StackDumpTest, EachLineIsCutTo511Characters) {
  std::string text(600, 't');
  Push(1, "f.cpp", text.c_str());
  std::string line = "\r\n  #1  " + text;
  // The 511 characters include the 8 of "\r\n  #1  ", so 503 letters remain and the file and line
  // are lost.
  EXPECT_EQ(Dump(), "stack dump:" + line.substr(0, 511));
}

TEST_F(StackDumpTest, DumpStopsWithAnEllipsisAtItsBound) {
  std::vector<std::string> texts;
  for (int i = 0; i < 200; ++i) texts.push_back(std::string(100, static_cast<char>('a' + i % 26)) + "()");
  for (int i = 0; i < 200; ++i) Push(i, "f.cpp", texts[i].c_str());
  std::string expected = "stack dump:";
  for (int depth = 1; depth <= 200; ++depth) {
    const std::string& text = texts[200 - depth];
    std::string number = std::to_string(depth);
    if (number.size() < 2) number += ' ';
    std::string line = "\r\n  #" + number + " " + text + " in f.cpp @ " + std::to_string(200 - depth);
    // The ellipsis takes 7 characters, so 16376 + 7 gives the 16383 checked below. Here 130 lines
    // fit (16262 characters) and the next, of 125, would pass the bound.
    if (expected.size() + line.size() > 16376) {
      expected += "\r\n  ...";
      break;
    }
    expected += line;
  }
  std::string dump = Dump();
  EXPECT_EQ(dump, expected);
  EXPECT_LE(dump.size(), 16383u);
  EXPECT_EQ(dump.substr(dump.size() - 7), "\r\n  ...");
}

}  // namespace
