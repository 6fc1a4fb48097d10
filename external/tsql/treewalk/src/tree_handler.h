// The T-SQL tree family's handler: its installed search, its writers per
// leaf kind, the places of list walks and the state of text searches.
#pragma once

#include <treewalk/treewalk.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace treewalk {

struct TextSearch {
  std::shared_ptr<std::string> packed;
  const TSQL_ELT* element = nullptr;
  size_t lastFound = 0;
  bool found = false;
};

struct TreeHandler {
  bool searchInstalled = false;
  TREEWALK_PatternParms search{};
  TSQL_TxtWriter writers[256] = {};
  std::map<const TSQL_ELT*, int32_t> listPlaces;
  TextSearch textSearch;
  std::deque<std::shared_ptr<std::string>> keptTexts;  // packed texts handed out lately
};

// The handler of a live tree id, or null.
TreeHandler* HandlerOf(int32_t treeId);
// Records a failure of the library in the error store.
void RecordFailure(const char* file, int line, const char* function, const char* message);
#define TREEWALK_FAILURE(function, message) ::treewalk::RecordFailure(__FILE__, __LINE__, function, message)

}  // namespace treewalk
