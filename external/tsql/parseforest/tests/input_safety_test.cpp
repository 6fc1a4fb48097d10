// Input the parser must handle safely: NUL bytes, a byte-order mark, lone
// CRs, nesting past the limit and versions outside 1-5.
#include <faultlog/fault_log.h>
#include <tsql/testing/parse_fixture.h>

#include <string>

using testing_parse::Dump;
using testing_parse::FirstStatement;
using testing_parse::Parsed;

namespace {

constexpr int32_t kAllVersions[] = {1, 2, 3, 4, 5};

// Takes the records of the library so that each case counts its own.
void DropRecords() {
  while (FaultLogDLL_GetError(nullptr, 15) != nullptr) {
  }
}

struct Refusal {
  std::string text;
  int32_t line, column, offset;
};

void ExpectSyntaxErrorAt(int32_t version, const Refusal& c) {
  Parsed parsed(version, c.text);
  EXPECT_EQ(parsed.ok, 0) << version;
  EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_SYNTAX) << version;
  EXPECT_EQ(parsed.info.ParseErrorPos1, c.line) << version;
  EXPECT_EQ(parsed.info.ParseErrorPos2, c.column) << version;
  EXPECT_EQ(parsed.info.ParseErrorPos3, c.offset) << version;
  EXPECT_EQ(parsed.info.TreeRoot, nullptr);
}

// A NUL inside a string, a quoted or bracketed name or a comment would cut
// the text the tree keeps: it is an error at the NUL.
TEST(NulByteTest, InsideALiteralANameOrACommentIsAnErrorAtTheNul) {
  using namespace std::string_literals;
  const Refusal everywhere[] = {
      {"select 'ab\0cd'"s, 1, 11, 10},
      {"select \"ab\0\""s, 1, 11, 10},
      {"select 1 /* x\0 */"s, 1, 14, 13},
      {"print 'x'\nselect '\0'"s, 2, 9, 18},
  };
  for (int32_t version : kAllVersions) {
    for (const Refusal& c : everywhere) ExpectSyntaxErrorAt(version, c);
  }
  for (int32_t version : {2, 3, 4, 5})
    ExpectSyntaxErrorAt(version, {"select 1 -- x\0y\nselect 2"s, 1, 14, 13});
  for (int32_t version : {3, 5}) ExpectSyntaxErrorAt(version, {"select [a\0b] from t"s, 1, 10, 9});
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("PARSEFOREST", 15), 0) << "an error of the text";
}

TEST(NulByteTest, BetweenTokensItStaysABlank) {
  using namespace std::string_literals;
  EXPECT_EQ(FirstStatement(2, "select\0 1"s), "30044(K:SELECT - 9022L(C:1) - - - - - - - -)");
}

// A UTF-8 byte-order mark is no part of the first name, and lines and
// columns count as if it were absent.
TEST(ByteOrderMarkTest, IsSkippedAtTheStart) {
  for (int32_t version : kAllVersions) {
    Parsed parsed(version, "\xEF\xBB\xBFsp_who\nselect x");
    ASSERT_EQ(parsed.ok, 1) << version;
    const TSQL_ELT* root = parsed.info.TreeRoot;
    EXPECT_EQ(Dump(root->u.node.sons[0]->u.node.sons[0]), "2087(2088(2101(I:sp_who - -)))");
    EXPECT_EQ(parsed.info.LeafList->u.leaf.line, 1);
    EXPECT_EQ(parsed.info.LeafList->u.leaf.column, 1);
    EXPECT_NE(SymStoreDLL_Symbol_Exists("sp_who", parsed.info.ParseSymbols), nullptr);
  }
  // Errors keep the text's offsets.
  ExpectSyntaxErrorAt(2, {"\xEF\xBB\xBFselect from", 1, 8, 10});
}

