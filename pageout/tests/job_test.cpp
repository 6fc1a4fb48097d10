/*
 * Runs whole print jobs through the public prn_ calls and checks the PDF that comes out, both its
 * text and the positions of words. Most tests open a job with the fixture's Start, set bands or
 * add text, and let Finish end the job and hand back a reader. The remaining tests cover refused
 * calls, cancelling, spooler errors and failed starts, where return values, the last error and the
 * absence of an output file are what counts.
 */
#include <sys/stat.h>
#include <win/gdi_print.h>
#include <win/kernel.h>

#include <string>

#include "print_fixture.h"

namespace {

TEST_F(PrintJobTest, PagesHaveThePrintersSizeAndCount) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(prn_GetPageWidth(), 2099);
  EXPECT_EQ(prn_GetPageHeight(), 2969);
  EXPECT_EQ(prn_GetUsableWidth(), 2099 - 400);
  EXPECT_EQ(prn_GetUsableHeight(), 2969 - 400 - 200);
  prn_DefZoneText(0, nullptr, 0, 0, 0, nullptr, nullptr);
  prn_AddText("first page");
  // The zone stays open across the page change, so the next text needs no new definition.
  prn_SkipPage();
  prn_AddText("second page");
  PdfReader pdf = Finish();
  EXPECT_EQ(pdf.Pages(), 2);
  EXPECT_EQ(pdf.PageSize(), "595.2 x 841.8");
  EXPECT_NE(pdf.Text(1).find("first page"), std::string::npos);
  EXPECT_NE(pdf.Text(2).find("second page"), std::string::npos);
  // The geometry stays readable after the job.
  EXPECT_EQ(prn_GetPageWidth(), 2099);
}

TEST_F(PrintJobTest, FooterFieldsAndPageOffset) {
  ASSERT_TRUE(Start(FALSE, FALSE, 10));
  // The blank before the first tab is the left segment; the tabs then lead to the default centred
  // and right stops.
  prn_SetFooter(" \tPage %p\t%d", 0, nullptr, 0, 0);
  // Covers four cases of field expansion: "%%" prints a percent sign, %x a property, the unset %q
  // nothing, and the text ends in a lone "%". The check below stops at "100" and leaves that last
  // sign open.
  prn_SetHeader("%%p %x|%q|100%", 0, nullptr, 0, 0);
  prn_SetProp('x', "Prop");
  prn_SkipPage();
  prn_SkipPage();
  PdfReader pdf = Finish();
  ASSERT_EQ(pdf.Pages(), 2);
  std::vector<Word> page = pdf.Find("Page");
  ASSERT_EQ(page.size(), 2u);
  // The offset of 10 is added to the page number, so page 1 prints as 11.
  EXPECT_NE(pdf.Text(1).find("Page 11"), std::string::npos);
  EXPECT_NE(pdf.Text(2).find("Page 12"), std::string::npos);
  EXPECT_NE(pdf.Text(1).find("%p Prop||100"), std::string::npos) << pdf.Text(1);
  // "Page 11" is centred on the text width and the date ends at the right edge.
  std::vector<Word> number = pdf.Find("11");
  ASSERT_EQ(number.size(), 1u);
  double middle = (page[0].xMin + number[0].xMax) / 2;
  // The middle of the text width is 200 + 1699 / 2 = 1049 in units of 0.1 mm.
  EXPECT_NEAR(middle, Points(200 + (2099 - 400) / 2), 1.5);
  std::vector<Word> date = pdf.Find("05/03/24");
  ASSERT_EQ(date.size(), 2u);
  EXPECT_NEAR(date[0].xMax, Points(2099 - 200), 1.0);
  EXPECT_GT(date[0].yMin, Points(2969 - 300) - 1);
}

TEST_F(PrintJobTest, DateFollowsTheProfilesDateOrder) {
  struct Case {
    const char* iDate;
    // Value 2 puts the year first, 0 the month and 1 the day; a missing entry behaves like 1. Each
    // case opens its own job, so the setting has to be picked up anew each time.
    const char* text;
  } cases[] = {{"2", "24/03/05"}, {"0", "03/05/24"}, {nullptr, "05/03/24"}, {"1", "05/03/24"}};
  for (const Case& c : cases) {
    WriteProfileString("intl", "iDate", c.iDate);
    ASSERT_TRUE(Start());
    prn_SetHeader("%d", 0, nullptr, 0, 0);
    prn_SkipPage();
    PdfReader pdf = Finish();
    EXPECT_NE(pdf.Text().find(c.text), std::string::npos) << (c.iDate ? c.iDate : "missing");
  }
  // A null value deletes the entry, so later tests do not inherit the last case.
  WriteProfileString("intl", "iDate", nullptr);
}

// The flag affects only the header and only page 1: the footer still appears there, and the header
// returns on page 2.
TEST_F(PrintJobTest, NoHeaderOnTheFirstPage) {
  ASSERT_TRUE(Start(TRUE, FALSE));
  prn_SetHeader("Heading", 0, nullptr, 0, 0);
  prn_SetFooter("Footing", 0, nullptr, 0, 0);
  prn_SkipPage();
  prn_SkipPage();
  prn_SkipPage();
  PdfReader pdf = Finish();
  ASSERT_EQ(pdf.Pages(), 3);
  EXPECT_EQ(pdf.Text(1).find("Heading"), std::string::npos);
  EXPECT_NE(pdf.Text(1).find("Footing"), std::string::npos);
  EXPECT_NE(pdf.Text(2).find("Heading"), std::string::npos);
  EXPECT_NE(pdf.Text(3).find("Heading"), std::string::npos);
}

