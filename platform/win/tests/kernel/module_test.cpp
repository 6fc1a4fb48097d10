/*
 * Checks that module handles and symbol lookup agree, whether a module is reached by a null name,
 * by file name, by short name or by an address inside it.
 */
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <string>

// C linkage keeps the name unmangled and default visibility exports it, so the lookup by plain
// string below can find it.
extern "C" __attribute__((visibility("default"))) int corvant_test_exported_symbol() { return 42; }

namespace {

TEST(ModuleTest, MainProgramHandleFindsItsExports) {
  HMODULE main = GetModuleHandle(nullptr);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(win::ModuleFromAddress(reinterpret_cast<const void*>(&corvant_test_exported_symbol)), main);
  auto* function = reinterpret_cast<int (*)()>(GetProcAddress(main, "corvant_test_exported_symbol"));
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function(), 42);
  EXPECT_EQ(GetProcAddress(main, "no_such_symbol_anywhere"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
}

TEST(ModuleTest, LibraryHandleByNameAndPath) {
  HMODULE kernel = GetModuleHandle("libwinkernel.so");
  ASSERT_NE(kernel, nullptr);
  // The short name and the full file name must give one and the same handle.
  EXPECT_EQ(GetModuleHandle("winkernel"), kernel);
  EXPECT_EQ(win::ModuleFromAddress(reinterpret_cast<const void*>(&GetTickCount)), kernel);
  char path[4096];
  ASSERT_GT(GetModuleFileName(kernel, path, sizeof path), 0u);
  EXPECT_NE(std::string(path).find("libwinkernel.so"), std::string::npos);
  EXPECT_EQ(GetProcAddress(kernel, "GetTickCount"), reinterpret_cast<void*>(&GetTickCount));
}

TEST(ModuleTest, LoadAndFreeLibrary) {
  EXPECT_EQ(LoadLibrary("libdoes-not-exist.so"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  HMODULE kernel = LoadLibrary("libwinkernel.so");
  ASSERT_NE(kernel, nullptr);
  EXPECT_EQ(kernel, GetModuleHandle("winkernel"));
  EXPECT_TRUE(FreeLibrary(kernel));
  // The single load was given back above, so a second release has nothing left to release and must
  // fail.
  EXPECT_FALSE(FreeLibrary(kernel));
}

}  // namespace
