// The diagram's hit tests, painting, moving images and printing.
#include <diagkit/base_doc.h>
#include <diagkit/text_objects.h>
#include <unistd.h>
#include <win/gdi_print.h>
#include <win/testing/command_output.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

// A box that notes the zoom and mode it is drawn with.
class NotingBox : public TestBox {
 public:
  using TestBox::TestBox;
  // The values are noted before the base class draws. They show the context as it is during the
  // call, which matters for printing, where the zoom is changed only while a sheet is drawn.
  void DrawInDC(CGraphContext* context, CDC* dc, unsigned mode, int dx, int dy) override {
    zooms.push_back(context->m_nZoom);
    modes.push_back(mode);
    TestBox::DrawInDC(context, dc, mode, dx, dy);
  }
  int UseMainMetaFile() override { return 0; }
  std::vector<unsigned> zooms, modes;
};

// A document that refuses boxes smaller than 50 units as link ends.
class PickyDoc : public CGrBaseDoc {
 public:
  // Only the width counts, and the second object is ignored: a box 200 wide is accepted and one 40
  // wide refused, whatever their heights.
  int AcceptThisObject(CBaseGraph* candidate, CBaseGraph*) override { return candidate->GetSize().x >= 50; }
};

class ViewTest : public DiagramTest {
 protected:
  // Masked to the three colour bytes, with red in the lowest, so 0xFF0000 is blue and 0x0000FF is
  // red in the expectations below.
  COLORREF PixelAt(int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
    ReleaseDC(window, dc);
    return c;
  }
  void Paint() {
    HDC hdc = GetDC(window);
    CDC dc;
    dc.Attach(hdc);
    RECT all{0, 0, 400, 300};
    list->HandlePaint(&context, &dc, &all);
    // Detach takes the window's DC out of the wrapper again, so that it is given back here and the
    // wrapper no longer holds it when it goes out of scope.
    ReleaseDC(window, dc.Detach());
  }
  // The device pixel of a logical point at the context's zoom.
  POINT Device(int x, int y) {
    // The result depends on the context's zoom at the moment of the call, so a test must set the
    // zoom first and convert its points again after changing it.
    POINT p[1] = {{x, y}};
    WindowDC window(this->window, context.m_nZoom);
    LPtoDPEx(&window.dc, p, 1, context.m_nZoom, context.m_nXOrigin, context.m_nYOrigin, 0);
    return p[0];
  }
};

TEST_F(ViewTest, ClickedObjectIsTheTopmostUnlessAHandleIsHit) {
  TestBox* lower = AddBox(0, 0, 200, 200);
  TestBox* upper = AddBox(100, 100, 200, 200);
  TestBox* far = AddBox(1000, 1000, 100, 100);
  TestLink* link = AddLink(lower, far);
  // The lower box spans 0 to 200 and the upper one 100 to 300 both ways, so 150, 150 lies in both
  // and 50, 50 only in the lower.
  EXPECT_EQ(list->GetClickedObject(&context, POINT{150, 150}), upper);
  EXPECT_EQ(list->GetClickedObject(&context, POINT{50, 50}), lower);
  EXPECT_EQ(list->GetClickedObject(&context, POINT{5000, 5000}), nullptr);
  // Both linked boxes are centred on the diagonal x = y, and 600, 600 lies on it between them,
  // clear of every box.
  const POINT onLink{600, 600};
  EXPECT_EQ(list->GetClickedObject(&context, onLink), link);
  // The bottom-right handle of the selected lower box lies under the upper box.
  context.m_SelectList.AddTail(lower);
  EXPECT_EQ(list->GetClickedObject(&context, POINT{198, 198}), lower);
  // 6 is the answer for the bottom-right handle, 1 for the body of an object and 0 for empty
  // ground.
  EXPECT_EQ(list->GetGlobalHitTestCode(&context, POINT{198, 198}), 6u);
  EXPECT_EQ(list->GetGlobalHitTestCode(&context, POINT{150, 150}), 1u);
  EXPECT_EQ(list->GetGlobalHitTestCode(&context, POINT{5000, 5000}), 0u);
}

