// The meta-SQL switch of one dialect's tokens library. Each library builds
// this file with its own header (TOKENS_HEADER) and the name of its switch
// function (TOKENS_SWITCH).
#include TOKENS_HEADER

namespace {

int32_t g_metaSql = 0;

}  // namespace

extern "C" {

int32_t TOKENS_SWITCH(int32_t enable) {
  int32_t previous = g_metaSql;
  g_metaSql = enable != 0 ? 1 : 0;
  return previous;
}

}  // extern "C"
