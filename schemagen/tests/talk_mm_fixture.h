// A tdsfake server with canned repository rows for the repository queries,
// and the host's output function recorded.
#pragma once

#include <schemagen/schemagen.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "fake_target.h"
#include "output_recorder.h"

namespace schemagen::testing {

// The batch of a template: each line followed by CR LF.
std::string Batch(std::initializer_list<std::string> lines);
// Column formats of canned rows.
inline tdsfake::Column Text(const std::string& name) { return {name, tdsfake::ColumnType::VarChar, 255}; }
inline tdsfake::Column Byte(const std::string& name) { return {name, tdsfake::ColumnType::TinyInt}; }
inline tdsfake::Column Int(const std::string& name) { return {name, tdsfake::ColumnType::Int}; }
// The output text as a string, or "<null>".
inline std::string TextOf(const char* text) { return text ? std::string(text) : std::string("<null>"); }

class TalkMMTest : public FakeTargetTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens an access whose output function is the recorder, with `flags`
  // (0x2 query echo, 0x8 result echo).
  void OpenAccess(uint32_t flags);

  // Answers `sql` once with `rows` in `columns`.
  void Answer(const std::string& sql, std::vector<tdsfake::Column> columns, std::vector<tdsfake::Row> rows);
  char* out = nullptr;
};

}  // namespace schemagen::testing
