// Undo recording: the fields of a record, the objects each kind records,
// the 50-group limit, empty operations, dropping groups and lists, and the
// menu texts.
#include <diagkit/operation.h>

#include <cstring>
#include <string>
#include <vector>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

// Returns null for an index past the end, because FindIndex then gives no position. Callers use
// the result unchecked, so the list's count has to be known before a record is read.
COperation* RecordAt(CPtrList& list, int index) {
  POSITION pos = list.FindIndex(index);
  return pos ? static_cast<COperation*>(list.GetAt(pos)) : nullptr;
}

// The kinds of a list's records, in list order.
std::vector<unsigned> Kinds(CPtrList& list) {
  std::vector<unsigned> kinds;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    kinds.push_back(static_cast<COperation*>(list.GetNext(pos))->m_nKind);
  return kinds;
}

// The identifiers of a list's records (0 for group heads), in list order.
std::vector<uint32_t> Identifiers(CPtrList& list) {
  std::vector<uint32_t> ids;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    ids.push_back(static_cast<COperation*>(list.GetNext(pos))->m_nObjectID);
  return ids;
}

// Adds a selection helper and a short way to record a group to the shared diagram (list) and view
// (context). Recording reads two lists of the view, the selection and the moving list, and the
// second is out of date until BuildListOfObjectsToMove runs again after a change of selection.
class UndoRecordingTest : public DiagramTest {
 protected:
  void Select(CBaseGraph* object) { context.m_SelectList.AddTail(object); }
  // Opens a group of kind 3 over one selected box.
  void OneMoveGroup(CBaseGraph* box) {
    // Without this, boxes from earlier calls would be recorded too. With it, a call adds exactly
    // two records, the head and the box, and the counts such as 101 and 98 below rest on that.
    context.m_SelectList.RemoveAll();
    Select(box);
    list->BuildListOfObjectsToMove(&context);
    list->RegisterOperation(&context, kOperationMove);
  }
};

