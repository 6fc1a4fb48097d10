// Writing the private clipboard block: the rectangle line, the
// identification line, the records of the objects on the image and the end
// group, in a block that grows as needed and is given up when memory runs out.
#include <gtest/gtest.h>

#include <string>

#include "clipboard_fixture.h"

namespace diagkit_test {
namespace {

using ClipboardWriteTest = ClipboardTest;

// Expected blocks are built with the object's own serializer, so a test using this helper checks
// the order and framing of the records. It can't notice a change in the record's content, because
// the expectation would change with it.
std::string RecordOf(CBaseGraph* object) {
  CString record;
  object->GetSerializedString(record);
  return static_cast<LPCSTR>(record);
}

TEST_F(ClipboardWriteTest, OneBoxGivesTheGoldenBlock) {
  CSimpleRect* box = Rect(100, 200, 400, 300);
  Select(box);
  HGLOBAL block = diagram->GetSelectedObjectsDescription(&context);
  ASSERT_NE(block, nullptr);
  // Unlocked, and at least the first allocation's size.
  EXPECT_EQ(GlobalFlags(block) & 0xFF, 0u);
  EXPECT_GE(GlobalSize(block), 10240u);
  const std::string text = BlockText(block);
  // Right and bottom are edges, not sizes: 100+400 and 200+300. The text is 15 characters, padded
  // with 12 spaces to 27, and the line end makes 29. That fixed length is why the rest of the
  // block can be compared from offset 29.
  EXPECT_EQ(text.substr(0, 29), "100,200,500,500            \r\n");
  EXPECT_EQ(text, "100,200,500,500            \r\n\r\n{\r\n" + RecordOf(box) + "}\r\n{END}\r\n");
  // Written out by hand to pin the record's first lines, which the comparison through RecordOf
  // can't do. The leading line end closes the empty identification line.
  const std::string start =
      "\r\n{\r\n\tVer: {0} Type: {1002} Id: {1:0}\r\n\tPos: {100,200} Size: {400,300}\r\n";
  EXPECT_EQ(text.substr(29, start.size()), start);
  // The caller owns the returned block. Each test that gets one frees it.
  GlobalFree(block);
}

// Four values of six characters and three commas make exactly 27, so no padding is left. A box of
// zero size repeats its position as right and bottom, which puts the long negative number in all
// four places.
TEST_F(ClipboardWriteTest, TheLongestRectangleFillsTheLine) {
  Select(Rect(-30000, -30000, 0, 0));
  HGLOBAL block = diagram->GetSelectedObjectsDescription(&context);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BlockText(block).substr(0, 31), "-30000,-30000,-30000,-30000\r\n\r\n");
  GlobalFree(block);
}

// The box exists but isn't selected. The result is still a real block rather than null: a zero
// rectangle padded from 7 to 27 characters, the document's identification and the end group.
TEST_F(ClipboardWriteTest, NothingOnTheImageGivesTheEmptyBlock) {
  Rect(100, 200, 400, 300);
  doc->ident = "Model 7";
  HGLOBAL block = diagram->GetSelectedObjectsDescription(&context);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BlockText(block), "0,0,0,0                    \r\nModel 7\r\n{END}\r\n");
  GlobalFree(block);
}

