// Trimming, delimited tokens and brace fields.
#include <gdikit/text_fields.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs the text helpers on small tables of inputs and compares the results exactly. The trims work
// in place, which this helper proves by comparing the returned pointer with its own buffer before
// handing back a copy; texts must fit its 64 bytes. The token and field tests fill their output
// with old content first, so a result that was not written or not terminated shows up.
std::string TrimmedText(const char* text, char* (*trim)(char*)) {
  char buffer[64];
  std::strcpy(buffer, text);
  EXPECT_EQ(trim(buffer), buffer);
  return buffer;
}

// Only spaces count as blanks: a tab stays, and it also shields the spaces behind it, as in "\tab
// " under LTrim.
TEST(TextFieldsTest, TrimRemovesTrailingBlanksOnly) {
  struct Case {
    const char* text;
    const char* trimmed;
    const char* leftTrimmed;
  } cases[] = {
      {"   ", "", ""},
      {"ab\t", "ab\t", "ab\t"},
      {"  ab  ", "  ab", "ab  "},
      {"a b  c", "a b  c", "a b  c"},
      {"\tab ", "\tab", "\tab "},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimmedText(c.text, Trim), c.trimmed) << '"' << c.text << '"';
    EXPECT_EQ(TrimmedText(c.text, LTrim), c.leftTrimmed) << '"' << c.text << '"';
  }
}

TEST(TextFieldsTest, StringFormsTrimTheStringAndItsLength) {
  CString text("  Arial  ");
  // Comparing addresses shows that the string itself comes back, which lets the calls nest as in
  // the last check.
  EXPECT_EQ(&Trim(text), &text);
  EXPECT_EQ(text, "  Arial");
  EXPECT_EQ(text.GetLength(), 7);
  EXPECT_EQ(&LTrim(text), &text);
  EXPECT_EQ(text, "Arial");
  EXPECT_EQ(text.GetLength(), 5);
  CString blanks("   ");
  EXPECT_TRUE(LTrim(Trim(blanks)).IsEmpty());
}

// Tokens count from 1, and an n below 1 gives the first. Runs of delimiters count as one, so the
// third token of "10,20,,30" is "30". Past the last token the result is empty, and with no
// delimiters the whole text is one token.
TEST(TextFieldsTest, SubStringTakesTheNthTokenByStrtokRules) {
  struct Case {
    const char* text;
    int n;
    const char* delimiters;
    const char* token;
  } cases[] = {
      {"10,20,,30", 3, ",", "30"},  {"10,20,,30", 4, ",", ""}, {"10,20,,30", 0, ",", "10"},
      {"10,20,,30", -5, ",", "10"}, {",,a,b,,", 2, ",", "b"},  {",,a,b,,", 3, ",", ""},
      {"a; b;c", 2, "; ", "b"},     {"", 1, ",", ""},          {"abc", 1, "", "abc"},
  };
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.text);
    char out[32];
    std::memset(out, 'x', sizeof out);
    GetSubString(out, text, c.n, const_cast<char*>(c.delimiters));
    EXPECT_STREQ(out, c.token) << c.text << " n=" << c.n;
    EXPECT_STREQ(text, c.text) << "the caller's text stays";
  }
}

TEST(TextFieldsTest, SubStringOfALongTextWritesNoMoreThanTheText) {
  std::string text(2000, 'a');
  text[1000] = ',';
  char out[2001];
  std::memset(out, 'x', sizeof out);
  GetSubString(out, text.data(), 1, const_cast<char*>(","));
  EXPECT_EQ(std::string(out), std::string(1000, 'a'));
  // Refilled because the first call left its terminator at index 1000, the byte checked below. The
  // second token takes 999 characters and a zero, indexes 0 to 999.
  std::memset(out, 'x', sizeof out);
  GetSubString(out, text.data(), 2, const_cast<char*>(","));
  EXPECT_EQ(std::string(out), std::string(999, 'a'));
  EXPECT_EQ(out[1000], 'x');
}

// Fields count from 1 and keep their inner braces. An n of 0, a missing field and an unclosed one
// all give an empty string. In "}{{a}}{b}" the depth runs -1, 0, and the second opening brace then
// starts a field at depth 0, giving "a"; "{b}" opens at -1 and is passed over.
TEST(TextFieldsTest, BracketStringTakesTopLevelFields) {
  struct Case {
    const char* text;
    int n;
    const char* field;
  } cases[] = {
      {"{a}{b{c}d}{e}", 1, "a"},
      {"{a}{b{c}d}{e}", 2, "b{c}d"},
      {"{a}{b{c}d}{e}", 3, "e"},
      {"{a}{b{c}d}{e}", 4, ""},
      {"\tVer: {0}\r\n\tType: {1002}\r\n", 1, "0"},
      {"\tVer: {0}\r\n\tType: {1002}\r\n", 2, "1002"},
      {"{}{x}", 1, ""},
      {"{}{x}", 2, "x"},
      {"{a}{never closed", 2, ""},
      // A stray closing brace drives the depth negative: balanced fields after
      // it no longer start at depth 0.
      {"}{a}{b}", 1, ""},
      {"}{{a}}{b}", 1, "a"},
      {"}{{a}}{b}", 2, ""},
      {"{a}}{b}", 1, "a"},
      {"{a}}{b}", 2, ""},
      {"{a}", 0, ""},
  };
  for (const Case& c : cases) {
    CString text(c.text);
    CString out("stale");
    GetBracketString(out, text, c.n);
    EXPECT_EQ(out, c.field) << c.text << " n=" << c.n;
  }
}

TEST(TextFieldsTest, BracketStringMayWriteIntoItsOwnText) {
  CString text("{outer{inner}}");
  // Output and source are the same object, so the field must survive its source being overwritten.
  GetBracketString(text, text, 1);
  EXPECT_EQ(text, "outer{inner}");
}

}  // namespace
