// The scrambling key and the two data-file formats, without a server.
#include "data_file_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "data_file_source.h"
#include "scramble.h"

using namespace srvsetup;

namespace {

// Each byte gives two digits, high half first. Reading the characters as unsigned keeps bytes
// above 127 from producing a negative index.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

TEST(ScrambleTest, ScramblingTwiceGivesTheBytesBack) {
  std::string bytes;
  // The multiplier is odd, so the first 256 bytes take every possible value. The length of 300 is
  // no multiple of 32, so the key also ends in the middle of a round.
  for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<char>(i * 7));
  std::string copy = bytes;
  Descramble(copy.data(), copy.size());
  EXPECT_NE(copy, bytes);
  Descramble(copy.data(), copy.size());
  EXPECT_EQ(copy, bytes);
}

TEST(ScrambleTest, TheKeyIsFixedAndRepeatsEvery32Bytes) {
  // The shipped data files were made with this key: it must never change.
  std::string zeros(40, '\0');
  // Zero bytes come out as the key itself, which makes it visible for comparison; bytes 32 to 39
  // then show that it starts over.
  Descramble(zeros.data(), zeros.size());
  EXPECT_EQ(Hex(zeros.substr(0, 32)), "1f8f0bc7f065eaa0f420bf66aab29c5be5c541e6977f3c9ae9023e2530a6623d");
  EXPECT_EQ(zeros.substr(32, 8), zeros.substr(0, 8));
  EXPECT_EQ(Hex(Scrambled("go")), "78e0");
}

struct ScriptCase {
  const char* text;
  std::vector<std::string> pieces;
};

TEST(ScriptTest, GoSeparatesOnlyOnItsOwnAfterALineEnd) {
  // A separator is a lower-case go directly after a CR or LF, and followed by a blank, tab, line
  // end or the end of the text. Only the two letters are removed: "a1\ngo\nb2" gives "a1\n" and
  // "\nb2". A go at the very start does not count, a final one leaves an empty last piece, and an
  // empty script is one empty piece.
  const ScriptCase cases[] = {
      {"a1\ngo\nb2", {"a1\n", "\nb2"}}, {"a1\r\ngo\r\nb2", {"a1\r\n", "\r\nb2"}},
      {"a1\ngo b2", {"a1\n", " b2"}},   {"a1\rgo\tb2", {"a1\r", "\tb2"}},
      {"a1\nGO\nb2", {"a1\nGO\nb2"}},   {"a1\ngoto b2", {"a1\ngoto b2"}},
      {"a1\ngo_x b2", {"a1\ngo_x b2"}}, {"a1\ngo2 b2", {"a1\ngo2 b2"}},
      {"a1 go\nb2", {"a1 go\nb2"}},     {"go\nb2", {"go\nb2"}},
      {"a1\ngo", {"a1\n", ""}},         {"", {""}},
  };
  for (const ScriptCase& c : cases) {
    std::vector<std::string> pieces;
    for (std::string_view piece : SplitScript(c.text)) pieces.emplace_back(piece);
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}

TEST(ProcSetTest, TheBuilderAndTheParserAgree) {
  const std::string bytes =
      BuildProcSet({{"p1", "create proc p1 as select 1"}, {"sp_a_spinfo", "create proc x as\ngo"}});
  // Nothing separates one text from the next length: the first text ends in "select 1" and the
  // second length is 19, hence "select 119". Only the stated lengths, 26 and 19, tell them apart,
  // which is also why a text may contain a go line.
  EXPECT_EQ(bytes, "2\r\np1\r\nsp_a_spinfo\r\n26\ncreate proc p1 as select 119\ncreate proc x as\ngo");
  std::vector<ProcSetEntry> names;
  size_t start = 0;
  ASSERT_TRUE(ParseProcSetNames(bytes, &names, &start));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[0].name, "p1");
  EXPECT_STREQ(names[1].name, "sp_a_spinfo");
  EXPECT_EQ(names[1].flag, 0);
  std::vector<std::string_view> texts;
  // The names parser leaves in start the position where the first length begins, so the two
  // parsers must run in this order.
  ASSERT_TRUE(ParseProcSetTexts(bytes, start, names.size(), &texts));
  EXPECT_EQ(texts[0], "create proc p1 as select 1");
  EXPECT_EQ(texts[1], "create proc x as\ngo");
  EXPECT_EQ(LeadingNumber(bytes), 2);
}

