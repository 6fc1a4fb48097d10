// Undo and redo replay: deletions created again in order and renumbered,
// geometry and grid, comments and drawing options, links bound again, the
// host's kinds, menu texts after a replay, and a document that creates
// nothing.
#include <diagkit/operation.h>

#include <string>
#include <vector>

#include "undo_fixture.h"

namespace diagkit_test {
namespace {

// The tests share one pattern: take a snapshot with Records(), register the operation, change the
// diagram, take a second snapshot, then replay and compare. RegisterOperation copies the state it
// finds, so it must run before a change or deletion; only a creation is registered afterwards,
// when the object exists.
class UndoReplayTest : public UndoTest {
 protected:
  struct TwoInstances {
    TestBox *a, *copy, *b;
    TestLink* link;
    TestLabel* label;
  };
  // Two instances a and copy of one element; a has a link to b and a label.
  TwoInstances AddTwoInstances() {
    auto* a = AddBox(0, 0, 100, 100);
    auto* copy = AddBox(0, 600, 100, 100);
    // The same identifier with a different order is what makes two objects instances of one
    // element. While more than one exists they are numbered from 1; a sole instance has order 0.
    a->SetObjectID(60);
    a->SetObjectOrder(1);
    copy->SetObjectID(60);
    copy->SetObjectOrder(2);
    auto* b = AddBox(600, 0, 100, 100);
    return {a, copy, b, AddLink(a, b), AddLabel(a, 100, 0, 40, 40)};
  }
};

// Drops const for parameters of type char*. The result must not be written through, since changing
// a string literal is undefined.
char* Text(const char* text) { return const_cast<char*>(text); }

TEST_F(UndoReplayTest, UndoOfADeletedBoxCreatesItBeforeItsLinksAndRedoDeletesAgain) {
  auto* a = AddBox(0, 0, 200, 100);
  auto* b = AddBox(600, 0, 200, 100);
  auto* toB = AddLink(a, b);
  toB->m_nBreakPoints = 1;
  toB->BreakPoint(1) = POINT{300, 400};
  auto* fromB = AddLink(b, a);
  AddLabel(a, 200, 0, 40, 40);
  // This link hangs on toB and not on a, so deleting a has to follow the chain: a takes toB with
  // it, and toB takes onLink. The label and fromB go as well, which leaves b and c.
  auto* onLink = AddLink(b, toB);
  onLink->m_SecondPos.m_nSegment = 1;
  onLink->m_SecondPos.m_nPosition = 250;
  auto* c = AddBox(0, 600, 100, 100);
  char comment[] = "why\xAD\xAD";
  a->SetCommentString(-1, comment);
  char name[] = "Customer";
  a->SetObjectName(name);
  // The deletion destroys fromB, so the object made by undo can be found only by its identifier,
  // not by the old pointer.
  const uint32_t fromBId = fromB->GetObjectID();
  const auto before = Records();

  SelectOnly({a});
  list->RegisterOperation(&context, kOperationDelete);
  DeleteObject(a);
  ASSERT_EQ(list->m_ObjectList.GetCount(), 2);
  const auto after = Records();

  list->UndoOperation(&context);
  ASSERT_FALSE(doc->created.empty());
  // RegisterOperation reads the moving list from its tail, so dependants stand before the box in
  // the group. Undo must still create the box first, since a link needs both its ends.
  EXPECT_EQ(doc->created.front(), 2002u) << "the box comes first";
  EXPECT_EQ(Records(), before) << "objects, links, anchors and places as they were";
  EXPECT_EQ(Find(fromBId, 0)->m_pFirstObject, b);
  // The group changes sides: undo takes it off the undo list and leaves a group for redo, and the
  // redo below reverses that.
  EXPECT_EQ(list->m_nUndoGroups, 0);
  EXPECT_EQ(list->m_nRedoMarker, 1);
  EXPECT_EQ(context.m_MovingList.GetCount(), 0) << "the moving list is rebuilt from the selection";

  list->RedoOperation(&context);
  EXPECT_EQ(Records(), after);
  list->UndoOperation(&context);
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(list->m_nUndoGroups, 0);
  EXPECT_EQ(list->m_nRedoMarker, 1);
  (void)c;
}

TEST_F(UndoReplayTest, ReplaysWithoutAViewPutObjectsBack) {
  CBaseGraph* a = AddTwoInstances().a;
  const auto before = Records();
  SelectOnly({a});
  list->RegisterOperation(&context, kOperationDelete);
  DeleteObject(a);
  const auto after = Records();
  // With both lists of the view empty and a null view passed, the replay has to work from its
  // records alone.
  context.m_SelectList.RemoveAll();
  context.m_MovingList.RemoveAll();

  list->UndoOperation(nullptr);
  EXPECT_EQ(Records(), before);
  list->RedoOperation(nullptr);
  EXPECT_EQ(Records(), after);
}

TEST_F(UndoReplayTest, UndoOfADuplicateDeletionRenumbersTheOthers) {
  // After a deletion the others close the gap: from 1, 2, 3, 4 without 2, the old 3 and 4 become 2
  // and 3. With two instances, the one left is a sole instance and drops to 0. Undo has to open
  // the gap again.
  const struct {
    const char* name;
    int count;
    uint32_t deleted;                 // order of the instance deleted
    std::vector<uint32_t> survivors;  // orders of the others, in list order, after the deletion
  } cases[] = {
      {"first of two", 2, 1, {0}},      {"second of two", 2, 2, {0}},    {"middle of three", 3, 2, {1, 2}},
      {"first of three", 3, 1, {1, 2}}, {"last of three", 3, 3, {1, 2}}, {"second of four", 4, 2, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    list->FreeUndoList();
    // Takes the tail afresh in each round, because DeleteObject can remove dependants too and a
    // stored position could then be gone.
    while (!list->m_ObjectList.IsEmpty())
      DeleteObject(static_cast<CBaseGraph*>(list->m_ObjectList.GetTail()));
    std::vector<CBaseGraph*> copies;
    for (int i = 0; i < c.count; ++i) {
      auto* box = AddBox(300 * i, 0, 100, 100);
      box->SetObjectID(77);
      box->SetObjectOrder(static_cast<uint32_t>(i + 1));
      copies.push_back(box);
    }
    const auto before = Records();
    SelectOnly({copies[c.deleted - 1]});
    list->RegisterOperation(&context, kOperationDelete);
    DeleteObject(copies[c.deleted - 1]);
    std::vector<uint32_t> orders;
    for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;)
      orders.push_back(static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos))->GetObjectOrder());
    ASSERT_EQ(orders, c.survivors) << c.name;

