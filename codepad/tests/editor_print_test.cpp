// Printing an editor view: to a PDF printer of the test's win.ini through
// the print dialog, rows wrapped at characters, and pages laid out ahead
// without output.
#include <codepad/editor_view.h>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/document.h>
#include <mfc/frame.h>
#include <mfc/gdi_objects.h>
#include <mfc/module_state.h>
#include <unistd.h>
#include <win/kernel.h>
#include <win/resources.h>
#include <win/testing/command_output.h>
#include <win/testing/scripted_dialogs.h>
#include <win/user.h>

#include <filesystem>
#include <string>

#include "paint_host.h"

using namespace codepad_test;

namespace {

namespace fs = std::filesystem;
constexpr UINT kSdiResource = 310;
constexpr UINT ID_FILE_PRINT = 0xE107;

// The function's own address leads to the module that contains this test, so the strings are
// registered in the same module they are looked up in.
HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

class CPrintDoc : public CDocument {
  // The document template creates its document and view from their runtime classes, which requires
  // dynamic creation.
  DECLARE_DYNCREATE(CPrintDoc)
};
IMPLEMENT_DYNCREATE(CPrintDoc, CDocument)

class CPrintEditorView : public CEditorView {
  DECLARE_DYNCREATE(CPrintEditorView)
 public:
  CPrintEditorView() { SetTextZone(&zone); }
  ~CPrintEditorView() override {
    // Members are destroyed before the base class destructor runs. The zone is therefore detached
    // from the window and the view here, while it still exists; the base would otherwise be left
    // with a pointer to a dead object.
    zone.SetWindow(nullptr);
    SetTextZone(nullptr);
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    // The number is noted before the base draws. Pages that are run through for layout alone are
    // recorded in the same way as printed ones.
    printed.push_back(info->m_nCurPage);
    CEditorView::OnPrint(dc, info);
  }
  UINT KnownPages() const { return static_cast<UINT>(m_PageStartLines.GetSize()); }
  CTextZone zone;
  std::vector<UINT> printed;
};
IMPLEMENT_DYNCREATE(CPrintEditorView, CEditorView)

class EditorPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number in the name keeps test processes that run at the same time apart; what an
    // earlier one left under that name is removed.
    dir_ = fs::path(::testing::TempDir()) / ("codepad_print_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    out_ = (dir_ / "text.pdf").string();
    const std::string entry = "pdf," + out_;
    // The entry names the driver and then the output, so printing ends up in the file of this
    // test. The second entry puts the printer's name in front and makes it the default one, so the
    // dialog can be confirmed without choosing a printer.
    WriteProfileString("devices", "Text Printer", entry.c_str());
    WriteProfileString("windows", "device", ("Text Printer," + entry).c_str());
    // The module and its strings have to be in place before the template with that resource number
    // is made and used.
    AfxSetResourceHandle(TestModule());
    static const win::StringEntry strings[] = {{kSdiResource, "Texts\nText\nText\n\n.txt"}};
    win::RegisterStrings(TestModule(), strings);
    auto* tmpl = new CSingleDocTemplate(kSdiResource, RUNTIME_CLASS(CPrintDoc), RUNTIME_CLASS(CFrameWnd),
                                        RUNTIME_CLASS(CPrintEditorView));
    // The application takes over the template and deletes it.
    app_.AddDocTemplate(tmpl);
    CDocument* doc = tmpl->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION p = doc->GetFirstViewPosition();
    view_ = static_cast<CPrintEditorView*>(doc->GetNextView(p));
    font_ = CreateMonoFont();
    // The wrapper from the handle is temporary and does not own the font. The fixture keeps the
    // handle and deletes it in the end.
    view_->SetFont(CFont::FromHandle(font_), FALSE);
  }
  void TearDown() override {
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    // Messages left over from closing the window are handled first. The font goes after that, when
    // no view uses it any more.
    win::DispatchPendingMessages();
    DeleteObject(font_);
    fs::remove_all(dir_);
  }
  // Rows of the printer font on a page, and characters of a row.
  void PrinterMetrics(int* rowsPerPage, int* charsPerRow) {
    // A separate output file is used, so that the check for the printed file cannot be met by this
    // measuring.
    HDC dc = CreateDC("pdf", "Text Printer", (dir_ / "probe.pdf").c_str(), nullptr);
    ASSERT_NE(dc, nullptr);
    LOGFONT lf{};
    GetObject(font_, sizeof lf, &lf);
    HDC screen = GetDC(nullptr);
    // The height is scaled by the ratio of the resolutions to keep its size on paper: -16 at 96
    // dots per inch becomes -100 at 600.
    lf.lfHeight = MulDiv(lf.lfHeight, GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    HFONT printerFont = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, printerFont);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    *rowsPerPage = GetDeviceCaps(dc, VERTRES) / tm.tmHeight;
    int n = 1;
    // The count goes up while one more character still fits, so it ends at the last width that
    // does. The font has a fixed pitch, which makes the result for "a" hold for other letters. It
    // does not go below 1.
    SIZE extent{};
    while (GetTextExtentPoint32(dc, std::string(n + 1, 'a').c_str(), n + 1, &extent) &&
           extent.cx <= GetDeviceCaps(dc, HORZRES))
      ++n;
    *charsPerRow = n;
    // A font must not be deleted while it is selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(printerFont);
    DeleteDC(dc);
  }

