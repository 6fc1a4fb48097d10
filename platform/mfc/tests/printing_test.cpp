// Printing a view to a PDF printer of the test's win.ini, a cancelled job,
// the print preview in pixels, and the file commands through the dialogs.
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/common_dialogs.h>
#include <mfc/document.h>
#include <mfc/frame.h>
#include <mfc/module_state.h>
#include <mfc/view.h>
#include <unistd.h>
#include <win/kernel.h>
#include <win/testing/scripted_dialogs.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
// Prints and previews a two-page report and checks the output file, a log of callbacks and the
// pixels on screen. The fixture writes a PDF printer into the profile, opens one document through
// a single-document template and keeps its view and frame. Dialog answers are queued before the
// command that opens the dialog, because the command does not return until the dialog has ended.
// The view records begin, pages and end in g_log, which shows whether a job ran through, never
// started or stopped midway. External PDF tools read the result independently of the printing
// code.
constexpr UINT kSdiResource = 300;
constexpr UINT ID_FILE_PRINT = 0xE107, ID_FILE_PRINT_PREVIEW = 0xE109;

HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

std::string RunCommand(const std::string& command) {
  std::string out;
  // If popen fails the pointer is null: the loop is skipped, pclose is not called and the result
  // is an empty string.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

// Global because the framework creates the view from its run-time class, which leaves the test no
// way to hand it an object.
struct PrintLog {
  int begin = 0, end = 0;
  std::vector<UINT> pages;
  bool cancel_on_first_page = false;
} g_log;

class CReportDoc : public CDocument {
  DECLARE_DYNCREATE(CReportDoc)
};
IMPLEMENT_DYNCREATE(CReportDoc, CDocument)

class CReportView : public CView {
  DECLARE_DYNCREATE(CReportView)
 public:
  // Takes its measures from the device context, so the block keeps its share of the page when the
  // preview scales the drawing.
  void OnDraw(CDC* pDC) override {
    // A black block over the top-left quarter of the page.
    CRect r(0, 0, pDC->GetDeviceCaps(HORZRES) / 2, pDC->GetDeviceCaps(VERTRES) / 2);
    CBrush black(RGB(0, 0, 0));
    pDC->FillRect(&r, &black);
  }
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    // Set before DoPreparePrinting, so that the print dialog already starts from the range of
    // pages 1 to 2.
    pInfo->SetMaxPage(2);
    return DoPreparePrinting(pInfo);
  }
  void OnBeginPrinting(CDC*, CPrintInfo*) override { ++g_log.begin; }
  void OnEndPrinting(CDC*, CPrintInfo*) override { ++g_log.end; }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    g_log.pages.push_back(pInfo->m_nCurPage);
    CString text;
    text.Format("Report page %u", pInfo->m_nCurPage);
    pDC->TextOut(600, 600, text);
    // Printed pages carry the text alone. In the preview the block is drawn last and covers any
    // text beneath it.
    if (pInfo->m_bPreview) OnDraw(pDC);
    // The click is only posted, so page 1 is finished first and the job stops before page 2.
    if (g_log.cancel_on_first_page && pInfo->m_nCurPage == 1)
      ::PostMessage(::FindWindow(nullptr, "Printing"), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
};
IMPLEMENT_DYNCREATE(CReportView, CView)

class CPrintApp : public CWinApp {
 public:
  CPrintApp() : CWinApp("Reports") {}
};

class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = PrintLog{};
    dir_ = fs::path(::testing::TempDir()) / ("winmfc_print_" + std::to_string(::getpid()));
    // A report.pdf left by an earlier run with the same process id would satisfy the checks that
    // the file exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    out_ = (dir_ / "report.pdf").string();
    // Driver name, then port. The port is the output path, so a print job ends up in that file.
    const std::string entry = "pdf," + out_;
    WriteProfileString("devices", "Report Printer", entry.c_str());
    // The default printer is stored as its name followed by the same driver and port.
    WriteProfileString("windows", "device", ("Report Printer," + entry).c_str());
    AfxSetResourceHandle(TestModule());
    static const win::StringEntry strings[] = {{kSdiResource, "Reports\nReport\nReport\n\n.rpt"}};
    win::RegisterStrings(TestModule(), strings);
    tmpl_ = new CSingleDocTemplate(kSdiResource, RUNTIME_CLASS(CReportDoc), RUNTIME_CLASS(CFrameWnd),
                                   RUNTIME_CLASS(CReportView));
    app_.AddDocTemplate(tmpl_);
    doc_ = tmpl_->OpenDocumentFile(nullptr);
    ASSERT_NE(doc_, nullptr);
    POSITION p = doc_->GetFirstViewPosition();
    view_ = doc_->GetNextView(p);
    frame_ = view_->GetParentFrame();
    // Opening the document makes its frame the application's main window; TearDown relies on that
    // to destroy it.
    ASSERT_EQ(app_.m_pMainWnd, frame_);
  }
  void TearDown() override {
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    // Handles whatever the destroyed windows left in the queue before the directory is removed.
    win::DispatchPendingMessages();
    fs::remove_all(dir_);
  }
  // Queues one answer for a dialog opened later. The button is captured by value because the
  // lambda runs after this method has returned.
  void ClickPrintDialog(int button) {
    script_.Answer(
        [button](HWND dialog) { PostMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); });
  }

  CPrintApp app_;
  win::testing::ScriptedDialogs script_;
  CSingleDocTemplate* tmpl_ = nullptr;
  CDocument* doc_ = nullptr;
  CView* view_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  fs::path dir_;
  std::string out_;
};