// Calls the single-record functions directly, so no head is added and a record's index is simply
// the order of the calls: box 0, link 1, label 2, text 3.
TEST_F(UndoRecordingTest, RecordKeepsIdentityGeometryTextsAndAnchors) {
  auto* box = AddBox(100, 200, 300, 400);
  char name[] = "Customer";
  box->SetObjectName(name);
  box->SetObjectOrder(2);
  box->SetDrawingOptions(1, 0);
  // The byte 0xAD closes one comment line. Given -1, SetCommentString splits the string, so
  // "first" lands in m_pComments[0] and "second" in m_pComments[1].
  char comments[] =
      "first\xAD"
      "second\xAD";
  box->SetCommentString(-1, comments);
  auto* other = AddBox(1000, 0, 100, 100);
  auto* base = AddLink(box, other);
  // This link starts on a box and ends on another link. Only an end that lies on a link has an
  // anchor to record, which is why m_pFirstPos stays null below and m_pSecondPos does not.
  auto* link = AddLink(box, base);
  link->m_SecondPos.m_nSegment = 1;
  link->m_SecondPos.m_nPosition = 400;
  link->m_SecondPos.m_nOffset = -30;
  link->m_nBreakPoints = 1;
  // Break points count from 1. The record keeps them as text, the count first and then x and y:
  // one point at 50, 60 becomes "1,50,60".
  link->BreakPoint(1) = POINT{50, 60};
  auto* label = AddLabel(base, 0, 0, 40, 40);
  label->m_AttachPos.m_nPosition = 700;
  auto* text = Add(new CSimpleText(list, const_cast<char*>("hello")));
  list->m_nGridStep = -25;

  list->RegisterOneOperation(box, kOperationDelete, 1);
  list->RegisterOneOperation(link, kOperationDelete, 0);
  list->RegisterOneOperation(label, kOperationMove, 0);
  list->RegisterOneOperation(text, kOperationMove, 0);
  list->RegisterOneRedoOperation(nullptr, kOperationGroupHead, 0);
  ASSERT_EQ(list->m_UndoList.GetCount(), 4);
  ASSERT_EQ(list->m_RedoList.GetCount(), 1);
  EXPECT_EQ(RecordAt(list->m_RedoList, 0)->m_nKind, kOperationGroupHead);

  const COperation* b = RecordAt(list->m_UndoList, 0);
  EXPECT_EQ(b->m_nKind, kOperationDelete);
  EXPECT_STREQ(b->m_pName, "Customer");
  EXPECT_EQ(b->m_nObjectID, box->GetObjectID());
  EXPECT_EQ(b->m_nObjectOrder, 2u);
  EXPECT_EQ(b->m_nObjectType, 2002u);
  EXPECT_EQ(b->m_bRelative + b->m_bSquareRelative + b->m_bAttached, 0);
  // m_Rect holds edges, not a size: left 100 plus width 300 gives right 400, and top 200 plus
  // height 400 gives bottom 600.
  EXPECT_EQ(b->m_Rect, (RECT{100, 200, 400, 600}));
  EXPECT_EQ(b->m_nGridStep, -25);
  EXPECT_EQ(b->m_pSpecificInfo, nullptr);
  EXPECT_EQ(b->m_pSelectPoints, nullptr);
  EXPECT_STREQ(b->m_pComments[0], "first");
  EXPECT_STREQ(b->m_pComments[1], "second");
  EXPECT_EQ(b->m_nShadow, 1);
  EXPECT_EQ(b->m_pFirstPos, nullptr);

  const COperation* l = RecordAt(list->m_UndoList, 1);
  EXPECT_EQ(l->m_pName, nullptr);
  EXPECT_EQ(l->m_bRelative, 1);
  EXPECT_STREQ(l->m_pSelectPoints, "1,50,60");
  EXPECT_EQ(l->m_FirstObject.m_nObjectID, box->GetObjectID());
  EXPECT_EQ(l->m_FirstObject.m_nObjectOrder, 2u);
  EXPECT_EQ(l->m_SecondObject.m_nObjectID, base->GetObjectID());
  EXPECT_EQ(l->m_pComments[0], nullptr) << "comments only when asked";
  EXPECT_EQ(l->m_pFirstPos, nullptr) << "the first end is a box";
  ASSERT_NE(l->m_pSecondPos, nullptr);
  EXPECT_EQ(l->m_pSecondPos->m_nPosition, 400);
  EXPECT_EQ(l->m_pSecondPos->m_nOffset, -30);

  const COperation* a = RecordAt(list->m_UndoList, 2);
  EXPECT_EQ(a->m_bAttached, 1);
  EXPECT_EQ(a->m_Owner.m_nObjectID, base->GetObjectID());
  // An attached object has no link ends, so its anchor on the owner, position 700, travels in
  // m_pFirstPos.
  ASSERT_NE(a->m_pFirstPos, nullptr);
  EXPECT_EQ(a->m_pFirstPos->m_nPosition, 700);
  EXPECT_EQ(a->m_pSecondPos, nullptr);

  EXPECT_STREQ(RecordAt(list->m_UndoList, 3)->m_pSpecificInfo, "hello");
}

