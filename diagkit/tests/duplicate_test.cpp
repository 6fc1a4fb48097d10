// Numbered duplicates: the copy beside its object, the orders 1, 2, 3, their
// renumbering when one goes, and the copies kept in step with the object.
#include <cstring>
#include <memory>
#include <string>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

// A box with host information that notes what its duplicates were told.
class InfoBox : public TestBox {
 public:
  using TestBox::TestBox;
  char* GetSpecificInfo() override {
    auto* text = new char[info.size() + 1];
    std::strcpy(text, info.c_str());
    return text;
  }
  void SetSpecificInfo(char* text) override { info = text ? text : ""; }
  void UpdateDuplicate(CBaseGraph* original) override { updatedFrom = original; }
  std::string info;
  CBaseGraph* updatedFrom = nullptr;
};

// Creates info boxes in the test's diagram; `how` says whether it creates,
// and whether it selects what it creates.
class BoxDocument : public CGrBaseDoc {
 public:
  enum How { kCreateAndSelect, kCreateOnly, kRefuse };
  int CreateObjectProc(CGraphContext* context, RECT* rect, unsigned type, char* info, int, CBaseGraph*,
                       CBaseGraph*, int select) override {
    if (how == kRefuse || type != 2002) return 0;
    auto* box = new InfoBox(target);
    box->info = info ? info : "";
    if (how == kCreateAndSelect && select) {
      box->InitObject(context, rect);
    } else {
      box->AddToGraphList();
      if (rect) box->SetPosition(POINT{rect->left, rect->top});
    }
    return 1;
  }
  CGraphList* target = nullptr;
  How how = kCreateAndSelect;
};

class DuplicateTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    document = std::make_unique<BoxDocument>();
    document->target = list;
    list->m_pDocument = document.get();
    box = Add(new InfoBox(list));
    box->SetPosition(POINT{100, 100});
    box->SetSize(POINT{200, 100});
    box->info = "table T";
    char name[] = "Customer";
    box->SetObjectName(name);
  }
  void TearDown() override {
    list->m_pDocument = nullptr;
    document.reset();
    DiagramTest::TearDown();
  }
  InfoBox* Selected() { return static_cast<InfoBox*>(context.m_SelectList.GetHead()); }
  std::string UndoText() {
    char text[256];
    list->GetUndoString(&context, text);
    return text;
  }
  void Delete(CBaseGraph* object) {
    list->RemoveDuplicatedObject(object, nullptr);
    object->DetachObject();
    object->RemoveFromGraphList(&context);
    delete object;
  }

  // Made after the fixture counts the drawing objects, which its diagram shares.
  std::unique_ptr<BoxDocument> document;
  InfoBox* box = nullptr;
};

TEST_F(DuplicateTest, CopiesAreNumberedAndRenumberedWhenOneGoes) {
  ASSERT_EQ(list->DuplicateObject(&context, box), 1);
  ASSERT_EQ(context.m_SelectList.GetCount(), 1);
  InfoBox* second = Selected();
  EXPECT_NE(second, box);
  EXPECT_EQ(box->GetObjectOrder(), 1u);
  EXPECT_EQ(second->GetObjectOrder(), 2u);
  EXPECT_EQ(second->GetObjectID(), box->GetObjectID());
  char name[16];
  second->GetObjectName(name, sizeof name);
  EXPECT_STREQ(name, "Customer");
  EXPECT_EQ(second->info, "table T");
  EXPECT_EQ(second->updatedFrom, box);
  // Beside the object by its width and 1 mm, the same size.
  EXPECT_EQ(second->GetPosition(), (POINT{310, 100}));
  EXPECT_EQ(second->GetSize(), (POINT{200, 100}));
  // The refresh reaches back over the object that was just numbered.
  EXPECT_EQ(context.m_RefreshRect, (RECT{80, 80, 530, 220}));
  EXPECT_EQ(context.m_bRefresh, 1);
  EXPECT_EQ(list->m_nUndoGroups, 1);
  EXPECT_EQ(UndoText(), "Undo object duplication");

  context.m_bRefresh = 0;
  ASSERT_EQ(list->DuplicateObject(&context, second), 1);
  InfoBox* third = Selected();
  EXPECT_EQ(third->GetObjectOrder(), 3u);
  EXPECT_EQ(third->GetPosition(), (POINT{520, 100}));
  EXPECT_EQ(context.m_RefreshRect, (RECT{500, 80, 740, 220}));
  EXPECT_EQ(box->GetObjectOrder(), 1u);
  EXPECT_EQ(second->GetObjectOrder(), 2u);
  EXPECT_EQ(list->m_nUndoGroups, 2);

  // Deleting the second of three renumbers the third; the last one left goes back to 0.
  Delete(second);
  EXPECT_EQ(box->GetObjectOrder(), 1u);
  EXPECT_EQ(third->GetObjectOrder(), 2u);
  Delete(third);
  EXPECT_EQ(box->GetObjectOrder(), 0u);
}

