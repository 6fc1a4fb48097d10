// The library's state and the version test; no dialect is handled yet.
#include <retrofit/retrofit.h>

namespace retrofit {
namespace {

// A count, not a flag: after two inits, one reset still leaves the library initialised.
int g_initCount = 0;

}  // namespace
}  // namespace retrofit

using retrofit::g_initCount;

extern "C" {

int32_t RETROFIT_InitLib(void) {
  ++g_initCount;
  return 1;
}

int32_t RETROFIT_ResetLib(void) {
  // A reset without a matching init returns 0 and keeps the count from going negative.
  if (g_initCount == 0) return 0;
  --g_initCount;
  return 1;
}

int32_t RETROFIT_IsVersionSupported(int32_t) { return 0; }

int32_t RETROFIT_ReverseTable(void* connection, int32_t tsqlVersion, const char* table, const char*, int32_t,
                              int32_t, int32_t, const char*, char** text) {
  // Cleared ahead of the checks, so a caller that reads its pointer after a failure finds null
  // instead of an old value.
  if (text != nullptr) *text = nullptr;
  if (text == nullptr || table == nullptr || *table == '\0') return RETROFIT_BAD_ARGUMENT;
  if (g_initCount == 0) return RETROFIT_NOT_INITIALISED;
  if (connection == nullptr) return RETROFIT_NO_CONNECTION;
  if (RETROFIT_IsVersionSupported(tsqlVersion) == 0) return RETROFIT_VERSION_NOT_SUPPORTED;
  return RETROFIT_VERSION_NOT_SUPPORTED;
}

}  // extern "C"
