/*
 * Checks the registry that gives each connection one symbol table, shared and counted by the
 * records on it, and the generator of upper and lower case variants of a name. Registering a
 * connection takes a free entry or raises the count of the one it has; closing the library empties
 * them all. The generator keeps its position between calls, so a null name must be passed before
 * each new generation.
 */
#include <heapkeep/heap_keep.h>

#include <string>
#include <vector>

#include "symbols_fixture.h"

namespace procstep {
namespace {

using testing::SymbolsTest;

TEST_F(SymbolsTest, SixConnectionsAtMostAreRegistered) {
  // Index 0 stands for a null connection and -1 for one that is not registered, so real entries
  // are numbered from 1 to 6.
  EXPECT_EQ(QVdbg_DBPgetIndex(nullptr), 0);
  std::vector<DBPROCESS*> connections;
  for (int i = 0; i < 7; ++i) connections.push_back(Connect());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(QVdbg_DBPgetIndex(connections[i]), -1);
    EXPECT_EQ(QVdbg_DBPregister(connections[i]), 1);
    EXPECT_EQ(QVdbg_DBPgetIndex(connections[i]), i + 1);
    EXPECT_NE(RegistryEntry(i + 1).DbpSymbolTable, nullptr);
  }
  EXPECT_EQ(QVdbg_DBPregister(connections[6]), 0);
  EXPECT_EQ(QVdbg_DBPgetIndex(connections[6]), -1);
  // A full registry is reported only by the return value; no message is sent.
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(RegistryEntry(0).DbpConnection, nullptr);
}

TEST_F(SymbolsTest, RecordsOnOneConnectionShareItsEntry) {
  DBPROCESS* connection = Connect();
  sQVDBG* first = MakeRecord(connection);
  const int32_t index = QVdbg_DBPgetIndex(connection);
  tbl_symb* table = RegistryEntry(index).DbpSymbolTable;
  sQVDBG* second = MakeRecord(connection, first);
  EXPECT_EQ(QVdbg_DBPgetIndex(second->DbProc), index);
  EXPECT_EQ(RegistryEntry(index).DbpUseCount, 2);
  // The second record raised the count but did not replace the table, so symbols already in it
  // stay valid.
  EXPECT_EQ(RegistryEntry(index).DbpSymbolTable, table);
}

TEST_F(SymbolsTest, AConnectionWhoseTableCannotBeMadeIsTriedAgain) {
  DBPROCESS* connection = Connect();
  // This makes one allocation fail. The second try below succeeds without the setting being taken
  // back.
  heapkeep::FailAllocationsForTesting(1);
  EXPECT_EQ(QVdbg_DBPregister(connection), 0);
  EXPECT_TRUE(Messages({47}));
  const int32_t index = QVdbg_DBPgetIndex(connection);
  ASSERT_GT(index, 0);
  // The connection keeps its entry, but with no table and a count of 0, so the retry fills the
  // same entry and counts from 1.
  EXPECT_EQ(RegistryEntry(index).DbpUseCount, 0);
  EXPECT_EQ(RegistryEntry(index).DbpSymbolTable, nullptr);
  EXPECT_EQ(QVdbg_DBPregister(connection), 1);
  EXPECT_EQ(RegistryEntry(index).DbpUseCount, 1);
  EXPECT_NE(RegistryEntry(index).DbpSymbolTable, nullptr);
}

TEST_F(SymbolsTest, TheLibraryOpeningAndClosingEmptyTheRegistry) {
  DBPROCESS* connection = Connect();
  MakeRecord(connection);
  ASSERT_EQ(QVdbg_DBPgetIndex(connection), 1);
  QVdbg_CloseLibrary(testing::OutputRecorder::Variable());
  EXPECT_EQ(QVdbg_DBPgetIndex(connection), -1);
  EXPECT_EQ(RegistryEntry(1).DbpUseCount, 0);
  EXPECT_EQ(RegistryEntry(1).DbpSymbolTable, nullptr);
  // Opened again because the fixture and later tests expect an open library.
  QVdbg_OpenLibrary(testing::OutputRecorder::Variable(), 0, 0);
}

// Every variant of one generation.
std::vector<std::string> CasesOf(const char* name) {
  std::vector<std::string> variants;
  // Ends any generation still under way; otherwise the loop would go on from where an earlier one
  // stopped.
  QVdbg_EnumerateCases(nullptr);
  while (char* variant = QVdbg_EnumerateCases(name)) variants.push_back(variant);
  return variants;
}

TEST_F(SymbolsTest, CaseVariantsGoFromLowerToUpperCase) {
  // The variants count up in binary with the first letter as the lowest bit. Characters that are
  // not letters stay as they are.
  EXPECT_EQ(CasesOf("@@ab"), (std::vector<std::string>{"@@ab", "@@Ab", "@@aB", "@@AB"}));
  EXPECT_EQ(QVdbg_EnumerateCases("@@ab"), nullptr);  // the generation stays ended
  EXPECT_TRUE(CasesOf("@@").empty());
  // Eight letters give 2 to the power of 8, or 256 variants. The capital C in the name has no
  // effect, since the first variant is all lower case.
  EXPECT_EQ(CasesOf("@@rowCount").size(), 256u);
  EXPECT_EQ(CasesOf("@@rowCount").front(), "@@rowcount");
  EXPECT_EQ(CasesOf("@@rowCount").back(), "@@ROWCOUNT");
  EXPECT_TRUE(Messages({}));
}

TEST_F(SymbolsTest, ThirtyTwoLettersAreTooMany) {
  const std::string letters31(31, 'x');
  QVdbg_EnumerateCases(nullptr);
  char* first = QVdbg_EnumerateCases(letters31.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first), letters31);
  // The second variant is enough to show that 31 letters work; going through all of them would
  // take over two thousand million calls.
  EXPECT_EQ(std::string(QVdbg_EnumerateCases(letters31.c_str())), "X" + std::string(30, 'x'));
  QVdbg_EnumerateCases(nullptr);
  EXPECT_EQ(QVdbg_EnumerateCases(("@@" + std::string(32, 'y')).c_str()), nullptr);
  EXPECT_TRUE(Messages({16}));
}

}  // namespace
}  // namespace procstep