TEST_F(DuplicateTest, WhatTheDocumentMakes) {
  document->how = BoxDocument::kRefuse;
  list->SelectGraphObject(&context, nullptr, box, 1);
  EXPECT_EQ(list->DuplicateObject(&context, box), 0);
  EXPECT_EQ(list->m_ObjectList.GetCount(), 1);
  EXPECT_EQ(box->GetObjectOrder(), 0u);
  EXPECT_EQ(list->m_nUndoGroups, 0);
  EXPECT_EQ(context.m_bRefresh, 0);

  // A copy the document appends without selecting it is still the copy.
  document->how = BoxDocument::kCreateOnly;
  ASSERT_EQ(list->DuplicateObject(&context, box), 1);
  auto* copy = static_cast<InfoBox*>(list->m_ObjectList.GetTail());
  EXPECT_EQ(context.m_SelectList.GetCount(), 1);
  EXPECT_EQ(Selected(), copy);
  EXPECT_EQ(copy->GetObjectOrder(), 2u);
  EXPECT_EQ(copy->GetPosition(), (POINT{310, 100}));
  EXPECT_EQ(list->m_nUndoGroups, 1);
}

TEST_F(DuplicateTest, CopiesFollowTheObject) {
  // Without duplicates nothing is updated and the refresh area stays.
  context.m_RefreshRect = RECT{0, 0, 10, 10};
  EXPECT_EQ(list->UpdateDuplicatedObjects(&context, box), 0);
  EXPECT_EQ(context.m_RefreshRect, (RECT{0, 0, 10, 10}));

  ASSERT_EQ(list->DuplicateObject(&context, box), 1);
  InfoBox* second = Selected();
  ASSERT_EQ(list->DuplicateObject(&context, box), 1);
  InfoBox* third = Selected();
  third->SetPosition(POINT{-400, 500});
  box->info = "table U";
  char name[] = "Client";
  box->SetObjectName(name);
  second->updatedFrom = third->updatedFrom = nullptr;
  context.m_bRefresh = 0;

  EXPECT_EQ(list->UpdateDuplicatedObjects(&context, box), 1);
  for (InfoBox* copy : {second, third}) {
    char text[16];
    copy->GetObjectName(text, sizeof text);
    EXPECT_STREQ(text, "Client");
    EXPECT_EQ(copy->info, "table U");
    EXPECT_EQ(copy->updatedFrom, box);
  }
  EXPECT_EQ(context.m_RefreshRect, (RECT{-420, 80, 530, 620}));
  EXPECT_EQ(context.m_bRefresh, 0);
  // An object whose copies are gone grows the old area anyway.
  Delete(second);
  Delete(third);
  box->SetObjectOrder(5);
  EXPECT_EQ(list->UpdateDuplicatedObjects(&context, box), 0);
  EXPECT_EQ(context.m_RefreshRect, (RECT{-440, 60, 550, 640}));
}

}  // namespace
}  // namespace diagkit_test
