// Main of every test program: while no test script answers message boxes,
// any box fails the running test at once instead of waiting.
#include <win/kernel.h>

#include <gtest/gtest.h>

namespace {

int FailUnscriptedBox(void*, HWND, LPCSTR text, LPCSTR caption, UINT flags) {
  ADD_FAILURE() << "unscripted message box [" << caption << "] " << text;
  return win::DefaultMessageBoxButton(flags);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  win::SetMessageBoxHook(&FailUnscriptedBox, nullptr);
  return RUN_ALL_TESTS();
}
