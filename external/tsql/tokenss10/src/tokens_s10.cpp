// The grammar switches of the System 10 and 11 dialect.
#include <tokenss10/tokenss10.h>

namespace tokenss10 {
namespace {

int32_t g_metaSql = 0;

}  // namespace
}  // namespace tokenss10

extern "C" {

int32_t Tokens_s10_DLL_EnableMetaSQL(int32_t enable) {
  int32_t previous = tokenss10::g_metaSql;
  tokenss10::g_metaSql = enable != 0 ? 1 : 0;
  return previous;
}

}  // extern "C"
