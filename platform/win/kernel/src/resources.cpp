// The names of the resources that modules registered, for FindResource.
#include <strings.h>
#include <win/kernel.h>

#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <string>

namespace {

// A resource name or type: a number, or a text compared without case.
struct ResourceKey {
  // Stays -1 for a text key; 0 to 0xFFFF marks a numeric one.
  int number = -1;
  std::string text;
  bool operator==(const ResourceKey& other) const {
    // One numeric side is enough to compare numbers: a text key's -1 never equals a number from 0
    // up, so the two kinds never match.
    if (number >= 0 || other.number >= 0) return number == other.number;
    return strcasecmp(text.c_str(), other.text.c_str()) == 0;
  }
};

ResourceKey KeyOf(LPCSTR name) {
  // Must come before the text is touched, since such a name is a small number in a pointer and
  // cannot be dereferenced.
  if (IS_INTRESOURCE(name)) return {static_cast<int>(reinterpret_cast<uintptr_t>(name)), {}};
  if (name[0] == '#' && name[1]) {
    char* end = nullptr;
    const long number = strtol(name + 1, &end, 10);
    // "#16" becomes the number 16 and so matches a numeric 16; "#16a" and "#70000" stay texts.
    if (*end == '\0' && number >= 0 && number <= 0xFFFF) return {static_cast<int>(number), {}};
  }
  return {-1, name};
}

struct Entry {
  ResourceKey type, name;
};

struct Registry {
  std::mutex mutex;
  // std::list keeps each entry at one address, which is its HRSRC.
  std::map<HMODULE, std::list<Entry>> modules;
};

Registry& TheRegistry() {
  static auto* registry = new Registry();
  return *registry;
}

}  // namespace

namespace win {

// Noting the same pair again changes nothing, so callers may repeat themselves freely.
void NoteResource(HMODULE module, LPCSTR type, LPCSTR name) {
  if (!type || !name) return;
  Entry entry{KeyOf(type), KeyOf(name)};
  auto& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto& entries = registry.modules[module];
  for (const Entry& known : entries)
    if (known.type == entry.type && known.name == entry.name) return;
  entries.push_back(std::move(entry));
}

// Frees the matching entries, so an HRSRC that FindResource gave for one of them must not be used
// afterwards.
void ForgetResources(HMODULE module, LPCSTR type) {
  if (!type) return;
  const ResourceKey key = KeyOf(type);
  auto& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.modules.find(module);
  if (it != registry.modules.end())
    it->second.remove_if([&](const Entry& entry) { return entry.type == key; });
}

}  // namespace win

extern "C" HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
  if (!name || !type) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const ResourceKey wantedType = KeyOf(type), wantedName = KeyOf(name);
  // A null module stands for the program itself; this is settled before the registry is locked.
  const HMODULE owner = module ? module : GetModuleHandle(nullptr);
  auto& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  bool typeSeen = false;
  auto it = registry.modules.find(owner);
  if (it != registry.modules.end()) {
    for (Entry& entry : it->second) {
      if (!(entry.type == wantedType)) continue;
      typeSeen = true;
      if (entry.name == wantedName) return reinterpret_cast<HRSRC>(&entry);
    }
  }
  // Tells a missing name from a type the module has no entry of at all.
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}
