// Edges are walked from their upper to their lower end with an integer
// Bresenham walk; on each row every edge contributes its run of pixels
// there, and the contributions, ordered by x, are read with an inside flag
// that every edge switches on each row it covers except its lowest one
// (horizontal edges never), so that a vertex shared by an edge going down
// and one going up counts once. Texture coordinates are 16.16 fixed point.
#include "cube_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace spinner {
namespace {

enum class EdgeKind { Vertical, Horizontal, XMajor, YMajor };

struct Vertex {
  int64_t x, y;
  int64_t u, v;  // 16.16
};

// One edge prepared for the walk (SetupEdge).
struct Edge {
  EdgeKind kind;
  int64_t x, y, endX, endY;
  int64_t stepX, dx, dy, error;
  int64_t u, v, du, dv;
  int64_t top, bottom;
  bool done = false;
};

Edge SetupEdge(Vertex a, Vertex b) {
  if (a.y > b.y) std::swap(a, b);
  Edge e{};
  e.x = a.x;
  e.y = a.y;
  e.endX = b.x;
  e.endY = b.y;
  e.dx = b.x > a.x ? b.x - a.x : a.x - b.x;
  e.dy = b.y - a.y;
  e.stepX = b.x > a.x ? 1 : (b.x < a.x ? -1 : 0);
  e.error = e.dx - e.dy;
  e.kind = e.dx == 0
               ? EdgeKind::Vertical
               : (e.dy == 0 ? EdgeKind::Horizontal : (e.dx > e.dy ? EdgeKind::XMajor : EdgeKind::YMajor));
  const int64_t steps = std::max(e.dx, e.dy);
  e.u = a.u;
  e.v = a.v;
  e.du = steps ? (b.u - a.u) / steps : 0;
  e.dv = steps ? (b.v - a.v) / steps : 0;
  e.top = a.y;
  e.bottom = b.y;
  return e;
}

// The pixels an edge has on one row, and whether it switches the flag.
struct Contribution {
  int64_t left, right;
  int64_t leftU, leftV, rightU, rightV;
  bool switches;
};

// Walks the edge through its current row; returns that row's run.
Contribution NextRun(Edge& e) {
  const int64_t row = e.y;
  Contribution c{e.x, e.x, e.u, e.v, e.u, e.v, e.kind != EdgeKind::Horizontal && row < e.bottom};
  while (!e.done) {
    if (e.x == e.endX && e.y == e.endY) {
      e.done = true;
      break;
    }
    const int64_t twice = 2 * e.error;
    if (twice > -e.dy) {
      e.error -= e.dy;
      e.x += e.stepX;
    }
    if (twice < e.dx) {
      e.error += e.dx;
      e.y += 1;
    }
    e.u += e.du;
    e.v += e.dv;
    if (e.y != row) break;
    if (e.x < c.left) {
      c.left = e.x;
      c.leftU = e.u;
      c.leftV = e.v;
    }
    if (e.x > c.right) {
      c.right = e.x;
      c.rightU = e.u;
      c.rightV = e.v;
    }
  }
  return c;
}

// Removes points equal to their predecessor and a last one equal to the first.
int DropRepeats(const Vertex* in, int count, Vertex* out) {
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (n == 0 || in[i].x != out[n - 1].x || in[i].y != out[n - 1].y) out[n++] = in[i];
  while (n > 1 && out[n - 1].x == out[0].x && out[n - 1].y == out[0].y) --n;
  return n;
}

int PixelSize(const RasterTarget& t) { return t.bitsPerPixel / 8; }

// What the walk does with the pixels it finds.
class Painter {
 public:
  virtual ~Painter() = default;
  // Pixels of a contribution on row y, at x = left .. right.
  virtual void Edge(const RasterTarget& t, int64_t y, const Contribution& c) = 0;
  // Inside pixels left .. right between contributions.
  virtual void Gap(const RasterTarget&, int64_t, int64_t, int64_t) {}
  // A left boundary and the right boundary that closes it.
  virtual void Span(const RasterTarget&, int64_t, const Contribution&, const Contribution&) {}
};

void Clip(const RasterTarget& t, int64_t& left, int64_t& right) {
  left = std::max<int64_t>(left, 0);
  right = std::min<int64_t>(right, t.width - 1);
}

class FlatPainter : public Painter {
 public:
  FlatPainter(uint32_t edge, uint32_t fill) : edge_(edge), fill_(fill) {}
  void Edge(const RasterTarget& t, int64_t y, const Contribution& c) override {
    int64_t l = c.left, r = c.right;
    Clip(t, l, r);
    for (int64_t x = l; x <= r; ++x) PutPixel(t, static_cast<int>(x), static_cast<int>(y), edge_);
  }
  void Gap(const RasterTarget& t, int64_t y, int64_t l, int64_t r) override {
    Clip(t, l, r);
    for (int64_t x = l; x <= r; ++x) PutPixel(t, static_cast<int>(x), static_cast<int>(y), fill_);
  }

