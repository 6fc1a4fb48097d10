// Helpers of the statement and parameter check tests over audit_fixture.h.
#pragma once

#include <codeaudit/verification.h>

#include <string>

#include "../src/run_state.h"
#include "audit_fixture.h"

namespace checks_test {

using audit_test::AuditRun;

// Errors counted by the run so far.
inline int32_t ErrorCount() { return codeaudit::Run().errorCount; }

// Adds records until the buffer refuses one.
inline void FillBuffer() {
  char filler[] = "(W1)  filler\r\n";
  while (AddErrorMessage(filler) == 1) {
  }
}

// The n-th identifier leaf (from 1) with that name, or null.
inline TSQL_ELT* LeafNamed(const AuditRun& run, const std::string& name, int occurrence = 1) {
  for (TSQL_ELT* leaf = run.info().LeafList; leaf != nullptr; leaf = leaf->next) {
    if (leaf->kind == TSQL_IDENT && name == leaf->value.entry->name && --occurrence == 0) return leaf;
  }
  return nullptr;
}

// Options of a run with the SELECT-star and SELECT-INTO options given.
inline audit_test::RunOptions SelectOptions(int star, int into) {
  audit_test::RunOptions options;
  options.selectStar = star;
  options.selectInto = into;
  return options;
}

}  // namespace checks_test
