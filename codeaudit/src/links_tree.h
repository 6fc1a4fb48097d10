// Tree reading shared by the link and action collectors: labels, sons, the
// items of lists and the text of elements.
#pragma once

#include <parsecore/tree_element.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "element_access.h"

namespace codeaudit {

// Calls `visit` with each item of a list, or with the element itself when it
// is no list.
void ForEachItem(TSQL_ELT* element, const std::function<void(TSQL_ELT*)>& visit);
// Item `n` (from 1) of a list, null when it has fewer.
TSQL_ELT* NthItem(TSQL_ELT* list, int32_t n);

// The text of an element, cut to a bound well above every name limit.
class ElementText {
 public:
  explicit ElementText(TSQL_ELT* element);
  const char* c_str() const { return text_; }

 private:
  char text_[512];
};

// Copies at most `limit` characters of `source` and a terminator.
void CopyCut(char* destination, const char* source, size_t limit);

// Runs a search of the labels (a set ended by TSQL_LABEL_END, or the one
// `label`) with the named callback over `start`; a running search is saved
// first and put back afterwards. False when saving, the search or the
// restore failed.
bool CollectorSearch(TSQL_ELT* start, const char* callbackName, const uint32_t* labels, uint32_t label = 0);

// Fills the trigger information of the link collection from the header of
// a CREATE TRIGGER; false when the search failed.
bool CollectTriggerInformation(TSQL_ELT* trigger);

}  // namespace codeaudit
