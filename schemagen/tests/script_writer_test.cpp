/*
 * Feeds small inputs to the code that writes a T-SQL script, and to its helpers, and compares
 * return values, file text and recorded error numbers. ScriptFileTest gives its tests a fresh
 * temporary file and a reset writer; the other tests call helpers that need no file. Much of the
 * state belongs to the whole process: the byte gap since the last go line, open comments and
 * strings, the marker number, the lock list and the error numbers. Tests therefore reset or drain
 * what they depend on first, and the order of calls inside a test matters.
 */
#include <fcntl.h>
#include "file_contents.h"

#include <gtest/gtest.h>
#include <schemagen/schemagen.h>
#include <unistd.h>
#include <win/testing/scripted_message_boxes.h>

#include <cstdio>
#include <string>

#include "creat_db.h"
#include "output_recorder.h"
#include "pr_schemagen.h"

using schemagen::testing::DrainErrorNumbers;
using schemagen::testing::OutputRecorder;

namespace schemagen {
namespace {

// A script file on disk that the writer appends to.
class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkstemp overwrites the six X's in place, so path_ must be a writable array that ends in
    // them.
    snprintf(path_, sizeof path_, "/tmp/schemagen-script-XXXXXX");
    fd_ = mkstemp(path_);
    ASSERT_GE(fd_, 0);
    ResetWriterState();
    // Null parameters restart the marker numbers, so the first error block of a test carries #1.
    CreateDB_AddTSQLForErrors(nullptr, 0);
    // Comes last, to discard error numbers left by another test or by the calls above.
    DrainErrorNumbers();
  }
  void TearDown() override {
    close(fd_);
    unlink(path_);
  }
  // Opens the file by name, so the text is read from its start while fd_ stays open and keeps its
  // position.
  std::string Contents() const { return schemagen::testing::ReadFileContents(path_); }
  char path_[64];
  int fd_ = -1;
};

// A line that starts with the separate word go sets the gap to the bytes that follow the word.
// Without one, the length of the piece is added: "SELECT 1" and its line end are 10 bytes, so 5
// becomes 15. In the last case a blank, a line end and "last" follow go: 1 + 2 + 4 = 7.
TEST_F(ScriptFileTest, GapCountsBytesSinceTheLastGoLine) {
  struct Case {
    const char* piece;
    uint32_t gapBefore;
    uint32_t gapAfter;
  } cases[] = {
      {"go\r\n", 100, 2},
      {"SELECT 1\r\ngo\r\n", 100, 2},
      {"SELECT 1\r\n", 5, 15},
      {"GO", 9, 0},
      {"gone\r\n", 0, 6},                     // "go" must stand alone
      {"x\r\nGO\tnext\r\n", 0, 7},            // the last go line, any case, ended by a tab
      {"a\r\ngo\r\nb\r\ngo \r\nlast", 0, 7},  // the last one counts
  };
  for (const auto& c : cases) {
    Common_SetGapFromLastGO(c.gapBefore);
    APPEND(fd_, c.piece);
    EXPECT_EQ(Common_GetGapFromLastGO(), c.gapAfter) << c.piece;
  }
}

// T-SQL rejects a BEGIN block without a statement, so a declaration is slipped in when END
// arrives. The number in its name is the gap at that moment: BEGIN and its line end are 7 bytes.
// The inserted text, blank line included, adds 26 to the gap.
TEST_F(ScriptFileTest, EmptyBeginBlockGetsADummyDeclaration) {
  APPEND_CRLF(fd_, "BEGIN");
  APPEND_CRLF(fd_, "END");
  EXPECT_EQ(Contents(), "BEGIN\r\n\r\n  DECLARE @Dummy_7 int\r\nEND\r\n");
  EXPECT_EQ(Common_GetGapFromLastGO(), 7u + 26u + 5u);
}

