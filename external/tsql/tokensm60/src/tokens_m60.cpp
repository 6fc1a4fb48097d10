// The grammar switches of the Microsoft 6.0 and 6.5 dialect.
#include <tokensm60/tokensm60.h>

namespace tokensm60 {
namespace {

int32_t g_metaSql = 0;

}  // namespace
}  // namespace tokensm60

extern "C" {

int32_t Tokens_m60_DLL_EnableMetaSQL(int32_t enable) {
  int32_t previous = tokensm60::g_metaSql;
  tokensm60::g_metaSql = enable != 0 ? 1 : 0;
  return previous;
}

}  // extern "C"
