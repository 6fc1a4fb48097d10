/*
 * Checks how TargetName reduces a command line to a short program name, one table row per form of
 * input.
 */
#include "target_name.h"

#include <gtest/gtest.h>

namespace proclink {
namespace {

// The extension starts at the first dot after the last separator, so dir.d/prog.exe.old gives
// prog.
TEST(TargetNameTest, ProgramWordWithoutDirectoryOrExtensionKeptToEightCharacters) {
  struct Case {
    const char* commandLine;
    const char* name;
  } cases[] = {
      {"C:\\suite\\QVIEW.EXE /open x", "QVIEW"},
      {"qview", "qview"},
      {"D:QVIEW.EXE", "QVIEW"},
      {"/usr/lib/corvant/querion --x", "querion"},
      {"\"/opt/my tools/Stavemark.bin\" -a", "Stavemar"},
      {"verylongprogramname", "verylong"},
      {"dir.d/prog.exe.old", "prog"},
      {"  spaced   out", "spaced"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TargetName(c.commandLine), c.name) << c.commandLine;
}

}  // namespace
}  // namespace proclink