TEST_F(ClipboardWriteTest, ObjectsOnTheImageInDiagramOrder) {
  CSimpleRect* a = Rect(0, 0, 100, 100);
  CSimpleRect* b = Rect(500, 0, 100, 100);
  // Never selected, so neither it nor the link that ends on it may reach the block. The link
  // between the two selected boxes and the label attached to one of them come along without being
  // selected themselves.
  CSimpleRect* outside = Rect(-900, -400, 100, 100);
  ModelLink* between = Link(a, b);
  ModelLink* away = Link(a, outside);
  auto* label = Put(new CAttachedStatic(diagram, const_cast<char*>("L")), 600, 40, 40, 40);
  label->AttachToOneObject(b);
  // Selected last to first: the block keeps the diagram's order.
  Select(b);
  Select(a);
  HGLOBAL block = diagram->GetSelectedObjectsDescription(&context);
  ASSERT_NE(block, nullptr);
  const std::string text = BlockText(block);
  RECT linkRect{}, labelRect{};
  between->GetIncludingRect(&linkRect);
  label->GetIncludingRect(&labelRect);
  // The two boxes alone span 0 to 600 and 0 to 100. The rectangles of the link and the label are
  // asked from the objects and merged in, because the line must enclose everything written, not
  // just the selection.
  RECT all{0, 0, 600, 100};
  UnionRect(&all, &all, &linkRect);
  UnionRect(&all, &all, &labelRect);
  std::string line = std::to_string(all.left) + "," + std::to_string(all.top) + "," +
                     std::to_string(all.right) + "," + std::to_string(all.bottom);
  // Pads to the fixed 27 characters. The subtraction is unsigned, so a longer line would wrap to a
  // huge count; these coordinates stay far below that.
  line += std::string(27 - line.size(), ' ') + "\r\n\r\n";
  EXPECT_EQ(text, line + "{\r\n" + RecordOf(a) + "}\r\n{\r\n" + RecordOf(b) + "}\r\n{\r\n" +
                      RecordOf(between) + "}\r\n{\r\n" + RecordOf(label) + "}\r\n{END}\r\n");
  EXPECT_EQ(text.find(RecordOf(outside)), std::string::npos);
  EXPECT_EQ(text.find(RecordOf(away)), std::string::npos);
  GlobalFree(block);
}

TEST_F(ClipboardWriteTest, DocumentRefusingTheCopyGivesNoBlock) {
  Select(Rect(100, 200, 400, 300));
  doc->refuseCopy = true;
  EXPECT_EQ(diagram->GetSelectedObjectsDescription(&context), nullptr);
}

// The names alone take 60 * 200 = 12000 characters, more than the 10240 bytes the first test
// expects at least, so the block has to grow while records are being written. The size assertion
// below keeps the test from passing without any growth.
TEST_F(ClipboardWriteTest, BlockGrowsForLongTexts) {
  std::string expected;
  const std::string name(200, 'n');
  for (int i = 0; i < 60; ++i) {
    CSimpleRect* box = Rect(i * 100, 0, 90, 90, name.c_str());
    Select(box);
    expected += "{\r\n" + RecordOf(box) + "}\r\n";
  }
  HGLOBAL block = diagram->GetSelectedObjectsDescription(&context);
  ASSERT_NE(block, nullptr);
  const std::string text = BlockText(block);
  ASSERT_GT(text.size(), 10240u);
  // The last box starts at 5900 and is 90 wide, which gives the right edge 5990.
  EXPECT_EQ(text, "0,0,5990,90                \r\n\r\n" + expected + "{END}\r\n");
  // The terminating zero and the slack stay inside the block.
  EXPECT_GE(GlobalSize(block), text.size() + 10);
  GlobalFree(block);
}

TEST_F(ClipboardWriteTest, OutOfMemoryGivesNoBlockAndKeepsNone) {
  const std::string name(200, 'n');
  for (int i = 0; i < 60; ++i) Select(Rect(i * 100, 0, 90, 90, name.c_str()));
  // A failing Alloc stops the copy before anything is written, while a failing ReAlloc hits it
  // with a partly filled block in hand. The long names are needed for the second case, since a
  // small selection would not have to grow the block.
  for (win::GlobalOp op : {win::GlobalOp::Alloc, win::GlobalOp::ReAlloc}) {
    win::FailGlobalMemoryForTesting(op, 1);
    EXPECT_EQ(diagram->GetSelectedObjectsDescription(&context), nullptr);
    // The count of live blocks must be back at its starting value, so a block that could not grow
    // has been freed and not just dropped.
    EXPECT_EQ(win::LiveGlobalBlocks(), startBlocks);
  }
}

}  // namespace
}  // namespace diagkit_test