// The comment leaves the block empty, yet its bytes count in the gap: 23 characters and a line end
// give Dummy_25. The declaration stands two blanks deeper than END.
TEST_F(ScriptFileTest, CommentsDoNotCountAndTheDummyFollowsTheEndIndent) {
  APPEND(fd_, "BEGIN /* nothing yet */\r\n");
  APPEND(fd_, "  END\r\n");
  EXPECT_EQ(Contents(), "BEGIN /* nothing yet */\r\n\r\n    DECLARE @Dummy_25 int\r\n  END\r\n");
}

TEST_F(ScriptFileTest, BlockWithAStatementIsLeftAlone) {
  APPEND_CRLF(fd_, "BEGIN");
  APPEND_CRLF(fd_, "  PRINT 'x'");
  APPEND_CRLF(fd_, "END");
  APPEND_CRLF(fd_, "  SELECT 'END'");  // END inside a string is no block end
  EXPECT_EQ(Contents(), "BEGIN\r\n  PRINT 'x'\r\nEND\r\n  SELECT 'END'\r\n");
}

// An indent of 300 is refused with -1 and error number 20, but the block is still written, without
// indent, and still uses up a marker number.
TEST_F(ScriptFileTest, ErrorBlockIsIndentedAndNumbered) {
  ScriptParams params{};
  params.ScriptFile = fd_;
  EXPECT_EQ(CreateDB_AddTSQLForErrors(&params, 2), 1);
  EXPECT_EQ(CreateDB_AddTSQLForErrors(&params, 300), -1);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{20});
  // The rollback brings @@trancount to 0 and the last loop raises it to 2. That value tells later
  // parts of the script that an error occurred, which is why the condition tests for it too.
  EXPECT_EQ(Contents(),
            "  IF (@@error!=0) OR (@@trancount=2)\r\n"
            "  BEGIN\r\n"
            "    WHILE ( @@trancount > 0 ) ROLLBACK TRAN\r\n"
            "    PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #1]'\r\n"
            "    WHILE ( @@trancount < 2 ) BEGIN TRAN\r\n"
            "  END\r\n"
            "IF (@@error!=0) OR (@@trancount=2)\r\n"
            "BEGIN\r\n"
            "  WHILE ( @@trancount > 0 ) ROLLBACK TRAN\r\n"
            "  PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #2]'\r\n"
            "  WHILE ( @@trancount < 2 ) BEGIN TRAN\r\n"
            "END\r\n");
  CreateDB_AddTSQLForErrors(nullptr, 0);  // the header part restarts the numbering
  CreateDB_AddTSQLForErrors(&params, 0);
  // The first block cannot match here: its #1 line is followed by four blanks, not two.
  EXPECT_NE(Contents().find("[Marker #1]'\r\n  WHILE ( @@trancount < 2 ) BEGIN TRAN\r\nEND\r\n"),
            std::string::npos);
}

TEST_F(ScriptFileTest, FailedWriteRecordsTheLossAndWritingGoesOn) {
  // On Linux /dev/full opens normally but fails each write for lack of space, which gives a
  // dependable error.
  int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(APPEND_CRLF(full, "SELECT 1"), -1);
  // Reading the flag clears it, so a second read returns false.
  EXPECT_TRUE(TakeWriteFailure());
  EXPECT_FALSE(TakeWriteFailure());
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{7});
  close(full);
  EXPECT_EQ(APPEND_CRLF(fd_, "SELECT 2"), 1);
  EXPECT_EQ(Contents(), "SELECT 2\r\n");
}

