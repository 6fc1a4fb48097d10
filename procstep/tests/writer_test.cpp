// The token writer on real parses: the object's layout kept, the
// substitutions of each mode, trigger conditions and ROLLBACK, and a
// writing that does not fit its output.
#include <gtest/gtest.h>

#include <string>

#include "dbg_writer.h"
#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

class WriterTest : public TreeTest {
 protected:
  void TearDown() override {
    // The switch is shared by the whole library. It is reset before the records are released, also
    // when a failed ASSERT left a test early.
    Library().TestSwitch = 0;
    TreeTest::TearDown();
  }
  sQVDBG* Load(const std::string& text, unsigned char kind = 'P') {
    sQVDBG* record = Init(text, 2, kind);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value; callers
    // therefore test the result for null.
    EXPECT_NE(record, nullptr);
    if (record) {
      EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    }
    // Drops what loading wrote, so that a test compares the lines of its own writings.
    TakeLines();
    return record;
  }
  // Instruction `number` written with the flags: the text, or "<failed>".
  std::string Write(sQVDBG* record, int32_t number, uint32_t flags, sQVDBG* writer = nullptr,
                    size_t capacity = sizeof output_) {
    // Makes the record current before the lookup, so that the instruction number is resolved in
    // this record even if another was loaded since.
    EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    TSQL_ELT* node = QVdbg_GetNodeFromInstrNo(record, number);
    if (QVdbg_Tree_2_SQLtext(flags, writer, node, output_, capacity) != 1) return "<failed>";
    return output_;
  }
  // Shared by the writings of a test: the next one overwrites it.
  char output_[4096];
};

TEST_F(WriterTest, TheObjectsLayoutIsKept) {
  sQVDBG* record = Load("create procedure p as\nselect a+b, a + b\n    print 'x'  /* note */\nprint 'y'\n");
  ASSERT_NE(record, nullptr);
  // Keywords come out in upper case and line ends as CR LF, but the blanks around each plus sign
  // stay as typed.
  EXPECT_EQ(Write(record, 1, 0), "\r\nSELECT a+b, a + b");
  EXPECT_EQ(Write(record, 2, 0), "\r\n\r\n    PRINT 'x'");
  // The comment goes with the leaf after it, at its own place.
  EXPECT_EQ(Write(record, 3, 0), "\r\n\r\n" + std::string(15, ' ') + "/* note */\r\nPRINT 'y'");
  // The default writers are back after the writing.
  ASSERT_TRUE(WriteToWorkText(QVdbg_GetNodeFromInstrNo(record, 1)));
  // The leading line break and the blank after the comma are gone, unlike in the writing above.
  EXPECT_STREQ(WorkText(), "SELECT a+b,a + b");
  EXPECT_TRUE(Messages({}));
}

TEST_F(WriterTest, GlobalsAndLookAlikesAreWrittenUnderSubstituteNames) {
  sQVDBG* record = Load("create procedure p as\nselect @@rowcount, @@foo, @v\n");
  ASSERT_NE(record, nullptr);
  Add(record, "@@rowcount", SYMB_GLBVAR);
  Add(record, "@@foo", SYMB_LOCVAR | SYMB_LOOKS_GLB);
  Add(record, "@v", SYMB_LOCVAR);
  const char letter = QVdbg_ElectUnused1stLetter(record);
  ASSERT_NE(letter, 0);
  // A string and not a char, so that the plus signs below join texts.
  const std::string l(1, letter);
  // The letter takes the place of the second @: with the letter z, @@rowcount would become
  // @zrowcount. @v has a single @ and is left alone.
  EXPECT_EQ(Write(record, 1, TREE_SUBSTITUTE_GLOBALS, record),
            "\r\nSELECT @" + l + "rowcount, @" + l + "foo, @v");
  // Without the flag the true global keeps its name, but the look-alike is still renamed as long
  // as a record is given. With no record, as in the next check, both stay.
  EXPECT_EQ(Write(record, 1, 0, record), "\r\nSELECT @@rowcount, @" + l + "foo, @v");
  EXPECT_EQ(Write(record, 1, 0), "\r\nSELECT @@rowcount, @@foo, @v");
  EXPECT_TRUE(Messages({}));
}

TEST_F(WriterTest, VariablesAreWrittenAsTheirValues) {
  sQVDBG* record = Load("create procedure p as\nselect @i, @w, @n, @s, @@rowcount\n");
  ASSERT_NE(record, nullptr);
  for (const char* name : {"@i", "@w", "@n", "@s"}) Add(record, name, SYMB_LOCVAR);
  Add(record, "@@rowcount", SYMB_GLBVAR);
  char type[] = "int";
  ASSERT_EQ(QVdbg_SetSymbolDatatype(record, "@i", type), 1);
  char null1[] = "NULL", null2[] = "null", text[] = "'abc'";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@i", null1), 1);
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@w", null2), 1);
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@s", text), 1);
  EXPECT_EQ(Write(record, 1, TREE_VALUES, record),
            "\r\nSELECT convert(int,NULL), convert(???,NULL), NULL, 'abc', @@rowcount");
}

