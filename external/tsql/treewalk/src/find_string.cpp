// Text searches in the packed text of an element, through a sort map.
#include <faultlog/call_markers.h>
#include <parsecore/packed_text.h>
#include <win/kernel.h>

#include <cstring>

#include "tree_handler.h"

// Searches the packed text of an element in one of three modes and hands back pointers into that
// text. The first and next modes share the handler's text search state, so a successful first
// search must come before any next search, which goes on in the stored text. The third mode passes
// each occurrence to a callback looked up in a module. The handler keeps references to recent
// packed texts, and that is what lets a returned pointer outlive the call.
FAULTLOG_SOURCE_FILE();

namespace treewalk {
namespace {

// Packed texts handed out stay alive for this many later searches.
constexpr size_t kKeptTexts = 8;
// The map value of a failed map definition: compare plainly.
constexpr uintptr_t kBadMap = 0x80000001u;

// The marker must be turned into null before a map is indexed, since it is not an address; null
// makes FindFrom compare bytes exactly.
const unsigned char* UsableMap(const void* sortMap) {
  return reinterpret_cast<uintptr_t>(sortMap) == kBadMap ? nullptr
                                                         : static_cast<const unsigned char*>(sortMap);
}

// Offset of the first occurrence of `sought` at or after `from`, or npos.
size_t FindFrom(const std::string& text, const char* sought, size_t from, const unsigned char* map) {
  size_t length = std::strlen(sought);
  if (length == 0 || length > text.size()) return std::string::npos;
  // A start past the last possible position gives npos at once, so callers may pass the last hit
  // plus one without a check of their own.
  for (size_t at = from; at + length <= text.size(); ++at) {
    size_t i = 0;
    for (; i < length; ++i) {
      auto a = static_cast<unsigned char>(text[at + i]);
      auto b = static_cast<unsigned char>(sought[i]);
      // Both sides go through the map, so the sought text needs no folding by the caller. The
      // bytes are unsigned here, so the map needs 256 entries.
      if (map != nullptr ? map[a] != map[b] : a != b) break;
    }
    if (i == length) return at;
  }
  return std::string::npos;
}

// The ninth text pushes out the oldest. Pointers into a dropped text dangle unless the text search
// state or a running FindEach still holds it.
std::shared_ptr<std::string> NewPackedText(TreeHandler& handler, const TSQL_ELT* element) {
  auto packed = std::make_shared<std::string>(parsecore::PackedText(element));
  handler.keptTexts.push_back(packed);
  if (handler.keptTexts.size() > kKeptTexts) handler.keptTexts.pop_front();
  return packed;
}

char* FindEach(TreeHandler& handler, const TSQL_ELT* element, const char* sought, const unsigned char* map,
               HINSTANCE module, const char* callbackName, char** text) {
  auto callback = module != nullptr && callbackName != nullptr
                      ? reinterpret_cast<TREEWALK_StringCallback>(GetProcAddress(module, callbackName))
                      : nullptr;
  if (callback == nullptr) {
    TREEWALK_FAILURE("TreeWalkDLL_FindTsqlString()", "callback not exported by the module");
    return nullptr;
  }
  // Held here as well: a callback may run searches that replace the kept texts.
  std::shared_ptr<std::string> packed = NewPackedText(handler, element);
  char* start = packed->data();
  *text = start;
  // Going on from at + 1 rather than past the match also reports overlaps: "aa" in "aaa" is found
  // at 0 and at 1.
  for (size_t at = FindFrom(*packed, sought, 0, map); at != std::string::npos;
       at = FindFrom(*packed, sought, at + 1, map)) {
    if (callback(start + at, start) == -1) break;
  }
  // The start is returned even without an occurrence, so a non-null result means only that the
  // search ran.
  return start;
}

}  // namespace
}  // namespace treewalk

using namespace treewalk;

extern "C" char* TreeWalkDLL_FindTsqlString(int32_t treeId, TSQL_ELT* element, int32_t, char** text,
                                            const void* sortMap, const char* sought, void*, void*, int32_t,
                                            int32_t mode, HINSTANCE module, const char* callbackName) {
  TreeHandler* handler = HandlerOf(treeId);
  if (handler == nullptr || text == nullptr || sought == nullptr || *sought == '\0') {
    TREEWALK_FAILURE("TreeWalkDLL_FindTsqlString()", "bad argument");
    return nullptr;
  }
  const unsigned char* map = UsableMap(sortMap);
  TextSearch& state = handler->textSearch;
  switch (mode) {
    case TREEWALK_FIND_FIRST: {
      if (element == nullptr) return nullptr;
      // The old state is replaced before the search, so a first search without a hit also ends the
      // earlier run: found stays false and next returns null.
      state = TextSearch{NewPackedText(*handler, element), element, 0, false};
      *text = state.packed->data();
      size_t at = FindFrom(*state.packed, sought, 0, map);
      if (at == std::string::npos) return nullptr;
      state.lastFound = at;
      state.found = true;
      return state.packed->data() + at;
    }
    case TREEWALK_FIND_NEXT: {
      // The element argument plays no part here; only the text and offset left by the last first
      // search count.
      if (!state.packed || !state.found) return nullptr;
      *text = state.packed->data();
      size_t at = FindFrom(*state.packed, sought, state.lastFound + 1, map);
      if (at == std::string::npos) {
        // Clearing the flag makes further next calls return null until a new first search
        // succeeds.
        state.found = false;
        return nullptr;
      }
      state.lastFound = at;
      return state.packed->data() + at;
    }
    case TREEWALK_FIND_EACH:
      if (element == nullptr) return nullptr;
      return FindEach(*handler, element, sought, map, module, callbackName, text);
    default:
      TREEWALK_FAILURE("TreeWalkDLL_FindTsqlString()", "unknown mode");
      return nullptr;
  }
}