// Asking for the gap is what raises the warning; the value itself comes back unchanged. The text
// goes to the callback given to CreateDB_OpenAccess or, if that is null, to a message box.
TEST_F(ScriptFileTest, LongGapWarnsThroughTheOutputOrABox) {
  // The recorded lines are shared between tests, so old ones must go before the count is checked.
  OutputRecorder::Lines().clear();
  CreateDB_OpenAccess(nullptr, &OutputRecorder::Callback);
  Common_SetGapFromLastGO(65520);
  EXPECT_EQ(Common_GetGapFromLastGO(), 65520u);
  ASSERT_EQ(OutputRecorder::Lines().size(), 1u);
  EXPECT_EQ(OutputRecorder::Lines()[0].first,
            "\r\nWARNING: Length of a command may have overpassed the allowed limit !!\r\n\r\n");
  CreateDB_CloseAccess();
  CreateDB_OpenAccess(nullptr, nullptr);
  win::testing::ScriptedMessageBoxes boxes;
  // The answer is queued before the call that opens the box, so no user is needed.
  boxes.Answer(IDOK);
  Common_GetGapFromLastGO();
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].caption, "Vazide-DA: WARNING");
  EXPECT_EQ(boxes.boxes()[0].text, "Length of a command may have overpassed the allowed limit !!");
  CreateDB_CloseAccess();
}

TEST(RemoveCommentsTest, DropsCommentsAndKeepsStrings) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"SELECT 1 /* one */ FROM t", "SELECT 1   FROM t"},
      {"/* lead */BEGIN", "BEGIN"},
      {"a /* x /* nested */ y */ b", "a   b"},
      {"PRINT '/* not a comment */'", "PRINT '/* not a comment */'"},
      {"x -- rest\nnext", "x \r\n\nnext"},
      {"SELECT \"--\" ", "SELECT \"--\" "},
  };
  for (const auto& c : cases) {
    // Clears a comment or string left open by an earlier text, which would change how this one is
    // read.
    ResetWriterState();
    EXPECT_STREQ(Common_RemoveComments(c.in), c.out) << c.in;
  }
  EXPECT_EQ(Common_RemoveComments(nullptr), nullptr);
}

// The open state survives between calls, so a construct may span several pieces. What follows the
// closing mark is returned with its own leading blank only.
TEST(RemoveCommentsTest, OpenConstructsContinueIntoTheNextText) {
  ResetWriterState();
  EXPECT_STREQ(Common_RemoveComments("BEGIN /* open"), "BEGIN ");
  EXPECT_STREQ(Common_RemoveComments("still */ END"), " END");
  EXPECT_STREQ(Common_RemoveComments("PRINT 'open"), "PRINT 'open");
  EXPECT_STREQ(Common_RemoveComments("closed' x"), "closed' x");
}

// A go line counts even inside an open comment: it comes back whole with one warning, and the
// comment is dropped. That is why SELECT 1 survives in the next call.
TEST(RemoveCommentsTest, GoAfterAnOpenCommentWarnsOnceAndStartsAfresh) {
  ResetWriterState();
  OutputRecorder::Lines().clear();
  CreateDB_OpenAccess(nullptr, &OutputRecorder::Callback);
  Common_RemoveComments("x /* never closed");
  EXPECT_STREQ(Common_RemoveComments("go\r\n"), "go\r\n");
  EXPECT_STREQ(Common_RemoveComments("SELECT 1"), "SELECT 1");
  ASSERT_EQ(OutputRecorder::Lines().size(), 1u);
  EXPECT_EQ(OutputRecorder::Lines()[0].first,
            " [Warning: Missing end '/*' comment mark '*/' before 'GO' - script may be corrupted !] ");
  EXPECT_EQ(OutputRecorder::Lines()[0].second, 2);
  CreateDB_CloseAccess();
}