TEST_F(PrintingTest, TwoPagesReachTheProfilesPdfPrinter) {
  ClickPrintDialog(IDOK);
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  EXPECT_EQ(g_log.pages, (std::vector<UINT>{1, 2}));
  EXPECT_EQ(g_log.begin, 1);
  EXPECT_EQ(g_log.end, 1);
  ASSERT_TRUE(fs::exists(out_));
  // The blanks are part of pdfinfo's column layout, and the newline keeps a count such as 20 from
  // matching.
  EXPECT_NE(RunCommand("pdfinfo '" + out_ + "'").find("Pages:           2\n"), std::string::npos);
  const std::string text = RunCommand("pdftotext '" + out_ + "' -");
  EXPECT_NE(text.find("Report page 1"), std::string::npos) << text;
  EXPECT_NE(text.find("Report page 2"), std::string::npos) << text;
}

TEST_F(PrintingTest, ACancelledPrintDialogPrintsNothing) {
  ClickPrintDialog(IDCANCEL);
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  EXPECT_TRUE(g_log.pages.empty());
  // The dialog comes before OnBeginPrinting, so refusing it leaves even the begin count at zero.
  EXPECT_EQ(g_log.begin, 0);
  EXPECT_FALSE(fs::exists(out_));
}

TEST_F(PrintingTest, CancelInThePrintingDialogAbortsTheDocumentAndLeavesNoFile) {
  g_log.cancel_on_first_page = true;
  ClickPrintDialog(IDOK);
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  EXPECT_EQ(g_log.pages, (std::vector<UINT>{1}));
  EXPECT_EQ(g_log.end, 1);  // still told the job ended
  EXPECT_FALSE(fs::exists(out_));
  EXPECT_EQ(::FindWindow(nullptr, "Printing"), nullptr);
}

