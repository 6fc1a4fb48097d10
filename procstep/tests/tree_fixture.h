// Debugger records initialised by QVdbg_Init over a tdsfake connection, for
// the tests of the parse, the numbering, the object's symbols and stepping
// into; each record is released at the end with every balance checked.
#pragma once

#include <heapkeep/heap_keep.h>
#include <parsecore/labels.h>
#include <parsecore/parsecore.h>
#include <parseforest/parseforest.h>

#include <deque>
#include <string>

#include "dbg_stepinto.h"
#include "dbg_tree.h"
#include "symbols_fixture.h"

namespace procstep::testing {

class TreeTest : public SymbolsTest {
 protected:
  void SetUp() override {
    SymbolsTest::SetUp();
    connection_ = Connect();
  }
  void TearDown() override {
    for (sQVDBG* record : initialised_) Release(record);
    initialised_.clear();
    EXPECT_EQ(QVdbg_GetRAMbalance(), 0);
    RefuseCleanupCallbackForTesting(false);
    SymbolsTest::TearDown();
  }

  // A record initialised for the text; null when QVdbg_Init failed.
  sQVDBG* Init(const std::string& text, int32_t version = 2, unsigned char kind = 'P',
               sQVDBG* parent = nullptr, const char* name = "db.dbo.proc", int32_t objectId = 77) {
    texts_.push_back(text);
    records_.push_back(std::make_unique<sQVDBG>());
    sQVDBG* record = records_.back().get();
    if (QVdbg_Init(record, OutputRecorder::Variable(), connection_, version, kind, name, objectId,
                   texts_.back().data(), parent, 38, "version", 0, nullptr) != 1)
      return nullptr;
    initialised_.push_back(record);
    return record;
  }

  // Releases what the record holds, as its exit does.
  static void Release(sQVDBG* record) {
    if (record == Library().CurrentRecord) QVdbg_R7AvoCleanup_Callback();
    QVdbg_CleanSyntaxicTree(record);
    FreeStepIntoCells(record);
    if (record->SymbolTable) QVdbg_CleanAndDeleteSymbolsTS(record, record->SymbolTable);
    record->SymbolTable = nullptr;
    QVdbg_CleanAndDeleteUpdateTS(record);
    if (record->InstrArrayHandle) {
      GlobalUnlock(record->InstrArrayHandle);
      GlobalFree(record->InstrArrayHandle);
      record->InstrArrayHandle = nullptr;
      record->InstrArray = nullptr;
    }
    QVdbg_DBPunregister(record->DbProc);
    record->Kind = '*';
  }

  // Frees the before, after and finish code of every record initialised.
  void FreeCodeBlocks() {
    for (sQVDBG* record : initialised_)
      for (HGLOBAL* handle : {&record->BeforeCodeHandle, &record->AfterCodeHandle, &record->FinishCodeHandle})
        if (*handle) {
          GlobalUnlock(*handle);
          GlobalFree(*handle);
          *handle = nullptr;
        }
  }

  // The name of the first leaf under the node.
  static std::string FirstWord(TSQL_ELT* node) {
    TSQL_ELT* leaf = node ? TreeWalkDLL_Find1stLeaf(node) : nullptr;
    if (!leaf) return "";
    if (leaf->kind == TSQL_IDENT) return leaf->value.entry->name;
    if (leaf->kind == TSQL_KEYWORD) return ParsecoreDLL_Code_2_Keyword(leaf->value.code);
    return std::string(1, static_cast<char>(leaf->value.character));
  }

  // The message numbers recorded while `run` works on the record with no
  // output function.
  template <typename Run>
  static std::vector<int> RecordedWithoutOutput(sQVDBG* record, Run run) {
    static std::vector<int> recorded;
    static OutputCallback none = nullptr;
    recorded.clear();
    OutputCallback* saved = record->OutputFnVar;
    record->OutputFnVar = &none;
    QVdbg_SelectOutputCallback(&none);
    FaultLogDLL_SetCallbackOnErrorFct(
        [](CErrorDescription* error) { recorded.push_back(error->GetErrorNo()); });
    run();
    FaultLogDLL_SetCallbackOnErrorFct(nullptr);
    record->OutputFnVar = saved;
    QVdbg_SelectOutputCallback(saved);
    return recorded;
  }

  // The first node of the label in the record's loaded tree, or null.
  static TSQL_ELT* FindNode(sQVDBG* record, uint32_t label) {
    return TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, label, 0, nullptr,
                                          record->ParseInfo.TreeRoot);
  }

  DBPROCESS* connection_ = nullptr;
  std::deque<std::string> texts_;
  std::vector<sQVDBG*> initialised_;
};

}  // namespace procstep::testing