    // For "first of two", undo must raise the survivor from 0 back to 2 and number the new box 1.
    list->UndoOperation(&context);
    EXPECT_EQ(Records(), before) << c.name;
  }
}

TEST_F(UndoReplayTest, DeletingSeveralInstancesAtOnceIsUndoneAndRedone) {
  // Instances 1, 2 and 3 of one element, a link on the third; 2 and then 1
  // are selected, so 1 goes first and 2 is numbered 1 before it goes too.
  std::vector<CBaseGraph*> instances;
  for (uint32_t order = 1; order <= 3; ++order) {
    auto* box = AddBox(300 * static_cast<int>(order), 0, 100, 100);
    box->SetObjectID(40);
    box->SetObjectOrder(order);
    instances.push_back(box);
  }
  auto* other = AddBox(0, 900, 100, 100);
  AddLink(instances[2], other);
  const auto before = Records();

  SelectOnly({instances[1], instances[0]});
  list->RegisterOperation(&context, kOperationDelete);
  DeleteObject(instances[0]);
  DeleteObject(instances[1]);
  // The third box goes from 3 to 2 with the first deletion and to 0 with the second, as it is then
  // alone.
  ASSERT_EQ(instances[2]->GetObjectOrder(), 0u);
  const auto after = Records();

  list->UndoOperation(&context);
  EXPECT_EQ(Records(), before) << "three instances numbered apart, the link on the third";
  // Deleting instance 1 renumbers the box that was 2, so redo must still find the right box for
  // its second deletion.
  list->RedoOperation(&context);
  EXPECT_EQ(Records(), after) << "both deleted again";
  list->UndoOperation(&context);
  EXPECT_EQ(Records(), before);
}