TEST_F(PrintJobTest, PropertiesAreReplacedRemovedAndLimited) {
  ASSERT_TRUE(Start());
  // The header is set before its properties exist. They are looked up when the page is printed, so
  // page 1 shows the state at the first prn_SkipPage: a removed, b replaced, c as set.
  prn_SetHeader("[%a%b%c]", 0, nullptr, 0, 0);
  EXPECT_EQ(prn_SetProp('a', "1"), 1);
  EXPECT_EQ(prn_SetProp('b', "2"), 1);
  EXPECT_EQ(prn_SetProp('c', "3"), 1);
  EXPECT_EQ(prn_SetProp('b', "two"), 1);
  EXPECT_EQ(prn_SetProp('a', nullptr), 1);
  // Removing a property that was never set also counts as success.
  EXPECT_EQ(prn_SetProp('z', nullptr), 1);
  prn_SkipPage();
  // b and c plus 48 more fill the table of 50; the fifty-first is refused.
  for (int letter = 'd'; letter < 'd' + 48; ++letter)
    EXPECT_EQ(prn_SetProp(static_cast<char>(letter), "x"), 1);
  EXPECT_EQ(prn_SetProp('!', "one too many"), 0);
  // A full table refuses new letters only; an existing one can still be changed.
  EXPECT_EQ(prn_SetProp('c', "still replaceable"), 1);
  PdfReader pdf = Finish();
  EXPECT_NE(pdf.Text(1).find("[two3]"), std::string::npos) << pdf.Text(1);
}

TEST_F(PrintJobTest, SettersNeedAnOpenJob) {
  EXPECT_EQ(prn_DefPage(0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(prn_SetProp('a', "x"), 0);
  EXPECT_EQ(prn_InitPage(), 0);
  EXPECT_EQ(prn_SetDevMode(nullptr), 0);
  EXPECT_EQ(prn_End(), 0);
  ASSERT_TRUE(Start());
  EXPECT_EQ(prn_InitText(), 1);
  // A second job is refused and the first one stays.
  EXPECT_EQ(prn_Start(nullptr, nullptr, nullptr, "Other", "pdf", "PDF", out_.c_str(), 0, 0, 0), 0);
  EXPECT_EQ(prn_InitArray(), 1);
  Finish();
  EXPECT_TRUE(Printed());
}

TEST_F(PrintJobTest, AFailedDocumentStartLeavesNoJob) {
  // One StartDoc call is made to fail. prn_InitPage then returns 0, which shows that no job was
  // left open.
  win::FailPrintingForTesting(win::PrintOp::StartDoc, 1);
  EXPECT_FALSE(Start());
  EXPECT_EQ(prn_InitPage(), 0);
  EXPECT_EQ(prn_Start(nullptr, nullptr, nullptr, "R", "pdf", nullptr, out_.c_str(), 0, 0, 0), 0);
}

TEST_F(PrintJobTest, CancelDropsTheDocument) {
  constexpr UINT kCommand = 0x0111;
  ASSERT_TRUE(Start());
  prn_DefZoneText(0, nullptr, 0, 0, 0, nullptr, nullptr);
  prn_AddText("to be cancelled");
  prn_SkipPage();
  // Cancelling goes through the dialog procedure, as a press of the button would. Afterwards
  // adding text and defining the page are refused, while prn_SetDevMode still succeeds because the
  // job remains open until prn_End.
  EXPECT_FALSE(PrintDlgProc(nullptr, kCommand, 2, 0));
  EXPECT_EQ(prn_AddText("more"), 0);
  EXPECT_EQ(prn_DefPage(0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(prn_SetDevMode(nullptr), 1);
  EXPECT_FALSE(AbortProc(nullptr, 0));
  EXPECT_EQ(prn_End(), 0);
  EXPECT_FALSE(Printed());
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(PrintJobTest, SpoolerErrorStopsTheJob) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(AbortProc(nullptr, 0));
  // A code of zero lets printing go on, a negative one stops it.
  EXPECT_FALSE(AbortProc(nullptr, -1));
  win::SetPrinterErrorForTesting(-1);
  prn_SkipPage();
  // The error is cleared before prn_End, so the result of 0 shows that the job remembers a failure
  // from the page change.
  win::SetPrinterErrorForTesting(0);
  EXPECT_EQ(prn_End(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace

TEST_F(PrintJobTest, AFailedStartNamesItsCauseInTheLastError) {
  // An existing file without write permission serves as the port for the access-denied case.
  const std::string readOnly = (dir_ / "kept.pdf").string();
  {
    FILE* f = fopen(readOnly.c_str(), "w");
    fputs("kept", f);
    fclose(f);
  }
  chmod(readOnly.c_str(), 0444);
  struct Case {
    const char* port;
    DWORD error;
  } cases[] = {{"/dev/null", ERROR_BAD_DEVICE},
               {readOnly.c_str(), ERROR_ACCESS_DENIED},
               {"/nonexistent-folder/x.pdf", ERROR_PATH_NOT_FOUND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    // Clears the value left by the previous case, so that the code checked below must come from
    // this call.
    SetLastError(0);
    EXPECT_EQ(prn_Start(nullptr, nullptr, nullptr, "R", "pdf", "PDF", c.port, 0, 0, 0), 0);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(prn_InitPage(), 0) << "no job is open";
  }
}
