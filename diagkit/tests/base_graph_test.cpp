// The object base: placing new objects, deletion of dependants, the
// dependants list, names, break-point and comment texts, and drawing.
#include <cstring>
#include <string>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

using BaseGraphTest = DiagramTest;

// Without a grid only the limits act: an empty rectangle becomes 80 by 80 and a height of 9000
// becomes 8000. With a grid of 25 the position is cut toward zero, 113 to 100 and -47 to -25,
// while the size goes to the nearest step, 130 to 125 and 90 to 100. A step of -25 snaps the
// position alike but leaves the size at 130 by 90.
TEST_F(BaseGraphTest, InitObjectPlacesSizesAndSelects) {
  const struct {
    const char* name;
    int grid;
    RECT drawn;
    POINT position, size;
  } cases[] = {
      {"empty rectangle", 0, {40, 50, 40, 50}, {40, 50}, {80, 80}},
      {"limits", 0, {0, 0, 50, 9000}, {0, 0}, {80, 8000}},
      {"grid 25", 25, {113, -47, 243, 43}, {100, -25}, {125, 100}},
      {"negative grid snaps positions only", -25, {113, -47, 243, 43}, {100, -25}, {130, 90}},
      {"near the right edge", 0, {29990, 29990, 30090, 30040}, {29900, 29920}, {100, 80}},
      {"near the left edge", 25, {-30010, 0, -29910, 100}, {-30000, 0}, {100, 100}},
  };
  for (const auto& c : cases) {
    list->m_nGridStep = c.grid;
    auto* box = new TestBox(list);
    RECT drawn = c.drawn;
    box->InitObject(&context, &drawn);
    EXPECT_EQ(box->GetPosition(), c.position) << c.name;
    EXPECT_EQ(box->GetSize(), c.size) << c.name;
    EXPECT_LE(box->m_x + box->m_cx, 30000) << c.name;
    EXPECT_LE(box->m_y + box->m_cy, 30000) << c.name;
    EXPECT_TRUE(Contains(box)) << c.name;
    EXPECT_TRUE(list->IsObjectSelected(&context, box)) << c.name;
    EXPECT_NE(box->m_hMetaFile, nullptr) << c.name;
  }
}

// A link takes its place from the objects it joins, so InitObject accepts a null rectangle for it.
// The two break points set beforehand must be gone afterwards.
TEST_F(BaseGraphTest, InitObjectOfALinkDropsItsBreakPoints) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(300, 0, 100, 100);
  auto* link = new TestLink(list);
  link->AttachToTwoObjects(a, b);
  link->m_nBreakPoints = 2;
  link->InitObject(&context, nullptr);
  EXPECT_EQ(link->m_nBreakPoints, 0);
  EXPECT_TRUE(Contains(link));
}

TEST_F(BaseGraphTest, InitObjectSticksAnAttachedObjectToItsOwner) {
  TestBox* owner = AddBox(0, 0, 100, 100);
  auto* label = new TestLabel(list);
  label->AttachToOneObject(owner);
  // Drawn 30 units to the right of the owner, whose right edge is at 100. The label moves left
  // until it touches that edge and keeps its y of 50.
  RECT drawn{130, 50, 170, 90};
  label->InitObject(&context, &drawn);
  EXPECT_EQ(label->GetPosition(), (POINT{100, 50}));
}

// Six objects exist at first. The call with a context removes the deletable link, the label on
// that link and the label on the box, and returns 0 because the link without the delete right
// stays. The box itself is never removed by this call, only what depends on it.
TEST_F(BaseGraphTest, DeleteLinkedObjectsKeepsWhatMayNotBeDeleted) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(300, 0, 100, 100);
  TestLink* deletable = AddLink(a, b);
  TestLink* kept = AddLink(a, b);
  kept->rights = kAllRights & ~kRightDelete;
  TestLabel* label = AddLabel(a, 100, 20, 40, 40);
  TestLabel* onLink = AddLabel(deletable, 180, 40, 40, 20);
  (void)label, (void)onLink, (void)deletable;
  CPtrList touched;
  EXPECT_EQ(a->DeleteLinkedObjects(&context, &touched, 0), 0);
  EXPECT_EQ(list->m_ObjectList.GetCount(), 3);
  EXPECT_TRUE(Contains(a));
  EXPECT_TRUE(Contains(b));
  EXPECT_TRUE(Contains(kept));
  EXPECT_EQ(a->m_LinkList.GetCount(), 1);
  EXPECT_TRUE(a->m_AttachedList.IsEmpty());
  // Without a context rights are not asked.
  EXPECT_EQ(a->DeleteLinkedObjects(nullptr, &touched, 0), 1);
  EXPECT_EQ(list->m_ObjectList.GetCount(), 2);
  EXPECT_TRUE(b->m_LinkList.IsEmpty());
}

