// Writers per leaf kind and the writing of a subtree through them.
#include <faultlog/call_markers.h>
#include <parsecore/packed_text.h>
#include <win/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "tree_handler.h"

// Lets a caller choose a writer function for each leaf kind, and writes a subtree by calling the
// writer of each leaf in walk order. The table lives in the tree handler, so a choice lasts until
// it is replaced or the handler is freed, and kinds that are not named keep the writer they had.
FAULTLOG_SOURCE_FILE();

namespace treewalk {
namespace {

// Splits "a,b,c" into its names; "name..." gives the name once with `all`.
std::vector<std::string> WriterNames(const char* names, bool& all) {
  std::string text(names);
  // Something must stand before the dots: "Put..." gives the name "Put" for all kinds, while "..."
  // alone is taken as an ordinary name.
  all = text.size() > 3 && text.compare(text.size() - 3, 3, "...") == 0;
  if (all) return {text.substr(0, text.size() - 3)};
  std::vector<std::string> result;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // Empty parts are kept, so "a,,b" gives three names and an empty string gives one empty name.
    // This keeps names and kinds in step by position.
    result.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return result;
}

}  // namespace
}  // namespace treewalk

using namespace treewalk;

extern "C" {

int32_t TreeWalkDLL_FctsForTxtWrite(int32_t treeId, HINSTANCE module, const char* kinds,
                                    const char* writerNames) {
  TreeHandler* handler = HandlerOf(treeId);
  if (handler == nullptr || module == nullptr || kinds == nullptr || *kinds == '\0' ||
      writerNames == nullptr) {
    TREEWALK_FAILURE("TreeWalkDLL_FctsForTxtWrite()", "bad argument");
    return 0;
  }
  bool all = false;
  std::vector<std::string> names = WriterNames(writerNames, all);
  size_t count = std::strlen(kinds);
  if (!all && names.size() != count) {
    TREEWALK_FAILURE("TreeWalkDLL_FctsForTxtWrite()", "one writer name per leaf kind expected");
    return 0;
  }
  // The lookups finish before the table is touched, so one missing export leaves the old writers
  // in place.
  std::vector<TSQL_TxtWriter> writers;
  for (const std::string& name : names) {
    auto writer = reinterpret_cast<TSQL_TxtWriter>(GetProcAddress(module, name.c_str()));
    if (writer == nullptr) {
      TREEWALK_FAILURE("TreeWalkDLL_FctsForTxtWrite()", "writer not exported by the module");
      return 0;
    }
    writers.push_back(writer);
  }
  for (size_t i = 0; i < count; ++i) {
    // A kind listed twice ends with the later writer.
    handler->writers[static_cast<unsigned char>(kinds[i])] = writers[all ? 0 : i];
  }
  return 1;
}

// Each writer gets the start of the buffer and its full capacity, not the room left. The buffer is
// neither cleared nor terminated here, and the writers' results are not looked at.
int32_t TreeWalkDLL_StrWriteTree(int32_t treeId, char* output, size_t capacity, TSQL_ELT* element) {
  TreeHandler* handler = HandlerOf(treeId);
  if (handler == nullptr || output == nullptr || capacity == 0 || element == nullptr) {
    TREEWALK_FAILURE("TreeWalkDLL_StrWriteTree()", "bad argument");
    return 0;
  }
  // The writers are copied: one of them could install others.
  TSQL_TxtWriter writers[256];
  std::memcpy(writers, handler->writers, sizeof writers);
  parsecore::ForEachLeaf(element, [&](TSQL_ELT* leaf) {
    // Leaves of a kind without a writer are skipped, and the call still returns 1.
    if (TSQL_TxtWriter writer = writers[static_cast<unsigned char>(leaf->kind)])
      writer(output, leaf, capacity);
    return true;
  });
  return 1;
}

}  // extern "C"
