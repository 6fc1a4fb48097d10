// Reading the link and action tables the way a host does: by locking the
// blocks handed out and reading the entries by layout.
#pragma once

#include <codeaudit/links.h>
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace links_test {

// The entries of a block, each as `row` makes it.
template <typename Entry, typename Row>
auto ReadEntries(HGLOBAL block, int32_t count, Row row) {
  std::vector<decltype(row(std::declval<const Entry&>()))> rows;
  if (count == 0) return rows;
  auto* entries = static_cast<const Entry*>(GlobalLock(block));
  EXPECT_NE(entries, nullptr);
  if (entries == nullptr) return rows;
  for (int32_t i = 0; i < count; ++i) rows.push_back(row(entries[i]));
  GlobalUnlock(block);
  return rows;
}

// The table entries, each as "name:flags".
inline std::vector<std::string> TableLinks() {
  int32_t count = -1;
  HGLOBAL block = nullptr;
  GetLinks(&count, nullptr, &block, nullptr);
  return ReadEntries<CODEAUDIT_TableLink>(block, count, [](const CODEAUDIT_TableLink& entry) {
    return std::string(entry.name) + ":" + std::to_string(entry.access);
  });
}

// The procedure entries.
inline std::vector<std::string> ProcedureLinks() {
  int32_t count = -1;
  HGLOBAL block = nullptr;
  GetLinks(nullptr, &count, nullptr, &block);
  return ReadEntries<CODEAUDIT_ProcedureLink>(
      block, count, [](const CODEAUDIT_ProcedureLink& entry) { return std::string(entry.name); });
}

struct ActionRow {
  ActionRow(std::string name_, int32_t type_, int32_t mode_, std::string secondName_ = "", int32_t flags = 0)
      : name(std::move(name_)),
        type(type_),
        mode(mode_),
        secondName(std::move(secondName_)),
        triggerFlags(flags) {}
  std::string name;
  int32_t type = 0;
  int32_t mode = 0;
  std::string secondName;
  int32_t triggerFlags = 0;
  bool operator==(const ActionRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ActionRow& row) {
  out << "{" << row.name << ", type " << row.type << ", mode " << row.mode;
  if (!row.secondName.empty()) out << ", " << row.secondName;
  if (row.triggerFlags != 0) out << ", flags " << row.triggerFlags;
  return out << "}";
}

// The entries of the action table, read without taking it over.
inline std::vector<ActionRow> ReadActions(HGLOBAL block, int32_t count) {
  return ReadEntries<CODEAUDIT_Action>(block, count, [](const CODEAUDIT_Action& entry) {
    return ActionRow(entry.name, entry.type, entry.mode, entry.secondName, entry.triggerFlags);
  });
}

// Takes the action table over as a host does: reads it, frees it and lets
// codeaudit forget it.
inline std::vector<ActionRow> TakeActions(int32_t* errorFlag = nullptr) {
  int32_t count = -1;
  HGLOBAL block = nullptr;
  int32_t error = GetObjectAndAction(&count, &block);
  if (errorFlag != nullptr) *errorFlag = error;
  std::vector<ActionRow> rows = ReadActions(block, count);
  if (block != nullptr) {
    EXPECT_EQ(GlobalFree(block), nullptr);
  }
  ReleaseAction();
  return rows;
}

}  // namespace links_test
