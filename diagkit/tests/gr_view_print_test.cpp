// CGrBaseView's printing: normal and global prints to the PDF printer, the
// options dialog cancelled, and the print preview.
#include <diagkit/text_objects.h>
#include <gdikit/gdi_cache.h>
#include <win/gdi_print.h>
#include <win/testing/command_output.h>
#include <win/testing/scripted_dialogs.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {
namespace {

// Prints and previews a diagram of six text pages and judges the PDF with the tools pdfinfo,
// pdftotext and pdftoppm. SetUp asks the printer for its page size, from which AddPageTexts puts
// one text on each page. Dialog answers are queued in the order in which the dialogs will open,
// before the command that opens them. Drain runs before the printed file is read.
constexpr UINT kFilePrint = 0xE107;
constexpr UINT kPreviewNext = 0xE110, kPreviewClose = 0xE112;

// A grey-scale rendering of one PDF page.
struct PageImage {
  int width = 0, height = 0;
  std::string pixels;
  // Pixels lie row by row, one byte each. The cast keeps light values such as 200 from turning
  // negative where char is signed. The caller must keep x and y inside the image.
  int At(int x, int y) const {
    return static_cast<unsigned char>(pixels[static_cast<size_t>(y) * width + x]);
  }
};

class ViewPrintTest : public DiagramHostTest {
 protected:
  void SetUp() override {
    DiagramHostTest::SetUp();
    out_ = UsePdfPrinter("diagram.pdf");
    HDC printer = CreateDC("pdf", kHostPrinter, out_.c_str(), nullptr);
    ASSERT_NE(printer, nullptr);
    dotsX_ = GetDeviceCaps(printer, HORZRES);
    dotsY_ = GetDeviceCaps(printer, VERTRES);
    dpi_ = GetDeviceCaps(printer, LOGPIXELSX);
    // Dots become tenths of a millimetre: 2480 dots at 300 dpi would give 2480 * 254 / 300 = 2099.
    // The diagram's coordinates use the same unit.
    pageWidth_ = dotsX_ * 254 / dpi_;
    pageHeight_ = dotsY_ * 254 / GetDeviceCaps(printer, LOGPIXELSY);
    DeleteDC(printer);
    view_ = OpenDiagram();
    ASSERT_NE(view_, nullptr);
  }
  // One text on each page of a diagram of 3 x 2 pages, numbered row by row.
  void AddPageTexts() {
    for (int page = 1; page <= 6; ++page) {
      const std::string text = "page text " + std::to_string(page);
      auto* object = new CSimpleText(&DiagramOf(view_), const_cast<char*>(text.c_str()));
      object->AddToGraphList();
      // Page 5 lies in column 4 % 3 = 1 and row 4 / 3 = 1, so its text starts 300 units inside the
      // second page of the second row.
      object->SetPosition(POINT{(page - 1) % 3 * pageWidth_ + 300, (page - 1) / 3 * pageHeight_ + 300});
      object->SetSize(POINT{1200, 200});
    }
  }
  void ConfirmPrintDialog() {
    // The click is posted, not sent, so this callback returns before the dialog handles it.
    dialogs_.Answer([](HWND print) { PostMessage(print, WM_COMMAND, IDOK, 0); });
  }
  std::string Info() { return win::testing::CommandOutput("pdfinfo '" + out_ + "'"); }
  std::string PageText(int page) {
    const std::string n = std::to_string(page);
    return win::testing::CommandOutput("pdftotext -f " + n + " -l " + n + " '" + out_ + "' -");
  }
  PageImage Render(int page, int dpi) {
    const std::string root = (home_ / ("page" + std::to_string(page))).string();
    const std::string n = std::to_string(page);
    // With -singlefile the tool adds no page number to the name, so the output is exactly root +
    // ".pgm".
    win::testing::CommandOutput("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + n + " -l " + n +
                                " -singlefile '" + out_ + "' '" + root + "'");
    std::ifstream file(root + ".pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    PageImage image;
    file >> magic >> image.width >> image.height >> maxValue;
    // One whitespace byte separates the header from the pixels. Left unread, it would shift the
    // whole image by one and break the size check below.
    file.get();
    image.pixels.assign(std::istreambuf_iterator<char>(file), {});
    EXPECT_EQ(magic, "P5");
    EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height);
    return image;
  }

