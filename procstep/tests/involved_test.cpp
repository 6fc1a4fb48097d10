// Involved and excluded symbols of real statements, and the parameter
// names of an EXEC stamped as external leaves around the marking.
#include <gtest/gtest.h>

#include <string>

#include "dbg_involved.h"
#include "tree_fixture.h"

namespace procstep::testing {
namespace {

// Fixture that wraps statements in a procedure p, parses them, makes the record the current one
// and reads the marks back as letters. Symbols are not collected from the text, so each test adds
// by hand the names it wants in the symbol table.
class InvolvedTest : public TreeTest {
 protected:
  sQVDBG* Load(const std::string& statements) {
    sQVDBG* record = Init("create procedure p as\n" + statements);
    EXPECT_NE(record, nullptr);
    if (record) {
      EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    }
    // Lines written while loading are taken away here, so a later Messages check sees only what
    // the test itself provokes.
    TakeLines();
    return record;
  }
  static TSQL_ELT* Statement(sQVDBG* record, int32_t number) {
    return QVdbg_GetNodeFromInstrNo(record, number);
  }
  // "I" involved, "E" excluded, "-" neither, "IE" both.
  static std::string Mark(sQVDBG* record, const char* name) {
    const uint32_t kind = QVdbg_GetSymbolKind(record, name);
    std::string marks;
    if (kind & SYMB_INVOLVED) marks += "I";
    if (kind & SYMB_EXCLUDED) marks += "E";
    return marks.empty() ? "-" : marks;
  }
  // The leaf of the name in the statement, or null.
  static TSQL_ELT* LeafOf(TSQL_ELT* statement, const char* name) {
    // Both leaf kinds are accepted because stamping turns an identifier leaf into an external one,
    // and the name has to be found before and after that change.
    for (TSQL_ELT* leaf = TreeWalkDLL_Find1stLeaf(statement); leaf; leaf = leaf->next)
      if ((leaf->kind == TSQL_IDENT || leaf->kind == TSQL_EXTERNAL) &&
          std::string(leaf->value.entry->name) == name)
        return leaf;
    return nullptr;
  }
};

TEST_F(InvolvedTest, MarkingsFollowTheStatementAndExcludeTheRest) {
  sQVDBG* record = Load("select @a = 1\nselect @b = @b + @b\n");
  ASSERT_NE(record, nullptr);
  Add(record, "@a", SYMB_LOCVAR);
  Add(record, "@b", PARAM_IN);
  Add(record, "@@error", SYMB_GLBVAR);
  Add(record, "#t", SYMB_TMP_TABLE);
  // Without a statement nothing is involved: the variable, the parameter and the global variable
  // become excluded, while the temporary table #t stays unmarked.
  EXPECT_EQ(QVdbg_MarkSymbolsAsInvolved(record, nullptr, 0, 0), 1);
  EXPECT_EQ(Mark(record, "@a") + Mark(record, "@b") + Mark(record, "@@error") + Mark(record, "#t"), "EEE-");
  EXPECT_EQ(QVdbg_MarkSymbolsAsInvolved(record, Statement(record, 1), 0, 0), 1);
  EXPECT_EQ(Mark(record, "@a") + Mark(record, "@b"), "IE");
  EXPECT_EQ(QVdbg_MarkSymbolsAsInvolved(record, Statement(record, 2), 0, 0), 1);
  EXPECT_EQ(Mark(record, "@a") + Mark(record, "@b"), "EI");
  EXPECT_TRUE(Messages({}));
}

TEST_F(InvolvedTest, UnknownNamesAndGlobalsByTheirFlags) {
  sQVDBG* record = Load("select @a, @zz, @b, @@error\n");
  ASSERT_NE(record, nullptr);
  Add(record, "@a", SYMB_LOCVAR);
  Add(record, "@b", SYMB_LOCVAR);
  Add(record, "@@error", SYMB_GLBVAR);
  // With both flags 1 the unknown @zz does not stop the marking, and @@error ends excluded
  // although the statement names it.
  EXPECT_EQ(QVdbg_MarkSymbolsAsInvolved(record, Statement(record, 1), 1, 1), 1);
  EXPECT_EQ(Mark(record, "@a") + Mark(record, "@b") + Mark(record, "@@error"), "IIE");
  // With both flags 0 the call fails with message 16. @a stands before @zz and keeps its I. @b
  // stands behind it and reads E although the previous call had left it involved.
  EXPECT_EQ(QVdbg_MarkSymbolsAsInvolved(record, Statement(record, 1), 0, 0), 0);
  EXPECT_TRUE(Messages({16}));
  // The marks made before the failure stay.
  EXPECT_EQ(Mark(record, "@a") + Mark(record, "@b"), "IE");
}

TEST_F(InvolvedTest, ExecParameterNamesAreStampedAroundTheMarking) {
  sQVDBG* record = Load("exec q @p = @v\nprint 'after'\n");
  ASSERT_NE(record, nullptr);
  Add(record, "@p", SYMB_LOCVAR);
  Add(record, "@v", SYMB_LOCVAR);
  TSQL_ELT* exec = Statement(record, 1);
  TSQL_ELT* last = TreeWalkDLL_FindLastLeaf(exec);
  // The leaf behind the EXEC is remembered before stamping, to prove that the leaf chain still
  // runs on into the second statement afterwards.
  TSQL_ELT* after = last->next;
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(QVdbg_Stamp_fEXTERN_Leaves(record, exec), 1);
  EXPECT_EQ(last->next, after);
  EXPECT_EQ(LeafOf(exec, "@p")->kind, TSQL_EXTERNAL);
  EXPECT_EQ(LeafOf(exec, "@v")->kind, TSQL_IDENT);
  // Marked while stamped, @p is an external leaf and so counts as not used by the statement,
  // whereas the value @v is involved.
  ASSERT_EQ(QVdbg_MarkSymbolsAsInvolved(record, exec, 0, 0), 1);
  EXPECT_EQ(Mark(record, "@v") + Mark(record, "@p"), "IE");
  ASSERT_EQ(QVdbg_UnStamp_fEXTERN_Leaves(record, exec), 1);
  EXPECT_EQ(LeafOf(exec, "@p")->kind, TSQL_IDENT);
  // Nothing stamped: nothing changes.
  EXPECT_EQ(QVdbg_UnStamp_fEXTERN_Leaves(record, Statement(record, 2)), 1);
  EXPECT_TRUE(Messages({}));
}

TEST_F(InvolvedTest, OnlyTheLoadedRecordIsWorkedOn) {
  sQVDBG* record = Load("print 1\n");
  // Loading the second record makes it the current one, so calls with the first are refused with
  // message 19 from here on.
  sQVDBG* other = Load("print 2\n");
  ASSERT_TRUE(record && other);
  EXPECT_EQ(QVdbg_MarkSymbolsAsInvolved(record, nullptr, 0, 0), 0);
  EXPECT_EQ(QVdbg_Stamp_fEXTERN_Leaves(record, Statement(other, 1)), 0);
  EXPECT_EQ(QVdbg_UnStamp_fEXTERN_Leaves(record, Statement(other, 1)), 0);
  EXPECT_TRUE(Messages({19, 19, 19}));
  EXPECT_EQ(QVdbg_MarkSymbolsAsInvolved(nullptr, nullptr, 0, 0), 0);
  // A null statement is a bad argument for stamping (17), although marking accepts it as "no
  // statement".
  EXPECT_EQ(QVdbg_Stamp_fEXTERN_Leaves(other, nullptr), 0);
  EXPECT_TRUE(Messages({33, 17}));
}

}  // namespace
}  // namespace procstep::testing