TEST_F(UndoRecordingTest, EachKindRecordsItsObjectsWithItsRightAndComments) {
  // Selection: a, then b (b may not be moved, deleted or commented); the
  // moving list adds the link between them; c is not selected.
  auto* a = AddBox(0, 0, 100, 100);
  auto* b = AddBox(500, 0, 100, 100);
  auto* c = AddBox(1000, 0, 100, 100);
  auto* link = AddLink(a, b);
  // Only three rights are cleared. b therefore drops out of the move, delete, cut and comment
  // cases below but stays in the others, such as resize and align.
  b->rights = kAllRights & ~(kRightMove | kRightDelete | kRightComment);
  char comment[] = "note\xAD\xAD";
  for (CBaseGraph* object : {static_cast<CBaseGraph*>(a), static_cast<CBaseGraph*>(b),
                             static_cast<CBaseGraph*>(c), static_cast<CBaseGraph*>(link)})
    object->SetCommentString(-1, comment);
  Select(a);
  Select(b);
  list->BuildListOfObjectsToMove(&context);
  const uint32_t A = a->GetObjectID(), B = b->GetObjectID(), C = c->GetObjectID(), L = link->GetObjectID();

  // The expected identifiers show which list a kind reads. Create, duplicate and paste take the
  // selection, move, resize and delete the moving list, and grid the whole object list. These are
  // read from the tail, so a, b, link comes out as {L, B, A}; kinds 300 and 399 read the object
  // list from its head instead. The kinds from 100 up record comments too.
  const struct {
    unsigned kind;
    std::vector<uint32_t> ids;
    bool comments;
  } cases[] = {
      {kOperationCreate, {B, A}, false},
      {kOperationDelete, {L, A}, true},
      {kOperationMove, {L, A}, false},
      {kOperationResize, {L, B, A}, false},
      {kOperationGrid, {L, C, B, A}, false},
      {kOperationComment, {A}, true},
      {kOperationDrawingOptions, {B, A}, false},
      {kOperationDuplicate, {B, A}, false},
      {kOperationAlign, {L, B, A}, false},
      {kOperationDistributeLinks, {L, B, A}, false},
      {kOperationCut, {L, A}, true},
      {kOperationPaste, {B, A}, false},
      {13, {B, A}, false},
      {99, {B, A}, false},
      {100, {B, A}, true},
      {199, {B, A}, true},
      {200, {L, B, A}, true},
      {300, {A, B, C, L}, true},
      {399, {A, B, C, L}, true},
      {400, {B, A}, true},
      {500, {B, A}, true},
      {70000, {B, A}, true},
  };
  // c now means the case and hides the box c, whose identifier was saved as C above.
  for (const auto& c : cases) {
    list->FreeUndoList();
    list->RegisterOperation(&context, c.kind);
    std::vector<uint32_t> expected{0};
    expected.insert(expected.end(), c.ids.begin(), c.ids.end());
    EXPECT_EQ(Identifiers(list->m_UndoList), expected) << "kind " << c.kind;
    EXPECT_EQ(list->m_nUndoGroups, 1) << "kind " << c.kind;
    for (int i = 1; i < list->m_UndoList.GetCount(); ++i) {
      const COperation* record = RecordAt(list->m_UndoList, i);
      EXPECT_EQ(record->m_nKind, c.kind);
      // All four objects carry a comment, so a null here can only mean that the kind did not ask
      // for comments.
      EXPECT_EQ(record->m_pComments[0] != nullptr, c.comments) << "kind " << c.kind;
    }
  }
}

TEST_F(UndoRecordingTest, FiftyFirstGroupDropsTheOldestEvenWhenItRecordsNothing) {
  auto* box = AddBox(0, 0, 100, 100);
  // The oldest group has a second record, told apart by its order.
  OneMoveGroup(box);
  list->RegisterOneOperation(box, kOperationMove, 0);
  static_cast<COperation*>(list->m_UndoList.GetTail())->m_nObjectOrder = 7;
  // The first group has three records, as the extra one was appended without a head. This adds 49
  // groups of two: 3 + 49 * 2 = 101.
  for (int i = 1; i < kMaxUndoGroups; ++i) OneMoveGroup(box);
  EXPECT_EQ(list->m_nUndoGroups, 50);
  ASSERT_EQ(list->m_UndoList.GetCount(), 101);

  // The oldest group goes with its three records and two new ones come: 101 - 3 + 2 = 100.
  // Dropping a fixed two records would leave the one with order 7 at the front.
  OneMoveGroup(box);
  EXPECT_EQ(list->m_nUndoGroups, 50);
  EXPECT_EQ(list->m_UndoList.GetCount(), 100);
  EXPECT_EQ(RecordAt(list->m_UndoList, 0)->m_nKind, kOperationGroupHead);
  for (int i = 0; i < list->m_UndoList.GetCount(); ++i)
    EXPECT_NE(RecordAt(list->m_UndoList, i)->m_nObjectOrder, 7u) << "the oldest group went whole";

  // A 51st group with nothing to record still drops the oldest.
  context.m_SelectList.RemoveAll();
  list->BuildListOfObjectsToMove(&context);
  list->RegisterOperation(&context, kOperationMove);
  // Room is made before it is known whether anything will be recorded. The oldest group and its
  // two records are gone, 100 - 2 = 98, and no head stays for the empty group, so the count falls
  // to 49.
  EXPECT_EQ(list->m_nUndoGroups, 49);
  EXPECT_EQ(list->m_UndoList.GetCount(), 98);
}

