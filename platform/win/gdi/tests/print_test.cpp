/*
 * Prints through DCs of the "pdf" driver and checks what ends up on disk, then records a metafile
 * and checks its playback pixel by pixel. The print tests share a scratch directory that each test
 * gets empty, so a single look at it shows whether a failed or cancelled job left anything behind.
 * A job runs StartDoc, then StartPage and EndPage for each page, then EndDoc, and one DC can run
 * several jobs in turn. The finished PDF is examined with the external tools pdfinfo and
 * pdftotext.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <win/gdi.h>
#include <win/gdi_print.h>
#include <win/gdi_surface.h>
#include <win/kernel.h>
#include <win/testing/command_output.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "canvas.h"

namespace {

namespace fs = std::filesystem;

using win::testing::CommandOutput;

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. Ids get reused, so
    // leftovers of an earlier run are removed before the directory is made.
    dir_ = fs::path(testing::TempDir()) / ("gdi_print_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PrintTest, PrinterDCWritesAPdfWithPagesOfThePapersSize) {
  std::string out = (dir_ / "out.pdf").string();
  HDC dc = CreateDC("pdf", "Test Printer", out.c_str(), nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  // A4 is 210 x 297 mm: 210 / 25.4 * 600 = 4960.6 and 297 / 25.4 * 600 = 7015.7, both cut down to
  // whole dots.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4960);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 7015);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  DOCINFO info{sizeof(DOCINFO), "Report", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &info), 0);
  // Starting a document must not create the output under its final name yet.
  EXPECT_FALSE(fs::exists(out));
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    TextOut(dc, 600, 600, "Hello printer", 13);
    Rectangle(dc, 300, 300, 4000, 1000);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(std::string(win::LastPrintedFile(dc)), out);
  DeleteDC(dc);
  std::string pdfinfo = CommandOutput("pdfinfo '" + out + "'");
  EXPECT_NE(pdfinfo.find("Pages:           2\n"), std::string::npos) << pdfinfo;
  // The dots turned back into points: 4960 * 72 / 600 = 595.2 and 7015 * 72 / 600 = 841.8.
  EXPECT_NE(pdfinfo.find("595.2 x 841.8 pts"), std::string::npos) << pdfinfo;
  EXPECT_NE(CommandOutput("pdftotext '" + out + "' -").find("Hello printer"), std::string::npos);
}

TEST_F(PrintTest, PaperAndResolutionComeFromThePrintersEntry) {
  WriteProfileString("Small Printer", "Paper", "Letter");
  WriteProfileString("Small Printer", "Resolution", "300");
  HDC dc = CreateDC("pdf", "Small Printer", dir_.c_str(), nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  // Letter is 8.5 inches wide, and 8.5 * 300 = 2550.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
  // The slash and the space both become underscores in the file name, so the title cannot name a
  // subdirectory.
  DOCINFO info{sizeof(DOCINFO), "a/b report", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &info), 0);
  StartPage(dc);
  EndPage(dc);
  EndDoc(dc);
  // A folder port gives each document its own file named after it.
  EXPECT_EQ(fs::path(win::LastPrintedFile(dc)).filename(), "a_b_report.pdf");
  // The same title again, this time without a page: the first file is kept and the new one gets
  // the suffix -2.
  ASSERT_GT(StartDoc(dc, &info), 0);
  EndDoc(dc);
  EXPECT_EQ(fs::path(win::LastPrintedFile(dc)).filename(), "a_b_report-2.pdf");
  DeleteDC(dc);
  // A null key removes the whole section, so the entry does not reach other tests.
  WriteProfileString("Small Printer", nullptr, nullptr);
}

// Returning FALSE from an abort procedure asks for the job to be cancelled.
BOOL CancelAfterFirstPage(HDC, int) { return FALSE; }

TEST_F(PrintTest, AbortedDocumentsLeaveNoFile) {
  std::string out = (dir_ / "gone.pdf").string();
  HDC dc = CreateDC("pdf", "Test Printer", out.c_str(), nullptr);
  DOCINFO info{sizeof(DOCINFO), "Gone", nullptr, nullptr, 0};
  ASSERT_GT(StartDoc(dc, &info), 0);
  StartPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  // The DC stays usable after AbortDoc. This second job is cancelled by the abort procedure
  // instead: EndPage reports it, and EndDoc then fails too.
  ASSERT_GT(StartDoc(dc, &info), 0);
  SetAbortProc(dc, CancelAfterFirstPage);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_LT(EndDoc(dc), 0);
  // Deleting a DC with an open document aborts it as well.
  SetAbortProc(dc, nullptr);
  ASSERT_GT(StartDoc(dc, &info), 0);
  DeleteDC(dc);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(PrintTest, InjectedFailures) {
  HDC dc = CreateDC("pdf", "Test Printer", (dir_ / "f.pdf").c_str(), nullptr);
  DOCINFO info{sizeof(DOCINFO), "F", nullptr, nullptr, 0};
  // The count of 1 makes just the next StartDoc fail; the call after it succeeds on the same DC.
  win::FailPrintingForTesting(win::PrintOp::StartDoc, 1);
  EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
  ASSERT_GT(StartDoc(dc, &info), 0);
  win::FailPrintingForTesting(win::PrintOp::StartPage, 1);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  // The simulated printer error shows up at EndPage. It is set back to 0 afterwards because it is
  // not tied to this DC.
  win::SetPrinterErrorForTesting(-1);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  win::SetPrinterErrorForTesting(0);
  DeleteDC(dc);
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_EQ(CreateDC("pdf", nullptr, "x", nullptr), nullptr);
}

TEST(Metafile, PlaybackDrawsInTheTargetsMapping) {
  HDC record = CreateMetaFile(nullptr);
  HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  SelectObject(record, red);
  MoveToEx(record, 0, 1, nullptr);
  LineTo(record, 4, 1);
  SelectObject(record, GetStockObject(BLACK_BRUSH));
  Rectangle(record, 0, 3, 2, 5);
  HMETAFILE metafile = CloseMetaFile(record);
  SelectObject(record, GetStockObject(BLACK_PEN));
  // The pen is gone before playback, yet the line must still come out red, so the metafile cannot
  // depend on the live handle.
  DeleteObject(red);
  ASSERT_NE(metafile, nullptr);

  Canvas canvas(20, 20);
  SetMapMode(canvas.dc(), MM_ANISOTROPIC);
  SetWindowExtEx(canvas.dc(), 1, 1, nullptr);
  SetViewportExtEx(canvas.dc(), 2, 2, nullptr);
  // Together these settings send a recorded point (x, y) to pixel (10 + 2x, 2y). The line from (0,
  // 1) to (4, 1) covers pixels 10 to 17 of row 2, its end point 18 being left out. The rectangle
  // starts at (10, 6), and (12, 8) lies inside it.
  SetViewportOrgEx(canvas.dc(), 10, 0, nullptr);
  // Objects that playback creates for itself must be gone again when it returns.
  size_t before = win::LiveGdiObjects();
  ASSERT_TRUE(PlayMetaFile(canvas.dc(), metafile));
  EXPECT_EQ(win::LiveGdiObjects(), before);
  SetMapMode(canvas.dc(), MM_TEXT);
  SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
  EXPECT_EQ(canvas.at(10, 2), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(17, 2), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(18, 2), RGB(255, 255, 255));
  EXPECT_EQ(canvas.at(10, 6), RGB(255, 0, 0));
  EXPECT_EQ(canvas.at(12, 8), RGB(0, 0, 0));
  EXPECT_EQ(canvas.at(0, 2), RGB(255, 255, 255));
  // Playback leaves the target's own objects selected.
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_TRUE(DeleteMetaFile(metafile));
}

}  // namespace
