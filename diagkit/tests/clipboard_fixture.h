// Set-up of the clipboard-text tests: a document whose hooks a test steers
// (identification line, paste flags, creation) and that notes what the
// library handed it, viewed through the commands fixture's window.
#pragma once

#include <diagkit/base_doc.h>
#include <diagkit/text_objects.h>
#include <win/clipboard.h>
#include <win/kernel.h>

#include <cstring>
#include <memory>
#include <string>

#include "commands_fixture.h"
#include "model_document.h"

namespace diagkit_test {

constexpr unsigned kTypeTestBox = 2002;

// The switches are read at each hook call, so a test can change them between two pastes. The
// counters and copied strings show how far the library got.
class ClipboardDocument : public ModelDocument {
 public:
  int CreateObjectProc(CGraphContext* context, RECT* rect, unsigned type, char* info, int again,
                       CBaseGraph* first, CBaseGraph* second, int select) override {
    // Counted before the switches are looked at, so refused creations count too. Refusing returns
    // 0, while createNothing reports success without appending an object.
    ++creations;
    if (refuseCreation) return 0;
    if (createNothing) return 1;
    if (type == kTypeTestBox) {
      (new TestBox(&m_GraphList))->AddToGraphList();
      return 1;
    }
    return ModelDocument::CreateObjectProc(context, rect, type, info, again, first, second, select);
  }
  // The text is copied even when the copy is refused. No length is passed in, so ident has to fit
  // the caller's buffer.
  int GetClipboardIdent(CGraphContext*, char* text) override {
    std::strcpy(text, ident.c_str());
    return refuseCopy ? 0 : 1;
  }
  // What was handed over is noted, and both flags are set, before the refusal is decided, so a
  // test can examine a refused paste as well.
  int AcceptPaste(CGraphContext*, char* records, char* identLine, int* duplicates, int* keepIds) override {
    ++pastes;
    pastedRecords = records;
    pastedIdent = identLine;
    *duplicates = allowDuplicates;
    *keepIds = keepIdentifiers;
    return refusePaste ? 0 : 1;
  }
  void EndPaste(CGraphContext*) override { ++endPastes; }

  std::string ident;
  bool refuseCopy = false;
  bool refusePaste = false;
  bool refuseCreation = false;
  bool createNothing = false;
  int allowDuplicates = 0;
  int keepIdentifiers = 0;
  int creations = 0;
  int pastes = 0;
  int endPastes = 0;
  std::string pastedRecords;
  std::string pastedIdent;
};

class ClipboardTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    FreshDocument();
    // Taken once the document exists, so TearDown compares only the global blocks allocated by the
    // test itself.
    startBlocks = win::LiveGlobalBlocks();
  }
  // A new empty document viewed through the context.
  void FreshDocument() {
    // The lists are emptied while the old document still exists, since assigning the new one to
    // doc destroys it. The diagram pointer and the context must then be moved to the new document.
    context.m_SelectList.RemoveAll();
    context.m_MovingList.RemoveAll();
    doc = std::make_unique<ClipboardDocument>();
    diagram = &doc->m_GraphList;
    context.InitGraphContext(window, diagram);
  }
  // Emptying the clipboard frees the blocks it owns, so any surplus left in the count is a leak.
  // The context goes back to the base fixture's list before the base TearDown runs, because the
  // document's diagram is gone by then.
  void TearDown() override {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    EXPECT_EQ(win::LiveGlobalBlocks(), startBlocks);
    context.m_SelectList.RemoveAll();
    context.m_MovingList.RemoveAll();
    doc.reset();
    context.InitGraphContext(window, list);
    CommandsTest::TearDown();
  }

  template <class T>
  T* Put(T* object, int x, int y, int cx, int cy) {
    object->AddToGraphList();
    object->SetPosition(POINT{x, y});
    object->SetSize(POINT{cx, cy});
    return object;
  }
  CSimpleRect* Rect(int x, int y, int cx, int cy, const char* name = nullptr) {
    auto* rect = Put(new CSimpleRect(diagram, nullptr), x, y, cx, cy);
    if (name) rect->SetObjectName(const_cast<char*>(name));
    return rect;
  }
  ModelLink* Link(CBaseGraph* first, CBaseGraph* second) {
    auto* link = new ModelLink(diagram);
    link->AddToGraphList();
    link->AttachToTwoObjects(first, second);
    return link;
  }
  void Select(CBaseGraph* object) {
    context.m_SelectList.AddTail(object);
    diagram->BuildListOfObjectsToMove(&context);
  }
  // The bytes of a global block up to its first zero.
  static std::string BlockText(HGLOBAL block) {
    const char* data = static_cast<const char*>(GlobalLock(block));
    // The search for the zero is bounded by the block's size, so a block without a terminator is
    // not read past its end.
    std::string text(data, strnlen(data, GlobalSize(block)));
    GlobalUnlock(block);
    return text;
  }
  // The objects' records in list order.
  std::string Records() {
    std::string all;
    for (POSITION pos = diagram->m_ObjectList.GetHeadPosition(); pos;) {
      CString record;
      static_cast<CBaseGraph*>(diagram->m_ObjectList.GetNext(pos))->GetSerializedString(record);
      all += static_cast<LPCSTR>(record);
    }
    return all;
  }
  // Counts from 0 and gives null for an index beyond the list.
  CBaseGraph* At(int index) {
    POSITION pos = diagram->m_ObjectList.FindIndex(index);
    return pos ? static_cast<CBaseGraph*>(diagram->m_ObjectList.GetAt(pos)) : nullptr;
  }
  int Count() { return diagram->m_ObjectList.GetCount(); }

  std::unique_ptr<ClipboardDocument> doc;
  CGraphList* diagram = nullptr;
  size_t startBlocks = 0;
};

}  // namespace diagkit_test