TEST(ProcSetTest, NamesEndAtABlankOrCarriageReturnAndHoldTheirTerminator) {
  const std::string name32(32, 'n');
  std::vector<ProcSetEntry> names;
  size_t start = 0;
  // The second name ends at its blank, so it is "b" and the "c" is dropped. The first has the full
  // 32 characters and still needs a terminator at index 32.
  ASSERT_TRUE(ParseProcSetNames("2 \n\r" + name32 + "\r\nb c\r\n", &names, &start));
  EXPECT_EQ(std::string(names[0].name), name32);
  EXPECT_EQ(names[0].name[32], '\0');
  EXPECT_STREQ(names[1].name, "b");

  const char* malformed[] = {
      "",                 // no count
      "1\r\np1",          // no blank or CR after the name
      "1\r\np1\n",        // a line feed does not end a name
      "2\r\np1\r\np2",    // the second name runs to the end
      "1\r\np;drop\r\n",  // not a plain name
      "3\r\na\r\n",       // more names than the file can hold
      "1\r\np1\r",        // the separator runs past the end
  };
  for (const char* text : malformed) EXPECT_FALSE(ParseProcSetNames(text, &names, &start)) << text;
  EXPECT_FALSE(ParseProcSetNames("1\r\n" + std::string(33, 'n') + "\r\n", &names, &start)) << "33 characters";
}

TEST(ProcSetTest, EntryLengthsAreCheckedAgainstTheFileAndTheLimit) {
  std::vector<std::string_view> texts;
  EXPECT_TRUE(ParseProcSetTexts("3\nabc", 0, 1, &texts));
  // A length may also end in a CR or a blank. Exactly one such byte is skipped, then 3 bytes are
  // taken, and the next length follows at once.
  EXPECT_TRUE(ParseProcSetTexts("3\rabc2 de", 0, 2, &texts));
  EXPECT_EQ(texts[1], "de");
  // In turn: a zero length, one past the end, no number, no text at all, a wrong character after
  // the number, and a number too large for the file.
  const char* malformed[] = {"0\n", "4\nabc", "x\nabc", "3", "3xabc", "99999999999\nabc"};
  for (const char* text : malformed) EXPECT_FALSE(ParseProcSetTexts(text, 0, 1, &texts)) << text;
  const std::string longest(kProcedureTextLimit, 'x');
  // A length of 65499 is accepted; 65500 is refused although all its bytes are there.
  EXPECT_TRUE(ParseProcSetTexts("65499\n" + longest, 0, 1, &texts));
  EXPECT_FALSE(ParseProcSetTexts("65500\n" + longest + "x", 0, 1, &texts));
}

TEST(ProcSetTest, ProcedureSourcesGiveOneEntryPerCreateBatch) {
  std::vector<NamedProcedure> procedures;
  std::string error;
  // The name stops before the parameter list, so "b(@x int)" gives b. PROC and PROCEDURE work in
  // either case, and the line end before go is not part of the text.
  ASSERT_TRUE(ReadProcedureSource(
      "create procedure a\nas select 1\ngo\nCREATE PROC b(@x int) as select @x\ngo\n", &procedures, &error));
  ASSERT_EQ(procedures.size(), 2u);
  EXPECT_EQ(procedures[0].name, "a");
  EXPECT_EQ(procedures[0].text, "create procedure a\nas select 1");
  EXPECT_EQ(procedures[1].name, "b");
  EXPECT_FALSE(ReadProcedureSource("create table t ( a int )\ngo\n", &procedures, &error));
  EXPECT_NE(error.find("creates no procedure"), std::string::npos);
}

}  // namespace
