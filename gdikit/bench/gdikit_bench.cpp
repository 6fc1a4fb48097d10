// Line drawing against plain MoveToEx/LineTo on one memory DC, and cache
// look-ups among few and many cached pens and fonts.
#include <benchmark/benchmark.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/lines.h>
#include <gdikit/mapping.h>

#include <string>
#include <vector>

namespace {

// Times line drawing and cache look-ups. The two drawing benchmarks use the same segments and pen
// on a MemoryDC: one pays for DrawLine's work on each segment, the other converts all points once
// before timing and then makes plain GDI calls. The look-up benchmarks fill the cache first, so
// the timed loop asks only for entries already requested. Each benchmark empties the cache at its
// end, so entry counts do not add up between runs.
constexpr int kSegments = 100000;

// Short segments of a few logical units spread over a 500-pixel square.
std::vector<POINT> SegmentEnds() {
  std::vector<POINT> ends;
  for (int i = 0; i < kSegments; ++i) {
    // Coordinates stay below 1220 units of 0.1 mm, about 461 pixels at 96 dpi, so the segments fit
    // the bitmap.
    const LONG x = (i * 37) % 1200, y = (i * 91) % 1200;
    ends.push_back(POINT{x, y});
    ends.push_back(POINT{x + 20, y + 10});
  }
  return ends;
}

struct MemoryDC {
  MemoryDC() {
    InitGraphics();
    dc.CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(500, 500, 1, 32, nullptr);
    previous = ::SelectObject(dc.m_hDC, bitmap);
  }
  // The bitmap is deselected before it is deleted, and the DC goes before the cache is freed, so
  // no cached pen is still selected in it.
  ~MemoryDC() {
    ::SelectObject(dc.m_hDC, previous);
    dc.DeleteDC();
    DeleteObject(bitmap);
    FreeAllGDIObjects();
  }
  CDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
};

void BM_DrawLineSegments(benchmark::State& state) {
  MemoryDC memory;
  const std::vector<POINT> ends = SegmentEnds();
  HPEN pen = GetGDIPen(0xFF, 1, PS_SOLID);
  InitMappingMode(&memory.dc, 1000, 0);
  for (auto _ : state)
    for (size_t i = 0; i < ends.size(); i += 2)
      DrawLine(&memory.dc, ends[i], ends[i + 1], pen, 1000, 0, 0, 0);
}
BENCHMARK(BM_DrawLineSegments)->Unit(benchmark::kMillisecond);

void BM_MoveToLineToSegments(benchmark::State& state) {
  MemoryDC memory;
  std::vector<POINT> ends = SegmentEnds();
  // Needs the display resolution, which the MemoryDC constructor has read through InitGraphics.
  LPtoDPEx(&memory.dc, ends.data(), static_cast<unsigned>(ends.size()), 1000, 0, 0, 0);
  ::SelectObject(memory.dc.m_hDC, GetGDIPen(0xFF, 1, PS_SOLID));
  for (auto _ : state)
    for (size_t i = 0; i < ends.size(); i += 2) {
      MoveToEx(memory.dc.m_hDC, ends[i].x, ends[i].y, nullptr);
      LineTo(memory.dc.m_hDC, ends[i + 1].x, ends[i + 1].y);
    }
}
BENCHMARK(BM_MoveToLineToSegments)->Unit(benchmark::kMillisecond);

// Looks up every cached pen in turn.
void BM_PenLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) GetGDIPen(static_cast<COLORREF>(i), 1, PS_SOLID);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetGDIPen(static_cast<COLORREF>(i), 1, PS_SOLID));
    if (++i == count) i = 0;
  }
  FreeAllGDIObjects();
}
BENCHMARK(BM_PenLookup)->Arg(50)->Arg(10000);

void BM_FontLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> faces;
  for (int i = 0; i < count; ++i) faces.push_back("Face " + std::to_string(i));
  // GetGDIFont trims the face in place, so it needs the string's own writable buffer; these names
  // have no outer blanks and stay unchanged.
  for (int i = 0; i < count; ++i) GetGDIFont(faces[i].data(), 10, 0, 0, 0, 0);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetGDIFont(faces[i].data(), 10, 0, 0, 0, 0));
    if (++i == count) i = 0;
  }
  FreeAllGDIObjects();
}
BENCHMARK(BM_FontLookup)->Arg(50)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