 private:
  uint32_t edge_, fill_;
};

// Walks x = left .. right of a row (clipped), interpolating texture
// coordinates from (u0, v0) to (u1, v1); a span of length 0 or with equal
// ends takes one texel. `write` gets x and the texel's column and row.
template <class Write>
void WalkSpan(const RasterTarget& t, int64_t left, int64_t right, int64_t u0, int64_t v0, int64_t u1,
              int64_t v1, Write&& write) {
  const int64_t length = right - left;
  const bool single = length == 0 || (u0 == u1 && v0 == v1);
  const int64_t du = single ? 0 : (u1 - u0) / length;
  const int64_t dv = single ? 0 : (v1 - v0) / length;
  int64_t from = left, to = right;
  Clip(t, from, to);
  for (int64_t x = from; x <= to; ++x) {
    const int64_t k = x - left;
    write(static_cast<int>(x), static_cast<int>(((u0 + du * k) >> 16) & 63),
          static_cast<int>(((v0 + dv * k) >> 16) & 63));
  }
}

void TexturedSpan(const RasterTarget& t, const RasterTexture& tex, int64_t y, int64_t left, int64_t right,
                  int64_t u0, int64_t v0, int64_t u1, int64_t v1) {
  const int size = PixelSize(t);
  WalkSpan(t, left, right, u0, v0, u1, v1, [&](int x, int column, int row) {
    uint32_t value = 0;
    std::memcpy(&value, tex.bits + row * tex.bytesPerRow + column * size, static_cast<size_t>(size));
    PutPixel(t, x, static_cast<int>(y), value);
  });
}

class TexturePainter : public Painter {
 public:
  explicit TexturePainter(const RasterTexture& tex) : tex_(tex) {}
  void Edge(const RasterTarget& t, int64_t y, const Contribution& c) override {
    TexturedSpan(t, tex_, y, c.left, c.right, c.leftU, c.leftV, c.rightU, c.rightV);
  }
  void Span(const RasterTarget& t, int64_t y, const Contribution& from, const Contribution& to) override {
    TexturedSpan(t, tex_, y, from.left, to.right, from.leftU, from.leftV, to.rightU, to.rightV);
  }

 private:
  const RasterTexture& tex_;
};

// The textured fill with pixels read and written by callbacks.
class CallbackPainter : public Painter {
 public:
  CallbackPainter(TexelFetch texel, PixelPut put, void* context)
      : texel_(texel), put_(put), context_(context) {}
  void Edge(const RasterTarget& t, int64_t y, const Contribution& c) override {
    Run(t, y, c.left, c.right, c.leftU, c.leftV, c.rightU, c.rightV);
  }
  void Span(const RasterTarget& t, int64_t y, const Contribution& from, const Contribution& to) override {
    Run(t, y, from.left, to.right, from.leftU, from.leftV, to.rightU, to.rightV);
  }