TEST_F(UndoRecordingTest, OperationRecordingNothingLeavesNoGroupButEmptiesTheRedoList) {
  auto* box = AddBox(0, 0, 100, 100);
  box->rights = kAllRights & ~kRightDelete;
  OneMoveGroup(box);
  // The redo group is built by hand, so m_nRedoMarker, the count of redo groups, has to be set by
  // hand as well.
  list->RegisterOneRedoOperation(nullptr, kOperationGroupHead, 0);
  list->RegisterOneRedoOperation(box, kOperationMove, 0);
  list->m_nRedoMarker = 1;

  list->RegisterOperation(&context, kOperationDelete);  // no object may be deleted
  EXPECT_EQ(list->m_nUndoGroups, 1);
  // A head left without records would show here as a trailing 0, and the next undo would replay an
  // empty group.
  EXPECT_EQ(Kinds(list->m_UndoList), (std::vector<unsigned>{0, kOperationMove}));
  EXPECT_TRUE(list->m_RedoList.IsEmpty());
  EXPECT_EQ(list->m_nRedoMarker, 0);

  context.m_SelectList.RemoveAll();
  list->RegisterOperation(&context, kOperationCreate);  // empty selection
  list->RegisterOperation(nullptr, kOperationCreate);   // no view
  EXPECT_EQ(list->m_nUndoGroups, 1);
  EXPECT_EQ(list->m_UndoList.GetCount(), 2);
}

TEST_F(UndoRecordingTest, DeletingLastGroupsAndWholeLists) {
  auto* box = AddBox(0, 0, 100, 100);
  auto* other = AddBox(500, 0, 100, 100);
  OneMoveGroup(box);
  context.m_SelectList.AddTail(other);
  list->BuildListOfObjectsToMove(&context);
  list->RegisterOperation(&context, kOperationMove);
  EXPECT_EQ(Kinds(list->m_UndoList), (std::vector<unsigned>{0, 3, 0, 3, 3}));

  // Removes records from the tail up to and including the nearest head: {0, 3, 0, 3, 3} becomes
  // {0, 3}.
  list->DeleteLastUndoOperation();
  EXPECT_EQ(Kinds(list->m_UndoList), (std::vector<unsigned>{0, 3}));
  EXPECT_EQ(list->m_nUndoGroups, 1);
  list->DeleteLastUndoOperation();
  list->DeleteLastUndoOperation();  // nothing left: nothing happens
  EXPECT_TRUE(list->m_UndoList.IsEmpty());
  EXPECT_EQ(list->m_nUndoGroups, 0);

  for (int i = 0; i < 2; ++i) {
    list->RegisterOneRedoOperation(nullptr, kOperationGroupHead, 0);
    list->RegisterOneRedoOperation(box, kOperationResize, 0);
  }
  list->m_nRedoMarker = 2;
  list->DeleteLastRedoOperation();
  EXPECT_EQ(list->m_RedoList.GetCount(), 2);
  EXPECT_EQ(list->m_nRedoMarker, 1);

  OneMoveGroup(box);
  list->RegisterOneRedoOperation(nullptr, kOperationGroupHead, 0);
  list->m_nRedoMarker = 1;
  list->FreeUndoList();
  EXPECT_TRUE(list->m_UndoList.IsEmpty());
  EXPECT_TRUE(list->m_RedoList.IsEmpty());
  EXPECT_EQ(list->m_nUndoGroups, 0);
  EXPECT_EQ(list->m_nRedoMarker, 0);

  // The diagram's destructor frees what is left (the leak check sees it).
  OneMoveGroup(box);
  list->RegisterOneRedoOperation(other, kOperationMove, 1);
}

