// The rubber band of a link being drawn, read from a recorded metafile, and
// the bitmap and metafile pictures of the selection for the clipboard.
#include <gdikit/gdikit.h>

#include <vector>

#include "diagram_fixture.h"
#include "metafile_records.h"

namespace diagkit_test {
namespace {

struct Segment {
  POINT from, to;
  bool operator==(const Segment& other) const { return from == other.from && to == other.to; }
};
std::ostream& operator<<(std::ostream& os, const Segment& s) { return os << s.from << "-" << s.to; }

// The lines a metafile draws: each line-to from the current point.
std::vector<Segment> Lines(HMETAFILE metafile) {
  struct State {
    POINT at{};
    std::vector<Segment> lines;
  } state;
  EnumMetaFile(
      nullptr, metafile,
      [](HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) -> int {
        auto* s = reinterpret_cast<State*>(data);
        if (record->rdFunction != META_MOVETO && record->rdFunction != META_LINETO) return 1;
        const POINT p{static_cast<short>(record->rdParm[0]), static_cast<short>(record->rdParm[1])};
        if (record->rdFunction == META_MOVETO) s->at = p;
        if (record->rdFunction == META_LINETO) {
          s->lines.push_back({s->at, p});
          s->at = p;
        }
        return 1;
      },
      reinterpret_cast<LPARAM>(&state));
  return state.lines;
}

// 127 units are 48 pixels at zoom 1000 and 96 dpi.
constexpr int Px(int units) { return units * 48 / 127; }

class GeometryPicturesTest : public DiagramTest {
 protected:
  std::vector<Segment> RubberBand(POINT cursor) {
    CMetaFileDC meta;
    EXPECT_TRUE(meta.Create());
    list->DrawTempLink(&context, &meta, cursor);
    HMETAFILE metafile = meta.Close();
    std::vector<Segment> lines = Lines(metafile);
    DeleteMetaFile(metafile);
    return lines;
  }
  static Segment Seg(int x1, int y1, int x2, int y2) { return Segment{{Px(x1), Px(y1)}, {Px(x2), Px(y2)}}; }
};

TEST_F(GeometryPicturesTest, RubberBandOfALinkBeingDrawn) {
  TestBox* box = AddBox(508, 508, 508, 254);
  TestBox* other = AddBox(2032, 508, 508, 254);
  // No highlighted object: nothing.
  EXPECT_TRUE(RubberBand(POINT{1270, 1270}).empty());

  list->m_pHilitedObject = box;
  // To the cursor from the border toward it; nothing with the cursor inside.
  EXPECT_EQ(RubberBand(POINT{1524, 635}), (std::vector<Segment>{Seg(1016, 635, 1524, 635)}));
  EXPECT_TRUE(RubberBand(POINT{600, 600}).empty());

  // A link to the box itself: the loop over its top-right corner.
  list->m_pLinkTarget = box;
  EXPECT_EQ(RubberBand(POINT{1270, 1270}),
            (std::vector<Segment>{Seg(762, 508, 762, 381), Seg(762, 381, 1270, 381),
                                  Seg(1270, 381, 1270, 635), Seg(1270, 635, 1016, 635)}));

  // Another target: border to border along the line between the centres.
  list->m_pLinkTarget = other;
  EXPECT_EQ(RubberBand(POINT{1270, 1270}), (std::vector<Segment>{Seg(1016, 635, 2032, 635)}));

  // A link as the start: from the link-start anchor's point; as its own
  // target it draws nothing.
  TestLink* link = AddLink(box, other);
  list->m_pHilitedObject = link;
  list->m_pLinkTarget = nullptr;
  list->m_LinkStartPos.Init(nullptr, link, 1, 0, 0);
  list->m_LinkStartPos.SetPosition(POINT{1524, 635});
  EXPECT_EQ(RubberBand(POINT{1524, 1270}), (std::vector<Segment>{Seg(1524, 635, 1524, 1270)}));
  list->m_pLinkTarget = link;
  EXPECT_TRUE(RubberBand(POINT{1524, 1270}).empty());

  // Drawn twice on the window, the band leaves no trace.
  list->m_pHilitedObject = box;
  list->m_pLinkTarget = box;
  Clear();
  const std::vector<COLORREF> blank = Pixels();
  {
    WindowDC dc(window, context.m_nZoom);
    list->DrawTempLink(&context, &dc.dc, POINT{0, 0});
    EXPECT_NE(Pixels(), blank);
    list->DrawTempLink(&context, &dc.dc, POINT{0, 0});
  }
  EXPECT_EQ(Pixels(), blank);
}

TEST_F(GeometryPicturesTest, MetafileOfTheSelectionOrOfTheWholeDiagram) {
  METAFILEPICT picture{};
  EXPECT_EQ(list->GetMetafileDesc(&context, &picture), 0);
  EXPECT_EQ(picture.hMF, nullptr);

  TestBox* box = AddBox(100, 200, 400, 300);
  TestBox* other = AddBox(-300, 1000, 100, 50);
  TestLink* link = AddLink(box, other);
  context.m_nZoom = 500;
  context.m_nXOrigin = -16;
  context.m_nYOrigin = -24;
  const struct {
    std::vector<CBaseGraph*> selected;
    LONG width, height;
    std::vector<std::vector<short>> boxes;
  } cases[] = {
      // The selected box alone, its area grown by 20: 440 x 340.
      {{box}, 440, 340, {{20, 20, 420, 320}}},
      // Nothing or only a link selected: the whole diagram, from (-320, 180) to (520, 1070).
      {{}, 840, 890, {{420, 20, 820, 320}, {20, 820, 120, 870}}},
      {{link}, 840, 890, {{420, 20, 820, 320}, {20, 820, 120, 870}}},
  };
  for (const auto& c : cases) {
    list->FreeSelectList(&context, nullptr);
    for (CBaseGraph* object : c.selected) list->SelectGraphObject(&context, nullptr, object, 1);
    picture = METAFILEPICT{};
    ASSERT_EQ(list->GetMetafileDesc(&context, &picture), 1);
    EXPECT_EQ(picture.mm, MM_ISOTROPIC);
    // The suggested size in 0.01 mm: ten times the area.
    EXPECT_EQ(picture.xExt, 10 * c.width);
    EXPECT_EQ(picture.yExt, 10 * c.height);
    ASSERT_NE(picture.hMF, nullptr);
    EXPECT_EQ(RecordsOf(picture.hMF, META_RECTANGLE), c.boxes);
    DeleteMetaFile(picture.hMF);
  }
  // The view's zoom and origin are as they were.
  EXPECT_EQ(context.m_nZoom, 500u);
  EXPECT_EQ(context.m_nXOrigin, -16);
  EXPECT_EQ(context.m_nYOrigin, -24);
}

TEST_F(GeometryPicturesTest, BitmapOfTheAreaInTheWindowColour) {
  EXPECT_EQ(list->GetBitmapHandle(&context), nullptr);
  const COLORREF window = GetSysColor(COLOR_WINDOW), inside = RGB(200, 220, 240);
  // The area (0, 0, 254, 254) of the selected box at (20, 20) is 96 pixels
  // square at zoom 1000 and 96 dpi; the box begins 8 pixels in.
  TestBox* box = AddBox(20, 20, 214, 214);
  box->m_hBrush = GetGDIBrush(inside, 0, 0);
  AddBox(1000, 1000, 50, 50);
  list->SelectGraphObject(&context, nullptr, box, 1);
  context.m_nZoom = 250;
  context.m_nXOrigin = -80;
  HBITMAP bitmap = list->GetBitmapHandle(&context);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(context.m_nZoom, 250u);
  EXPECT_EQ(context.m_nXOrigin, -80);
  BITMAP info{};
  ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 96);
  EXPECT_EQ(info.bmHeight, 96);

  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory.m_hDC, bitmap);
  auto pixel = [&](int x, int y) { return GetPixel(memory.m_hDC, x, y) & 0xFFFFFF; };
  for (POINT p : {POINT{0, 0}, POINT{95, 95}, POINT{7, 40}, POINT{40, 7}, POINT{95, 40}})
    EXPECT_EQ(pixel(p.x, p.y), window) << p;
  for (POINT p : {POINT{8, 40}, POINT{40, 8}}) EXPECT_EQ(pixel(p.x, p.y), 0u) << p;
  EXPECT_EQ(pixel(40, 40), inside);
  ::SelectObject(memory.m_hDC, old);
  memory.DeleteDC();
  DeleteObject(bitmap);
}

}  // namespace
}  // namespace diagkit_test