TEST_F(ViewTest, GlobalHitTestYieldsToWaitingMouseMessages) {
  AddBox(0, 0, 200, 200);
  AddBox(0, 0, 100, 100);
  EXPECT_EQ(list->GetGlobalHitTestCode(&context, POINT{150, 150}), 1u);
  // The queue is looked at every 64 objects: behind the 64th, a box's selected
  // handle is not reached while a mouse message waits.
  for (int i = 0; i < 63; ++i) AddBox(5000, 5000, 10, 10);
  // With the two boxes above and the 63 of the loop, this is the 66th object, so its handle at
  // 300, 300 lies beyond the look at the queue.
  TestBox* last = AddBox(0, 0, 300, 300);
  context.m_SelectList.AddTail(last);
  EXPECT_EQ(list->GetGlobalHitTestCode(&context, POINT{300, 300}), 6u);
  PostMessage(window, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(list->GetGlobalHitTestCode(&context, POINT{300, 300}), 0u);
  // The first box is the only one among the first 64 objects that covers this point, so it is
  // still found while the message waits.
  EXPECT_EQ(list->GetGlobalHitTestCode(&context, POINT{150, 150}), 1u);
  context.m_SelectList.RemoveAll();
  MSG msg{};
  // Takes the posted mouse message off the queue again, so that it cannot disturb a later hit test
  // on this thread.
  while (PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MBUTTONDBLCLK, PM_REMOVE)) {
  }
}

TEST_F(ViewTest, ObjectBelowPointAsksRightsAndTheDocument) {
  PickyDoc doc;
  list->m_pDocument = &doc;
  TestBox* big = AddBox(0, 0, 200, 200);
  TestBox* small = AddBox(50, 50, 40, 40);
  // The small box is on top, but the document refuses its width of 40, so the search goes on to
  // the big one.
  EXPECT_EQ(list->GetObjectBelowPoint(&context, POINT{60, 60}, 1), big);
  big->rights = kAllRights & ~kRightFindBelow;
  // Now the big box lacks the right and the small one is still refused, which leaves nothing to
  // find.
  EXPECT_EQ(list->GetObjectBelowPoint(&context, POINT{60, 60}, 1), nullptr);
  big->rights = kAllRights;
  list->m_pDocument = nullptr;
  // Without a document nobody objects to the size, and the topmost box wins.
  EXPECT_EQ(list->GetObjectBelowPoint(&context, POINT{60, 60}, 1), small);
  TestLink* link = AddLink(big, small);
  list->m_pHilitedObject = link;
  const POINT onLink = link->GetCenterPoint();
  EXPECT_EQ(list->GetObjectBelowPoint(&context, onLink, 1), link);
  // Links accept no links to themselves: the highlighted one is passed over.
  EXPECT_NE(list->GetObjectBelowPoint(&context, onLink, 0), link);
  list->m_pHilitedObject = nullptr;
}

TEST_F(ViewTest, TrueDrawingFollowsTheApplicationsSetting) {
  // The list is never handed this object; it takes the moving mode from the application that
  // exists.
  CGrBaseApp app("Diagrams");
  const struct {
    int setting, operation, selected;
    unsigned zoom;
    int allowed;
  } cases[] = {{0, 3, 1, 1000, 0}, {1, 3, 1, 1000, 1}, {1, 3, 1, 500, 0},  {1, 2, 1, 1000, 0},
               {2, 4, 9, 500, 1},  {2, 2, 4, 1000, 1}, {2, 6, 5, 1000, 0}, {2, 5, 1, 1000, 0},
               {3, 0, 0, 20, 1},   {4, 3, 1, 1000, 0}};
  for (const auto& c : cases) {
    app.m_nMovingDrawingMode = c.setting;
    list->m_nCurrentOperation = c.operation;
    context.m_nZoom = c.zoom;
    context.m_SelectList.RemoveAll();
    // Null entries give the selection its length without any boxes being made; they are removed
    // again after the loop.
    for (int i = 0; i < c.selected; ++i) context.m_SelectList.AddTail(static_cast<void*>(nullptr));
    EXPECT_EQ(list->IsTrueDrawingAllowed(&context), c.allowed) << c.setting << " " << c.operation;
  }
  context.m_SelectList.RemoveAll();
}

