// Main of every test program: while no test script answers message boxes or
// modal dialogs, any of them fails the running test at once instead of
// waiting.
#include <gtest/gtest.h>
#include <unistd.h>
#include <win/kernel.h>
#include <win/modal_dialogs.h>

#include <cstdlib>
#include <string>

namespace {

int FailUnscriptedBox(void*, HWND, LPCSTR text, LPCSTR caption, UINT flags) {
  ADD_FAILURE() << "unscripted message box [" << caption << "] " << text;
  return win::DefaultMessageBoxButton(flags);
}

bool FailUnscriptedDialog(void*, HWND, LPCSTR caption) {
  ADD_FAILURE() << "unscripted modal dialog [" << caption << "]";
  return false;
}

// CTest runs the tests of one program in parallel processes: each process
// gets a Windows directory of its own so that profile files never collide.
void UsePrivateWindowsDirectory() {
  const char* home = getenv("CORVANT_HOME");
  if (!home || !*home) return;
  std::string own = std::string(home) + "/pid" + std::to_string(getpid());
  setenv("CORVANT_HOME", own.c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
  UsePrivateWindowsDirectory();
  ::testing::InitGoogleTest(&argc, argv);
  win::SetMessageBoxHook(&FailUnscriptedBox, nullptr);
  win::SetModalDialogHook(&FailUnscriptedDialog, nullptr);
  return RUN_ALL_TESTS();
}
