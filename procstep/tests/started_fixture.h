// Records initialised and started as a host starts them, with the shipped
// list of @@-globals in the working directory.
#pragma once

#include <filesystem>
#include <string>

#include "dbg_globlist.h"
#include "tree_fixture.h"

namespace procstep::testing {

class StartedTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::copy_file(PROCSTEP_SHIPPED_GLOB_VAR_LIST,
                               std::filesystem::path(directory_) / kGlobVarListName);
    std::filesystem::current_path(directory_);
    ForgetGlobVarList();
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    ForgetGlobVarList();
    TreeTest::TearDown();
  }

  // Starts the record; the cleanup code it hands out must be null.
  static int32_t Start(sQVDBG* record) {
    char* cleanup = reinterpret_cast<char*>(1);
    const int32_t result = QVdbg_Start(record, &cleanup);
    EXPECT_EQ(cleanup, nullptr);
    return result;
  }
  // A record initialised and started for the text; null on failure.
  sQVDBG* Started(const std::string& text, int32_t version = 2, unsigned char kind = 'P') {
    sQVDBG* record = Init(text, version, kind);
    if (!record || Start(record) != 1) return nullptr;
    return record;
  }
  // The symbol's value, "<null>" or "<error>".
  static std::string Value(sQVDBG* record, const char* name) {
    const char* value = QVdbg_GetSymbolValue(record, name);
    return value == QVdbg_HPSTR_ERROR() ? "<error>" : value ? value : "<null>";
  }

  std::filesystem::path previous_;
};

}  // namespace procstep::testing
