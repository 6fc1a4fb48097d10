// Moving the links and attached objects of one instance of an element to
// the nearest instance.
#include <vector>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

class DistributeLinksTest : public DiagramTest {
 protected:
  // One more instance of element 500 (order `order`) at (x, y), 100 x 100.
  TestBox* AddInstance(int x, int y, uint32_t order) {
    TestBox* box = AddBox(x, y, 100, 100);
    box->SetObjectID(500);
    box->SetObjectOrder(order);
    return box;
  }
  RECT Rect(CBaseGraph* object) {
    RECT r{};
    object->GetIncludingRect(&r);
    return r;
  }
  static RECT Union(RECT a, RECT b) {
    RECT u{};
    UnionRect(&u, &a, &b);
    return u;
  }
};

TEST_F(DistributeLinksTest, AnObjectOfOrderZeroHasNothingToDistribute) {
  TestBox* box = AddBox(0, 0, 100, 100);
  TestBox* other = AddBox(500, 0, 100, 100);
  TestLink* link = AddLink(box, other);
  context.m_RefreshRect = RECT{1, 2, 3, 4};
  EXPECT_EQ(list->CanDistributeLinks(&context, box), 0);
  EXPECT_EQ(list->DistributeLinks(&context, box, 0), 0);
  EXPECT_EQ(context.m_RefreshRect, (RECT{0, 0, 0, 0}));
  EXPECT_EQ(link->m_pFirstObject, box);
  box->SetObjectOrder(1);
  EXPECT_EQ(list->CanDistributeLinks(&context, box), 1);
}

TEST_F(DistributeLinksTest, EachLinkGoesToTheInstanceNearestToItsOtherEnd) {
  TestBox* a = AddInstance(0, 0, 1);
  TestBox* b = AddInstance(1000, 0, 2);
  TestBox* c = AddInstance(2000, 0, 3);
  TestBox* far = AddBox(1900, 500, 100, 100);
  TestBox* near = AddBox(-200, 400, 100, 100);
  TestLink* out = AddLink(a, far);
  TestLink* in = AddLink(far, a);
  TestLink* stays = AddLink(a, near);
  const RECT before = Union(Rect(out), Rect(in));
  ASSERT_EQ(list->DistributeLinks(&context, a, 0), 1);
  EXPECT_EQ(out->m_pFirstObject, c);
  EXPECT_EQ(out->m_pSecondObject, far);
  EXPECT_EQ(in->m_pFirstObject, far);
  EXPECT_EQ(in->m_pSecondObject, c);
  // The instance itself is the nearest to the third link's other end.
  EXPECT_EQ(stays->m_pFirstObject, a);
  EXPECT_TRUE(c->m_LinkList.Find(out) && c->m_LinkList.Find(in));
  EXPECT_EQ(a->m_LinkList.Find(out), nullptr);
  EXPECT_EQ(b->m_LinkList.GetCount(), 0);
  RECT expected = Union(before, Union(Rect(out), Rect(in)));
  InflateRect(&expected, 20, 20);
  EXPECT_EQ(context.m_RefreshRect, expected);
  // Nothing left to move.
  EXPECT_EQ(list->DistributeLinks(&context, a, 0), 0);
  EXPECT_EQ(context.m_RefreshRect, (RECT{0, 0, 0, 0}));
}

TEST_F(DistributeLinksTest, OnEqualDistancesTheEarlierInstanceWins) {
  // The two instances lie 1000 units either side of the link's other end,
  // the earlier one on the left in one case and on the right in the other.
  for (int earlierX : {1000, 3000}) {
    SCOPED_TRACE(earlierX);
    TestBox* a = AddInstance(0, 2000, 1);
    TestBox* earlier = AddInstance(earlierX, 0, 2);
    AddInstance(4000 - earlierX, 0, 3);
    TestBox* end = AddBox(2000, 0, 100, 100);
    TestLink* link = AddLink(a, end);
    EXPECT_EQ(list->DistributeLinks(&context, a, 1), 1);
    EXPECT_EQ(link->m_pFirstObject, earlier);
    EXPECT_EQ(link->m_pSecondObject, end);
    for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;) {
      auto* object = static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos));
      object->DetachObject();
      delete object;
    }
    list->m_ObjectList.RemoveAll();
  }
}

TEST_F(DistributeLinksTest, ADeletedInstanceHandsItsLinksAndAttachedObjectsOn) {
  TestBox* first = AddInstance(3000, 0, 1);
  TestBox* gone = AddInstance(0, 0, 2);
  TestBox* next = AddInstance(500, 0, 3);
  TestBox* end = AddBox(0, 400, 100, 100);
  TestLink* link = AddLink(gone, end);
  TestLabel* label = AddLabel(gone, 100, 20, 40, 20);
  // The user's command keeps the object a candidate and leaves attached objects.
  EXPECT_EQ(list->DistributeLinks(&context, gone, 0), 0);
  EXPECT_EQ(label->m_pOwner, gone);
  // About to be deleted: the nearest other instance takes the link, the first one the label.
  EXPECT_EQ(list->DistributeLinks(&context, gone, 1), 1);
  EXPECT_EQ(link->m_pFirstObject, next);
  EXPECT_EQ(label->m_pOwner, first);
  EXPECT_TRUE(first->m_AttachedList.Find(label));
  EXPECT_EQ(gone->m_AttachedList.GetCount(), 0);
  EXPECT_EQ(gone->m_LinkList.GetCount(), 0);
  // Moved from where the deleted instance was onto its new owner's side.
  RECT touching = Rect(label), common{};
  InflateRect(&touching, 1, 1);
  const RECT owner = Rect(first);
  EXPECT_TRUE(IntersectRect(&common, &touching, &owner)) << Rect(label);
}

TEST_F(DistributeLinksTest, WithoutAnotherInstanceTheDependantsStay) {
  TestBox* only = AddInstance(0, 0, 1);
  TestBox* end = AddBox(500, 0, 100, 100);
  TestLink* link = AddLink(only, end);
  TestLabel* label = AddLabel(only, 100, 20, 40, 20);
  for (int mode : {1, 2, 7}) {
    EXPECT_EQ(list->DistributeLinks(&context, only, mode), 0) << mode;
    EXPECT_EQ(link->m_pFirstObject, only);
    EXPECT_EQ(label->m_pOwner, only);
    EXPECT_EQ(context.m_RefreshRect, (RECT{0, 0, 0, 0}));
  }
}

TEST_F(DistributeLinksTest, WhileADeletionIsRedoneEachChangedObjectIsRecordedOnce) {
  AddInstance(2000, 0, 1);
  TestBox* gone = AddInstance(0, 0, 2);
  // A self link of the deleted instance changes at both ends.
  TestLink* self = AddLink(gone, gone);
  AddLabel(gone, 100, 20, 40, 20);
  list->RegisterOperation(&context, 2);
  const int before = list->m_UndoList.GetCount();
  EXPECT_EQ(list->DistributeLinks(&context, gone, 2), 1);
  EXPECT_EQ(list->m_UndoList.GetCount(), before + 2);
  EXPECT_NE(self->m_pFirstObject, gone);
  EXPECT_NE(self->m_pSecondObject, gone);
}

}  // namespace
}  // namespace diagkit_test