// LF, CR LF and a lone CR each end a line, in the positions of tokens, of
// errors and of the characters of constants and comments.
TEST(LineEndTest, ALoneCarriageReturnEndsALine) {
  for (const char* text : {"select 1\nselect from", "select 1\r\nselect from", "select 1\rselect from"}) {
    Parsed parsed(5, text);
    EXPECT_EQ(parsed.ok, 0) << text;
    EXPECT_EQ(parsed.info.ParseErrorPos1, 2) << text;
    EXPECT_EQ(parsed.info.ParseErrorPos2, 8) << text;
  }
  Parsed parsed(2, "/* a\rb */ select 'x\ry'\r-- c\rreturn");
  ASSERT_EQ(parsed.ok, 1);
  const TSQL_ELT* select = parsed.info.LeafList;
  EXPECT_EQ(select->u.leaf.line, 2);
  EXPECT_EQ(select->u.leaf.column, 6);
  const TSQL_ELT* text = select->next;
  int32_t line = 0, column = 0;
  ASSERT_EQ(ParsecoreDLL_GetLeafLastCharPos(text, &line, &column), 1);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(column, 2);
  const TSQL_ELT* ret = text->next;
  EXPECT_EQ(ret->u.leaf.line, 5);
  EXPECT_EQ(ret->u.leaf.column, 1);
}

// Nesting past the limit is its own outcome, told apart from bad syntax,
// with a record of the library; it never runs the stack out.
TEST(NestingTest, PastTheLimitIsRefusedAsTooDeeplyNested) {
  struct Case {
    std::string text;
    int32_t column;  // of the construct past the limit, on line 1
  };
  auto parens = [](int levels) { return std::string(levels, '(') + "1" + std::string(levels, ')'); };
  const Case cases[] = {
      // The statement, the select and its value take three levels; the
      // parenthesis that goes past the limit follows 298 others.
      {"select " + parens(100000), 8 + 298},
      {"select " +
           [] {
             std::string signs;
             for (int i = 0; i < 100000; ++i) signs += "- ";
             return signs;
           }() +
           "1",
       8 + 2 * 297},
      {"if " +
           [] {
             std::string nots;
             for (int i = 0; i < 100000; ++i) nots += "not ";
             return nots;
           }() +
           "1 = 1 return",
       4 + 4 * 299},
  };
  for (const Case& c : cases) {
    DropRecords();
    Parsed parsed(2, c.text);
    EXPECT_EQ(parsed.ok, 0);
    EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_FAILED);
    EXPECT_EQ(parsed.info.ParseSubCode, PARSEFOREST_SUBCODE_TOO_DEEP);
    EXPECT_EQ(parsed.info.ParseErrorPos1, 1);
    EXPECT_EQ(parsed.info.ParseErrorPos2, c.column);
    EXPECT_EQ(parsed.info.TreeRoot, nullptr);
    ASSERT_EQ(FaultLogDLL_GetErrorsCount("PARSEFOREST", 15), 1);
    CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetErrorMsg(), "too deeply nested");
  }
  std::string ifs;
  for (int i = 0; i < 100000; ++i) ifs += "if 1 = 1 ";
  Parsed statements(4, ifs + "return");
  EXPECT_EQ(statements.info.ParseSubCode, PARSEFOREST_SUBCODE_TOO_DEEP);
  DropRecords();
}

TEST(NestingTest, TwoHundredLevelsOfParenthesesParse) {
  std::string levels = std::string(200, '(') + "@a" + std::string(200, ')');
  for (int32_t version : kAllVersions) {
    Parsed parsed(version, "create proc p as\nif " + levels + " = 1 select " + levels +
                               " from t where a in (" + levels + ")");
    EXPECT_EQ(parsed.ok, 1) << version;
    EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_OK);
  }
}

TEST(VersionTest, AVersionOutsideOneToFiveIsRefused) {
  for (int32_t version : {0, 6, -1, 100}) {
    DropRecords();
    Parsed parsed(version, "select 1");
    EXPECT_EQ(parsed.ok, 0) << version;
    EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_FAILED) << version;
    EXPECT_EQ(parsed.info.ParseSubCode, PARSEFOREST_SUBCODE_FAILED) << version;
    EXPECT_EQ(parsed.info.TreeRoot, nullptr);
    ASSERT_EQ(FaultLogDLL_GetErrorsCount("PARSEFOREST", 15), 1) << version;
    EXPECT_STREQ(FaultLogDLL_GetError(nullptr, 15)->GetErrorMsg(), "unknown T-SQL version");
    int32_t line = 0;
    EXPECT_EQ(ParseForestDLL_CheckTextSyntax(PARSEFOREST_ELEMENT_VALUE, "1", version, &line, nullptr, nullptr,
                                             nullptr),
              0);
    DropRecords();
  }
  EXPECT_EQ(
      ParseForestDLL_CheckTextSyntax(PARSEFOREST_ELEMENT_VALUE, "1", 4, nullptr, nullptr, nullptr, nullptr),
      1);
}

}  // namespace
