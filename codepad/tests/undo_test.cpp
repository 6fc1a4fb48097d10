// Undo and redo through the editing primitives, and the undo records' ownership.
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <cstring>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

// Each edit adds one operation to the zone's undo list, and Undo and Redo move back and forth
// through these operations one at a time. GetUndoType and GetRedoType report the type of the next
// operation to undo or redo, or 0 when there is none. Typed characters are not merged, so three
// characters take three undos. The record tests build units and operations by hand to check that
// copying them duplicates the memory they hold.
TEST(Undo, ThreeCharactersOneByOneAndBack) {
  CTextZone zone;
  for (char c : std::string("abc")) zone.HandleChar(c, 0, 0);
  EXPECT_EQ(zone.GetUndoType(), 1);
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "ab");
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "a");
  zone.Undo();
  EXPECT_EQ(TextOf(zone), "");
  EXPECT_EQ(zone.GetUndoType(), 0);
  EXPECT_EQ(zone.GetRedoType(), 1);
  zone.Redo();
  zone.Redo();
  zone.Redo();
  EXPECT_EQ(LinesOf(zone), "abc");
  EXPECT_EQ(zone.GetRedoType(), 0);
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 0, 3}));  // redoing a deletion selects what came back
}

TEST(Undo, OnlyTheLastHundredOperationsAreKept) {
  CTextZone zone;
  for (int i = 0; i < 101; ++i) zone.HandleChar('x', 0, 0);
  // The 101st character pushes out the oldest operation. The last of the 101 undos below therefore
  // does nothing, and the first "x" can no longer be taken back.
  EXPECT_EQ(zone.m_UndoList.GetCount(), 100);
  for (int i = 0; i < 101; ++i) zone.Undo();
  EXPECT_EQ(LinesOf(zone), "x");
}

TEST(Undo, ANewCommandClearsRedo) {
  CTextZone zone;
  zone.HandleChar('a', 0, 0);
  zone.HandleChar('b', 0, 0);
  zone.Undo();
  EXPECT_EQ(zone.GetRedoType(), 1);
  // Undoing left "a", and the new edit makes "ac". The undone "b" belonged to the earlier text, so
  // it must not remain available to redo.
  zone.HandleChar('c', 0, 0);
  EXPECT_EQ(zone.GetRedoType(), 0);
  EXPECT_EQ(LinesOf(zone), "ac");
}

TEST(Undo, BackspaceAtALineStartComesBackAsALineBreakAndIsSelected) {
  CTextZone zone;
  zone.SetText("ab\r\ncd");
  zone.SetSelection(1, 1, 0, 0, 0, 0);
  zone.HandleKeyDown(VK_BACK, 0, 0);
  EXPECT_EQ(LinesOf(zone), "abcd");
  EXPECT_EQ(zone.GetUndoType(), 3);
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "ab|/cd");
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 2, 1, 0}));
  zone.Redo();
  EXPECT_EQ(LinesOf(zone), "abcd");
}

TEST(Undo, DeleteKeyAndSelectionDeletion) {
  CTextZone zone;
  zone.SetText("abc\r\ndef");
  zone.SetSelection(0, 0, 1, 1, 0, 0);
  zone.HandleKeyDown(VK_DELETE, 0, 0);
  EXPECT_EQ(LinesOf(zone), "ac|/def");
  // Deleting one character at the caret has type 2, and deleting a selection below has type 4,
  // although both come from the same key.
  EXPECT_EQ(zone.GetUndoType(), 2);
  // This selects "c", the line break and "de", leaving "a" and "f" to be joined.
  zone.SetSelection(0, 1, 1, 2, 0, 0);
  zone.HandleKeyDown(VK_DELETE, 0, 0);
  EXPECT_EQ(LinesOf(zone), "af");
  EXPECT_EQ(zone.GetUndoType(), 4);
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "ac|/def");
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 1, 1, 2}));
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "abc|/def");
}

TEST(Undo, ReadOnlyZonesNeitherUndoNorReportTypes) {
  CTextZone zone;
  // The edit comes before the zone is made read-only, so there is an operation that could be
  // undone; type 0 therefore comes from the read-only state.
  zone.HandleChar('a', 0, 0);
  zone.SetReadOnly(1);
  EXPECT_EQ(zone.GetUndoType(), 0);
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "a");
}

