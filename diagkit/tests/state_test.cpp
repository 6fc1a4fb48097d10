// The diagram and view state: defaults, the setters, destruction, and the
// application base with its paper size.
#include <unistd.h>
#include <win/devmode.h>
#include <win/kernel.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

using StateTest = DiagramTest;

TEST_F(StateTest, ContextAndDiagramDefaults) {
  CGraphContext fresh;
  EXPECT_EQ(fresh.m_pGraphList, nullptr);
  EXPECT_EQ(fresh.m_hWnd, nullptr);
  EXPECT_EQ(fresh.m_nZoom, 1000u);
  EXPECT_EQ(fresh.m_bShowPages, 1);
  EXPECT_EQ(fresh.m_bShowGrid, 0);
  EXPECT_EQ(fresh.m_bPageMap, 1);
  EXPECT_EQ(fresh.m_nMaxScrollStep, 1);
  EXPECT_EQ(fresh.m_nScrollStep, 1);
  // Four flags in one check: the sum is 0 when none of them is set.
  EXPECT_EQ(fresh.m_bTool + fresh.m_bLinkTool + fresh.m_bAttachTool + fresh.m_bZoomRect, 0);
  fresh.InitGraphContext(window, list);
  EXPECT_EQ(fresh.m_hWnd, window);
  EXPECT_EQ(fresh.m_pGraphList, list);

  EXPECT_EQ(list->m_nNextObjectID, 1u);
  EXPECT_EQ(list->m_nResizeHandle, 1u);
  EXPECT_EQ(list->m_bRedrawOverlapped, 1);
  EXPECT_EQ(list->m_bSquareOverlap, 0);
  EXPECT_EQ(list->m_nGridStep, 0);
  // No printer in the profile: A4.
  EXPECT_EQ(list->m_nPageWidth, 2100);
  EXPECT_EQ(list->m_nPageHeight, 2970);
  char face[] = "Arial";
  // Asking again with the same attributes must return the very same object. The comparison is by
  // pointer or handle, so the diagram's defaults have to come from the shared drawing cache and
  // not be created separately.
  EXPECT_EQ(list->m_pDefaultFont, GetGDIFont(face, 10, 0, 0, 0, 0));
  EXPECT_EQ(list->m_hDefaultPen, GetGDIPen(0, 0, 0));
  EXPECT_EQ(list->m_hDefaultBrush, GetGDIBrush(0xFFFFFF, 0, 0));
  EXPECT_EQ(list->m_DefaultTextColor, 0u);
  EXPECT_EQ(list->m_DefaultBkColor, 0xFFFFFFu);
  // Both values are the opposite of the defaults checked above, so a setter that ignored or
  // swapped its arguments would be noticed.
  list->SetFlags(0, 1);
  EXPECT_EQ(list->m_bRedrawOverlapped, 0);
  EXPECT_EQ(list->m_bSquareOverlap, 1);
}

TEST_F(StateTest, NewObjectsTakeTheNextIdentifierAndTheDiagramsDefaults) {
  TestBox* first = AddBox(0, 0, 10, 10);
  TestBox* second = AddBox(0, 0, 10, 10);
  EXPECT_EQ(first->GetObjectID(), 1u);
  EXPECT_EQ(second->GetObjectID(), 2u);
  // Identifiers start at 1, and the counter already holds the next free one after the two boxes.
  EXPECT_EQ(list->m_nNextObjectID, 3u);
  EXPECT_EQ(first->m_pFont, list->m_pDefaultFont);
  EXPECT_EQ(first->m_hPen, list->m_hDefaultPen);
  EXPECT_EQ(first->m_hBrush, list->m_hDefaultBrush);
  EXPECT_EQ(first->m_nHandleMask, 0xFF);
  EXPECT_EQ(first->m_nBkMode, 1);
  // 63 is the six lowest bits, all set.
  EXPECT_EQ(first->GetAccessRights(), 63u);
  EXPECT_EQ(list->m_ObjectList.GetHead(), first);
  EXPECT_EQ(list->m_ObjectList.GetTail(), second);
}

TEST_F(StateTest, ScrollSpeedIsKeptInOneToTwelve) {
  // Values outside the range are moved to its nearer end, 0 and -5 to 1 and 13 to 12. The limits
  // themselves are kept.
  const struct { int speed, kept; } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {7, 7}, {12, 12}, {13, 12}};
  for (const auto& c : cases) {
    list->SetScrollSpeed(&context, c.speed);
    EXPECT_EQ(context.m_nMaxScrollStep, c.kept) << c.speed;
  }
}