TEST_F(WriterTest, UpdateTermsOfATriggerBecomeConstantTests) {
  sQVDBG* record =
      Load("create trigger tr on t for update as\nif update(qty) or update(other) print 'x'\n", 'T');
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->UpdatedColumns, nullptr);
  symbol_elt* qty = SymStoreDLL_Symbol_Inserts("qty", record->UpdatedColumns);
  ASSERT_NE(qty, nullptr);
  // The data pointer serves as a flag: non-null makes the term the true test (0=0), null the false
  // test (1=0). The column other is not in the table, so its term stays as written.
  qty->data = reinterpret_cast<void*>(1);
  EXPECT_EQ(Write(record, 1, TREE_TRIGGER_MODE, record), "\r\nIF (0=0) OR UPDATE(other) PRINT 'x'");
  qty->data = nullptr;
  EXPECT_EQ(Write(record, 1, TREE_TRIGGER_MODE, record), "\r\nIF (1=0) OR UPDATE(other) PRINT 'x'");
  EXPECT_EQ(Write(record, 1, 0, record), "\r\nIF UPDATE(qty) OR UPDATE(other) PRINT 'x'");
  Library().TestSwitch = 1;
  // With the switch on, both terms become (2=2), whatever the flag of qty says and although other
  // is unknown.
  EXPECT_EQ(Write(record, 1, TREE_TRIGGER_MODE, record), "\r\nIF (2=2) OR (2=2) PRINT 'x'");
  Library().TestSwitch = 0;
  // Without column flags the terms go as written, with a warning.
  tbl_symb* updated = record->UpdatedColumns;
  // Taken out for one writing and put back, so that the release at the end finds the table again.
  record->UpdatedColumns = nullptr;
  EXPECT_EQ(Write(record, 1, TREE_TRIGGER_MODE, record), "\r\nIF UPDATE(qty) OR UPDATE(other) PRINT 'x'");
  record->UpdatedColumns = updated;
  const std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string("Debugger (warning): Cannot evaluate terms of conditions looking like 'IF "
                                  "UPDATE(column_name)' in trigger '") +
                          record->ObjectName + "':\r\n");
}

// A skipped leaf keeps the blanks before it.
TEST_F(WriterTest, ARollbackIsSentToTheSavepointAndSkipsOnlyItsOwnWords) {
  sQVDBG* record =
      Load("create trigger tr on t for insert as\nbegin\nrollback\nprint 'x'\nrollback tran\nend\n", 'T');
  ASSERT_NE(record, nullptr);
  TSQL_ELT* block = FindNode(record, label::kBlock);
  ASSERT_NE(block, nullptr);
  // Called directly because Write selects a node by instruction number, while this test needs the
  // whole block.
  ASSERT_EQ(QVdbg_Tree_2_SQLtext(TREE_TRIGGER_MODE, record, block, output_, sizeof output_), 1);
  // Both forms become the same statement. In the second the word tran is left out but the blank
  // before it stays, hence the blank ahead of the last line break. The PRINT between them is
  // untouched.
  EXPECT_EQ(std::string(output_),
            "\r\nBEGIN\r\nROLLBACK TRAN qvdbg_trigger_start_savepoint\r\nPRINT 'x'\r\n"
            "ROLLBACK TRAN qvdbg_trigger_start_savepoint \r\nEND");
}

TEST_F(WriterTest, AWritingThatDoesNotFitIsRefused) {
  sQVDBG* record = Load("create procedure p as\nprint 'x'\n");
  ASSERT_NE(record, nullptr);
  const std::string full = Write(record, 1, 0);
  ASSERT_EQ(full, "\r\nPRINT 'x'");
  // The text is 11 characters long, so 12 bytes are just enough with the terminator, and 11 are
  // refused with message 23.
  EXPECT_EQ(Write(record, 1, 0, nullptr, full.size() + 1), full);
  EXPECT_EQ(Write(record, 1, 0, nullptr, full.size()), "<failed>");
  EXPECT_TRUE(Messages({23}));
  // Writing values needs a record. The 10 bytes would be too few as well, but message 17 shows
  // that the arguments are checked first.
  EXPECT_EQ(QVdbg_Tree_2_SQLtext(TREE_VALUES, nullptr, QVdbg_GetNodeFromInstrNo(record, 1), output_, 10), 0);
  EXPECT_EQ(QVdbg_Tree_2_SQLtext(0, nullptr, nullptr, output_, 10), 0);
  EXPECT_TRUE(Messages({17, 17}));
}

TEST_F(WriterTest, LogicalTablesAreWrittenUnderTheirAliases) {
  Library().TestSwitch = 1;  // a trigger without parent gets its aliases so
  sQVDBG* record = Load(
      "create trigger tr on t for insert as\nselect inserted.qty from inserted\nupdate inserted set qty = "
      "1\n",
      'T');
  ASSERT_NE(record, nullptr);
  const std::string alias = QVdbg_GetLogicalTableAlias(record, "inserted", 1);
  // Drops anything written so far, so that the final comparison sees the lines of the writings
  // alone.
  TakeLines();
  // The name is replaced both as the prefix of the column and in the FROM list.
  EXPECT_EQ(Write(record, 1, TREE_ALIAS_LOGICAL, record), "\r\nSELECT " + alias + ".qty FROM " + alias);
  EXPECT_EQ(Write(record, 1, 0, record), "\r\nSELECT inserted.qty FROM inserted");
  // The update is still written in full under the alias; it adds the two warning lines, while the
  // select adds none.
  EXPECT_EQ(Write(record, 2, TREE_ALIAS_LOGICAL, record), "\r\n\r\nUPDATE " + alias + " SET qty = 1");
  EXPECT_EQ(TakeLines(),
            (std::vector<std::string>{
                "Debugger (warning): The logical tables 'INSERTED' and 'DELETED' may not be updated.\r\n",
                "                    However, your query has been sent to SQL Server for execution.\r\n"}));
}

}  // namespace
}  // namespace procstep::testing
