// A script file, a script parameter record and canned answers of the
// queries, for the tests of the table steps.
#pragma once

#include <gtest/gtest.h>
#include <schemagen/script_params.h>

#include <map>
#include <string>
#include <vector>

#include "syb_tbls_queries.h"

namespace schemagen::testing {

// One canned answer: the count and the text a query hands back.
struct Answer {
  int32_t count = 0;
  std::string text;
  bool nullText = false;
};

// Answers keyed by query name and argument ("" for any argument).
struct CannedQueries {
  std::map<std::string, Answer> answers;
  std::vector<std::string> calls;             // "name(argument)" in call order
  std::map<std::string, std::string> owners;  // database.table -> owner
  std::map<std::string, int32_t> ids;         // table -> repository id
  std::vector<uint32_t> parts;                // script parts written
  std::vector<std::string> userTypes;         // datatypes that are user datatypes
  struct Udt {
    std::string base;
    uint8_t length = 0, precision = 0, scale = 0;
    int32_t nullable = 0, identity = 0;
  };
  std::map<std::string, Udt> udts;

  void Set(const std::string& query, int32_t count, const std::string& text,
           const std::string& argument = "") {
    answers[argument.empty() ? query : query + "(" + argument + ")"] = Answer{count, text, false};
  }
  // The answer for query `name` with `argument`, or for any argument.
  const Answer* Find(const std::string& name, const std::string& argument);
};

CannedQueries& Canned();

// The record of a step for the table orders (id 7) of database Shop,
// System 10, writing to `file`.
ScriptParams StepParams(int32_t file, void* connection);

// The script's error block with `indent` blanks and marker `marker`.
std::string ErrorBlock(int indent, int marker);

class TableStepTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A fresh file, record and answers within one test.
  void Restart() {
    TearDown();
    SetUp();
  }
  std::string Contents() const;
  // What the output function received.
  std::string Output() const;

  ScriptParams params{};
  char path[64];
  int fd = -1;
  TableQueries saved{};
};

}  // namespace schemagen::testing