TEST(Undo, AReplaceAllGroupIsOneStep) {
  CTextZone zone;
  zone.SetText("aXbXc");
  // Everything up to EndRegister is collected into one operation. 0x8008 does not fit a positive
  // int16_t, so the cast gives -32760; a negative type marks a group.
  zone.StartRegister(static_cast<int16_t>(0x8008));
  for (int i = 0; i < 2; ++i) {
    // Restarting at the top is enough, because the inserted "yy" contains no "X" and the search
    // moves on to the next one.
    zone.SetSelection(0, 0, 0, 0, 0, 0);
    ASSERT_EQ(zone.FindTextFromCurrentPos("X", 1, 1), 1);
    zone.InsertText("yy", 0, 0, 0);
  }
  zone.EndRegister();
  EXPECT_EQ(LinesOf(zone), "ayybyyc");
  EXPECT_EQ(zone.GetUndoType(), static_cast<int16_t>(0x8008));
  EXPECT_LT(zone.GetUndoType(), 0);
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "aXbXc");
  zone.Redo();
  EXPECT_EQ(LinesOf(zone), "ayybyyc");
}

TEST(UndoRecords, CopiesOwnWhatTheyHold) {
  auto* unit = new CUndoUnit;
  unit->m_Kind = 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  std::strcpy(static_cast<char*>(GlobalLock(block)), "text");
  GlobalUnlock(block);
  // The unit keeps the handle as an integer and owns the block from here on, so the test never
  // frees it.
  unit->m_Data = reinterpret_cast<uintptr_t>(block);
  unit->m_LineInfos = new CPtrList(10);
  // The list stores bare pointers, so a deep copy has to duplicate both the list and each string
  // in it.
  char* info = new char[3]{'b', 'm', 0};
  unit->m_LineInfos->AddTail(info);
  CUndoUnit copy(*unit);
  EXPECT_NE(copy.m_Data, unit->m_Data);
  EXPECT_NE(copy.m_LineInfos, unit->m_LineInfos);
  EXPECT_STREQ(static_cast<const char*>(copy.m_LineInfos->GetHead()), "bm");
  CUndoOperation op;
  op.m_Type = 5;
  // AddUnit takes over the heap unit. That is why the stack object copy is passed to the group
  // below only as a new heap copy.
  op.AddUnit(unit);
  CUndoOperation opCopy;
  // This goes through assignment to an existing operation, while groupCopy below goes through the
  // copy constructor.
  opCopy = op;
  EXPECT_NE(opCopy.m_First, op.m_First);
  CUndoOperation group;
  group.m_Type = static_cast<int16_t>(0x8008);
  group.AddUnit(new CUndoUnit(copy));
  group.AddUnit(new CUndoUnit);
  CUndoOperation groupCopy(group);
  // For a group type m_First points to a list of units instead of a single unit, so copying has to
  // look at the type first.
  EXPECT_EQ(static_cast<CPtrList*>(groupCopy.m_First)->GetCount(), 2);
  const char* copied = static_cast<const char*>(GlobalLock(reinterpret_cast<HGLOBAL>(copy.m_Data)));
  EXPECT_STREQ(copied, "text");
  GlobalUnlock(reinterpret_cast<HGLOBAL>(copy.m_Data));
  // Every copy is destroyed here; AddressSanitizer reports a second release.
}

using HostedUndo = HostedZone;

TEST_F(HostedUndo, CutIsUndoneAndSelectedAgain) {
  zone.SetText("hello world");
  // Characters 5 to 11 are " world" with its leading space, so no trailing space is left behind.
  zone.SetSelection(0, 0, 5, 11, 0, 0);
  ASSERT_EQ(zone.Cut(), 1);
  EXPECT_EQ(LinesOf(zone), "hello");
  EXPECT_EQ(zone.GetUndoType(), 5);
  zone.Undo();
  EXPECT_EQ(LinesOf(zone), "hello world");
  EXPECT_EQ(SelectionOf(zone), (Selection{0, 5, 0, 11}));
}

TEST(Undo, SetTextReleasesTheHistory) {
  CTextZone zone;
  zone.HandleChar('a', 0, 0);
  // Replacing the whole text drops the recorded typing, whose positions referred to the old text,
  // and clears the modified flag.
  zone.SetText("b");
  EXPECT_EQ(zone.GetUndoType(), 0);
  EXPECT_EQ(zone.GetModify(), 0);
}

}  // namespace