TEST_F(UndoRecordingTest, MenuTextsNameTheGroupReplayedNext) {
  auto* box = AddBox(0, 0, 100, 100);
  char text[kUndoTextSize];
  // The return value tells whether there is a group to undo. The buffer is filled either way, so a
  // menu can show the plain word.
  EXPECT_EQ(list->GetUndoString(&context, text), 0);
  EXPECT_STREQ(text, "Undo");
  EXPECT_EQ(list->GetRedoString(&context, text), 0);
  EXPECT_STREQ(text, "Redo");

  const struct {
    unsigned kind;
    const char *undo, *redo;
  } cases[] = {
      {kOperationCreate, "Undo create object", "Redo create object"},
      {kOperationDelete, "Undo delete objects", "Redo delete objects"},
      {kOperationMove, "Undo move objects", "Redo move objects"},
      {kOperationResize, "Undo resize object", "Redo resize object"},
      {kOperationGrid, "Undo grid setting", "Redo grid setting"},
      {kOperationComment, "Undo change comment", "Redo change comment"},
      {kOperationDrawingOptions, "Undo", "Redo"},
      {kOperationDuplicate, "Undo object duplication", "Redo object duplication"},
      {kOperationAlign, "Undo align objects", "Redo align objects"},
      {kOperationDistributeLinks, "Undo distribute links", "Redo distribute links"},
      {kOperationCut, "Undo cut", "Redo cut"},
      {kOperationPaste, "Undo paste", "Redo paste"},
      {13, "Undo", "Redo"},
      {250, "Undo", "Redo"},
      {600, "Undo", "Redo"},
  };
  size_t longest = 0;
  for (const auto& c : cases) {
    list->FreeUndoList();
    list->RegisterOneOperation(nullptr, kOperationGroupHead, 0);
    list->RegisterOneOperation(box, c.kind, 0);
    list->m_nUndoGroups = 1;
    list->RegisterOneRedoOperation(nullptr, kOperationGroupHead, 0);
    list->RegisterOneRedoOperation(box, c.kind, 0);
    list->m_nRedoMarker = 1;
    // A group exists, so the result is 1 even for kinds whose text is only "Undo", such as 13 or
    // 600. No view is needed.
    EXPECT_EQ(list->GetUndoString(nullptr, text), 1);
    EXPECT_STREQ(text, c.undo);
    EXPECT_EQ(list->GetRedoString(nullptr, text), 1);
    EXPECT_STREQ(text, c.redo);
    longest = std::max({longest, std::strlen(c.undo), std::strlen(c.redo)});
  }
  // "Undo object duplication" has 4 + 1 + 6 + 1 + 11 = 23 characters, so a buffer of kUndoTextSize
  // must hold 24 with the closing null.
  EXPECT_EQ(longest, 23u);

  list->FreeUndoList();
  EXPECT_EQ(list->GetUndoString(&context, text), 0);
  EXPECT_STREQ(text, "Undo");
  EXPECT_EQ(list->GetRedoString(&context, nullptr), 0);
}

TEST_F(UndoRecordingTest, DeletionUnderAKindRecordsDependantsDeepestFirst) {
  // a carries a label and a link to b; a second link ends on the first link.
  auto* a = AddBox(0, 0, 100, 100);
  auto* b = AddBox(500, 0, 100, 100);
  auto* label = AddLabel(a, 100, 0, 40, 40);
  auto* link = AddLink(a, b);
  auto* onLink = AddLink(b, link);
  char comment[] = "kept\xAD\xAD";
  onLink->SetCommentString(-1, comment);
  const uint32_t labelId = label->GetObjectID(), linkId = link->GetObjectID(),
                 onLinkId = onLink->GetObjectID();
  // DeleteLinkedObjects appends records but no head, so the caller opens the group.
  list->RegisterOneOperation(nullptr, kOperationGroupHead, 0);

  CPtrList touched;
  // An object that hangs on another is recorded and deleted before it: onLink ends on link, so it
  // comes first. The records carry the kind passed in, and comments are kept even for
  // kOperationCreate, which records none through RegisterOperation.
  EXPECT_EQ(a->DeleteLinkedObjects(&context, &touched, kOperationCreate), 1);
  EXPECT_EQ(Identifiers(list->m_UndoList), (std::vector<uint32_t>{0, labelId, onLinkId, linkId}));
  EXPECT_EQ(Kinds(list->m_UndoList), (std::vector<unsigned>{0, 1, 1, 1}));
  EXPECT_STREQ(RecordAt(list->m_UndoList, 2)->m_pComments[0], "kept");
  EXPECT_EQ(list->m_ObjectList.GetCount(), 2);

  // Kind 0 records nothing.
  auto* again = AddLink(a, b);
  EXPECT_EQ(a->DeleteLinkedObjects(&context, &touched, 0), 1);
  EXPECT_FALSE(Contains(again));
  EXPECT_EQ(list->m_UndoList.GetCount(), 4);
}

}  // namespace
}  // namespace diagkit_test
