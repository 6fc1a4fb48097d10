// Printing a long text through CEditorView to a PDF printer, against a
// direct loop writing the same rows with TabbedTextOut on the same printer.
#include <benchmark/benchmark.h>
#include <codepad/editor_view.h>
#include <mfc/dc.h>
#include <unistd.h>
#include <win/gdi.h>
#include <win/gdi_print.h>
#include <win/kernel.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kLines = 100000;

// The process id keeps two concurrent runs apart, and `name` keeps the two benchmarks apart.
std::string PdfPath(const char* name) {
  return "/tmp/codepad_print_bench_" + std::to_string(::getpid()) + "_" + name + ".pdf";
}

// 100,000 lines of T-SQL-looking text, each shorter than a printed row.
const std::string& Text() {
  // Built on the first call; both benchmarks call this ahead of their timed loop, so generation is
  // not measured.
  static const std::string text = [] {
    const char* words[] = {"select", "from",  "where", "and", "@count", "=",  "insert", "into",
                           "values", "begin", "end",   "if",  "exec",   "42", "--",     "#tmp"};
    std::string out;
    for (int i = 0; i < kLines; ++i) {
      std::string line;
      // A line has 4 to 10 words, each followed by a blank. For i = 0 the indices are 0, 3, 6, 9:
      // "select and insert begin ".
      for (int w = 0; w < 4 + i % 7; ++w) (line += words[(i * 7 + w * 3) % 16]) += ' ';
      out += line + "\r\n";
    }
    return out;
  }();
  return text;
}

HFONT ZoneFont() {
  static HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0,
                                 PROOF_QUALITY, FIXED_PITCH, "Liberation Mono");
  return font;
}

// Returns a context with its document already started; the caller ends the document and deletes
// the context.
HDC OpenPrinter(const std::string& path) {
  HDC dc = CreateDC("pdf", "Bench Printer", path.c_str(), nullptr);
  DOCINFO doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "bench";
  StartDoc(dc, &doc);
  return dc;
}

void BM_PrintThroughEditorView(benchmark::State& state) {
  // The limit must exceed kLines before SetText, or the zone would stop taking lines early. The
  // setting outlives this function, so the 0 at the end restores it.
  codepad::SetLineLimitForTesting(kLines + 10);
  CTextZone zone;
  zone.SetFont(ZoneFont());
  zone.SetTabWidth(-4);
  zone.SetText(Text().c_str());
  CEditorView view;
  view.SetTextZone(&zone);
  std::string path = PdfPath("view");
  UINT pages = 0;
  for (auto _ : state) {
    CDC dc;
    dc.Attach(OpenPrinter(path));
    dc.m_bPrinting = TRUE;
    CPrintInfo info;
    view.OnBeginPrinting(&dc, &info);
    // The loop has no page bound of its own: OnPrepareDC sees the page number set just before and
    // ends the loop by clearing m_bContinuePrinting.
    for (UINT page = 1;; ++page) {
      info.m_nCurPage = page;
      view.OnPrepareDC(&dc, &info);
      if (!info.m_bContinuePrinting) break;
      info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
      dc.DPtoLP(&info.m_rectDraw);
      dc.StartPage();
      view.OnPrint(&dc, &info);
      dc.EndPage();
      pages = page;
    }
    dc.EndDoc();
    view.OnEndPrinting(&dc, &info);
    dc.DeleteDC();
  }
  view.SetTextZone(nullptr);
  state.counters["pages"] = pages;
  std::remove(path.c_str());
  codepad::SetLineLimitForTesting(0);
}
BENCHMARK(BM_PrintThroughEditorView)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows, font and tab stops, written by a plain loop.
void BM_PrintRowsDirectly(benchmark::State& state) {
  const std::string& text = Text();
  std::string path = PdfPath("direct");
  UINT pages = 0;
  for (auto _ : state) {
    HDC dc = OpenPrinter(path);
    LOGFONT lf{};
    GetObject(ZoneFont(), sizeof lf, &lf);
    HDC screen = GetDC(nullptr);
    // Scales the screen font to the printer's resolution: with 96 dpi on screen and 600 on the
    // printer, -16 becomes -100. A width of 0 stays 0.
    lf.lfHeight = MulDiv(lf.lfHeight, GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(screen, LOGPIXELSY));
    lf.lfWidth = MulDiv(lf.lfWidth, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    HFONT font = CreateFontIndirect(&lf);
    TEXTMETRIC tm{};
    int bottom = GetDeviceCaps(dc, VERTRES);
    INT tab = 0;
    int y = bottom;
    pages = 0;
    for (size_t start = 0; start < text.size();) {
      // Relies on every line ending in "\r\n", which Text() guarantees; `end + 2` then lands on
      // the next line.
      size_t end = text.find('\r', start);
      // tm is still zero on the first row, so the height test cannot fire and `pages == 0` opens
      // page one. Later, row height and tab stop come from the font just selected, so SelectObject
      // must precede GetTextMetrics.
      if (y + tm.tmHeight > bottom || pages == 0) {
        if (pages) EndPage(dc);
        StartPage(dc);
        SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        GetTextMetrics(dc, &tm);
        tab = 4 * tm.tmAveCharWidth;
        y = 0;
        ++pages;
      }
      // Drops the blank that Text() leaves after the last word.
      size_t visible = end;
      while (visible > start && text[visible - 1] == ' ') --visible;
      TabbedTextOut(dc, 0, y, text.data() + start, static_cast<int>(visible - start), 1, &tab, 0);
      y += tm.tmHeight;
      start = end + 2;
    }
    // The loop closes a page only when it opens another, so the last one is closed here.
    EndPage(dc);
    EndDoc(dc);
    // Deselects the font first, since GDI objects should not be deleted while selected in a
    // context.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteDC(dc);
  }
  state.counters["pages"] = pages;
  std::remove(path.c_str());
}
BENCHMARK(BM_PrintRowsDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