// In these cases versions 3 and 5 have a prefix, double underscores and a hexadecimal tail, while
// 2 and 4 have single underscores and decimal digits; an empty tail is refused in both forms. Long
// parts are cut before they are compared: averyverylongtable to 13 characters for version 5,
// averylongtable to 10 for version 2, quantity to quanti for version 4.
TEST(ConstraintNameTest, ServerGeneratedNamesPerVersion) {
  struct Case {
    int version;
    const char* name;
    const char* table;
    const char* column;
    int expected;
  } cases[] = {
      {5, "PK__orders__1A2B3C4D", "orders", "*", 1},
      {3, "UQ__orders__12ab", "orders", "*", 1},
      {5, "PK__orders__1A2G", "orders", "*", 0},
      {5, "XX__orders__1A2B", "orders", "*", 0},
      {5, "PK__orders__", "orders", "*", 0},
      {5, "DF__orders__qty__0F", "orders", "qty", 1},
      {5, "DF__orders__qtx__0F", "orders", "qty", 0},
      {5, "DF__averyverylong____0F", "averyverylongtable", "qty", 1},  // no room left for the column
      {2, "orders_123", "orders", "*", 1},
      {2, "orders_12a", "orders", "*", 0},
      {4, "orders_quanti_77", "orders", "quantity", 1},
      {4, "orders_quantity_77", "orders", "quantity", 0},
      {2, "averylongt_5", "averylongtable", "*", 1},
      {2, "orders_", "orders", "*", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Common_IsTSQLConstraintGeneratedName(c.version, c.name, c.table, c.column), c.expected)
        << c.version << " " << c.name;
  DrainErrorNumbers();
  // A bad argument gives -1, which keeps it apart from 0 for a name that does not fit the pattern.
  EXPECT_EQ(Common_IsTSQLConstraintGeneratedName(1, "x", "t", "*"), -1);
  EXPECT_EQ(Common_IsTSQLConstraintGeneratedName(5, nullptr, "t", "*"), -1);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{6, 1}));
}

// The type decides which numbers appear: int ignores its length of 4. For float a scale brings out
// both numbers, so 0 and 3 give float(0,3), while two zeros give none. Identity wins over
// nullable, as the numeric case sets both.
TEST(UdtDescriptionTest, ArgumentTextOfSpAddtype) {
  struct Case {
    const char* type;
    int length, precision, scale, nullable, identity;
    const char* expected;
  } cases[] = {
      {"varchar", 30, 0, 0, 0, 0, "'varchar(30)', 'not null'"},
      {"char", 1, 0, 0, 1, 0, "'char(1)', 'null'"},
      {"numeric", 0, 10, 2, 1, 1, "'numeric(10,2)', 'identity'"},
      {"float", 0, 8, 0, 0, 0, "'float(8)', 'not null'"},
      {"float", 0, 0, 3, 0, 0, "'float(0,3)', 'not null'"},
      {"float", 0, 0, 0, 1, 0, "'float', 'null'"},
      {"int", 4, 0, 0, 0, 0, "'int', 'not null'"},
      {"Varchar", 30, 0, 0, 0, 0, "'Varchar', 'not null'"},  // names compare with case
  };
  for (const auto& c : cases)
    EXPECT_STREQ(Common_MakeUDTDescription(c.type, c.length, c.precision, c.scale, c.nullable, c.identity),
                 c.expected);
  DrainErrorNumbers();
  EXPECT_EQ(Common_MakeUDTDescription("", 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{1});
}

TEST(LockListTest, AddsFlipsAndRefuses) {
  // 'R' empties the list, which outlives a single test; the exact text below depends on that.
  EXPECT_EQ(Common_AddOrDropLockInList('R', 0, nullptr), 1);
  EXPECT_STREQ(LockListText(), "");
  EXPECT_EQ(Common_AddOrDropLockInList('+', 'A', "orders"), 1);
  // The same entry with the same sign returns 0 and is not added twice. The opposite sign further
  // down flips it where it stands, so orders stays ahead of money_t.
  EXPECT_EQ(Common_AddOrDropLockInList('+', 'A', "orders"), 0);
  EXPECT_EQ(Common_AddOrDropLockInList('+', 'U', "money_t"), 1);
  EXPECT_EQ(Common_AddOrDropLockInList('-', 'A', "orders"), 1);
  EXPECT_STREQ(LockListText(),
               "(-|A=\xAB"
               "orders\xBB)(+|U=\xAB"
               "money_t\xBB)");
  DrainErrorNumbers();
  EXPECT_EQ(Common_AddOrDropLockInList('*', 'A', "x"), -1);
  EXPECT_EQ(Common_AddOrDropLockInList('+', 'A', ""), -1);
  // Names may have up to 30 characters: 31 is refused and 30 goes in.
  EXPECT_EQ(Common_AddOrDropLockInList('+', 'A', std::string(31, 'n').c_str()), -1);
  EXPECT_EQ(Common_AddOrDropLockInList('+', 'A', std::string(30, 'n').c_str()), 1);
  EXPECT_EQ(DrainErrorNumbers(), (std::vector<int>{1, 1, 1}));
}

}  // namespace
}  // namespace schemagen