TEST_F(StateTest, WorkingModeSetsTheToolFlags) {
  const struct {
    unsigned mode;
    // Expected flags for each mode. Modes 3 and 4 set the general tool flag together with their
    // own, mode 5 sets the zoom flag alone, and 0, 1, 6 and the unknown 99 leave all four clear.
    int tool, link, attach, zoom;
  } cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 1, 1, 0, 0},
               {4, 1, 0, 1, 0}, {5, 0, 0, 0, 1}, {6, 0, 0, 0, 0}, {99, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    // Mode 4 first sets the tool and attach flags, so the next call has something to clear.
    // Starting from a blank context, a mode that only added flags would pass unnoticed.
    list->SetWorkingMode(&context, 4);
    list->SetWorkingMode(&context, c.mode);
    EXPECT_EQ(context.m_bTool, c.tool) << c.mode;
    EXPECT_EQ(context.m_bLinkTool, c.link) << c.mode;
    EXPECT_EQ(context.m_bAttachTool, c.attach) << c.mode;
    EXPECT_EQ(context.m_bZoomRect, c.zoom) << c.mode;
  }
}

// The fixture's TearDown checks that every drawing object is gone again.
TEST_F(StateTest, DestructorFreesEveryObject) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(300, 0, 100, 100);
  TestLink* link = AddLink(a, b);
  AddLink(a, a);
  AddLabel(link, 180, 40, 40, 20);
  AddSquareLink(a, b);
  // Gives the boxes a drawing of their own, so that the destructor has metafiles to free as well
  // as objects.
  a->PrepareDrawing(&context);
  b->PrepareDrawing(&context);
  EXPECT_NE(a->m_hMetaFile, nullptr);
  a->SetObjectName(const_cast<char*>("A"));
  // Two comments in one string, each ended by the byte 0xAD.
  char comments[] =
      "one\xAD"
      "two\xAD";
  a->SetCommentString(-1, comments);
  // Two boxes, the link, the self link, the label and the square link. Nothing is deleted here:
  // they are left for the diagram to free.
  EXPECT_EQ(list->m_ObjectList.GetCount(), 6);
}

// Works without the diagram fixture, because these tests create the application object themselves,
// after the printer profile has been written.
class PaperSizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process number and test name make the folder unique, so tests running at the same time do
    // not share a profile.
    home = std::filesystem::temp_directory_path() /
           ("diagkit-printer-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home);
    // Has to be set before a test writes or reads the profile. The 1 replaces a value already in
    // the environment.
    setenv("CORVANT_HOME", home.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(home); }
  // A printer set-up naming `device` for the application.
  static void GiveSetup(CGrBaseApp& app, const char* device) {
    const char* driver = "pdf";
    const char* port = "";
    // The header, the three strings and their three terminating zeros in one block.
    const size_t size = sizeof(DEVNAMES) + std::strlen(driver) + std::strlen(device) + std::strlen(port) + 3;
    app.m_hDevNames = GlobalAlloc(GHND, size);
    auto* names = static_cast<DEVNAMES*>(GlobalLock(app.m_hDevNames));
    char* text = reinterpret_cast<char*>(names);
    // Offsets count from the start of the structure, and the strings follow it directly. With an
    // 8-byte header and "Plotter", the driver is at 8, the device at 8 + 3 + 1 = 12 and the port
    // at 12 + 7 + 1 = 20, the last byte of the 21.
    WORD at = sizeof(DEVNAMES);
    names->wDriverOffset = at;
    std::strcpy(text + at, driver);
    at += std::strlen(driver) + 1;
    names->wDeviceOffset = at;
    std::strcpy(text + at, device);
    at += std::strlen(device) + 1;
    names->wOutputOffset = at;
    std::strcpy(text + at, port);
    GlobalUnlock(app.m_hDevNames);
    // GHND clears the memory, so this DEVMODE names no paper or resolution of its own.
    app.m_hDevMode = GlobalAlloc(GHND, sizeof(DEVMODE));
  }
  std::filesystem::path home;
};

TEST_F(PaperSizeTest, ApplicationMembersAfterConstruction) {
  CGrBaseApp app("Diagrams");
  // Registering a name a second time returns the same number, so equality shows that the
  // application registered this very name. Zero would mean that registration failed.
  EXPECT_EQ(app.m_nClipboardFormat, RegisterClipboardFormat("CF_TAVREL_DIAGKIT_GRAPHIC_FORMAT"));
  EXPECT_NE(app.m_nClipboardFormat, 0u);
  EXPECT_EQ(app.m_hToolBox, nullptr);
  EXPECT_EQ(app.m_pCurrentDoc, nullptr);
  EXPECT_EQ(app.m_nCurrentViewKind, 0);
  EXPECT_EQ(app.m_bMetaFile, 0);
  EXPECT_EQ(app.m_bPositionGrid, 0);
  EXPECT_EQ(app.m_nMovingDrawingMode, 0);
  EXPECT_TRUE(app.m_DocumentList.IsEmpty());
  // Only an address that is not null, and not a real document. It works as long as
  // CurrentDocChanged just stores the pointer.
  auto* document = reinterpret_cast<CGrBaseDoc*>(&app);
  app.CurrentDocChanged(document);
  EXPECT_EQ(app.GetLastCurrentDoc(), document);
  app.CurrentDocChanged(nullptr);
  EXPECT_EQ(app.GetLastCurrentDoc(), nullptr);
}

