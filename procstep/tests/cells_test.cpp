// Step-into cells: their kinds, copies and numbers, updates that keep the
// old texts when a copy cannot be had, and frees that leave no block.
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>

#include "dbg_stepinto.h"
#include "symbols_fixture.h"

namespace procstep::testing {
namespace {

using CellsTest = SymbolsTest;

// The balance counts the blocks in use on the cells' own heap: one for a cell and one for each
// text it has copied.
int32_t CellsBalance() { return HeapKeepDLL_GetBalance(Library().CellsRamHandler); }

// The kind is compared as a whole value, not tested as a set of bits, so two valid kinds joined
// together are refused like an unknown one.
TEST_F(CellsTest, OnlyTheThreeKindsMakeACell) {
  EXPECT_EQ(QVdbg_AllocStepIntoCell(0x20, "@v", "1", 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(
      QVdbg_AllocStepIntoCell(PARAM_IN | PARAM_IN_OUT, "@v", "1", 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  EXPECT_TRUE(Messages({kMsgBadArgument, kMsgBadArgument}));
  EXPECT_EQ(CellsBalance(), 0);
}

// All the argument texts and the number 5 are passed in and ignored, since this kind uses only the
// two global fields. The balance of 2 is the cell and its copy of "@@error".
TEST_F(CellsTest, AGlobalCellKeepsOnlyItsFieldsAndNumberMinusOne) {
  sSTEPINTOcell* cell = QVdbg_AllocStepIntoCell(SYMB_GLBVAR, "@v", "1", 5, "@p", "2", "@@error", nullptr);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->CellKind, SYMB_GLBVAR);
  EXPECT_STREQ(cell->GlbVarName, "@@error");
  EXPECT_EQ(cell->GlbVarValue, nullptr);
  EXPECT_EQ(cell->ArgNumber, -1);
  for (const char* unused : {cell->ArgVarName, cell->ArgValue, cell->ParamName, cell->OutValue})
    EXPECT_EQ(unused, nullptr);
  EXPECT_EQ(CellsBalance(), 2);
  EXPECT_EQ(QVdbg_FreeStepIntoCell(cell), 1);
  EXPECT_EQ(CellsBalance(), 0);
}

TEST_F(CellsTest, ArgumentCellsCopyTheirTextsAndNumbers) {
  char value[] = "'x'";
  sSTEPINTOcell* cell = QVdbg_AllocStepIntoCell(PARAM_IN_OUT, "@a", value, -1, "@p", "", "@@g", "9");
  ASSERT_NE(cell, nullptr);
  // The caller's buffer is changed after the call to show that the cell holds its own copy.
  value[1] = 'y';
  EXPECT_STREQ(cell->ArgValue, "'x'");
  EXPECT_STREQ(cell->ArgVarName, "@a");
  EXPECT_STREQ(cell->ParamName, "@p");
  // An empty text is a one-byte copy.
  ASSERT_NE(cell->OutValue, nullptr);
  EXPECT_STREQ(cell->OutValue, "");
  EXPECT_EQ(cell->GlbVarName, nullptr);
  EXPECT_EQ(cell->GlbVarValue, nullptr);
  EXPECT_EQ(cell->ArgNumber, -1);
  EXPECT_EQ(cell->CellNext, nullptr);

  // Number 0 and null texts leave their fields.
  ASSERT_EQ(QVdbg_UpdateStepIntoCell(cell, nullptr, nullptr, 0, nullptr, "42", nullptr, nullptr), 1);
  // A text that is given replaces the old copy, and the empty one it had is released, as the
  // balance below shows.
  EXPECT_STREQ(cell->OutValue, "42");
  EXPECT_STREQ(cell->ParamName, "@p");
  EXPECT_STREQ(cell->ArgValue, "'x'");
  EXPECT_EQ(cell->ArgNumber, -1);
  ASSERT_EQ(QVdbg_UpdateStepIntoCell(cell, nullptr, nullptr, 3, "@q", nullptr, "@@h", nullptr), 1);
  EXPECT_EQ(cell->ArgNumber, 3);
  EXPECT_STREQ(cell->ParamName, "@q");
  EXPECT_EQ(cell->GlbVarName, nullptr);
  // Five blocks are the cell and its four argument texts. The replaced copies are gone, and "@@h"
  // was not copied because an argument cell takes no global name.
  EXPECT_EQ(CellsBalance(), 5);
  EXPECT_EQ(QVdbg_FreeStepIntoCell(cell), 1);
  EXPECT_EQ(CellsBalance(), 0);
  EXPECT_TRUE(Messages({}));
}

// An update obtains its new copies before it changes the cell. When one cannot be had, the number
// stays at 7 as well, and no copy made on the way remains.
TEST_F(CellsTest, AFailedUpdateKeepsEveryOldText) {
  sSTEPINTOcell* cell = QVdbg_AllocStepIntoCell(PARAM_IN, "@a", "1", 1, "@p", nullptr, nullptr, nullptr);
  ASSERT_NE(cell, nullptr);
  // This update succeeds, so the state to be kept differs from the one the cell was created with.
  EXPECT_EQ(QVdbg_UpdateStepIntoCell(cell, "@b", nullptr, 7, nullptr, nullptr, nullptr, nullptr), 1);
  const int32_t before = CellsBalance();
  heapkeep::FailAllocationsForTesting(1);
  EXPECT_EQ(QVdbg_UpdateStepIntoCell(cell, "@c", "2", 9, "@q", nullptr, nullptr, nullptr), 0);
  heapkeep::FailAllocationsForTesting(0);
  EXPECT_TRUE(Messages({kMsgNoMemory}));
  EXPECT_STREQ(cell->ArgVarName, "@b");
  EXPECT_STREQ(cell->ArgValue, "1");
  EXPECT_STREQ(cell->ParamName, "@p");
  EXPECT_EQ(cell->ArgNumber, 7);
  EXPECT_EQ(CellsBalance(), before);
  EXPECT_EQ(QVdbg_FreeStepIntoCell(cell), 1);
}

// Freeing releases one cell and its texts, not the chain. Whoever frees a whole list must read
// CellNext before freeing the cell that holds it.
TEST_F(CellsTest, AFreeLeavesTheNextCellAndAFailedCellLeavesNoBlock) {
  sSTEPINTOcell* first = QVdbg_AllocStepIntoCell(PARAM_IN, "@a", "1", 1, nullptr, nullptr, nullptr, nullptr);
  sSTEPINTOcell* second =
      QVdbg_AllocStepIntoCell(PARAM_IN, nullptr, "2", 2, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(first && second);
  first->CellNext = second;
  EXPECT_EQ(QVdbg_FreeStepIntoCell(first), 1);
  EXPECT_EQ(second->CellKind, PARAM_IN);
  EXPECT_STREQ(second->ArgValue, "2");
  EXPECT_EQ(QVdbg_FreeStepIntoCell(second), 1);
  EXPECT_EQ(CellsBalance(), 0);

  // With the first allocation refused, the caller gets null and the balance stays at 0.
  heapkeep::FailAllocationsForTesting(1);
  EXPECT_EQ(QVdbg_AllocStepIntoCell(PARAM_IN, "@a", "1", 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  heapkeep::FailAllocationsForTesting(0);
  EXPECT_TRUE(Messages({kMsgNoMemory}));
  EXPECT_EQ(CellsBalance(), 0);
  // A null cell is answered with 0 and a message by both functions, so a caller can tell it from a
  // successful free, which gives 1.
  EXPECT_EQ(QVdbg_FreeStepIntoCell(nullptr), 0);
  EXPECT_EQ(QVdbg_UpdateStepIntoCell(nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(Messages({kMsgBadArgument, kMsgBadArgument}));
}

}  // namespace
}  // namespace procstep::testing