TEST_F(PrintingTest, PreviewShowsThePageScaledInPlaceOfTheView) {
  frame_->MoveWindow(0, 0, 640, 800);
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  ASSERT_TRUE(frame_->IsInPreview());
  EXPECT_FALSE(view_->IsWindowVisible());
  HWND preview = ::GetWindow(frame_->m_hWnd, GW_CHILD);
  // Finds the preview by elimination: the first visible child of the frame that is not the report
  // view.
  while (preview && (preview == view_->m_hWnd || !::IsWindowVisible(preview)))
    preview = ::GetWindow(preview, GW_HWNDNEXT);
  ASSERT_NE(preview, nullptr);
  ::UpdateWindow(preview);
  // The page: the white area between the grey margins, below the buttons.
  RECT client;
  ::GetClientRect(preview, &client);
  // Despite the name, this row lies 20 pixels above the bottom edge, below the black block, so the
  // page is white across its whole width there.
  const int midY = client.bottom - 20;
  int left = -1, right = -1;
  for (int x = 0; x < client.right; ++x) {
    if (win::WindowPixel(preview, x, midY) != 0xFFFFFFu) continue;
    // Keeps the first white pixel as the left edge while right moves on to the last one.
    if (left < 0) left = x;
    right = x;
  }
  ASSERT_GT(left, 0);
  const int pageWidth = right - left + 1;
  int top = -1;
  // Scans downwards slightly inside the left edge; the loop ends at the first black pixel, which
  // is the top of the block.
  for (int y = 0; y < client.bottom && top < 0; ++y)
    if (win::WindowPixel(preview, left + 5, y) == 0x000000u) top = y;
  ASSERT_GT(top, 20);  // below the buttons
  // The view's block fills the top-left quarter of the page, scaled: its
  // right edge stands at half the page's width.
  int blockRight = left + 5;
  while (win::WindowPixel(preview, blockRight + 1, top + 10) == 0x000000u) ++blockRight;
  // The tolerance of 3 absorbs rounding in the scaling: a page 400 pixels wide allows 197 to 203.
  EXPECT_NEAR(blockRight - left, pageWidth / 2, 3) << "page " << left << ".." << right;
  EXPECT_EQ(g_log.begin, 1);
  // The button's handle goes into lParam, as it does with a real click on a control.
  const HWND close = ::GetDlgItem(preview, 0xE112);
  ASSERT_NE(close, nullptr);
  ::SendMessage(preview, WM_COMMAND, MAKEWPARAM(0xE112, BN_CLICKED), reinterpret_cast<LPARAM>(close));
  EXPECT_FALSE(frame_->IsInPreview());
  EXPECT_TRUE(view_->IsWindowVisible());
  // The end is reported when the preview closes, so begin and end stay paired as for a printed
  // job.
  EXPECT_EQ(g_log.end, 1);
}

TEST_F(PrintingTest, PrintSetupKeepsTheChosenSettingsForTheApplication) {
  script_.Answer([](HWND dialog) {
    SendDlgItemMessage(dialog, rad2, BM_CLICK, 0, 0);  // landscape
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  app_.OnFilePrintSetup();
  ASSERT_NE(app_.m_hDevMode, nullptr);
  // The settings live in a global memory block: the pointer is valid only between GlobalLock and
  // GlobalUnlock.
  auto* mode = static_cast<DEVMODE*>(GlobalLock(app_.m_hDevMode));
  EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(app_.m_hDevMode);
  // This answer presses OK and changes nothing else, so landscape can come only from the settings
  // the application kept.
  ClickPrintDialog(IDOK);
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  ASSERT_TRUE(fs::exists(out_));
  // The longer side stands first, which makes this an A4 page turned to landscape.
  EXPECT_NE(RunCommand("pdfinfo '" + out_ + "'").find("841.8 x 595.2 pts"), std::string::npos);
}

TEST_F(PrintingTest, FileOpenGoesThroughTheOpenDialog) {
  const std::string path = (dir_ / "saved.rpt").string();
  ASSERT_TRUE(doc_->OnSaveDocument(path.c_str()));
  // Capturing path by reference holds because the dialog runs inside OnFileOpen, while the string
  // is still alive.
  script_.Answer([&path](HWND dialog) {
    SetDlgItemText(dialog, edt1, path.c_str());
    PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  app_.OnFileOpen();
  // A single-document template loads the file into its existing document, so doc_ remains the open
  // one.
  EXPECT_EQ(doc_->GetPathName(), path.c_str());
  EXPECT_EQ(doc_->GetTitle(), "saved.rpt");
}

}  // namespace