// Two labels with one identifier are instances of the same object, told apart by the orders 1 and
// 2. Once the first is deleted the second is the only instance left, so its order returns to 0 and
// it is reported in the touched list. The deleted label must also leave the selection and moving
// lists, which would otherwise keep a dangling pointer.
TEST_F(BaseGraphTest, DeleteLinkedObjectsRenumbersDuplicatesAndLeavesTheSelection) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(300, 0, 100, 100);
  TestLabel* first = AddLabel(a, 100, 20, 40, 40);
  TestLabel* second = AddLabel(b, 400, 20, 40, 40);
  second->SetObjectID(first->GetObjectID());
  first->SetObjectOrder(1);
  second->SetObjectOrder(2);
  context.m_SelectList.AddTail(first);
  list->BuildListOfObjectsToMove(&context);
  CPtrList touched;
  EXPECT_EQ(a->DeleteLinkedObjects(&context, &touched, 0), 1);
  EXPECT_FALSE(Contains(first));
  EXPECT_EQ(second->GetObjectOrder(), 0u);
  EXPECT_EQ(touched.GetCount(), 1);
  EXPECT_EQ(touched.GetHead(), second);
  EXPECT_TRUE(context.m_SelectList.IsEmpty());
  EXPECT_TRUE(context.m_MovingList.IsEmpty());
}

// Dependants are followed through links and attached objects: box a leads to ab, ab to its label,
// the label to fromLabel, and that to its own label. The far end of a link is not a dependant, so
// b is not entered and bc stays out. The link from a to itself is in a's link list twice, yet must
// be given once.
TEST_F(BaseGraphTest, AddChildsToListGivesEveryDependantOnceThroughChains) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(300, 0, 100, 100);
  TestBox* c = AddBox(0, 300, 100, 100);
  TestLink* ab = AddLink(a, b);
  TestLink* self = AddLink(a, a);
  TestLabel* label = AddLabel(ab, 180, 40, 40, 20);
  TestLink* fromLabel = AddLink(label, c);
  TestLabel* second = AddLabel(fromLabel, 100, 200, 40, 20);
  TestLink* bc = AddLink(b, c);
  CPtrList children;
  a->AddChildsToList(children);
  ASSERT_EQ(children.GetCount(), 5);
  for (CBaseGraph* expected : std::initializer_list<CBaseGraph*>{ab, self, label, fromLabel, second})
    EXPECT_NE(children.Find(expected), nullptr);
  EXPECT_EQ(children.Find(bc), nullptr);
}

TEST_F(BaseGraphTest, DetachObjectClearsBothSides) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(300, 0, 100, 100);
  TestLink* link = AddLink(a, b);
  TestLink* self = AddLink(a, a);
  TestLabel* label = AddLabel(a, 100, 20, 40, 40);
  // Three entries for two links: the link from a to itself is entered once for each of its ends.
  EXPECT_EQ(a->m_LinkList.GetCount(), 3);
  // Only the ends that pointed to a are cleared. The link still names b as its second object and
  // stays in b's list until it is detached itself.
  a->DetachObject();
  EXPECT_TRUE(a->m_LinkList.IsEmpty());
  EXPECT_TRUE(a->m_AttachedList.IsEmpty());
  EXPECT_EQ(link->m_pFirstObject, nullptr);
  EXPECT_EQ(link->m_pSecondObject, b);
  EXPECT_EQ(self->m_pFirstObject, nullptr);
  EXPECT_EQ(label->m_pOwner, nullptr);
  link->DetachObject();
  EXPECT_TRUE(b->m_LinkList.IsEmpty());
}

TEST_F(BaseGraphTest, ObjectNameIsCutToTheBuffer) {
  TestBox* box = AddBox(0, 0, 100, 100);
  char out[16] = "garbage";
  box->GetObjectName(out, sizeof out);
  EXPECT_STREQ(out, "");
  box->SetObjectName(const_cast<char*>("Customer"));
  // The size counts the terminating zero, so a buffer of 4 receives three characters: "Customer"
  // becomes "Cus".
  box->GetObjectName(out, 4);
  EXPECT_STREQ(out, "Cus");
  box->GetObjectName(out, sizeof out);
  EXPECT_STREQ(out, "Customer");
  box->SetObjectName(nullptr);
  box->GetObjectName(out, sizeof out);
  EXPECT_STREQ(out, "");
}

