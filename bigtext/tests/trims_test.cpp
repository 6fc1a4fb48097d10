// Trims, extraction, head and tail tests, quoting, replication and case patterns.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>
#include <win/types.h>

#include <string>

#include "recorded_warnings.h"

namespace {

using bigtext_test::TakeWarningIds;

struct TrimCase {
  const char* text;
  const char* left;
  const char* right;
  const char* both;
};

// Spaces alone are trimmed: tabs stay, and so do spaces between words.
TEST(Trims, Table) {
  const TrimCase cases[] = {
      {"  ab ", "ab ", "  ab", "ab"},
      {"   ", "", "", ""},
      {"", "", "", ""},
      {"\tab\t", "\tab\t", "\tab\t", "\tab\t"},
      {"a b", "a b", "a b", "a b"},
      {" a  b  ", "a  b  ", " a  b", "a  b"},
  };
  for (const TrimCase& c : cases) {
    // The trims change the text in place, so each one needs a fresh copy.
    std::string left = c.text, right = c.text, both = c.text;
    // The left trim also returns the start of the buffer, so the remaining text has to move down
    // to it; a pointer past the spaces would fail here.
    EXPECT_EQ(_hstrltrim(left.data()), left.data());
    EXPECT_STREQ(left.c_str(), c.left) << '"' << c.text << '"';
    EXPECT_EQ(_hstrrtrim(right.data()), right.data());
    EXPECT_STREQ(right.c_str(), c.right) << '"' << c.text << '"';
    EXPECT_EQ(_hstrbtrim(both.data()), both.data());
    EXPECT_STREQ(both.c_str(), c.both) << '"' << c.text << '"';
  }
  EXPECT_EQ(_hstrltrim(nullptr), nullptr);
  EXPECT_EQ(_hstrrtrim(nullptr), nullptr);
  EXPECT_EQ(_hstrbtrim(nullptr), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{58, 59, 60}));
}

// Every piece an extraction gives, then ends it.
std::vector<std::string> Pieces(char* text, const char* header, const char* footer, int most = 10) {
  std::vector<std::string> pieces;
  // The text is passed once and null afterwards, which continues the extraction that the library
  // keeps between calls. The limit is tested after a piece has been fetched, so when it stops the
  // loop, one further piece has been fetched and dropped.
  for (char* piece = _hstrextract(text, header, footer, TRUE); piece != nullptr && most-- > 0;
       piece = _hstrextract(nullptr, header, footer, TRUE)) {
    pieces.push_back(piece);
  }
  // Ends the extraction even when the limit stopped the loop early. If it were still under way,
  // the next text would be refused, as ArgumentChecks shows.
  _hstrextract(nullptr, nullptr, nullptr, FALSE);
  return pieces;
}

// One separator can close a piece and open the next: in "a,b,c,d" the comma after b does both, and
// d is left out because nothing closes it. An empty footer takes the rest of the text, while a
// header with no footer after it gives no piece.
TEST(Extract, PiecesAndTheTextGivenBack) {
  struct Case {
    const char* text;
    const char* header;
    const char* footer;
    std::vector<std::string> pieces;
  } cases[] = {
      {"[a][bc]", "[", "]", {"a", "bc"}},
      {"a,b,c,d", ",", ",", {"b", "c"}},
      {"<<x>>--<<yz>>", "<<", ">>", {"x", "yz"}},
      {"key=value", "=", "", {"value"}},
      {"a;b;", "", ";", {"a", "", ""}},
      {"no brackets", "[", "]", {}},
      {"[open", "[", "]", {}},
  };
  for (Case& c : cases) {
    std::string text = c.text;
    // The limit of 3 is what fixes the number of pieces for "a;b;".
    EXPECT_EQ(Pieces(text.data(), c.header, c.footer, 3), c.pieces) << c.text;
    EXPECT_EQ(text, c.text);
  }
  std::string text = "abc";
  char* end = _hstrextract(text.data(), "", "", TRUE);
  // With both marks empty the result is the terminator of the text, an empty piece at offset 3.
  EXPECT_EQ(end, text.data() + 3);
  _hstrextract(nullptr, "", "", FALSE);
  EXPECT_TRUE(TakeWarningIds().empty());
}

