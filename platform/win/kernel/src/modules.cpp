// Module handles over the dynamic loader: a handle is the address of the
// record of one loaded object; dladdr finds the object of an address.
#include "module_registry.h"

#include <win/kernel.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace win::detail {

namespace {
// Maps loaded objects to Module records whose addresses serve as handles. Lookups by address, by
// name or by loading all end in a base address from the loader, and ModuleAt finds or creates the
// record for it, so different routes to one object give the same handle. The records are held by
// pointer and not erased, which keeps handles valid as the list grows and after an unload. Callers
// hold ModuleMutex around ModuleAt, FindModule and access to a record's fields.
std::vector<std::unique_ptr<Module>>& Modules() {
  static auto* modules = new std::vector<std::unique_ptr<Module>>();
  return *modules;
}

std::string RealPath(const char* path) {
  char buffer[PATH_MAX];
  // A path that cannot be resolved is kept as given, and null becomes an empty string.
  if (path && *path && realpath(path, buffer)) return buffer;
  return path ? path : "";
}

// Load base and path of the main program.
struct MainProgram {
  const void* base = nullptr;
  std::string path;
};

int FirstObject(struct dl_phdr_info* info, size_t, void* data) {
  auto* main = static_cast<MainProgram*>(data);
  // The lowest loaded segment is what dladdr reports as the object's base.
  uintptr_t lowest = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_LOAD) {
      uintptr_t start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
      // Rounds the start down to the segment's alignment: address 0x1234 with alignment 0x1000
      // gives 0x1000. An alignment of 0 is taken as 1 to avoid dividing by zero.
      start -= info->dlpi_phdr[i].p_vaddr % (info->dlpi_phdr[i].p_align ? info->dlpi_phdr[i].p_align : 1);
      if (start < lowest) lowest = start;
    }
  }
  main->base = reinterpret_cast<const void*>(lowest);
  return 1;  // the first object is the program
}

MainProgram& Main() {
  // Runs once, on first use; the language makes other threads wait until it is done.
  static MainProgram* main = [] {
    auto* m = new MainProgram();
    dl_iterate_phdr(FirstObject, m);
    char exe[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for it. If the call fails, the path
    // stays empty.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
      exe[n] = 0;
      m->path = exe;
    }
    return m;
  }();
  return *main;
}
}  // namespace

std::mutex& ModuleMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

Module& ModuleAt(const void* base, const char* path) {
  for (auto& module : Modules())
    if (module->base == base) return *module;
  auto module = std::make_unique<Module>();
  module->base = base;
  // The path is stored only when the record is created; a later call with the same base ignores
  // its path argument.
  module->path = RealPath(path);
  Modules().push_back(std::move(module));
  return *Modules().back();
}

Module* FindModule(HINSTANCE handle) {
  for (auto& module : Modules())
    if (reinterpret_cast<HINSTANCE>(module.get()) == handle) return module.get();
  return nullptr;
}

}  // namespace win::detail

using win::detail::FindModule;
using win::detail::Module;
using win::detail::ModuleAt;
using win::detail::ModuleMutex;

namespace win {

HINSTANCE ModuleFromAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fbase) return nullptr;
  std::lock_guard lock(ModuleMutex());
  auto& main = detail::Main();
  // The loader may know the main program only by the name it was started with, so its path comes
  // from Main() instead.
  const char* path = info.dli_fbase == main.base ? main.path.c_str() : info.dli_fname;
  return reinterpret_cast<HINSTANCE>(&ModuleAt(info.dli_fbase, path));
}

}  // namespace win

namespace {

// "libfoo.so", "foo", "foo.so.1", "/x/libfoo.so" all name module "foo".
std::string StemOf(std::string name) {
  // The steps run in a fixed order: "/x/libFoo.so.1" becomes "libFoo.so.1", "Foo.so.1", "Foo" and
  // last "foo". Requested names and loaded objects both pass through here, so they compare equal
  // in this form.
  auto slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name.rfind("lib", 0) == 0) name = name.substr(3);
  auto dot = name.find(".so");
  if (dot != std::string::npos) name = name.substr(0, dot);
  auto dll = name.find(".dll");
  if (dll != std::string::npos) name = name.substr(0, dll);
  for (auto& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return name;
}

struct SearchByStem {
  std::string stem;
  const void* base = nullptr;
  std::string path;
};

int MatchObject(struct dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<SearchByStem*>(data);
  // Returning 0 goes on to the next object. Objects without a name, as glibc reports the main
  // program, cannot be found by stem.
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  if (StemOf(info->dlpi_name) != search->stem) return 0;
  // Resolve the base through dladdr on the first loaded segment.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_LOAD) {
      Dl_info dl{};
      auto* where = reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
      // The base must be the one dladdr reports, since the records are keyed by it. Returning 1
      // ends the walk, so the first object with a matching stem wins.
      if (dladdr(where, &dl) && dl.dli_fbase) {
        search->base = dl.dli_fbase;
        search->path = info->dlpi_name;
        return 1;
      }
    }
  }
  return 0;
}

}  // namespace

