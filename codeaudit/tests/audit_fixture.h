// A verification run over a real parse: the text is parsed in a dialect,
// a run is started on a findings buffer, the test calls checks, and the
// finished buffer is read back as records. The parse is released at the
// end of the scope, checking that every memory handler balances.
#pragma once

#include <codeaudit/verification.h>
#include <gtest/gtest.h>
#include <parseforest/parseforest.h>
#include <treewalk/treewalk.h>
#include <tsql/testing/parse_fixture.h>

#include <cstring>
#include <string>
#include <vector>

namespace audit_test {

// T-SQL versions of the parser.
enum Dialect : int32_t { kSql49 = 1, kSybase10 = 2, kMicrosoft60 = 3, kSybase11 = 4, kMicrosoft65 = 5 };

constexpr size_t kRecordLength = 220;
constexpr size_t kBufferSize = 65001;

// A record without its trailing blanks and line break.
inline std::string TrimRecord(const std::string& record) {
  size_t end = record.find_last_not_of(" \r\n");
  return end == std::string::npos ? std::string() : record.substr(0, end + 1);
}

// The records of a buffer, each trimmed; a shorter tail counts as a record.
inline std::vector<std::string> SplitRecords(const char* buffer) {
  std::vector<std::string> records;
  std::string all(buffer);
  for (size_t at = 0; at < all.size(); at += kRecordLength)
    records.push_back(TrimRecord(all.substr(at, kRecordLength)));
  return records;
}

struct RunOptions {
  void* sortMap = nullptr;
  int ignoreCase = 1;
  int selectStar = 1;
  int selectInto = 1;
};

// A run on a fresh findings buffer, without a parse.
class MessageRun {
 public:
  explicit MessageRun(RunOptions options = {}) : buffer_(kBufferSize, '\0') {
    InitVerification(options.sortMap, options.ignoreCase, buffer_.data(), options.selectStar,
                     options.selectInto);
  }
  MessageRun(const MessageRun&) = delete;
  MessageRun& operator=(const MessageRun&) = delete;

  char* buffer() { return buffer_.data(); }
  // The records added so far, in the order they were added.
  std::vector<std::string> Records() const { return SplitRecords(buffer_.data()); }
  // Ends the run (ReturnErrBuffer) and gives its records.
  std::vector<std::string> Finish(const char* objectName = "proc") {
    ReturnErrBuffer(nullptr, const_cast<char*>(objectName));
    return SplitRecords(buffer_.data());
  }

 private:
  std::string buffer_;
};

// A run over the parse of `text` in a dialect.
class AuditRun : public MessageRun {
 public:
  AuditRun(int32_t dialect, const std::string& text, RunOptions options = {})
      : MessageRun(options), source_(text) {
    parsed_ = ParseForestDLL_AnalyzeTSQL(dialect, &info_, nullptr, 0, source_.c_str(),
                                         static_cast<uint32_t>(source_.size()), 2, 1, 1, 1, 0, 0, 0) == 1;
    EXPECT_TRUE(parsed_) << "syntax error at " << info_.ParseErrorPos1 << ":" << info_.ParseErrorPos2
                         << " in\n"
                         << text;
  }
  ~AuditRun() { testing_parse::Release(info_); }
  AuditRun(const AuditRun&) = delete;
  AuditRun& operator=(const AuditRun&) = delete;

  bool parsed() const { return parsed_; }
  TSQL_ELT* root() const { return info_.TreeRoot; }
  const TSQLinfo& info() const { return info_; }

  // The first node or list with the label, in text order, or null.
  TSQL_ELT* Find(uint32_t label) const {
    return root() != nullptr
               ? TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, label, 0, nullptr, root())
               : nullptr;
  }
  // Every node or list with the label, in the order of the parse's node list.
  std::vector<TSQL_ELT*> FindAll(uint32_t label) const {
    std::vector<TSQL_ELT*> found;
    for (TSQL_ELT* element = info_.TreeList; element != nullptr; element = element->next) {
      if (element->value.label == label) found.push_back(element);
    }
    return found;
  }
  // The first identifier leaf with the name, in text order, or null.
  TSQL_ELT* Identifier(const char* name) const {
    for (TSQL_ELT* leaf = info_.LeafList; leaf != nullptr; leaf = leaf->next) {
      if (leaf->kind == TSQL_IDENT && std::strcmp(leaf->value.entry->name, name) == 0) return leaf;
    }
    return nullptr;
  }

 private:
  std::string source_;
  TSQLinfo info_{};
  bool parsed_ = false;
};

}  // namespace audit_test