TEST_F(UndoReplayTest, LinksHandedToAnotherInstanceComeBackAndGoAgain) {
  auto [a, copy, b, link, label] = AddTwoInstances();
  const auto before = Records();

  // A deletion hands the links and attached objects to the other instance first.
  SelectOnly({a});
  // Recorded while the link and the label still hang on a; after DistributeLinks the group could
  // no longer describe them as a's.
  list->RegisterOperation(&context, kOperationDelete);
  ASSERT_EQ(list->DistributeLinks(&context, a, 1), 1);
  // Only now may a go: a link still on it would be deleted with it, instead of living on at copy.
  DeleteObject(a);
  ASSERT_EQ(link->m_pFirstObject, copy);
  ASSERT_EQ(copy->GetObjectOrder(), 0u);
  const auto after = Records();

  list->UndoOperation(&context);
  EXPECT_EQ(Records(), before);
  ASSERT_TRUE(Contains(link)) << "the link still there is bound again, not made twice";
  // The pointer a is dead after the deletion, so the box that replaced it is told by its order, 1.
  EXPECT_EQ(link->m_pFirstObject->GetObjectOrder(), 1u);
  EXPECT_TRUE(Contains(label));

  list->RedoOperation(&context);
  EXPECT_EQ(Records(), after);
  EXPECT_EQ(link->m_pFirstObject, copy);
  list->UndoOperation(&context);
  EXPECT_EQ(Records(), before);
}

TEST_F(UndoReplayTest, UndoOfAGridChangeRestoresTheStepBeforeTheGeometry) {
  auto* box = Add(new GridWatchingBox(list));
  box->SetPosition(POINT{113, 47});
  box->SetSize(POINT{130, 90});
  auto* other = AddBox(260, 10, 100, 100);
  const auto before = Records();

  list->RegisterOperation(&context, kOperationGrid);
  list->m_nGridStep = 50;
  // The new places are the nearest multiples of 50: 113, 47 goes to 100, 50 and the size 130, 90
  // to 150, 100.
  box->SetPosition(POINT{100, 50});
  box->SetSize(POINT{150, 100});
  other->SetPosition(POINT{250, 0});
  const auto after = Records();

  list->UndoOperation(&context);
  // gridSeen tells which step was in force when the box was placed. A 50 here would mean that the
  // geometry was put back under the new step, where 113, 47 is off the grid.
  EXPECT_EQ(box->gridSeen, 0) << "the step went back before the box was placed";
  EXPECT_EQ(list->m_nGridStep, 0);
  EXPECT_EQ(Records(), before);

  list->RedoOperation(&context);
  // The group that undo leaves for redo has to hold the step of 50 that it replaced, not the 0 it
  // restored.
  EXPECT_EQ(list->m_nGridStep, 50) << "redo sets the new step again";
  EXPECT_EQ(box->gridSeen, 50);
  EXPECT_EQ(Records(), after);
}

TEST_F(UndoReplayTest, MenuTextsFollowTheReplays) {
  auto* box = AddBox(0, 0, 100, 100);
  char text[kUndoTextSize];
  SelectOnly({box});
  list->RegisterOperation(&context, kOperationMove);
  box->SetPosition(POINT{500, 500});
  EXPECT_EQ(list->GetUndoString(&context, text), 1);
  EXPECT_STREQ(text, "Undo move objects");
  EXPECT_EQ(list->GetRedoString(&context, text), 0);
  EXPECT_STREQ(text, "Redo");

  list->UndoOperation(&context);
  EXPECT_EQ(box->GetPosition(), (POINT{0, 0}));
  EXPECT_EQ(list->GetRedoString(&context, text), 1);
  EXPECT_STREQ(text, "Redo move objects");
  EXPECT_EQ(list->GetUndoString(&context, text), 0);
  EXPECT_STREQ(text, "Undo");

  list->RedoOperation(&context);
  EXPECT_EQ(box->GetPosition(), (POINT{500, 500}));
  EXPECT_EQ(list->GetUndoString(&context, text), 1);
  EXPECT_STREQ(text, "Undo move objects");

  // A new operation that records nothing still ends what could be redone.
  list->UndoOperation(&context);
  SelectOnly({});
  list->RegisterOperation(&context, kOperationMove);
  EXPECT_EQ(list->GetRedoString(&context, text), 0);
  EXPECT_EQ(list->m_nUndoGroups, 0);

  list->FreeUndoList();
  EXPECT_EQ(list->GetUndoString(&context, text), 0);
  EXPECT_STREQ(text, "Undo");
  // Replaying empty lists changes nothing.
  list->UndoOperation(&context);
  list->RedoOperation(&context);
  EXPECT_EQ(list->m_nUndoGroups + list->m_nRedoMarker, 0);
}