// The text "NULL" stands for having no brush and is stored as a null handle, which must be written
// out as "NULL" again.
TEST_F(BaseGraphTest, DrawingObjectsRoundTripThroughTheirTexts) {
  TestBox* box = AddBox(0, 0, 100, 100);
  char font[] = "Arial,12,1,0,0,0", pen[] = "0000FF,3,0", brush[] = "NULL";
  box->SetGDIObjects(font, pen, brush);
  EXPECT_EQ(box->m_hBrush, nullptr);
  char outFont[kGdiTextSize], outPen[kGdiTextSize], outBrush[kGdiTextSize];
  box->GetGDIObjects(outFont, outPen, outBrush);
  EXPECT_STREQ(outFont, "Arial,12,1,0,0,0");
  EXPECT_STREQ(outPen, "0000FF,3,0");
  EXPECT_STREQ(outBrush, "NULL");
}

// The text is a count followed by that many x,y pairs, and BreakPoint numbers the points from 1.
// An object that is not a link answers "0".
TEST_F(BaseGraphTest, BreakPointTexts) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(300, 0, 100, 100);
  TestLink* link = AddLink(a, b);
  char out[kSelectPointTextSize];
  a->GetSelectPointList(out);
  EXPECT_STREQ(out, "0");
  char two[] = "2,10,20,30,40";
  link->SetSelectPointList(two);
  ASSERT_EQ(link->m_nBreakPoints, 2);
  EXPECT_EQ(link->BreakPoint(1), (POINT{10, 20}));
  EXPECT_EQ(link->BreakPoint(2), (POINT{30, 40}));
  link->GetSelectPointList(out);
  EXPECT_STREQ(out, "2,10,20,30,40");

  std::string seventeen = "17";
  // Builds "17,1,-1,2,-2" and so on up to "17,-17". Only the first 16 points are kept, so the last
  // one is (16, -16) and the count is written back as 16.
  for (int i = 1; i <= 17; ++i) seventeen += "," + std::to_string(i) + "," + std::to_string(-i);
  link->SetSelectPointList(seventeen.data());
  EXPECT_EQ(link->m_nBreakPoints, 16);
  EXPECT_EQ(link->BreakPoint(16), (POINT{16, -16}));
  link->GetSelectPointList(out);
  EXPECT_EQ(std::string(out).substr(0, 3), "16,");

  // A negative count is taken as no points, although coordinates follow it.
  char negative[] = "-3,1,2";
  link->SetSelectPointList(negative);
  EXPECT_EQ(link->m_nBreakPoints, 0);
  link->GetSelectPointList(out);
  EXPECT_STREQ(out, "0");

  TestLink* self = AddLink(a, a);
  char none[] = "0";
  self->SetSelectPointList(none);
  ASSERT_EQ(self->m_nBreakPoints, 1);
  // A link from a box to itself cannot do without a break point, so a count of 0 still gives one.
  // For the box from (0, 0) to (100, 100) it lies 50 units outside the corner (100, 0).
  EXPECT_EQ(self->BreakPoint(1), (POINT{150, -50}));
}

// Index -1 stands for both comments, 0 and 1 for a single one. Each comment ends with the byte AD,
// so two missing comments give just two end bytes. The strings returned belong to the caller, who
// releases them with delete[].
TEST_F(BaseGraphTest, CommentsRoundTripInTheRecordEncoding) {
  TestBox* box = AddBox(0, 0, 100, 100);
  char* empty = box->GetCommentString(-1);
  EXPECT_STREQ(empty, "\xAD\xAD");
  delete[] empty;

  // AC stands for a line feed, AB for a carriage return and AA for a semicolon. The literal is
  // split after these bytes because a hex escape takes in every hex digit that follows: "\xAA"
  // directly before "b" would be read as one longer number.
  char encoded[] =
      "line one\xAC"
      "line two\xAB\xAC"
      "a\xAA"
      "b\xAD"
      "second\xAD";
  box->SetCommentString(-1, encoded);
  ASSERT_NE(box->m_pComments[0], nullptr);
  EXPECT_STREQ(box->m_pComments[0], "line one\nline two\r\na;b");
  EXPECT_STREQ(box->m_pComments[1], "second");
  char* both = box->GetCommentString(-1);
  EXPECT_STREQ(both, encoded);
  delete[] both;
  char* second = box->GetCommentString(1);
  EXPECT_STREQ(second, "second\xAD");
  delete[] second;

  // A lone end byte is an empty comment, which clears the slot to null.
  char cleared[] = "\xAD";
  box->SetCommentString(0, cleared);
  EXPECT_EQ(box->m_pComments[0], nullptr);
  // A part without its end byte is not stored.
  char unended[] = "kept?";
  box->SetCommentString(1, unended);
  EXPECT_STREQ(box->m_pComments[1], "second");

  std::string longText(5000, 'x');
  longText += '\xAD';
  box->SetCommentString(0, longText.data());
  // The stored text is cut to 4105 characters, and the comment is still accepted although its end
  // byte comes only after 5000.
  EXPECT_EQ(std::strlen(box->m_pComments[0]), 4105u);
}