 private:
  void Run(const RasterTarget& t, int64_t y, int64_t left, int64_t right, int64_t u0, int64_t v0, int64_t u1,
           int64_t v1) {
    WalkSpan(t, left, right, u0, v0, u1, v1, [&](int x, int column, int row) {
      put_(context_, x, static_cast<int>(y), texel_(context_, column, row));
    });
  }
  TexelFetch texel_;
  PixelPut put_;
  void* context_;
};

void WalkPolygon(const RasterTarget& t, const Vertex* points, int count, Painter& painter) {
  Vertex p[8];
  const int n = DropRepeats(points, std::min(count, 8), p);
  if (n == 0) return;
  if (n == 1) {
    if (p[0].x >= 0 && p[0].y >= 0 && p[0].x < t.width && p[0].y < t.height)
      painter.Edge(t, p[0].y, Contribution{p[0].x, p[0].x, p[0].u, p[0].v, p[0].u, p[0].v, false});
    return;
  }
  std::vector<Edge> edges;
  for (int i = 0; i < (n == 2 ? 1 : n); ++i) edges.push_back(SetupEdge(p[i], p[(i + 1) % n]));
  int64_t top = p[0].y, bottom = p[0].y;
  for (int i = 1; i < n; ++i) {
    top = std::min(top, p[i].y);
    bottom = std::max(bottom, p[i].y);
  }
  bottom = std::min<int64_t>(bottom, t.height - 1);
  std::vector<Contribution> row;
  for (int64_t y = top; y <= bottom; ++y) {
    row.clear();
    for (Edge& e : edges)
      if (y >= e.top && y <= e.bottom && !e.done) row.push_back(NextRun(e));
    if (y < 0) continue;  // walked, not drawn
    std::stable_sort(row.begin(), row.end(),
                     [](const Contribution& a, const Contribution& b) { return a.left < b.left; });
    bool inside = false;
    const Contribution* opening = nullptr;
    int64_t covered = INT64_MIN;  // rightmost pixel of the contributions so far
    for (size_t k = 0; k < row.size(); ++k) {
      const Contribution& c = row[k];
      painter.Edge(t, y, c);
      covered = std::max(covered, c.right);
      if (c.switches) {
        inside = !inside;
        if (inside) {
          opening = &c;
        } else if (opening) {
          painter.Span(t, y, *opening, c);
          opening = nullptr;
        }
      }
      if (inside && k + 1 < row.size()) painter.Gap(t, y, covered + 1, row[k + 1].left - 1);
    }
  }
}

Vertex ToVertex(const ScreenPoint& p, int64_t u = 0, int64_t v = 0) { return Vertex{p.x, p.y, u, v}; }

}  // namespace

void PutPixel(const RasterTarget& t, int x, int y, uint32_t value) {
  uint8_t* p = t.bits + static_cast<ptrdiff_t>(y) * t.bytesPerRow + x * PixelSize(t);
  switch (t.bitsPerPixel) {
    case 8:
      *p = static_cast<uint8_t>(value);
      break;
    case 16: {
      const auto v16 = static_cast<uint16_t>(value);
      std::memcpy(p, &v16, 2);
      break;
    }
    default:
      std::memcpy(p, &value, 4);
      break;
  }
}

uint32_t GetPixelValue(const RasterTarget& t, int x, int y) {
  const uint8_t* p = t.bits + static_cast<ptrdiff_t>(y) * t.bytesPerRow + x * PixelSize(t);
  uint32_t value = 0;
  std::memcpy(&value, p, static_cast<size_t>(PixelSize(t)));
  return value;
}

void FillPixels(const RasterTarget& t, uint32_t value) {
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x) PutPixel(t, x, y, value);
}

void DrawFlatPolygon(const RasterTarget& target, const ScreenPoint* points, int count, uint32_t edgeColour,
                     uint32_t fillColour) {
  if (!points || count <= 0) return;
  Vertex v[8];
  const int n = std::min(count, 8);
  for (int i = 0; i < n; ++i) v[i] = ToVertex(points[i]);
  FlatPainter flat(edgeColour, fillColour);
  WalkPolygon(target, v, n, flat);
}

void DrawTexturedQuad(const RasterTarget& target, const ScreenPoint points[4], const int32_t texture[4][2],
                      const RasterTexture& copy) {
  if (!copy.bits) return;
  Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = ToVertex(points[i], int64_t{texture[i][0]} << 16, int64_t{texture[i][1]} << 16);
  TexturePainter painter(copy);
  WalkPolygon(target, v, 4, painter);
}

void DrawTexturedQuadWith(int width, int height, const ScreenPoint points[4], const int32_t texture[4][2],
                          TexelFetch texel, PixelPut put, void* context) {
  const RasterTarget bounds{nullptr, width, height, 32, 0};
  Vertex v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = ToVertex(points[i], int64_t{texture[i][0]} << 16, int64_t{texture[i][1]} << 16);
  CallbackPainter painter(texel, put, context);
  WalkPolygon(bounds, v, 4, painter);
}

}  // namespace spinner