// Four calls are refused, with one id each in call order: null with no text under way, a flag of
// 2, a null header, and a second text. The closing call with FALSE also returns null but records
// nothing.
TEST(Extract, ArgumentChecks) {
  std::string text = "[a][b]";
  EXPECT_EQ(_hstrextract(nullptr, "[", "]", TRUE), nullptr);
  EXPECT_EQ(_hstrextract(text.data(), "[", "]", 2), nullptr);
  EXPECT_EQ(_hstrextract(text.data(), nullptr, "]", TRUE), nullptr);
  EXPECT_STREQ(_hstrextract(text.data(), "[", "]", TRUE), "a");
  // A second text while one is under way: refused, the first is intact.
  std::string other = "[z]";
  EXPECT_EQ(_hstrextract(other.data(), "[", "]", TRUE), nullptr);
  EXPECT_EQ(text, "[a][b]");
  EXPECT_STREQ(_hstrextract(nullptr, "[", "]", TRUE), "b");
  EXPECT_EQ(_hstrextract(nullptr, "[", "]", FALSE), nullptr);
  EXPECT_EQ(text, "[a][b]");
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{66, 67, 64, 65}));
}

// The last argument 0 ignores the case of letters and 1 compares exactly. High bytes do not fold
// in either mode, and an empty head or tail fits every text.
TEST(HeadTail, Table) {
  EXPECT_TRUE(_hstrishead("Select", "sel", 0));
  EXPECT_FALSE(_hstrishead("Select", "sel", 1));
  EXPECT_TRUE(_hstrishead("Select", "Sel", 1));
  EXPECT_TRUE(_hstrishead("Select", "", 1));
  EXPECT_FALSE(_hstrishead("Sel", "Select", 0));
  EXPECT_FALSE(_hstristail("ab", "abc", 0));
  EXPECT_TRUE(_hstristail("table.CPP", ".cpp", 0));
  EXPECT_FALSE(_hstristail("table.CPP", ".cpp", 1));
  EXPECT_TRUE(_hstristail("abc", "", 1));
  EXPECT_FALSE(_hstrishead("\xe9t\xe9", "\xc9T", 0));
  EXPECT_TRUE(TakeWarningIds().empty());
  // Two nulls count as a match and a single null does not, but warnings are recorded either way.
  EXPECT_TRUE(_hstrishead(nullptr, nullptr, 0));
  EXPECT_FALSE(_hstrishead("a", nullptr, 0));
  EXPECT_TRUE(_hstristail(nullptr, nullptr, 0));
  EXPECT_FALSE(_hstristail(nullptr, "a", 0));
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{68, 69, 70, 71}));
}

TEST(Quoting, QuotedAndEncapsulated) {
  EXPECT_STREQ(_hstrquoted("abc", '\''), "'abc'");
  EXPECT_STREQ(_hstrquoted("", '"'), "\"\"");
  EXPECT_STREQ(_hstrencapsulated("name", '[', ']'), "[name]");
  EXPECT_STREQ(_hstrencapsulated("", '(', ')'), "()");
  // Each function keeps its own result.
  const char* quoted = _hstrquoted("", '\'');
  EXPECT_STREQ(_hstrencapsulated("", '[', ']'), "[]");
  EXPECT_STREQ(quoted, "''");
  EXPECT_TRUE(TakeWarningIds().empty());
  // Null is treated like an empty text, apart from the warning.
  EXPECT_STREQ(_hstrquoted(nullptr, '\''), "''");
  EXPECT_STREQ(_hstrencapsulated(nullptr, '[', ']'), "[]");
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{89, 91}));
  // Texts are cut to 511 characters before the closing mark is added, so even a shortened result
  // of 513 characters stays closed. Exactly 511 fits without a warning, as tested below.
  const std::string longText(600, 'x');
  EXPECT_EQ(std::string(_hstrquoted(longText.c_str(), '\'')), "'" + std::string(511, 'x') + "'");
  EXPECT_EQ(std::string(_hstrencapsulated(longText.c_str(), '<', '>')), "<" + std::string(511, 'x') + ">");
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{90, 92}));
  const std::string fits(511, 'y');
  EXPECT_EQ(std::string(_hstrquoted(fits.c_str(), '\'')), "'" + fits + "'");
  EXPECT_TRUE(TakeWarningIds().empty());
}

TEST(Quoting, Unquoted) {
  char quoted[] = "'abc'";
  EXPECT_STREQ(_hstrunquoted(quoted, '\''), "abc");
  // Without the same quote at both ends the argument itself comes back unchanged, with warning 95.
  // A single quote character cannot serve as both ends and is handled the same way.
  char half[] = "'abc";
  EXPECT_EQ(_hstrunquoted(half, '\''), half);
  char single[] = "'";
  EXPECT_EQ(_hstrunquoted(single, '\''), single);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{95, 95}));
  char empty[] = "";
  EXPECT_EQ(_hstrunquoted(empty, '\''), nullptr);
  // A quote of '\0' strips the first and last character whatever they are. Here a single character
  // is enough and leaves an empty text.
  char anyEnds[] = "[x]";
  EXPECT_STREQ(_hstrunquoted(anyEnds, '\0'), "x");
  char one[] = "x";
  EXPECT_STREQ(_hstrunquoted(one, '\0'), "");
  char two[] = "''";
  EXPECT_STREQ(_hstrunquoted(two, '\''), "");
  EXPECT_TRUE(TakeWarningIds().empty());
  EXPECT_EQ(_hstrunquoted(nullptr, '\''), nullptr);
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{93});
  // The limit is 513 characters between the quotes, two more than _hstrquoted accepts, so a text
  // of 515 with its quotes passes whole. Longer ones are cut to 513 with a warning.
  std::string whole = "'" + std::string(513, 'z') + "'";
  EXPECT_EQ(std::string(_hstrunquoted(whole.data(), '\'')), std::string(513, 'z'));
  EXPECT_TRUE(TakeWarningIds().empty());
  std::string longer = "'" + std::string(600, 'z') + "'";
  EXPECT_EQ(std::string(_hstrunquoted(longer.data(), '\'')), std::string(513, 'z'));
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{94});
}

