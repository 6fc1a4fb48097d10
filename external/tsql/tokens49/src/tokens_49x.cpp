// The grammar switches of the 4.2 to 4.9x dialect.
#include <tokens49/tokens49.h>

namespace tokens49 {
namespace {

int32_t g_metaSql = 0;

}  // namespace
}  // namespace tokens49

extern "C" {

int32_t Tokens_49x_DLL_EnableMetaSQL(int32_t enable) {
  int32_t previous = tokens49::g_metaSql;
  tokens49::g_metaSql = enable != 0 ? 1 : 0;
  return previous;
}

}  // extern "C"
