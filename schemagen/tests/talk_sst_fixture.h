// A fake target server holding the database Shop, for the catalogue queries.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_target.h"
#include "output_recorder.h"
#include "schemagen_module.h"
#include "talk_sst.h"

namespace schemagen::testing {

class TalkSstTest : public FakeTargetTest {
 protected:
  void SetUp() override {
    FakeTargetTest::SetUp();
    server.AddDatabase("Shop");
    OutputRecorder::Lines().clear();
  }

  // A result set of text columns, a cell per column.
  static tdsfake::ResultSet Texts(size_t columns, const std::vector<tdsfake::Row>& rows) {
    tdsfake::ResultSet set;
    for (size_t i = 0; i < columns; ++i)
      set.columns.push_back({"c" + std::to_string(i), tdsfake::ColumnType::VarChar, 99});
    set.rows = rows;
    return set;
  }
  // Answers the batch that holds `pattern` with these rows.
  void Answer(const std::string& pattern, size_t columns, const std::vector<tdsfake::Row>& rows,
              int times = -1) {
    server.OnLanguagePattern(pattern, tdsfake::Reply().Rows(Texts(columns, rows)), times);
  }
  // The "use" requests sent, in order.
  std::vector<std::string> Uses() const {
    std::vector<std::string> uses;
    for (const std::string& text : Sent())
      if (text.rfind("use ", 0) == 0) uses.push_back(text);
    return uses;
  }
  // The batches sent that hold `fragment`.
  std::vector<std::string> BatchesWith(const std::string& fragment) const {
    std::vector<std::string> batches;
    for (const std::string& text : Sent())
      if (text.find(fragment) != std::string::npos) batches.push_back(text);
    return batches;
  }
  static void EchoTo(bool queries, bool results) {
    State().output = &OutputRecorder::Callback;
    State().queryEcho = queries;
    State().resultEcho = results;
  }
};

// `row` padded with "*" cells to `size` cells.
inline tdsfake::Row Padded(tdsfake::Row row, size_t size) {
  while (row.size() < size) row.push_back(std::string("*"));
  return row;
}

}  // namespace schemagen::testing