  win::testing::ScriptedDialogs dialogs_;
  HostDiagramView* view_ = nullptr;
  std::string out_;
  int dotsX_ = 0, dotsY_ = 0, dpi_ = 0, pageWidth_ = 0, pageHeight_ = 0;
};

TEST_F(ViewPrintTest, NormalPrintGivesEachPageOnASheetOfThePrintersSizeWithThePageMap) {
  AddPageTexts();
  view_->m_GraphContext.m_bPageMap = 1;
  ConfirmPrintDialog();
  view_->hints.clear();
  view_->SendMessage(WM_COMMAND, kCmdNormalPrint, 0);
  Drain();
  EXPECT_EQ(dialogs_.captions(), (std::vector<std::string>{"Print"}));
  EXPECT_EQ(view_->printed, (std::vector<UINT>{1, 2, 3, 4, 5, 6}));
  const std::string info = Info();
  EXPECT_NE(info.find("Pages:           6\n"), std::string::npos) << info;
  char size[64];
  // The paper size in points, 72 to the inch: 2480 dots at 300 dpi would be 595.2.
  std::snprintf(size, sizeof size, "%.1f x %.1f pts", dotsX_ * 72.0 / dpi_, dotsY_ * 72.0 / dpi_);
  EXPECT_NE(info.find(size), std::string::npos) << info << size;
  for (int page = 1; page <= 6; ++page) {
    const std::string text = PageText(page);
    // Each sheet must hold its own text and none of the other five. The numbers have one digit, so
    // none can match inside another.
    for (int other = 1; other <= 6; ++other)
      EXPECT_EQ(text.find("page text " + std::to_string(other)) != std::string::npos, other == page)
          << page << ": " << text;
    // The page map in the bottom-right corner: 3 x 2 cells of 1 mm, the
    // page's own cell filled.
    const int renderDpi = 200;
    const PageImage image = Render(page, renderDpi);
    // Takes diagram units on the page. At 200 dpi a cell of 10 units is only about 7 pixels wide,
    // which is why the centres are sampled.
    auto pixel = [&](int x, int y) { return image.At(x * renderDpi / 254, y * renderDpi / 254); };
    for (int cell = 1; cell <= 6; ++cell) {
      // Cell 5 is in column 1 of row 1, so its centre is 15 units from the right edge and 5 from
      // the bottom.
      const int x = pageWidth_ - 30 + (cell - 1) % 3 * 10 + 5, y = pageHeight_ - 20 + (cell - 1) / 3 * 10 + 5;
      if (cell == page)
        EXPECT_LT(pixel(x, y), 100) << page << " " << cell;
      else
        EXPECT_GT(pixel(x, y), 200) << page << " " << cell;
    }
  }
  // After the job every view is repainted.
  ASSERT_FALSE(view_->hints.empty());
  // A hint without a rectangle stands for a repaint of the entire view.
  EXPECT_FALSE(view_->hints.back().has_value());
  EXPECT_EQ(DiagramOf(view_).m_bSeveralPages, 0);
}

TEST_F(ViewPrintTest, GlobalPrintWithTwoPagesPerSheetGivesTwoSheets) {
  AddPageTexts();
  dialogs_.Answer([](HWND options) {
    CheckRadioButton(options, kOnePagePerSheetButton, kFourPagesPerSheetButton, kOnePagePerSheetButton + 1);
    PostMessage(options, WM_COMMAND, IDOK, 0);
  });
  ConfirmPrintDialog();
  view_->SendMessage(WM_COMMAND, kCmdGlobalPrint, 0);
  // Read before Drain, so these show what the options dialog chose and not what the job leaves
  // behind.
  EXPECT_EQ(DiagramOf(view_).m_bSeveralPages, 1);
  EXPECT_EQ(DiagramOf(view_).m_nPagesPerSheet, 2);
  Drain();
  EXPECT_EQ(dialogs_.captions(), (std::vector<std::string>{"Global print", "Print"}));
  EXPECT_EQ(view_->printed, (std::vector<UINT>{1, 2}));
  const std::string info = Info();
  // The 2 counts pages along each side of a sheet. Three columns need two sheets and two rows need
  // one, which makes two sheets, with pages 3 and 6 on the second.
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  // 2 x 2 pages share a sheet: the first sheet holds pages 1, 2, 4 and 5.
  const std::string first = PageText(1);
  for (int page : {1, 2, 4, 5}) EXPECT_NE(first.find("page text " + std::to_string(page)), std::string::npos);
  EXPECT_EQ(first.find("page text 3"), std::string::npos) << first;
}

TEST_F(ViewPrintTest, ACancelledGlobalPrintLeavesPageByPagePrinting) {
  AddPageTexts();
  // Set beforehand to show that a page count left in the diagram does not affect page by page
  // printing.
  DiagramOf(view_).m_nPagesPerSheet = 2;
  dialogs_.Answer([](HWND options) { PostMessage(options, WM_COMMAND, IDCANCEL, 0); });
  view_->SendMessage(WM_COMMAND, kCmdGlobalPrint, 0);
  Drain();
  EXPECT_EQ(DiagramOf(view_).m_bSeveralPages, 0);
  EXPECT_TRUE(view_->printed.empty());
  // The standard print command then prints page by page.
  ConfirmPrintDialog();
  view_->SendMessage(WM_COMMAND, kFilePrint, 0);
  Drain();
  // The captions add up over both commands, so the cancelled one opened no print dialog.
  EXPECT_EQ(dialogs_.captions(), (std::vector<std::string>{"Global print", "Print"}));
  EXPECT_EQ(view_->printed.size(), 6u);
  EXPECT_NE(Info().find("Pages:           6\n"), std::string::npos);
}

TEST_F(ViewPrintTest, PreviewShowsThePagesAndTheFrameRebuildsTheCacheMeanwhile) {
  AddPageTexts();
  // Set to 1 so that the normal preview has something to reset.
  DiagramOf(view_).m_bSeveralPages = 1;
  view_->SendMessage(WM_COMMAND, kCmdNormalPreview, 0);
  Drain();
  EXPECT_EQ(DiagramOf(view_).m_bSeveralPages, 0);
  CFrameWnd* frame = view_->GetParentFrame();
  ASSERT_TRUE(frame->IsInPreview());
  EXPECT_FALSE(view_->IsWindowVisible());
  HWND preview = nullptr;
  // The preview is looked for among the frame's children, as the last one that is not the hidden
  // view.
  for (HWND child = GetWindow(frame->GetSafeHwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (child != view_->GetSafeHwnd()) preview = child;
  ASSERT_NE(preview, nullptr);
  // Each page is shown in turn.
  UpdateWindow(preview);
  // Five steps lead from page 1 to page 6. Updating after each step paints that page at once;
  // otherwise pending paints would merge and pages would be missing from `printed`.
  for (int i = 0; i < 5; ++i) {
    SendMessage(preview, WM_COMMAND, kPreviewNext, 0);
    UpdateWindow(preview);
  }
  EXPECT_EQ(view_->printed, (std::vector<UINT>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(preview, kPreviewNext)));
  // Sizing the frame meanwhile rebuilds the drawing cache, which makes its
  // fonts anew every fourth time.
  char face[] = "Arial";
  // The slot is kept along with the handle it holds now, because a rebuild puts a new handle into
  // the same slot.
  HFONT* slot = GetGDIFont(face, 12, 0, 0, 0, 0);
  const HFONT before = *slot;
  // Four sizings in a row include a fourth one wherever the count stood before. The width changes
  // each time, from 300 to 303.
  for (int i = 0; i < 4; ++i) frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300 + i, 250));
  EXPECT_NE(*slot, before);
  view_->hints.clear();
  SendMessage(preview, WM_COMMAND, kPreviewClose, 0);
  Drain();
  EXPECT_FALSE(frame->IsInPreview());
  ASSERT_FALSE(view_->hints.empty());
  EXPECT_FALSE(view_->hints.back().has_value());
}

TEST_F(ViewPrintTest, GlobalPreviewUsesTheHostsPreviewDialog) {
  AddPageTexts();
  dialogs_.Answer([](HWND options) {
    CheckRadioButton(options, kOnePagePerSheetButton, kFourPagesPerSheetButton, kOnePagePerSheetButton);
    PostMessage(options, WM_COMMAND, IDOK, 0);
  });
  view_->SendMessage(WM_COMMAND, kCmdGlobalPreview, 0);
  Drain();
  EXPECT_EQ(dialogs_.captions(), (std::vector<std::string>{"Global preview"}));
  CFrameWnd* frame = view_->GetParentFrame();
  ASSERT_TRUE(frame->IsInPreview());
  // All pages on one sheet.
  EXPECT_EQ(DiagramOf(view_).m_bSeveralPages, 1);
  // The first button gives 0, not 1, and with 0 the whole diagram counts as a single print page.
  EXPECT_EQ(DiagramOf(view_).m_nPagesPerSheet, 0);
  EXPECT_EQ(DiagramOf(view_).GetNumberOfPrintPages(), 1);
}

}  // namespace
}  // namespace diagkit_test
