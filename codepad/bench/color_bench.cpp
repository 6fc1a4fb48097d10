// The colouring zone on the generated T-SQL text: opening and colouring it
// against a plain read of its file, the heap it holds, keys at the end of
// the text against keys near its start with the caret's line drawn, and a
// whole-zone repaint.
#include <benchmark/benchmark.h>
#include <codepad/text_zone_color.h>
#include <mfc/dc.h>
#include <mfc/wnd.h>
#include <win/gdi.h>
#include <win/user.h>

#include <memory>
#include <string>

#include "bench_text.h"

namespace {

using codepad_bench::HeapInUse;
using codepad_bench::kLines;
using codepad_bench::ReadFile;

// A colouring zone in SQL mode, dialect 11, with its protected steps open.
class SqlZone : public CTextZoneColor {
 public:
  SqlZone() { EnableSyntaxColor(1, 0, 1, 0, 1, 0, 11); }
  using CTextZoneColor::DefineColors;
  using CTextZoneColor::ResetLastLines;
  using CTextZoneColor::StartWithWhat;
};

void BM_ReadFileCountingEndsAndQuotes(benchmark::State& state) {
  codepad_bench::TextFile();  // generated before the timing
  for (auto _ : state) {
    std::string text = ReadFile();
    int ends = 0, quotes = 0;
    for (char c : text) {
      ends += c == '\n';
      quotes += (c == '\'') + (c == '"');
    }
    benchmark::DoNotOptimize(ends);
    benchmark::DoNotOptimize(quotes);
  }
}
BENCHMARK(BM_ReadFileCountingEndsAndQuotes)->Unit(benchmark::kMillisecond);

// Reading the file, SetText, the start state of every line and the runs of the first and last 50 lines.
void BM_OpenAndColour(benchmark::State& state) {
  double perByte = 0;
  int runs = 0;
  codepad_bench::TextFile();
  for (auto _ : state) {
    std::string text = ReadFile();
    state.PauseTiming();
    size_t before = HeapInUse();
    state.ResumeTiming();
    auto zone = std::make_unique<SqlZone>();
    zone->SetText(text.c_str());
    state.PauseTiming();
    perByte = (static_cast<double>(HeapInUse()) - before - text.size()) / text.size();
    state.ResumeTiming();
    const int last = zone->GetLastLineIndex();
    benchmark::DoNotOptimize(zone->StartWithWhat(last));
    runs = 0;
    for (int line = 0; line < 50; ++line) {
      zone->DefineColors(line, zone->GetLine(line));
      runs += zone->m_Runs.GetSize();
      zone->DefineColors(last - line, zone->GetLine(last - line));
      runs += zone->m_Runs.GetSize();
    }
    state.PauseTiming();
    if (zone->GetLineCount() != kLines) state.SkipWithError("the text was not taken whole");
    zone.reset();
    state.ResumeTiming();
  }
  state.counters["heap_bytes_per_text_byte"] = perByte;
  state.counters["runs"] = runs;
}
BENCHMARK(BM_OpenAndColour)->Unit(benchmark::kMillisecond);

// An 800 x 600 headless window holding the colouring zone with the text, shared by the key benchmarks.
class Host {
 public:
  Host() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = reinterpret_cast<HINSTANCE>(0x7302);
    wc.lpszClassName = "CodepadColorBench";
    RegisterClass(&wc);
    hwnd = CreateWindow("CodepadColorBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                        wc.hInstance, nullptr);
    window.Attach(hwnd);
    font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, PROOF_QUALITY,
                      FIXED_PITCH, "Liberation Mono");
    zone.SetWindow(&window);
    RECT r{0, 0, 800, 600};
    zone.SetRect(&r);
    zone.SetFont(font);
    SetFocus(hwnd);
    zone.SetText(ReadFile().c_str());
    // Line 100 gets the text of line 60,000, so that the two differ only in their place (a line's
    // drawing costs about one text output per colour run); each starts with "/", so that "*" typed
    // after it opens a comment.
    CString same = zone.GetLine(60000)->m_Text;
    same = same.Left(same.GetLength() - 1);
    zone.SetSelection(100, 100, 0, zone.GetLine(100)->m_Text.GetLength() - 1, 0, 0);
    zone.InsertText(same, 0, 0, 0);
    for (int line : {100, 60000}) {
      zone.SetSelection(line, line, 0, 0, 0, 0);
      zone.InsertText("/", 0, 0, 0);
    }
    zone.FreeAllOperations();
  }

  HWND hwnd = nullptr;
  CWnd window;
  HFONT font = nullptr;
  SqlZone zone;
};

Host& LoadedHost() {
  static Host* host = new Host;
  return *host;
}

// A key at `column` of `line`, the caret's line then drawn; undone after each press.
void PressAndDraw(benchmark::State& state, UINT key, int column) {
  Host& host = LoadedHost();
  SqlZone& zone = host.zone;
  const int line = static_cast<int>(state.range(0));
  CDC* dc = zone.GetStandardDC();
  for (auto _ : state) {
    state.PauseTiming();
    zone.SetSelection(line, line, column, column, 0, 0);
    zone.StartWithWhat(line);
    state.ResumeTiming();
    if (key == VK_RETURN || key == VK_BACK)
      zone.HandleKeyDown(key, 1, 0);
    else
      zone.HandleChar(key, 1, 0);
    zone.DrawTextLine(dc, zone.m_SelStartLine);
    state.PauseTiming();
    zone.Undo();
    state.ResumeTiming();
  }
  zone.ReleaseStandardDC(dc);
}

void BM_ColourLetter(benchmark::State& state) { PressAndDraw(state, 'x', 0); }
void BM_ColourStarAfterSlash(benchmark::State& state) { PressAndDraw(state, '*', 1); }
void BM_ColourEnter(benchmark::State& state) { PressAndDraw(state, VK_RETURN, 0); }
void BM_ColourBackspace(benchmark::State& state) { PressAndDraw(state, VK_BACK, 0); }
BENCHMARK(BM_ColourLetter)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ColourStarAfterSlash)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ColourEnter)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ColourBackspace)
    ->Arg(100)
    ->Arg(60000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Every line of the zone drawn with the zone scrolled to `line`.
void BM_ColourRepaintZone(benchmark::State& state) {
  Host& host = LoadedHost();
  SqlZone& zone = host.zone;
  const int line = static_cast<int>(state.range(0));
  zone.SetSelection(line, line, 0, 0, 0, 0);
  zone.DrawCaret(1, 1);
  CDC* dc = zone.GetStandardDC();
  for (auto _ : state) {
    state.PauseTiming();
    zone.ResetLastLines(line);
    state.ResumeTiming();
    zone.HandlePaint(dc);
  }
  zone.ReleaseStandardDC(dc);
}
BENCHMARK(BM_ColourRepaintZone)->Arg(100)->Arg(60000)->Unit(benchmark::kMicrosecond);

}  // namespace