TEST_F(UndoReplayTest, GeometryCommentsAndDrawingOptionsGoBackAndForth) {
  auto* a = AddBox(0, 0, 100, 100);
  auto* b = AddBox(600, 0, 100, 100);
  auto* link = AddLink(a, b);
  link->m_nBreakPoints = 1;
  link->BreakPoint(1) = POINT{300, 300};
  auto* square = AddSquareLink(a, b);
  char comment[] = "old\xAD\xAD";
  a->SetCommentString(-1, comment);

  const struct {
    const char* name;
    unsigned kind;
    std::initializer_list<CBaseGraph*> selection;
    // A plain function pointer accepts only lambdas without captures, which is why the objects
    // come in as arguments.
    void (*change)(CBaseGraph* a, CBaseGraph* link, CBaseGraph* square);
  } cases[] = {
      {"move",
       kOperationMove,
       {a},
       [](CBaseGraph* a, CBaseGraph* link, CBaseGraph*) {
         a->SetPosition(POINT{50, 60});
         // The link is not selected, yet its break point must come back, so the move group has to
         // include it through the moving list.
         link->BreakPoint(1) = POINT{350, 360};
       }},
      {"resize",
       kOperationResize,
       {a},
       [](CBaseGraph* a, CBaseGraph*, CBaseGraph*) {
         a->SetSize(POINT{300, 200});
       }},
      {"align",
       kOperationAlign,
       {a, b},
       [](CBaseGraph* a, CBaseGraph*, CBaseGraph*) {
         a->SetPosition(POINT{0, 400});
       }},
      {"comment",
       kOperationComment,
       {a},
       [](CBaseGraph* a, CBaseGraph*, CBaseGraph*) {
         // The escape ends at s, which is no hex digit; a word starting with a to f would be read
         // as part of it. The old comment had one line, so undo must also clear the second.
         char text[] = "new\xADsecond\xAD";
         a->SetCommentString(-1, text);
       }},
      {"drawing options",
       kOperationDrawingOptions,
       {a, square},
       [](CBaseGraph* a, CBaseGraph*, CBaseGraph* square) {
         a->SetDrawingOptions(1, 1);
         static_cast<CRelativeGraph*>(square)->SetSquareForm(0);
       }},
  };
  for (const auto& c : cases) {
    // Nothing is reset between the cases: each ends on its redo, so the next starts from the
    // changed diagram and puts its group on top of the earlier ones.
    const auto before = Records();
    const int squareForm = static_cast<CSquareRelativeGraph*>(square)->m_bSquareForm;
    SelectOnly(c.selection);
    list->RegisterOperation(&context, c.kind);
    c.change(a, link, square);
    const auto after = Records();
    const int squareAfter = static_cast<CSquareRelativeGraph*>(square)->m_bSquareForm;
    list->UndoOperation(&context);
    EXPECT_EQ(Records(), before) << c.name;
    EXPECT_EQ(static_cast<CSquareRelativeGraph*>(square)->m_bSquareForm, squareForm) << c.name;
    list->RedoOperation(&context);
    EXPECT_EQ(Records(), after) << c.name;
    EXPECT_EQ(static_cast<CSquareRelativeGraph*>(square)->m_bSquareForm, squareAfter) << c.name;
  }
}

