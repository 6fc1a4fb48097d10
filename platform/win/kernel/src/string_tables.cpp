// Compiled-in string tables, registered per module at load.
#include "module_registry.h"

#include <win/kernel.h>

#include <cstring>

using win::detail::FindModule;
using win::detail::ModuleMutex;

namespace win {

void RegisterStrings(HINSTANCE module, const StringEntry* entries, size_t count) {
  // Held while NoteResource takes the registry's lock. Code that holds the registry's lock must
  // not wait for this one, or the two could deadlock.
  std::lock_guard lock(ModuleMutex());
  auto* record = FindModule(module);
  if (!record) return;
  for (size_t i = 0; i < count; ++i) {
    // A repeated id replaces the earlier text.
    record->strings[entries[i].id] = entries[i].text ? entries[i].text : "";
    // String resources are named by blocks of 16: ids 0 to 15 note block 1, id 35 notes block 3.
    NoteResource(module, RT_STRING, MAKEINTRESOURCE(entries[i].id / 16 + 1));
  }
}

// The pointer leads into the module's record and holds only while that text stays registered and
// unchanged.
const char* FindString(HINSTANCE module, UINT id) {
  std::lock_guard lock(ModuleMutex());
  auto* record = FindModule(module);
  if (!record) return nullptr;
  auto it = record->strings.find(id);
  return it == record->strings.end() ? nullptr : it->second.c_str();
}

}  // namespace win

extern "C" int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const char* text = win::FindString(module, id);
  if (!text || !*text) {
    buffer[0] = 0;
    return 0;
  }
  size_t n = strlen(text);
  // Cuts the text to leave room for the zero, which the result does not count.
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  memcpy(buffer, text, n);
  buffer[n] = 0;
  return static_cast<int>(n);
}
