// Shared set-up of the undo tests: a document that creates the test
// classes again (binding links and attached objects to what the replay
// passes), a diagram of that document with a view context, and the
// records of every object in list order.
#pragma once

#include <diagkit/diagkit.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "diagram_fixture.h"

namespace diagkit_test {

// A box that notes the diagram's grid step whenever it is placed.
class GridWatchingBox : public TestBox {
 public:
  explicit GridWatchingBox(CGraphList* list) : TestBox(list) {}
  void SetPosition(POINT p) override {
    TestBox::SetPosition(p);
    gridSeen = m_pGraphList->m_nGridStep;
  }
  unsigned GetObjectType() override { return 2005; }
  int gridSeen = 0;
};

class UndoDocument : public CGrBaseDoc {
 public:
  // How CreateObjectProc answers.
  enum class Hook { kCreate, kRefuse, kReportWithoutObject, kCreateTwo, kThrow };

  int CreateObjectProc(CGraphContext* context, RECT* rect, unsigned type, char* info, int again,
                       CBaseGraph* first, CBaseGraph* second, int select) override {
    created.push_back(type);
    if (hook == Hook::kRefuse) return 0;
    if (hook == Hook::kReportWithoutObject) return 1;
    if (hook == Hook::kThrow) throw std::runtime_error("host failure");
    CBaseGraph* object = Make(type, info);
    if (!object) return 0;
    // A new object drawn by the user is placed and selected by InitObject.
    if (rect && !again)
      object->InitObject(context, rect);
    else
      object->AddToGraphList();
    if (hook == Hook::kCreateTwo) Make(type, info)->AddToGraphList();
    if (first) {
      if (object->IsRelativeObject())
        object->AttachToTwoObjects(first, second);
      else
        object->AttachToOneObject(first);
    }
    if (select && context) {
      m_GraphList.FreeSelectList(context, nullptr);
      m_GraphList.SelectGraphObject(context, nullptr, object, 1);
    }
    return 1;
  }

  int AcceptPaste(CGraphContext*, char*, char*, int* first, int* second) override {
    *first = pasteFlags[0];
    *second = pasteFlags[1];
    return 1;
  }

  Hook hook = Hook::kCreate;
  // The two flags AcceptPaste gives.
  int pasteFlags[2] = {0, 0};
  // The types asked for, in order.
  std::vector<unsigned> created;

 private:
  CBaseGraph* Make(unsigned type, char* info) {
    switch (type) {
      case 2001:
        return new TestLink(&m_GraphList);
      case 0:  // the object tool
      case 2002:
        return new TestBox(&m_GraphList);
      case 2003:
        return new TestLabel(&m_GraphList);
      case 2004:
        return new TestSquareLink(&m_GraphList);
      case 2005:
        return new GridWatchingBox(&m_GraphList);
      case kTypeSimpleText:
        return new CSimpleText(&m_GraphList, info);
      case kTypeSimpleRect:
        return new CSimpleRect(&m_GraphList, info);
      default:
        return nullptr;
    }
  }
};

// The diagram fixture over the document's diagram.
class UndoTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    delete list;
    doc = new UndoDocument;
    list = &doc->m_GraphList;
    context.InitGraphContext(window, list);
  }
  void TearDown() override {
    context.m_SelectList.RemoveAll();
    context.m_MovingList.RemoveAll();
    delete doc;
    list = new CGraphList;
    DiagramTest::TearDown();
  }

  // The record of every object, in list order.
  std::vector<std::string> Records() {
    std::vector<std::string> records;
    for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;) {
      CString text;
      static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos))->GetSerializedString(text);
      records.emplace_back(static_cast<LPCSTR>(text));
    }
    return records;
  }
  // Selects exactly these objects and builds the moving list.
  void SelectOnly(std::initializer_list<CBaseGraph*> objects) {
    context.m_SelectList.RemoveAll();
    for (CBaseGraph* object : objects) context.m_SelectList.AddTail(object);
    list->BuildListOfObjectsToMove(&context);
  }
  // Deletes one object as a deletion command does after recording it.
  void DeleteObject(CBaseGraph* object) {
    CPtrList touched;
    if (!object->DeleteLinkedObjects(&context, &touched, 0)) return;
    list->RemoveDuplicatedObject(object, &touched);
    object->DetachObject();
    object->RemoveFromGraphList(&context);
    delete object;
  }
  CBaseGraph* Find(uint32_t id, uint32_t order) { return list->FindObjectByIdentity(id, order); }

  UndoDocument* doc = nullptr;
};

}  // namespace diagkit_test
