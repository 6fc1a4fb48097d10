// State of the link and action collections, and how they report failures.
#pragma once

#include <cstdint>

#include "links_table.h"

namespace codeaudit {

// Longest name a link entry holds: its 128-byte field keeps the terminator.
inline constexpr size_t kMaxLinkName = 127;
// Longest object name an action entry takes.
inline constexpr size_t kMaxObjectName = 128;
// Longest trigger table name kept.
inline constexpr size_t kMaxTriggerTable = 30;

struct LinkCollection {
  EntryTable tables;
  EntryTable procedures;
  char triggerTable[kMaxTriggerTable + 1] = {};
  int32_t triggerFlags = 0;
};

LinkCollection& Links();

// Set by a limit, a memory failure or a library failure of either
// collection; cleared when a collection starts.
extern int32_t g_collectionError;

// Shows the box and sets the error flag.
void ReportCollectorError(const char* text);
// The end signal of a failed search: the library-failure box and the error
// flag; the callback answers 0.
int32_t ReportLibraryFailure();

// Keeps the sort map and case flag of the run for every name comparison.
void KeepNameComparison(void* sortMap, int32_t caseFlag);
// Compares two names through the sort map and case flag of the run.
int CompareNames(const char* first, const char* second);

}  // namespace codeaudit
