// Module records: one per loaded shared object or the main program, keyed by
// its load base, holding its path and compiled-in string table.
#pragma once

#include <win/types.h>

#include <map>
#include <mutex>
#include <string>

namespace win::detail {

struct Module {
  const void* base = nullptr;
  std::string path;
  void* dlHandle = nullptr;  // set for modules opened by LoadLibrary
  int loadCount = 0;
  std::map<UINT, std::string> strings;
};

// The record of a module handle, NULL when the handle is unknown.
Module* FindModule(HINSTANCE handle);
// Record (created on first use) of the object loaded at `base`.
Module& ModuleAt(const void* base, const char* path);
std::mutex& ModuleMutex();

}  // namespace win::detail