TEST_F(UndoReplayTest, UndoOfAResizeReshapesRightAngledLinksBack) {
  auto* a = AddBox(0, 0, 200, 100);
  auto* b = AddBox(1000, 500, 200, 100);
  auto* square = AddSquareLink(a, b);
  // Two break points, 600, 50 and 600, 550: out from the middle of a's right side (y 0 to 100),
  // down halfway between x 200 and 1000, and into the middle of b's left side (y 500 to 600).
  char route[] = "2,600,50,600,550";
  square->SetSelectPointList(route);
  auto* label = AddLabel(a, 200, 0, 40, 40);
  const auto before = Records();

  SelectOnly({a});
  list->RegisterOperation(&context, kOperationResize);
  list->m_nResizeHandle = kHandleRight;
  // The right edge is to move from 200 to 700, past the vertical part of the link at x 600, so the
  // route has to change.
  int dx = 500, dy = 0, adjusted = 0;
  ASSERT_EQ(list->SizeObject(&context, dx, dy, adjusted), 1);
  const auto after = Records();
  ASSERT_NE(Route(square)[1], (POINT{600, 50})) << "the resize reshaped the link";
  (void)label;

  list->UndoOperation(&context);
  EXPECT_EQ(Records(), before);
  list->RedoOperation(&context);
  EXPECT_EQ(Records(), after);
}

TEST_F(UndoReplayTest, DistributedLinksAreBoundAgain) {
  auto [a, copy, b, link, label] = AddTwoInstances();
  const auto before = Records();

  SelectOnly({a});
  list->RegisterOperation(&context, kOperationDistributeLinks);
  link->AttachToTwoObjects(copy, b);
  label->AttachToOneObject(copy);
  // The label goes down by 600, the distance from a to copy, so it sits at the same corner of its
  // new owner.
  label->SetPosition(POINT{100, 600});
  const auto after = Records();

  list->UndoOperation(&context);
  EXPECT_EQ(link->m_pFirstObject, a);
  EXPECT_EQ(label->m_pOwner, a);
  EXPECT_EQ(a->m_LinkList.GetCount(), 1);
  EXPECT_EQ(copy->m_LinkList.GetCount(), 0);
  EXPECT_EQ(Records(), before);
  list->RedoOperation(&context);
  EXPECT_EQ(link->m_pFirstObject, copy);
  EXPECT_EQ(Records(), after);
}

TEST_F(UndoReplayTest, HostKindsRestorePropertiesCreateAndDelete) {
  auto* text = Add(new CSimpleText(list, Text("first text")));
  text->SetPosition(POINT{0, 0});
  text->SetSize(POINT{500, 200});
  auto* box = AddBox(600, 0, 100, 100);
  auto* unselected = Add(new CSimpleText(list, Text("left alone")));
  unselected->SetSize(POINT{500, 200});

  // Kinds 100-399 put name, specific info, comments and geometry back.
  const struct {
    unsigned kind;
    // Of the three kinds, only 350 records the whole object list, so only there can a change to
    // the unselected text be undone.
    bool changesUnselected;
  } propertyKinds[] = {{150, false}, {250, false}, {350, true}};
  for (const auto& c : propertyKinds) {
    const auto before = Records();
    SelectOnly({text});
    list->RegisterOperation(&context, c.kind);
    char name[] = "Renamed";
    text->SetObjectName(name);
    text->SetSpecificInfo(Text("second text"));
    char comment[] = "host\xAD\xAD";
    text->SetCommentString(-1, comment);
    text->SetPosition(POINT{40, 50});
    text->SetSize(POINT{600, 300});
    if (c.changesUnselected) unselected->SetSpecificInfo(Text("changed too"));
    const auto after = Records();
    list->UndoOperation(&context);
    EXPECT_EQ(Records(), before) << c.kind;
    list->RedoOperation(&context);
    EXPECT_EQ(Records(), after) << c.kind;
    // This extra undo returns the diagram to its start, so that the next kind begins with the same
    // texts.
    list->UndoOperation(&context);
    EXPECT_EQ(Records(), before) << c.kind;
  }

  // 400-499: a host creation, deleted by undo and made again by redo.
  const auto beforeCreation = Records();
  auto* made = Add(new CSimpleText(list, Text("made by the host")));
  made->SetPosition(POINT{0, 900});
  made->SetSize(POINT{500, 200});
  char comment[] = "kept\xAD\xAD";
  made->SetCommentString(-1, comment);
  const auto afterCreation = Records();
  SelectOnly({made});
  // Registered after the creation, since the record needs the object. Undo then destroys made and
  // redo creates a new object, so the pointer must not be used from there on.
  list->RegisterOperation(&context, 450);
  list->UndoOperation(&context);
  EXPECT_EQ(Records(), beforeCreation);
  list->RedoOperation(&context);
  EXPECT_EQ(Records(), afterCreation);

  // 500 and above: a host deletion, made again by undo and deleted by redo.
  SelectOnly({box});
  list->RegisterOperation(&context, 500);
  DeleteObject(box);
  const auto afterDeletion = Records();
  list->UndoOperation(&context);
  EXPECT_EQ(Records(), afterCreation);
  list->RedoOperation(&context);
  EXPECT_EQ(Records(), afterDeletion);
  list->UndoOperation(&context);
  EXPECT_EQ(Records(), afterCreation);
}

