// A 1,000-page report of text and table zones through pageout, side by
// side with a direct Cairo and Pango program that lays out and draws the
// same text on A4 pages.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pageout/pageout.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPages = 1000;

// Page p uses paragraphs 2p and 2p + 1 and the next twelve rows, so both benchmarks walk the data
// in the same order.
struct Report {
  std::vector<std::string> paragraphs;
  std::vector<std::vector<std::string>> rows;  // three cells each
};

// Per page: two paragraphs of about eight lines and a table of twelve rows.
const Report& Sample() {
  // Built once, on first use. Both benchmarks call Sample before their timed loop, so making the
  // text is not measured.
  static Report report = [] {
    Report r;
    const char* words[] = {"server",        "procedure", "database",    "login", "table", "index",
                           "device",        "segment",   "transaction", "log",   "dump",  "option",
                           "configuration", "memory",    "cache",       "lock"};
    // A fixed seed gives the same words on each run, and the unsigned arithmetic wraps by
    // definition.
    unsigned seed = 7;
    for (int p = 0; p < 2 * kPages; ++p) {
      std::string text;
      for (int w = 0; w < 110; ++w) {
        seed = seed * 1103515245 + 12345;
        // Takes higher bits because the low bits of such a generator repeat after a few steps.
        text += words[(seed >> 16) % 16];
        // Ends a sentence after each 17th word, which makes six full stops in 110 words.
        text += w % 17 == 16 ? ". " : " ";
      }
      r.paragraphs.push_back(text);
    }
    for (int i = 0; i < 12 * kPages; ++i)
      r.rows.push_back({"name" + std::to_string(i), std::to_string(i * 37 % 1000) + " KB",
                        "status text of row " + std::to_string(i)});
    return r;
  }();
  return report;
}

// The process id keeps runs that go on at the same time from writing to the same file.
std::string OutPath(const char* name) { return "/tmp/pageout_bench_" + std::to_string(getpid()) + name; }

void PrintWithPageout(benchmark::State& state) {
  const Report& r = Sample();
  std::string path = OutPath("_pageout.pdf");
  for (auto _ : state) {
    // The job keeps the path by pointer, so the string has to outlive prn_End. A job left open
    // would make the next iteration's prn_Start return 0.
    prn_Start(nullptr, nullptr, nullptr, "Bench", "pdf", "PDF", path.c_str(), FALSE, FALSE, 0);
    // 200 units are 20 mm, the same margins as in the Cairo version.
    prn_DefPage(200, 200, 200, 200, 0, 0);
    size_t row = 0;
    for (int page = 0; page < kPages; ++page) {
      prn_DefZoneText(PRN_ALIGN_JUSTIFY, nullptr, 0, 0, 0, nullptr, nullptr);
      prn_AddText(r.paragraphs[2 * page].c_str());
      prn_AddText(r.paragraphs[2 * page + 1].c_str());
      prn_DefZoneArray(3, 10, 0, nullptr, 0, 0);
      // The relative widths 1, 1 and 2 split the line into a quarter, a quarter and a half, which
      // on 170 mm are the Cairo edges 42.5 and 85.
      prn_DefColumnEx(0, 1, "Name", 0, 0, nullptr, nullptr);
      prn_DefColumnEx(1, 1, "Size", 1, 0, nullptr, nullptr);
      prn_DefColumnEx(2, 2, "Status", 0, 0, nullptr, nullptr);
      for (int i = 0; i < 12; ++i, ++row) {
        const auto& cells = r.rows[row];
        // The joined row is a temporary that lives until prn_AddLine returns.
        prn_AddLine((cells[0] + "\t" + cells[1] + "\t" + cells[2]).c_str());
      }
      prn_EndZone();
      prn_SkipPage();
    }
    prn_End();
  }
  // The page height stays readable after prn_End and is 0 if no device context could be made, so a
  // counter of 0 shows that nothing was printed.
  state.counters["pages"] = prn_GetPageHeight() ? kPages : 0;
  std::remove(path.c_str());
}

// The same text through Pango layouts on a Cairo PDF surface, in mm.
void PrintWithCairo(benchmark::State& state) {
  const Report& r = Sample();
  std::string path = OutPath("_cairo.pdf");
  // PDF surfaces measure in points, 72 to the inch, so one millimetre is about 2.83.
  const double mm = 72.0 / 25.4;
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 210 * mm, 297 * mm);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Arial");
    // Gives about 8.93 points, in Pango units of 1/1024.
    pango_font_description_set_absolute_size(font, 3.5 * mm * 0.9 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    size_t row = 0;
    // Draws one text and returns its laid-out height, by which the caller moves down. The layout
    // is reused and remembers its settings, so width, justification and text are set on each call.
    auto show = [&](const std::string& text, double x, double y, double width, bool justify) {
      pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
      pango_layout_set_justify(layout, justify);
      pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
      cairo_move_to(cr, x, y);
      pango_cairo_show_layout(cr, layout);
      int h;
      pango_layout_get_size(layout, nullptr, &h);
      return static_cast<double>(h) / PANGO_SCALE;
    };
    for (int page = 0; page < kPages; ++page) {
      double y = 20 * mm, left = 20 * mm, width = 170 * mm;
      y += show(r.paragraphs[2 * page], left, y, width, true);
      y += show(r.paragraphs[2 * page + 1], left, y, width, true) + 3 * mm;
      // Four edges for three columns. The texts start 1.5 mm inside their column and are 3 mm
      // narrower than it.
      double columns[] = {0, 42.5 * mm, 85 * mm, 170 * mm};
      const char* titles[] = {"Name", "Size", "Status"};
      for (int c = 0; c < 3; ++c)
        show(titles[c], left + columns[c] + 1.5 * mm, y, columns[c + 1] - columns[c] - 3 * mm, false);
      y += 10 * mm;
      for (int i = 0; i < 12; ++i, ++row) {
        // The cells of a row can wrap differently, so the tallest one sets the step to the next
        // row.
        double tallest = 0;
        for (int c = 0; c < 3; ++c)
          tallest = std::max(tallest, show(r.rows[row][c], left + columns[c] + 1.5 * mm, y,
                                           columns[c + 1] - columns[c] - 3 * mm, false));
        y += tallest;
      }
      // By now y is below the last row, so the frame is measured back up: twelve rows of 3.5 mm
      // and 10 mm of titles, 52 mm in all.
      cairo_rectangle(cr, left, y - 12 * 3.5 * mm - 10 * mm, width, 12 * 3.5 * mm + 10 * mm);
      cairo_set_line_width(cr, 0.2 * mm);
      cairo_stroke(cr);
      cairo_show_page(cr);
    }
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    // The context holds a reference to the surface and goes first. Releasing the surface then
    // finishes the PDF inside the timed loop, as prn_End does for pageout.
    cairo_surface_destroy(surface);
  }
  std::remove(path.c_str());
}

// One iteration is a whole report of 1,000 pages, so the count is fixed at two.
BENCHMARK(PrintWithPageout)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(PrintWithCairo)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