TEST_F(ViewTest, PageLayout) {
  list->m_nPageWidth = 2100;
  list->m_nPageHeight = 2970;
  list->InitPrint();
  EXPECT_EQ(list->GetNumberOfPrintPages(), 1);
  RECT r{};
  list->GetPrintPageRect(&r, 1);
  EXPECT_EQ(r, (RECT{0, 0, 2100, 2970}));
  // Ending exactly on a page boundary adds a column.
  AddBox(100, 100, 2000, 100);
  list->InitPrint();
  // The end column is exclusive: the right edge is 100 + 2000 = 2100, and 2100 / 2100 + 1 = 2.
  EXPECT_EQ(list->m_nEndPageColumn, 2);
  EXPECT_EQ(list->GetNumberOfPrintPages(), 2);
  // Three columns and two rows of pages, from a negative column.
  AddBox(-500, 3000, 5000, 100);
  list->InitPrint();
  EXPECT_EQ(list->m_nFirstPageColumn, -1);
  EXPECT_EQ(list->m_nEndPageColumn, 3);
  // The box runs from -500 to 4500, which takes columns -1 to 2, and from 3000 down to 3100, which
  // takes the second row: four columns by two rows.
  EXPECT_EQ(list->GetNumberOfPrintPages(), 4 * 2);
  // Pages are numbered from 1 along each row: 1 to 4 fill the first row, so 6 is the second page
  // of the second row, in column 0.
  list->GetPrintPageRect(&r, 6);
  EXPECT_EQ(r, (RECT{0, 2970, 2100, 5940}));
  list->m_bSeveralPages = 1;
  // A sheet now holds two pages each way, 4200 by 5940, so four columns and two rows need two
  // sheets, the second starting at -2100 + 4200 = 2100.
  list->m_nPagesPerSheet = 2;
  EXPECT_EQ(list->GetNumberOfPrintPages(), 2);
  list->GetPrintPageRect(&r, 2);
  EXPECT_EQ(r, (RECT{-2100 + 4200, 0, 4200 + 4200 - 2100, 5940}));
  // 0 puts the whole diagram on one sheet: four columns of 2100 from -2100 reach 6300.
  list->m_nPagesPerSheet = 0;
  EXPECT_EQ(list->GetNumberOfPrintPages(), 1);
  list->GetPrintPageRect(&r, 1);
  EXPECT_EQ(r, (RECT{-2100, 0, 6300, 5940}));
  // A printer that gave no page size counts as A4.
  list->m_bSeveralPages = 0;
  list->m_nPageWidth = 0;
  list->InitPrint();
  EXPECT_EQ(list->m_nEndPageColumn, 3);
}

TEST_F(ViewTest, PaintDrawsPagesGridObjectsAndHandles) {
  context.m_nZoom = 200;
  context.m_bShowGrid = 1;
  list->m_nGridStep = 10;
  TestBox* box = AddBox(300, 300, 400, 400);
  box->m_hBrush = GetGDIBrush(0x00FF00, 0, 0);
  Paint();
  // The page boundary at x = 2100 in blue; a grid step of 10 draws no grid at zoom 200.
  const POINT page = Device(2100, 1000);
  EXPECT_EQ(PixelAt(page.x, page.y), 0xFF0000u);
  const POINT inside = Device(500, 500);
  EXPECT_EQ(PixelAt(inside.x, inside.y), 0x00FF00u);
  const POINT gridPoint = Device(1000, 1000);
  EXPECT_EQ(PixelAt(gridPoint.x, gridPoint.y), 0xFFFFFFu);
  list->m_nGridStep = 100;
  Paint();
  // 1000, 1000 is a grid point at a step of 100 and lies outside the box, which ends at 700.
  EXPECT_EQ(PixelAt(gridPoint.x, gridPoint.y), 0x008080u);
  // Handles are painted when no drag runs; the box is left out while its image moves.
  context.m_bShowGrid = 0;
  context.m_nZoom = 1000;
  const POINT middle = Device(500, 500);
  context.m_SelectList.AddTail(box);
  list->BuildListOfObjectsToMove(&context);
  Clear();
  Paint();
  // Just outside the box's top-left corner, inside its handle.
  const POINT corner = Device(300, 300);
  EXPECT_EQ(PixelAt(corner.x - 2, corner.y - 2), 0u);
  Clear();
  // State 1 leaves out both the moved box and its handles; state 2 below paints the box again but
  // still no handles.
  list->m_nDragState = 1;
  Paint();
  EXPECT_EQ(PixelAt(middle.x, middle.y), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(corner.x - 2, corner.y - 2), 0xFFFFFFu);
  Clear();
  list->m_nDragState = 2;
  Paint();
  EXPECT_EQ(PixelAt(middle.x, middle.y), 0x00FF00u);
  EXPECT_EQ(PixelAt(corner.x - 2, corner.y - 2), 0xFFFFFFu);
}

TEST_F(ViewTest, MovingImageDrawnTwiceLeavesThePicture) {
  auto* box = Add(new CSimpleRect(list, nullptr));
  box->SetPosition(POINT{100, 100});
  box->SetSize(POINT{300, 200});
  context.m_SelectList.AddTail(box);
  list->BuildListOfObjectsToMove(&context);
  Paint();
  const std::vector<COLORREF> painted = Pixels();
  RECT selection{};
  list->DrawMovingObjects(&context, 3, &selection, nullptr);
  EXPECT_NE(Pixels(), painted);
  RECT expected{};
  box->GetIncludingRect(&expected);
  EXPECT_EQ(selection, expected);
  // The second pass must undo the first pixel for pixel, or traces of the image would stay on the
  // window during a drag.
  list->DrawMovingObjects(&context, 4, nullptr, nullptr);
  EXPECT_EQ(Pixels(), painted);
}