// The result includes the terminator, which tells an empty text (1) from null (0).
TEST(SetLength, Table) {
  EXPECT_EQ(_hstrsetlen("abc"), 4u);
  EXPECT_EQ(_hstrsetlen(""), 1u);
  EXPECT_EQ(_hstrsetlen(nullptr), 0u);
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{80});
}

TEST(Replicate, Characters) {
  EXPECT_EQ(std::string(_hstrcreplicate('-', 255)), std::string(255, '-'));
  EXPECT_STREQ(_hstrcreplicate('-', 0), "");
  EXPECT_STREQ(_hstrcreplicate('=', 3), "===");
  EXPECT_STREQ(_hstrcreplicate('=', 3), "===");
  // Same count, other character: a result reused on the count alone would still be "===".
  EXPECT_STREQ(_hstrcreplicate('-', 3), "---");
  EXPECT_TRUE(TakeWarningIds().empty());
  // Counts outside 0 to 255 give an empty text and a warning, not a shortened one.
  EXPECT_STREQ(_hstrcreplicate('-', 256), "");
  EXPECT_STREQ(_hstrcreplicate('-', -1), "");
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{108, 108}));
}

// The length of the result decides, not the count: 127 times "ab" is 254 characters and passes,
// 128 times is 256 and gives an empty text with a warning. Null comes back as null without one.
TEST(Replicate, Texts) {
  std::string expected;
  for (int i = 0; i < 127; ++i) expected += "ab";
  EXPECT_EQ(std::string(_hstrreplicate("ab", 127)), expected);
  EXPECT_STREQ(_hstrreplicate("x", 4), "xxxx");
  EXPECT_STREQ(_hstrreplicate("abc", 0), "");
  EXPECT_STREQ(_hstrreplicate("", 5), "");
  EXPECT_EQ(_hstrreplicate(nullptr, 5), nullptr);
  EXPECT_TRUE(TakeWarningIds().empty());
  EXPECT_STREQ(_hstrreplicate("ab", 128), "");
  EXPECT_STREQ(_hstrreplicate("ab", -1), "");
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{109, 109}));
}

TEST(CasePattern, RoundTrip) {
  // Bit 0 is set for any text that is not empty, and the character at index i sets bit i + 1 when
  // it is upper case. The capitals at 0 and 3 give 1 + 2 + 16 = 19; "abc" has bit 0 alone.
  EXPECT_EQ(_hstrcase2val("SqlServer"), 19u);
  EXPECT_EQ(_hstrcase2val("abc"), 1u);
  EXPECT_EQ(_hstrcase2val(""), 0u);
  EXPECT_EQ(_hstrcase2val(nullptr), 0u);
  char word[] = "dbprocess";
  EXPECT_STREQ(_hstrval2case(word, 19), "DbpRocess");
  char shout[] = "MIXED_case9";
  // Clear bits lower a letter as well: the I, X, E and D of the shouted word become small. A value
  // of 0, as in the next case, changes nothing.
  EXPECT_STREQ(_hstrval2case(shout, _hstrcase2val("Mixed_Case9")), "Mixed_Case9");
  char unchanged[] = "AbC";
  EXPECT_STREQ(_hstrval2case(unchanged, 0), "AbC");
  // Only the first 31 characters count.
  std::string upper(40, 'A');
  // Bit 0 and 31 characters fill the 32 bits. Characters after that are not recorded, and
  // _hstrval2case leaves them as they are.
  EXPECT_EQ(_hstrcase2val(upper.c_str()), 0xFFFFFFFFu);
  std::string lower(40, 'a');
  EXPECT_EQ(std::string(_hstrval2case(lower.data(), 0xFFFFFFFFu)),
            std::string(31, 'A') + std::string(9, 'a'));
  EXPECT_EQ(_hstrcompress(word, word), 0u);
  EXPECT_EQ(_hstrexpand(word, word), 0u);
  EXPECT_TRUE(TakeWarningIds().empty());
}

}  // namespace
