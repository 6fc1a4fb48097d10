// Benchmarks of the diagram: repainting 10,000 objects against a direct
// Cairo and Pango program drawing the same shapes and texts, the hit tests
// among them, and saving plus loading the model file of 10,000 and 40,000
// objects through memory.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <diagkit/diagkit.h>
#include <gdikit/gdikit.h>
#include <mfc/archive.h>
#include <mfc/file.h>
#include <pango/pangocairo.h>
#include <win/gdi_surface.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model_document.h"

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

// A link drawn as its straight line.
class BenchLink : public diagkit_test::ModelLink {
 public:
  using ModelLink::ModelLink;
  void DrawInDC(CGraphContext* context, CDC* dc, unsigned, int, int) override {
    DrawLine(dc, GetFirstPoint(), GetSecondPoint(), m_hPen, context->m_nZoom, context->m_nXOrigin,
             context->m_nYOrigin, 0);
  }
};

// n objects: two thirds boxes and texts in a grid over the whole diagram,
// one third links between neighbouring boxes.
void FillDiagram(CGraphList& list, int n) {
  const int absolute = n - n / 3;
  const int columns = 100, rows = (absolute + columns - 1) / columns;
  const int cellW = 60000 / columns, cellH = std::min(400, 60000 / rows);
  std::vector<CBaseGraph*> placed;
  for (int i = 0; i < absolute; ++i) {
    CBaseGraph* object = i % 2 ? static_cast<CBaseGraph*>(new CSimpleText(&list, const_cast<char*>("Text")))
                               : new CSimpleRect(&list, nullptr);
    object->AddToGraphList();
    object->SetPosition(POINT{-30000 + (i % columns) * cellW, -30000 + (i / columns) * cellH});
    object->SetSize(POINT{cellW * 2 / 3, cellH / 2});
    placed.push_back(object);
  }
  for (int i = 0; i < n / 3; ++i) {
    auto* link = new BenchLink(&list);
    link->AddToGraphList();
    link->AttachToTwoObjects(placed[(2 * i) % placed.size()], placed[(2 * i + 1) % placed.size()]);
  }
}

// A headless window with a context showing the whole diagram.
struct View {
  View() {
    win::SetScreenFormat(kWidth, kHeight, 32, 96);
    InitGraphics();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = reinterpret_cast<HINSTANCE>(0x7500);
    wc.lpszClassName = "DiagramBench";
    RegisterClass(&wc);
    window = CreateWindow("DiagramBench", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                          wc.hInstance, nullptr);
    context.InitGraphContext(window, &document.m_GraphList);
    // 60000 units over 1600 pixels at 96 dpi.
    context.m_nZoom = 70;
    context.m_nXOrigin = kWidth / 2;
    context.m_nYOrigin = kHeight / 2;
    context.m_bShowPages = 0;
    FillDiagram(document.m_GraphList, 10000);
  }
  ~View() {
    context.m_SelectList.RemoveAll();
    DestroyWindow(window);
  }
  diagkit_test::ModelDocument document;
  CGraphContext context;
  HWND window = nullptr;
};

View& SharedView() {
  static View view;
  return view;
}

void BM_HandlePaint(benchmark::State& state) {
  View& view = SharedView();
  RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    HDC hdc = GetDC(view.window);
    CDC dc;
    dc.Attach(hdc);
    view.document.m_GraphList.HandlePaint(&view.context, &dc, &all);
    ReleaseDC(view.window, dc.Detach());
  }
}
BENCHMARK(BM_HandlePaint)->Unit(benchmark::kMillisecond);

