// The library's registration with the error store, the clean-up callback
// and the parse result's reset.
#include <faultlog/call_markers.h>
#include <parseforest/parseforest.h>
#include <win/kernel.h>

// Keeps the library's single clean-up callback, which the exported installer sets or clears and
// DropClientTree runs, and supplies the blank parse result and the parse-error logging.
FAULTLOG_SOURCE_FILE();

namespace parseforest {
namespace {

PARSEFOREST_CleanupFct g_cleanup = nullptr;

}  // namespace

void DropClientTree() {
  // The callback normally uninstalls itself: take it first.
  PARSEFOREST_CleanupFct cleanup = g_cleanup;
  if (cleanup != nullptr) cleanup();
}

void ResetInfo(TSQLinfo* info) {
  if (info == nullptr) return;
  *info = TSQLinfo{};
  // These fields start at -1 and not at their value-initialised state, so they must be set after
  // the assignment above.
  for (int32_t& handler : info->ParseMemHandlers) handler = -1;
  info->ParseErrorPos1 = info->ParseErrorPos2 = info->ParseErrorPos3 = -1;
}

void RecordParseError(int line, const char* function, const char* message) {
  faultlog::RecordError(line, __FILE__, function, 0, message);
}

}  // namespace parseforest

extern "C" int32_t ParseForestDLL_InstallR7AvoCleanupFct(HINSTANCE module, const char* exportName) {
  // Two nulls uninstall the callback and succeed; a single null is refused.
  if (module == nullptr && exportName == nullptr) {
    parseforest::g_cleanup = nullptr;
    return 1;
  }
  if (module == nullptr || exportName == nullptr) return 0;
  auto cleanup = reinterpret_cast<PARSEFOREST_CleanupFct>(GetProcAddress(module, exportName));
  if (cleanup == nullptr) {
    parseforest::RecordParseError(__LINE__, "ParseForestDLL_InstallR7AvoCleanupFct()",
                                  "clean-up function not exported by the module");
    // The callback installed before stays in force when the export is missing.
    return 0;
  }
  parseforest::g_cleanup = cleanup;
  return 1;
}