TEST_F(UndoReplayTest, DocumentThatCreatesNothingLeavesEveryObjectAsItWas) {
  const UndoDocument::Hook hooks[] = {UndoDocument::Hook::kRefuse, UndoDocument::Hook::kReportWithoutObject,
                                      UndoDocument::Hook::kCreateTwo};
  for (const auto hook : hooks) {
    list->FreeUndoList();
    while (!list->m_ObjectList.IsEmpty())
      DeleteObject(static_cast<CBaseGraph*>(list->m_ObjectList.GetTail()));
    // Puts normal creation back after the previous round; the hook under test is set later, once
    // the deletion is recorded.
    doc->hook = UndoDocument::Hook::kCreate;
    // Two instances of one element, the second linked to a third box.
    auto* first = AddBox(0, 0, 100, 100);
    auto* second = AddBox(300, 0, 100, 100);
    first->SetObjectID(90);
    first->SetObjectOrder(1);
    second->SetObjectID(90);
    second->SetObjectOrder(2);
    auto* other = AddBox(600, 0, 100, 100);
    AddLink(second, other);
    SelectOnly({second});
    list->RegisterOperation(&context, kOperationDelete);
    DeleteObject(second);
    doc->hook = hook;
    // The two objects of kCreateTwo are not taken: they stay, the others are untouched.
    const auto after = Records();
    list->UndoOperation(&context);
    auto now = Records();
    if (hook == UndoDocument::Hook::kCreateTwo) {
      ASSERT_EQ(now.size(), after.size() + 2);
      // Relies on new objects coming last in a snapshot: with the two extra entries cut off, the
      // rest must match.
      now.resize(after.size());
    }
    EXPECT_EQ(now, after) << static_cast<int>(hook);
    // With second deleted, first is a sole instance with order 0. It may become 1 again only once
    // the document has delivered the object.
    EXPECT_EQ(first->GetObjectOrder(), 0u) << "no place was made for an object that did not come";
    // A failed replay uses up its group all the same; it cannot be tried again.
    EXPECT_EQ(list->m_nUndoGroups, 0);
  }
}

TEST_F(UndoReplayTest, RedoWithADocumentThatCreatesNothingOrFailsChangesNothing) {
  const UndoDocument::Hook hooks[] = {UndoDocument::Hook::kRefuse, UndoDocument::Hook::kReportWithoutObject,
                                      UndoDocument::Hook::kThrow};
  for (const auto hook : hooks) {
    list->FreeUndoList();
    doc->hook = UndoDocument::Hook::kCreate;
    const auto before = Records();
    RECT drawn{100, 100, 300, 200};
    // This call must leave the new object selected, because kOperationCreate records the selection
    // and the test sets none.
    ASSERT_EQ(doc->CreateObjectProc(&context, &drawn, 2002, nullptr, 0, nullptr, nullptr, 0), 1);
    list->RegisterOperation(&context, kOperationCreate);
    list->UndoOperation(&context);
    ASSERT_EQ(Records(), before);

    doc->hook = hook;
    // Nothing here catches an exception, so the one from kThrow must end inside RedoOperation.
    list->RedoOperation(&context);
    EXPECT_EQ(Records(), before) << static_cast<int>(hook);
    EXPECT_EQ(list->m_nRedoMarker, 0) << "the group is used up";
    EXPECT_TRUE(list->m_RedoList.IsEmpty());
    EXPECT_EQ(list->m_nUndoGroups, 0) << "nothing recorded, no group";
    EXPECT_TRUE(list->m_UndoList.IsEmpty());
    char text[kUndoTextSize];
    EXPECT_EQ(list->GetRedoString(&context, text), 0);
    EXPECT_EQ(list->GetUndoString(&context, text), 0);
  }
}

}  // namespace
}  // namespace diagkit_test
