// ExitProcess through its hook and FindResource over registered names.
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <vector>

namespace {

TEST(ExitProcessTest, TheHookReceivesTheCode) {
  std::vector<UINT> codes;
  // The lambda captures nothing, so it can serve as a plain function pointer; the vector reaches
  // it through the context.
  auto record = [](void* context, UINT code) { static_cast<std::vector<UINT>*>(context)->push_back(code); };
  const win::ExitProcessHook previous = win::SetExitProcessHook(record, &codes);
  // ExitProcess returns here because the hook does, which lets the test record two codes.
  ExitProcess(7415);
  ExitProcess(0);
  win::SetExitProcessHook(previous, nullptr);
  EXPECT_EQ(codes, (std::vector<UINT>{7415, 0}));
}

TEST(ExitProcessDeathTest, WithoutAHookTheProcessEndsWithTheCode) {
  // The statement runs in a child process, so the test program itself survives the exit.
  EXPECT_EXIT(ExitProcess(3), ::testing::ExitedWithCode(3), "");
}

TEST(FindResourceTest, FindsWhatAModuleNoted) {
  // Finds the module by the address of a function inside it.
  HMODULE module = win::ModuleFromAddress(reinterpret_cast<const void*>(&FindResource));
  HMODULE other = GetModuleHandle(nullptr);
  win::NoteResource(module, RT_DIALOG, MAKEINTRESOURCE(28004));
  win::NoteResource(module, RT_DIALOG, "Setup");
  win::NoteResource(module, RT_BITMAP, MAKEINTRESOURCE(10550));
  EXPECT_NE(FindResource(module, MAKEINTRESOURCE(28004), RT_DIALOG), nullptr);
  // A string of "#" and digits names the same resource as the integer.
  EXPECT_NE(FindResource(module, "#28004", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResource(module, "SETUP", RT_DIALOG), FindResource(module, "setup", RT_DIALOG));
  EXPECT_NE(FindResource(module, "SETUP", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(28003), RT_DIALOG), nullptr);
  // Dialogs are noted for this module but not this one, so the name is at fault; no menu is noted
  // at all, so the later lookup blames the type.
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(10550), RT_DIALOG), nullptr) << "a bitmap is no dialog";
  EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(1), RT_MENU), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(FindResource(other, MAKEINTRESOURCE(28004), RT_DIALOG), nullptr)
      << "resources belong to a module";
  // Only the dialogs are forgotten; the bitmap must still be found.
  win::ForgetResources(module, RT_DIALOG);
  EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(28004), RT_DIALOG), nullptr);
  EXPECT_NE(FindResource(module, MAKEINTRESOURCE(10550), RT_BITMAP), nullptr);
}

}  // namespace
