// Debugger records over connections to a tdsfake server started in the
// test's process, with the library open and the output recorded. Records
// are filled here the way the record initialisation fills them.
#pragma once

#include <gtest/gtest.h>
#include <sqlport/sqlport.h>
#include <stdlib.h>
#include <tdsfake/tdsfake.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dbg_main.h"
#include "dbg_misc.h"
#include "dbg_symb.h"
#include "output_recorder.h"
#include "procstep_module.h"

namespace procstep::testing {

class SymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrainErrorNumbers();
    ASSERT_EQ(QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0), 1);
    OutputRecorder::Lines().clear();
    char pattern[] = "/tmp/procstep-symbols-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_TRUE(server_.Start());
    const std::string config = directory_ + "/freetds.conf";
    ASSERT_TRUE(server_.WriteConfig(config, "FAKE"));
    setenv("FREETDSCONF", config.c_str(), 1);
    ASSERT_NE(dbinitopenclient(0, 2), 0);
  }
  void TearDown() override {
    records_.clear();
    QVdbg_CloseLibrary(OutputRecorder::Variable());
    for (DBPROCESS* connection : connections_) dbdisconnect(connection);
    server_.Stop();
    std::filesystem::remove_all(directory_);
    QVdbg_SelectOutputCallback(nullptr);
    DrainErrorNumbers();
  }

  // A new connection to the server.
  DBPROCESS* Connect() {
    DBPROCESS* connection = dbconnect("FAKE", "sa", "secret", "host1", "procstep-tests", 0, 0, 0);
    EXPECT_NE(connection, nullptr);
    if (connection) connections_.push_back(connection);
    return connection;
  }

  // A record of an object on the connection, below `parent`, with its
  // tables made and its connection registered.
  sQVDBG* MakeRecord(DBPROCESS* connection, sQVDBG* parent = nullptr, const char* name = "proc") {
    records_.push_back(std::make_unique<sQVDBG>());
    sQVDBG* record = records_.back().get();
    QVdbg_Reset_QVDBG_Fields(record);
    record->Parent = parent;
    record->Depth = parent ? parent->Depth + 1 : 1;
    snprintf(record->ObjectName, sizeof record->ObjectName, "%s", name);
    record->ObjectId = static_cast<int32_t>(1000 + records_.size());
    record->Kind = 'P';
    record->DbProc = connection;
    record->TSqlVersion = 2;
    record->OutputFnVar = OutputRecorder::Variable();
    record->SymbolTable = SymStoreDLL_Create(kObjectTableSize, 1, Library().SymbolsRamHandler);
    record->UpdatedColumns = SymStoreDLL_Create(kUpdatedColumnsTableSize, 1, Library().SymbolsRamHandler);
    EXPECT_EQ(QVdbg_DBPregister(connection), 1);
    return record;
  }

  // Enters a symbol with data of the kind.
  static sSYMBdata* Add(sQVDBG* record, const char* name, uint32_t kind) {
    EXPECT_EQ(QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, name, kind, nullptr),
              1);
    symbol_elt* element = SymStoreDLL_Symbol_Exists(name, record->SymbolTable);
    return element ? static_cast<sSYMBdata*>(element->data) : nullptr;
  }

  // The lines written since the last call.
  std::vector<std::string> TakeLines() {
    std::vector<std::string> lines;
    for (auto& [text, kind] : OutputRecorder::Lines()) lines.push_back(text);
    OutputRecorder::Lines().clear();
    return lines;
  }

  // True when the lines written since the last call are the error lines of
  // these messages, in this order (none for an empty list).
  ::testing::AssertionResult Messages(std::initializer_list<int> numbers) {
    std::vector<std::string> lines = TakeLines();
    if (lines.size() != numbers.size())
      return ::testing::AssertionFailure() << lines.size() << " lines for " << numbers.size() << " messages"
                                           << (lines.empty() ? "" : ", first: " + lines[0]);
    size_t i = 0;
    for (int number : numbers) {
      char text[512];
      LoadString(Module(), static_cast<UINT>(number), text, sizeof text);
      if (lines[i].rfind("ERROR ", 0) != 0 ||
          lines[i].find(std::string("'") + text + "'") == std::string::npos)
        return ::testing::AssertionFailure() << lines[i] << " is not message " << number;
      ++i;
    }
    return ::testing::AssertionSuccess();
  }

  tdsfake::Server server_;
  std::string directory_;
  std::vector<DBPROCESS*> connections_;
  std::vector<std::unique_ptr<sQVDBG>> records_;
};

}  // namespace procstep::testing
