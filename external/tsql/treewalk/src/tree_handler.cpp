// The tree handler's life, and the failures the library records.
#include "tree_handler.h"

#include <faultlog/call_markers.h>
#include <parsecore/parsecore.h>

// Owns the single tree handler behind the fixed id. Asking for the id creates the handler with
// default writers, and until then, or after it is freed, lookups return null.
FAULTLOG_SOURCE_FILE();

namespace treewalk {
namespace {

constexpr int32_t kTsqlTreeId = 1;
// Access is not locked, so callers on several threads must take turns.
std::unique_ptr<TreeHandler> g_handler;

void InstallDefaultWriters(TreeHandler& handler) {
  handler.writers[TSQL_IDENT] = &ParsecoreDLL_Append_SglId;
  handler.writers[TSQL_EXTERNAL] = &ParsecoreDLL_Append_SglId;
  handler.writers[TSQL_KEYWORD] = &ParsecoreDLL_Append_Keyword;
  handler.writers[TSQL_CONSTANT] = &ParsecoreDLL_Append_Cst;
  handler.writers[TSQL_CHAR] = &ParsecoreDLL_Append_SglCh;
}

}  // namespace

TreeHandler* HandlerOf(int32_t treeId) { return treeId == kTsqlTreeId ? g_handler.get() : nullptr; }

void RecordFailure(const char* file, int line, const char* function, const char* message) {
  faultlog::RecordError(line, file, function, 0, message);
}

}  // namespace treewalk

using namespace treewalk;

extern "C" {

int32_t TreeWalkDLL_GetTsqlTreeId(void) {
  if (!g_handler) {
    g_handler = std::make_unique<TreeHandler>();
    InstallDefaultWriters(*g_handler);
  }
  return kTsqlTreeId;
}

int32_t TreeWalkDLL_GoodTreeHandlerNo(int32_t treeId) { return HandlerOf(treeId) != nullptr ? 1 : 0; }

int32_t TreeWalkDLL_FreeTreeHandler(int32_t treeId) {
  if (HandlerOf(treeId) == nullptr) return 0;
  // This also drops the installed search, the list places and the kept texts, so pointers from
  // text searches may dangle. A later request for the id starts afresh.
  g_handler.reset();
  return 1;
}

}  // extern "C"
