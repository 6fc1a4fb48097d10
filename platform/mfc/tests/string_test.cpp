// CString: formatting by the Windows rules, searching, editing, buffers.
#include <gtest/gtest.h>
#include <mfc/string.h>

#include <cstring>
#include <string>

namespace {

// Checks CString by comparing results with fixed expected values: formatting through a table of
// cases, then searching, slicing, editing, comparing and direct buffer access. The formatting
// table pairs a captureless lambda with its expected text, so a case is built when the loop calls
// it and a failure prints its name. The remaining tests chain steps on one string, where a later
// expectation depends on what the earlier calls left behind.
struct FormatCase {
  const char* name;
  CString (*make)();
  const char* expected;
};

// Passes the variable arguments on through FormatV and returns the string by value, so that a
// table case can be a single expression.
CString Fmt(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  CString s;
  s.FormatV(format, args);
  va_end(args);
  return s;
}

TEST(CStringFormat, FollowsTheWindowsSizeRules) {
  const FormatCase cases[] = {
      {"06lX", [] { return Fmt("%06lX", static_cast<int32_t>(0xABCD)); }, "00ABCD"},
      {"ld negative", [] { return Fmt("%ld", static_cast<int32_t>(-5)); }, "-5"},
      {"lu of a 32-bit max", [] { return Fmt("%lu", static_cast<uint32_t>(0xFFFFFFFFu)); }, "4294967295"},
      {"I64d", [] { return Fmt("%I64d", static_cast<int64_t>(-1234567890123LL)); }, "-1234567890123"},
      {"percent", [] { return Fmt("%d %%", 42); }, "42 %"},
      {"list", [] { return Fmt("%d,%d,%d,%d", 1, -2, 3, 4); }, "1,-2,3,4"},
      {"s and c", [] { return Fmt("[%s|%c|%-4s]", "ab", 'z', "x"); }, "[ab|z|x   ]"},
      {"lf", [] { return Fmt("%.2lf", 2.5); }, "2.50"},
      {"high bytes", [] { return Fmt("%s\xE9", "\x80\xFF"); }, "\x80\xFF\xE9"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.make(), c.expected) << c.name;
}

TEST(CStringFormat, HasNoLengthLimit) {
  const std::string big(5000, 'q');
  CString s;
  s.Format("<%s>", big.c_str());
  // 5000 letters plus the two angle brackets give 5002.
  EXPECT_EQ(s.GetLength(), 5002);
  EXPECT_EQ(s.Right(2), "q>");
}

TEST(CString, SearchesAndSlicesClampToTheText) {
  const CString s("abcabc");
  EXPECT_EQ(s.Find('c'), 2);
  EXPECT_EQ(s.Find('c', 3), 5);
  EXPECT_EQ(s.Find('c', 6), -1);
  // The match at 1 lies before the start index 2, so the search goes on to the one at 4.
  EXPECT_EQ(s.Find("bc", 2), 4);
  EXPECT_EQ(s.Find("zz"), -1);
  EXPECT_EQ(s.ReverseFind('a'), 3);
  EXPECT_EQ(s.FindOneOf("xc"), 2);
  EXPECT_EQ(s.Left(2), "ab");
  EXPECT_EQ(s.Left(99), "abcabc");
  EXPECT_EQ(s.Mid(4), "bc");
  // A negative start counts as 0, and the two characters are taken from there.
  EXPECT_EQ(s.Mid(-3, 2), "ab");
  EXPECT_EQ(s.Mid(5, 10), "c");
  EXPECT_EQ(s.Mid(9), "");
  EXPECT_EQ(s.Right(4), "cabc");
  EXPECT_EQ(s.Right(-1), "");
  EXPECT_EQ(s.GetAt(10), '\0');
  EXPECT_EQ(s.SpanIncluding("ab"), "ab");
  EXPECT_EQ(s.SpanExcluding("c"), "ab");
}

TEST(CString, EditsInPlace) {
  CString s("hello");
  EXPECT_EQ(s.Insert(0, 'X'), 6);
  // An index past the end appends: 6 characters plus 2 make 8.
  EXPECT_EQ(s.Insert(99, "!!"), 8);
  EXPECT_EQ(s, "Xhello!!");
  EXPECT_EQ(s.Delete(1, 2), 6);
  EXPECT_EQ(s, "Xllo!!");
  // The text has 6 characters, so of the 50 requested just the two from index 4 go.
  EXPECT_EQ(s.Delete(4, 50), 4);
  EXPECT_EQ(s.Replace("l", "LL"), 2);
  EXPECT_EQ(s, "XLLLLo");
  EXPECT_EQ(s.Remove('L'), 4);
  EXPECT_EQ(s, "Xo");
  s = "  \t pad \r\n";
  s.TrimLeft();
  s.TrimRight();
  EXPECT_EQ(s, "pad");
  s = "MiXed\xC9";
  s.MakeLower();
  EXPECT_EQ(s, "mixed\xC9");  // bytes above 0x7F keep their value
  s.MakeUpper();
  EXPECT_EQ(s, "MIXED\xC9");
  s += s;  // appending itself
  EXPECT_EQ(s, "MIXED\xC9MIXED\xC9");
}

TEST(CString, ComparesBytesUnsigned) {
  // As a signed char 0xE9 would be -23 and sort before 'a' (97); as an unsigned byte it is 233 and
  // sorts after it.
  EXPECT_LT(CString("a").Compare("\xE9"), 0);
  EXPECT_GT(CString("\xE9").Compare("z"), 0);
  EXPECT_EQ(CString("SeLeCt").CompareNoCase("select"), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_TRUE(CString("b") > "a");
  EXPECT_TRUE("a" < CString("b"));
}

TEST(CString, BufferWritingEndsAtTheGivenLengthOrTheFirstZero) {
  CString s("old");
  char* p = s.GetBuffer(10);
  std::strcpy(p, "new text");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "new text");
  p = s.GetBuffer(3);
  EXPECT_EQ(std::string(p, 8), "new text");  // a smaller request keeps the text
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, "new");
  p = s.GetBufferSetLength(2);
  // With -1 the length is found by looking for the first zero, so "ne" shows that the cut to 2
  // also ended the text there.
  s.ReleaseBuffer(-1);
  EXPECT_EQ(s, "ne");
}

}  // namespace