TEST_F(PaperSizeTest, InitAndExitInstanceOwnTheDrawingCache) {
  CGrBaseApp app("Diagrams");
  EXPECT_TRUE(app.InitInstance());
  EXPECT_NE(GetWhitePen(), nullptr);
  app.ExitInstance();
  // The pen exists only between InitInstance and ExitInstance; asking for it afterwards gives
  // null, not a stale handle.
  EXPECT_EQ(GetWhitePen(), nullptr);
}

TEST_F(PaperSizeTest, WithoutPrinterTheDiagramGetsA4) {
  CGrBaseApp app("Diagrams");
  int width = 0, height = 0;
  // The variables start at 0, so the values below must have been written by the call even though
  // there is no printer to ask.
  app.GetPaperSize(&width, &height);
  EXPECT_EQ(width, 2100);
  EXPECT_EQ(height, 2970);
  EXPECT_EQ(app.GetPrinterDC(), nullptr);
}

TEST_F(PaperSizeTest, ProfilePrinterGivesItsPrintableSize) {
  const std::string folder = (home / "out").string();
  WriteProfileString("Office PDF", "Resolution", "600");
  WriteProfileString("Office PDF", "Paper", "A3");
  // The default printer entry has the form device, driver, port; here the port is the output
  // folder. It must be in place before the diagram is constructed, because the page size is taken
  // at that point.
  WriteProfileString("windows", "device", ("Office PDF,pdf," + folder).c_str());
  CGrBaseApp app("Diagrams");
  CGraphList diagram;
  // A3 at 600 dpi: 7015 x 9921 dots.
  EXPECT_EQ(diagram.m_nPageWidth, 7015 * 254 / 600);
  EXPECT_EQ(diagram.m_nPageHeight, 9921 * 254 / 600);
  CDC* printer = app.GetPrinterDC();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->GetDeviceCaps(LOGPIXELSX), 600);
  // The caller owns the returned object and has to release the device context before deleting it.
  printer->DeleteDC();
  delete printer;
}

TEST_F(PaperSizeTest, SetupPrinterGivesItsPrintableSize) {
  WriteProfileString("Plotter", "Resolution", "300");
  WriteProfileString("Plotter", "Paper", "A4");
  CGrBaseApp app("Diagrams");
  // No default printer is written here, so the size can only come from the set-up stored in the
  // application.
  GiveSetup(app, "Plotter");
  int width = 0, height = 0;
  app.GetPaperSize(&width, &height);
  // A4 at 300 dpi: 2480 x 3507 dots.
  EXPECT_EQ(width, 2480 * 254 / 300);
  EXPECT_EQ(height, 3507 * 254 / 300);
}

// Stands in for the message box: it stores the text and flags in the string passed as the hook's
// data and answers OK at once, so the test does not wait for a user.
int ScriptedBox(void* seen, HWND, LPCSTR text, LPCSTR, UINT flags) {
  *static_cast<std::string*>(seen) = std::string(text) + "|" + std::to_string(flags);
  return IDOK;
}

TEST_F(PaperSizeTest, FailingPrinterShowsTheBoxAndGoesOn) {
  // A paper name the printer does not know makes opening it fail, which is what leads to the
  // message.
  WriteProfileString("Broken", "Paper", "Papyrus");
  CGrBaseApp app("Diagrams");
  GiveSetup(app, "Broken");
  std::string seen;
  const win::MessageBoxHook old = win::SetMessageBoxHook(&ScriptedBox, &seen);
  int width = 0, height = 0;
  app.GetPaperSize(&width, &height);
  // The hook holds a pointer to the local string, so it is taken out before the checks and before
  // that string goes out of scope.
  win::SetMessageBoxHook(old, nullptr);
  EXPECT_EQ(seen, "CANNOT LOAD PRINTER DRIVER|" + std::to_string(MB_ICONSTOP | MB_SYSTEMMODAL));
  // After the message the size falls back to A4, as if no printer were set up.
  EXPECT_EQ(width, 2100);
  EXPECT_EQ(height, 2970);
}

}  // namespace
}  // namespace diagkit_test