TEST_F(ViewTest, TrueDrawingRedrawsThroughTheSharedBitmap) {
  CGrBaseApp app("Diagrams");
  app.m_nMovingDrawingMode = 3;
  auto* box = Add(new CSimpleRect(list, nullptr));
  box->SetPosition(POINT{100, 100});
  box->SetSize(POINT{300, 200});
  box->m_hBrush = GetGDIBrush(0x0000FF, 0, 0);
  context.m_SelectList.AddTail(box);
  list->BuildListOfObjectsToMove(&context);
  list->DrawMovingObjects(&context, 4, nullptr, nullptr);
  // After clearing, only the second call can have put the box's red at the point tested.
  Clear();
  list->DrawMovingObjects(&context, 3, nullptr, nullptr);
  const POINT inside = Device(250, 200);
  EXPECT_EQ(PixelAt(inside.x, inside.y), 0x0000FFu);
  // The bitmap stays for the life of the process.
  keptObjects = 1;
}

TEST_F(ViewTest, SheetsPrintAtTheirZoomWithThePageMap) {
  auto* box = Add(new NotingBox(list));
  box->SetPosition(POINT{100, 100});
  box->SetSize(POINT{5000, 4000});
  list->m_nPageWidth = 2100;
  list->m_nPageHeight = 2970;
  list->InitPrint();
  // The box ends at 5100, 4100: columns 0 to 2 and rows 0 and 1.
  ASSERT_EQ(list->GetNumberOfPrintPages(), 3 * 2);
  HDC printer = CreateDC("pdf", "DiagramPrinter", "", nullptr);
  ASSERT_NE(printer, nullptr);
  CDC dc;
  dc.Attach(printer);
  list->HandlePrint(&context, &dc, 1);
  list->m_bSeveralPages = 1;
  list->m_nPagesPerSheet = 2;
  ASSERT_EQ(list->GetNumberOfPrintPages(), 2);
  list->HandlePrint(&context, &dc, 1);
  list->m_nPagesPerSheet = 0;
  list->HandlePrint(&context, &dc, 1);
  // One page per sheet keeps zoom 1000 and two halve it; the whole diagram is three columns wide,
  // so it gets 1000 / 3 = 333.
  EXPECT_EQ(box->zooms, (std::vector<unsigned>{1000, 500, 333}));
  EXPECT_EQ(box->modes, (std::vector<unsigned>{1, 1, 1}));
  EXPECT_EQ(context.m_nZoom, 1000u);
  EXPECT_EQ(list->m_bPrinting, 0);
  dc.DeleteDC();
}

TEST_F(ViewTest, DiagramPrintsToAPdfWithOneTextPerPage) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::path(::testing::TempDir()) / ("diagkit_print_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string out = (folder / "diagram.pdf").string();
  for (const auto& [text, x] :
       {std::pair<const char*, int>{"first page text", 100}, {"second page text", 2300}}) {
    auto* object = Add(new CSimpleText(list, const_cast<char*>(text)));
    object->SetPosition(POINT{x, 300});
    object->SetSize(POINT{1200, 200});
  }
  HDC printer = CreateDC("pdf", "Diagram PDF", out.c_str(), nullptr);
  ASSERT_NE(printer, nullptr);
  CDC dc;
  dc.Attach(printer);
  // 254 tenths of a millimetre make an inch, so pixels * 254 / pixels per inch gives the page in
  // the diagram's units.
  list->m_nPageWidth = dc.GetDeviceCaps(HORZRES) * 254 / dc.GetDeviceCaps(LOGPIXELSX);
  list->m_nPageHeight = dc.GetDeviceCaps(VERTRES) * 254 / dc.GetDeviceCaps(LOGPIXELSY);
  list->InitPrint();
  const int pages = list->GetNumberOfPrintPages();
  ASSERT_EQ(pages, 2);
  ASSERT_GT(dc.StartDoc("Diagram"), 0);
  for (int page = 1; page <= pages; ++page) {
    ASSERT_GT(dc.StartPage(), 0);
    list->HandlePrint(&context, &dc, page);
    ASSERT_GT(dc.EndPage(), 0);
  }
  ASSERT_GT(dc.EndDoc(), 0);
  dc.DeleteDC();
  // The file is read only after EndDoc and DeleteDC, once the printer is done with it.
  const std::string info = win::testing::CommandOutput("pdfinfo '" + out + "'");
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(info.find("595.2 x 841.8 pts"), std::string::npos) << info;
  const std::string first = win::testing::CommandOutput("pdftotext -f 1 -l 1 '" + out + "' -");
  const std::string second = win::testing::CommandOutput("pdftotext -f 2 -l 2 '" + out + "' -");
  EXPECT_NE(first.find("first page text"), std::string::npos) << first;
  EXPECT_EQ(first.find("second page text"), std::string::npos) << first;
  EXPECT_NE(second.find("second page text"), std::string::npos) << second;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace diagkit_test