extern "C" HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (!moduleName) {
    auto& main = win::detail::Main();
    std::lock_guard lock(ModuleMutex());
    return reinterpret_cast<HMODULE>(&ModuleAt(main.base, main.path.c_str()));
  }
  SearchByStem search;
  search.stem = StemOf(moduleName);
  // Finds only what is already loaded. It neither loads anything nor raises loadCount, so a handle
  // from here needs no FreeLibrary.
  dl_iterate_phdr(MatchObject, &search);
  if (!search.base) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard lock(ModuleMutex());
  return reinterpret_cast<HMODULE>(&ModuleAt(search.base, search.path.c_str()));
}

extern "C" DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
  std::string path;
  {
    std::lock_guard lock(ModuleMutex());
    if (!module) module = nullptr;
    Module* record = module ? FindModule(module) : nullptr;
    if (module && !record) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    if (record) path = record->path;
  }
  // A null module stands for the main program and needs no record.
  if (!module) path = win::detail::Main().path;
  // Size 0 must be turned away here because size - 1 would wrap around to a huge unsigned value.
  if (!buffer || size == 0) return 0;
  // A long path is cut to leave room for the terminator: "/usr/bin/app" with size 8 gives
  // "/usr/bi" and returns 7.
  size_t n = path.size() < size - 1 ? path.size() : size - 1;
  memcpy(buffer, path.data(), n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

extern "C" void* GetProcAddress(HMODULE module, LPCSTR name) {
  std::string path;
  {
    std::lock_guard lock(ModuleMutex());
    Module* record = FindModule(module);
    if (!record || !name) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    // The path is copied so that the loader calls below run without the mutex.
    path = record->path;
  }
  bool isMain = path == win::detail::Main().path;
  // RTLD_NOLOAD yields a handle only when the object is already loaded, so a lookup cannot bring
  // an unloaded module back.
  void* handle = isMain ? dlopen(nullptr, RTLD_LAZY) : dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* symbol = dlsym(handle, name);
  // Gives back just the reference taken above; the symbol stays valid as long as the module
  // remains loaded by other means.
  dlclose(handle);
  if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
  return symbol;
}

extern "C" HMODULE LoadLibrary(LPCSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Called without the mutex because dlopen runs the library's constructors, which may call back
  // into these functions, and the mutex is not recursive.
  void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle && !strchr(fileName, '/')) {
    // A bare name also finds an object that is already loaded.
    SearchByStem search;
    search.stem = StemOf(fileName);
    dl_iterate_phdr(MatchObject, &search);
    // "foo" may fail as a file name while "libfoo.so" is loaded; opening that object by its own
    // path adds the reference this call needs.
    if (search.base) handle = dlopen(search.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  struct link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) {
    dlclose(handle);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // dladdr on the object's dynamic section gives its base.
  Dl_info info{};
  if (!dladdr(map->l_ld, &info) || !info.dli_fbase) {
    dlclose(handle);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard lock(ModuleMutex());
  Module& record = ModuleAt(info.dli_fbase, map->l_name);
  // Loading twice leaves one loader reference and a loadCount of 2. Closing the extra one cannot
  // unload the library, since the record still holds its own.
  if (record.dlHandle) dlclose(handle);  // one reference kept per record
  else record.dlHandle = handle;
  ++record.loadCount;
  return reinterpret_cast<HMODULE>(&record);
}

extern "C" BOOL FreeLibrary(HMODULE module) {
  void* handle = nullptr;
  {
    std::lock_guard lock(ModuleMutex());
    Module* record = FindModule(module);
    // A count of 0 means the module was not opened by LoadLibrary or has been released as often as
    // it was loaded.
    if (!record || record->loadCount == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--record->loadCount == 0) {
      handle = record->dlHandle;
      record->dlHandle = nullptr;
    }
  }
  // The last release may unload the library and run its destructors, so it waits until the mutex
  // is free.
  if (handle) dlclose(handle);
  return TRUE;
}
