// Load-time work of the library: it keeps its module handle and registers
// its string table.
#include "message_catalogue.h"
#include "run_state.h"

namespace codeaudit {
namespace {

HINSTANCE g_module = nullptr;

__attribute__((constructor)) void CodeAuditLoad() {
  g_module = win::ModuleFromAddress(reinterpret_cast<const void*>(&CodeAuditLoad));
  win::RegisterStrings(g_module, kMessageCatalogue, kMessageCatalogueSize);
}

}  // namespace

HINSTANCE Module() { return g_module; }

}  // namespace codeaudit
