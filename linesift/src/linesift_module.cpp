// Load-time work of the library: it keeps its module handle.
#include <linesift/word_search.h>
#include <win/kernel.h>

namespace linesift {
namespace {

HINSTANCE g_module = nullptr;

__attribute__((constructor)) void LineSiftLoad() {
  g_module = win::ModuleFromAddress(reinterpret_cast<const void*>(&FindWord));
}

}  // namespace
}  // namespace linesift