namespace schemagen {
namespace {

// Puts faults into a valid set and looks at which message wins. "my shop" with level 9 gives 1 and
// not 23, so the level is checked before the blank in the name.
TEST(ScriptParamsTest, ChecksInTheirOrder) {
  auto valid = [] {
    ScriptParams params{};
    params.TSqlVersion = 2;
    params.ScriptFile = 5;
    params.Database = "shop";
    params.StatusLevel = 1;
    return params;
  };
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer.
    void (*spoil)(ScriptParams&);
    int32_t result, message;
  } cases[] = {
      {"valid", [](ScriptParams&) {}, 0, -1},
      {"no file", [](ScriptParams& p) { p.ScriptFile = 0; }, -1, 1},
      {"file -1", [](ScriptParams& p) { p.ScriptFile = -1; }, -1, 1},
      {"no database", [](ScriptParams& p) { p.Database = nullptr; }, -1, 1},
      {"empty database", [](ScriptParams& p) { p.Database = ""; }, -1, 1},
      {"level 0", [](ScriptParams& p) { p.StatusLevel = 0; }, -1, 1},
      {"level 4", [](ScriptParams& p) { p.StatusLevel = 4; }, -1, 1},
      {"absent and drop", [](ScriptParams& p) { p.DatabaseAbsent = p.DropExisting = 1; }, -1, 1},
      {"absent alone", [](ScriptParams& p) { p.DatabaseAbsent = 1; }, 0, -1},
      {"drop alone", [](ScriptParams& p) { p.DropExisting = 1; }, 0, -1},
      {"blank in name", [](ScriptParams& p) { p.Database = "my shop"; }, -1, 23},
      {"blank and bad level", [](ScriptParams& p) { p.Database = "my shop", p.StatusLevel = 9; }, -1, 1},
  };
  for (const auto& c : cases) {
    ScriptParams params = valid();
    c.spoil(params);
    ScriptParamsCheck check = CheckScriptParams(&params);
    EXPECT_EQ(check.result, c.result) << c.what;
    EXPECT_EQ(check.message, c.message) << c.what;
  }
  EXPECT_EQ(CheckScriptParams(nullptr).message, 1);
}

// A run of this program's string table (the module under test).
const win::StringEntry kRuns[] = {
    {300, "-- header"}, {301, "PRINT 'x'"}, {302, "<<EOF>>"}, {310, "PRINT 'y'"}, {311, "<<EOF>> "},
};

// Strings are copied by rising number until one equals the end mark exactly. From 310 the mark
// with a trailing blank is copied as text, 312 does not exist, and the call returns 0 with error
// number 21.
TEST_F(ScriptFileTest, StringRunsAreCopiedUpToTheirExactEndLine) {
  win::RegisterStrings(win::ModuleFromAddress(reinterpret_cast<const void*>(&kRuns)), kRuns);
  EXPECT_EQ(Common_ApndSetOfStr(fd_, 300), 1);
  EXPECT_EQ(Contents(), "-- header\r\nPRINT 'x'\r\n");
  EXPECT_EQ(Common_ApndSetOfStr(fd_, 310), 0) << "an end line with a trailing blank is no end";
  EXPECT_EQ(DrainErrorNumbers(), std::vector<int>{21});
  EXPECT_EQ(Contents(), "-- header\r\nPRINT 'x'\r\nPRINT 'y'\r\n<<EOF>> \r\n");
}

}  // namespace
}  // namespace schemagen
