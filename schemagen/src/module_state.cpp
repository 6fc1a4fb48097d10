// The module's process-wide state, its handle, the host's output function
// and the loading of its string-table lines.
#include <win/kernel.h>

#include "schemagen_module.h"

namespace schemagen {

namespace {

// Any function of the module names it.
void ModuleAnchor() {}

}  // namespace

ModuleState& State() {
  static ModuleState state;
  return state;
}

HINSTANCE Module() {
  static HINSTANCE module = win::ModuleFromAddress(reinterpret_cast<const void*>(&ModuleAnchor));
  return module;
}

void Output(const char* text, int32_t kind) {
  if (State().output) State().output(text, kind);
}

int LoadLine(HINSTANCE module, int32_t id, char* buffer, int size) {
  if (id < 0) return 0;
  return LoadString(module, static_cast<UINT>(id), buffer, size);
}

}  // namespace schemagen
