// Test helpers: the warnings bigtext recorded in faultlog's store, and the
// texts of bigtext's message table.
#pragma once

#include <bigtext/bigtext.h>
#include <faultlog/fault_log.h>
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <string>
#include <vector>

namespace bigtext_test {

struct Warning {
  int id;
  int severity;
  std::string function;
  std::string file;
  std::string message;
};

// Takes every pending record out of faultlog's store, oldest first.
inline std::vector<Warning> TakeWarnings() {
  std::vector<Warning> warnings;
  while (CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15)) {
    auto text = [](const char* s) { return std::string(s ? s : "<null>"); };
    warnings.push_back({record->GetErrorNo(), record->GetSeverity(), text(record->GetFunction()),
                        text(record->GetHostFile()), text(record->GetErrorMsg())});
  }
  return warnings;
}

// The ids of the pending records, taking them out of the store.
inline std::vector<int> TakeWarningIds() {
  std::vector<int> ids;
  for (const Warning& w : TakeWarnings()) ids.push_back(w.id);
  return ids;
}

// bigtext's module handle.
inline HINSTANCE BigTextModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&_hstrlen)); }

// Text of message `id` of bigtext's table ("" when it has none).
inline std::string MessageText(int id) {
  const char* text = win::FindString(BigTextModule(), static_cast<UINT>(id));
  return text ? text : "";
}

// Takes the pending records and checks that they are exactly one warning
// of message `id` as bigtext records it.
inline void ExpectOneWarning(int id) {
  auto warnings = TakeWarnings();
  ASSERT_EQ(warnings.size(), 1u) << "expected message " << id;
  EXPECT_EQ(warnings[0].id, id);
  EXPECT_EQ(warnings[0].severity, 1);
  EXPECT_EQ(warnings[0].function, "<unknown>");
  EXPECT_EQ(warnings[0].file, "big_text");
  EXPECT_EQ(warnings[0].message, MessageText(id));
}

}  // namespace bigtext_test