// Selecting a takes its attached label along. The link has just one moving end, so it counts as
// moving when the second argument is 1 but not when it is 0, and it is not absolutely moving.
TEST_F(BaseGraphTest, MovingTestsFollowTheSelection) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(300, 0, 100, 100);
  TestLink* link = AddLink(a, b);
  TestLabel* label = AddLabel(a, 100, 20, 40, 40);
  context.m_SelectList.AddTail(a);
  list->BuildListOfObjectsToMove(&context);
  EXPECT_EQ(a->IsMoving(&context, 0), 1);
  EXPECT_EQ(label->IsMoving(&context, 0), 1);
  EXPECT_EQ(link->IsMoving(&context, 1), 1);
  EXPECT_EQ(link->IsMoving(&context, 0), 0);
  EXPECT_EQ(a->IsAbsolutelyMoving(&context), 1);
  EXPECT_EQ(link->IsAbsolutelyMoving(&context), 0);
  EXPECT_EQ(b->IsAbsolutelyMoving(&context), 0);
  EXPECT_EQ(label->IsOnImage(&context), 1);
  EXPECT_EQ(link->IsOnImage(&context), 0);
  // The lists are not rebuilt here, so the move right is asked at the time of the call and not
  // just when the moving list is made.
  a->rights = kAllRights & ~kRightMove;
  EXPECT_EQ(a->IsMoving(&context, 0), 0);
}

// Drawing the marks a second time must restore every pixel, so the same call both shows and
// removes them. That leaves the window blank again for the next step and the next object.
TEST_F(BaseGraphTest, SelectionAndHighlightToggle) {
  TestBox* box = AddBox(200, 200, 400, 300);
  TestBox* b = AddBox(1500, 300, 300, 300);
  TestLink* link = AddLink(box, b);
  link->m_nBreakPoints = 1;
  link->BreakPoint(1) = POINT{900, 700};
  const std::vector<COLORREF> blank = Pixels();
  for (CBaseGraph* object : std::initializer_list<CBaseGraph*>{box, link}) {
    WindowDC window(this->window, context.m_nZoom);
    object->DrawSelection(&context, &window.dc);
    EXPECT_NE(Pixels(), blank);
    object->DrawSelection(&context, &window.dc);
    EXPECT_EQ(Pixels(), blank);
    object->DrawHiliting(&context, &window.dc);
    EXPECT_NE(Pixels(), blank);
    object->DrawHiliting(&context, &window.dc);
    EXPECT_EQ(Pixels(), blank);
  }
}

TEST_F(BaseGraphTest, BoxFromItsMetafileLooksAsDrawnDirectly) {
  TestBox* box = AddBox(100, 150, 600, 400);
  box->m_hBrush = GetGDIBrush(0x00FF00, 0, 0);
  box->m_hPen = GetGDIPen(0x0000FF, 10, 0);
  {
    WindowDC window(this->window, context.m_nZoom);
    box->DrawThisObject(&context, &window.dc, 5);
  }
  const std::vector<COLORREF> direct = Pixels();
  // With 254 units to 96 pixels, x 100 falls on pixel 37 and y 150 on pixel 56. Five pixels
  // further in, at column 42 of row 61, the point is past the pen's border and shows the fill;
  // each row has 400 pixels.
  EXPECT_EQ(direct[(150 * 96 / 254 + 5) * 400 + 100 * 96 / 254 + 5], 0x00FF00u);
  // Without clearing, the pixels of the direct drawing would still be there and the final
  // comparison would pass even if nothing were drawn.
  Clear();
  // The metafile records the pen and brush of this moment, so it has to be made before the brush
  // is changed below.
  box->PrepareDrawing(&context);
  ASSERT_NE(box->m_hMetaFile, nullptr);
  // Drawn from the metafile: the box's own drawing is not asked again.
  box->m_hBrush = GetGDIBrush(0xFF0000, 0, 0);
  {
    WindowDC window(this->window, context.m_nZoom);
    box->DrawThisObject(&context, &window.dc, 1);
  }
  EXPECT_EQ(Pixels(), direct);
}

}  // namespace
}  // namespace diagkit_test