// The same rectangles, lines and texts drawn straight with Cairo and Pango.
void BM_DirectCairo(benchmark::State& state) {
  View& view = SharedView();
  struct Shape {
    bool text, link;
    double x1, y1, x2, y2;
  };
  std::vector<Shape> shapes;
  const double scale = 96.0 * view.context.m_nZoom / 254000.0;
  auto px = [&](int x) { return x * scale + view.context.m_nXOrigin; };
  auto py = [&](int y) { return y * scale + view.context.m_nYOrigin; };
  CPtrList& objects = view.document.m_GraphList.m_ObjectList;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(objects.GetNext(pos));
    if (object->IsRelativeObject()) {
      const POINT a = object->GetFirstPoint(), b = object->GetSecondPoint();
      shapes.push_back({false, true, px(a.x), py(a.y), px(b.x), py(b.y)});
    } else {
      RECT r{};
      object->GetIncludingRect(&r);
      shapes.push_back({object->GetObjectType() == kTypeSimpleText, false, px(r.left), py(r.top), px(r.right),
                        py(r.bottom)});
    }
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Liberation Sans 1");
    pango_layout_set_font_description(layout, font);
    for (const Shape& s : shapes) {
      cairo_set_source_rgb(cr, 0, 0, 0);
      if (s.link) {
        cairo_move_to(cr, s.x1, s.y1);
        cairo_line_to(cr, s.x2, s.y2);
        cairo_stroke(cr);
      } else if (s.text) {
        cairo_move_to(cr, s.x1, s.y1);
        pango_layout_set_text(layout, "Text", -1);
        pango_cairo_show_layout(cr, layout);
      } else {
        cairo_rectangle(cr, s.x1, s.y1, s.x2 - s.x1, s.y2 - s.y1);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_stroke(cr);
      }
    }
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_DirectCairo)->Unit(benchmark::kMillisecond);

// The hit tests at (100, 100), where no object lies: both pass every object.
// Repeated, so that one run gives the median of each.
constexpr POINT kHitAnchor{100, 100};
constexpr int kHitRepetitions = 10;

void BM_GetClickedObject(benchmark::State& state) {
  View& view = SharedView();
  for (auto _ : state)
    benchmark::DoNotOptimize(view.document.m_GraphList.GetClickedObject(&view.context, kHitAnchor));
}
BENCHMARK(BM_GetClickedObject)->Unit(benchmark::kMicrosecond)->Repetitions(kHitRepetitions);

void BM_GetGlobalHitTestCode(benchmark::State& state) {
  View& view = SharedView();
  for (auto _ : state)
    benchmark::DoNotOptimize(view.document.m_GraphList.GetGlobalHitTestCode(&view.context, kHitAnchor));
}
BENCHMARK(BM_GetGlobalHitTestCode)->Unit(benchmark::kMicrosecond)->Repetitions(kHitRepetitions);

// The first hit test after a change of the diagram reads every object again.
void BM_GetGlobalHitTestCodeAfterAChange(benchmark::State& state) {
  View& view = SharedView();
  for (auto _ : state) {
    view.document.m_GraphList.NoteGeometryChange();
    benchmark::DoNotOptimize(view.document.m_GraphList.GetGlobalHitTestCode(&view.context, kHitAnchor));
  }
}
BENCHMARK(BM_GetGlobalHitTestCodeAfterAChange)->Unit(benchmark::kMicrosecond)->Repetitions(kHitRepetitions);

int NoBox(void*, HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

void BM_ModelSaveAndLoad(benchmark::State& state) {
  win::SetMessageBoxHook(&NoBox, nullptr);
  InitGraphics();
  diagkit_test::ModelDocument source;
  FillDiagram(source.m_GraphList, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The file grows by a megabyte at a time, so that the copies of its
    // growth do not weigh on the larger model more than on the smaller.
    CMemFile file(1 << 20);
    {
      CArchive ar(&file, CArchive::store);
      source.SerializeObjects(ar);
    }
    file.SeekToBegin();
    diagkit_test::ModelDocument loaded;
    CArchive ar(&file, CArchive::load);
    loaded.SerializeObjects(ar);
    if (loaded.m_GraphList.m_ObjectList.GetCount() != source.m_GraphList.m_ObjectList.GetCount())
      state.SkipWithError("the model did not load");
  }
}
BENCHMARK(BM_ModelSaveAndLoad)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