  CWinApp app_{"Texts"};
  win::testing::ScriptedDialogs script_;
  CPrintEditorView* view_ = nullptr;
  HFONT font_ = nullptr;
  fs::path dir_;
  std::string out_;
};

TEST_F(EditorPrinting, LongLinesContinueOnTheNextRowAndPagesHoldWholeRows) {
  int rowsPerPage = 0, charsPerRow = 0;
  PrinterMetrics(&rowsPerPage, &charsPerRow);
  // The short lines must fit on one row with their blanks, or the rows counted below would be
  // wrong.
  ASSERT_GT(charsPerRow, 20);
  std::string text;
  // Page 1 takes rows 0 to rowsPerPage - 1. The five that remain and the long line go to page 2.
  int lines = rowsPerPage + 5;
  for (int i = 0; i < lines; ++i)
    text += "row " + std::to_string(i) + "   \r\n";  // trailing blanks not printed
  // One and a half rows: with 80 characters to a row the line has 120 and fills one row of 80 and
  // one of 40.
  const int longLength = charsPerRow + charsPerRow / 2;
  text += std::string(longLength, 'q') + "\r\n";
  view_->zone.SetText(text.c_str());
  // The answer is set up beforehand because the command below does not return until the dialog has
  // closed. It is posted, so the dialog handles it in its own message loop.
  script_.Answer([](HWND dialog) { PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
  view_->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  ASSERT_TRUE(fs::exists(out_));
  // lines + 2 rows of the long line: two pages.
  EXPECT_NE(win::testing::CommandOutput("pdfinfo '" + out_ + "'").find("Pages:           2\n"),
            std::string::npos);
  std::string layout = win::testing::CommandOutput("pdftotext -layout '" + out_ + "' -");
  // The text tool ends a page with a form feed, so the part before the first one is page 1.
  size_t pageBreak = layout.find('\f');
  ASSERT_NE(pageBreak, std::string::npos);
  std::string first = layout.substr(0, pageBreak);
  // The line end right after the number does two things: it shows that the trailing blanks are
  // gone, and it keeps "row 5" from matching "row 50".
  EXPECT_NE(first.find("row " + std::to_string(rowsPerPage - 1) + "\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("row " + std::to_string(rowsPerPage) + "\n"), std::string::npos) << first;
  std::string second = layout.substr(pageBreak + 1);
  // No other printed row contains a "q", so the first one found starts the long line.
  size_t q = second.find('q');
  ASSERT_NE(q, std::string::npos) << second;
  size_t rowEnd = second.find('\n', q);
  EXPECT_EQ(second.substr(q, rowEnd - q), std::string(charsPerRow, 'q'));
  size_t next = second.find('q', rowEnd);
  EXPECT_EQ(second.substr(next, second.find('\n', next) - next), std::string(longLength - charsPerRow, 'q'));
  EXPECT_EQ(view_->KnownPages(), 0u);  // the page table is gone after the job
}

TEST_F(EditorPrinting, PreparingPageThreeLaysOutOneAndTwoWithoutOutput) {
  std::string text;
  // Wide letters at the start of a line would leave many dark pixels if anything were drawn.
  for (int i = 0; i < 400; ++i) text += "WWWWWWWWWWWWWWWWWWWW " + std::to_string(i) + "\r\n";
  view_->zone.SetText(text.c_str());
  // A memory DC as the printer: what is drawn shows in its bitmap.
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  RECT all{0, 0, 200, 200};
  // A new bitmap has no defined content. It is made white so that any other colour must come from
  // drawing.
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  CDC dc;
  dc.Attach(memory);
  CPrintInfo info;
  view_->OnBeginPrinting(&dc, &info);
  info.m_nCurPage = 3;
  // Where page 3 starts is known once pages 1 and 2 have been laid out. The view runs both through
  // its print method, as the recorded numbers show, and then puts the page number back to 3.
  view_->OnPrepareDC(&dc, &info);
  EXPECT_TRUE(info.m_bContinuePrinting);
  EXPECT_EQ(info.m_nCurPage, 3u);
  EXPECT_EQ(view_->printed, (std::vector<UINT>{1, 2}));
  EXPECT_GE(view_->KnownPages(), 3u);
  bool untouched = true;
  // Every third pixel in both directions is enough to find text, and the search ends at the first
  // one that is not white.
  for (int y = 0; y < 200 && untouched; y += 3)
    for (int x = 0; x < 200 && untouched; x += 3) untouched = GetPixel(memory, x, y) == RGB(255, 255, 255);
  EXPECT_TRUE(untouched);
  // Far beyond the text: printing stops.
  info.m_nCurPage = 1000;
  view_->OnPrepareDC(&dc, &info);
  EXPECT_FALSE(info.m_bContinuePrinting);
  view_->OnEndPrinting(&dc, &info);
  // The wrapper would delete the context in its destructor. It lets go of it here because the test
  // deletes it itself, after the old bitmap has been selected again.
  dc.Detach();
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace
