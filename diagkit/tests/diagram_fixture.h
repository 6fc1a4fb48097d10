// Shared set-up of the diagram tests: small host classes (a box, a label,
// a link and a right-angled link), a diagram with a view context over a
// headless window, and pixel reading.
#pragma once

#include <diagkit/base_app.h>
#include <diagkit/diagkit.h>
#include <gdikit/gdikit.h>
#include <gtest/gtest.h>
#include <win/clipboard.h>
#include <win/gdi.h>
#include <win/gdi_surface.h>
#include <win/user.h>

#include <vector>

// Comparisons and printing of points and rectangles for the checks.
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& os, const POINT& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace diagkit_test {

// A box drawn as its rectangle in its pen and brush.
class TestBox : public CAbsoluteGraph {
 public:
  explicit TestBox(CGraphList* list) : CAbsoluteGraph(list, nullptr) {}
  void DrawInDC(CGraphContext*, CDC* dc, unsigned, int dx, int dy) override {
    HGDIOBJ pen = dc->SelectObject(m_hPen);
    HGDIOBJ brush = dc->SelectObject(m_hBrush ? m_hBrush : GetStockObject(NULL_BRUSH));
    dc->Rectangle(dx, dy, dx + m_cx, dy + m_cy);
    dc->SelectObject(brush);
    dc->SelectObject(pen);
  }
  unsigned GetObjectType() override { return 2002; }
  unsigned rights = kAllRights;
  unsigned GetAccessRights() override { return rights; }
};

// A label that sticks to its owner.
class TestLabel : public CAttachedGraph {
 public:
  explicit TestLabel(CGraphList* list) : CAttachedGraph(list, nullptr) { m_nMinWidth = m_nMinHeight = 20; }
  void DrawInDC(CGraphContext*, CDC* dc, unsigned, int dx, int dy) override {
    dc->Rectangle(dx, dy, dx + m_cx, dy + m_cy);
  }
  unsigned GetObjectType() override { return 2003; }
  unsigned rights = kAllRights;
  unsigned GetAccessRights() override { return rights; }
};

// Draws a link's route with its pen.
inline void DrawRoute(CBaseGraph* link, CGraphContext* context, CDC* dc) {
  std::vector<POINT> route{link->GetFirstPoint()};
  for (int i = 1; i <= link->m_nBreakPoints; ++i) route.push_back(link->BreakPoint(i));
  route.push_back(link->GetSecondPoint());
  for (size_t i = 0; i + 1 < route.size(); ++i)
    DrawLine(dc, route[i], route[i + 1], link->m_hPen, context->m_nZoom, context->m_nXOrigin,
             context->m_nYOrigin, 0);
}

class TestLink : public CRelativeGraph {
 public:
  explicit TestLink(CGraphList* list) : CRelativeGraph(list, nullptr) {}
  void DrawInDC(CGraphContext* context, CDC* dc, unsigned, int, int) override {
    DrawRoute(this, context, dc);
  }
  unsigned GetObjectType() override { return 2001; }
  unsigned rights = kAllRights;
  unsigned GetAccessRights() override { return rights; }
};

class TestSquareLink : public CSquareRelativeGraph {
 public:
  explicit TestSquareLink(CGraphList* list) : CSquareRelativeGraph(list, nullptr) {}
  void DrawInDC(CGraphContext* context, CDC* dc, unsigned, int, int) override {
    DrawRoute(this, context, dc);
  }
  unsigned GetObjectType() override { return 2004; }
};

// Every point of a link's route: first point, break points, second point.
inline std::vector<POINT> Route(CBaseGraph* link) {
  std::vector<POINT> route{link->GetFirstPoint()};
  for (int i = 1; i <= link->m_nBreakPoints; ++i) route.push_back(link->BreakPoint(i));
  route.push_back(link->GetSecondPoint());
  return route;
}

// Puts a diagram block on the clipboard as the view's copy does; false when
// the clipboard cannot be opened.
inline bool PutOnClipboard(HWND owner, HGLOBAL block) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  SetClipboardData(RegisterClipboardFormat(kDiagramClipboardFormat), block);
  CloseClipboard();
  return true;
}

// Helpers that add objects to the diagram `list`.
class DiagramObjects {
 protected:
  template <class T>
  T* Add(T* object) {
    object->AddToGraphList();
    return object;
  }
  TestBox* AddBox(int x, int y, int cx, int cy) {
    auto* box = Add(new TestBox(list));
    box->SetPosition(POINT{x, y});
    box->SetSize(POINT{cx, cy});
    return box;
  }
  TestLink* AddLink(CBaseGraph* first, CBaseGraph* second) {
    auto* link = Add(new TestLink(list));
    link->AttachToTwoObjects(first, second);
    return link;
  }
  TestSquareLink* AddSquareLink(CBaseGraph* first, CBaseGraph* second) {
    auto* link = Add(new TestSquareLink(list));
    link->AttachToTwoObjects(first, second);
    return link;
  }
  TestLabel* AddLabel(CBaseGraph* owner, int x, int y, int cx, int cy) {
    auto* label = Add(new TestLabel(list));
    label->SetPosition(POINT{x, y});
    label->SetSize(POINT{cx, cy});
    label->AttachToOneObject(owner);
    return label;
  }

  CGraphList* list = nullptr;
};

// A diagram with one view context over a visible headless window of 400 x 300
// pixels at 96 dpi. Helpers add objects to the diagram.
class DiagramTest : public ::testing::Test, protected DiagramObjects {
 protected:
  void SetUp() override {
    win::SetScreenFormat(0, 0, 0, 96);
    startObjects = win::LiveGdiObjects();
    InitGraphics();
    list = new CGraphList;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = reinterpret_cast<HINSTANCE>(0x7400);
    wc.lpszClassName = "DiagramHost";
    RegisterClass(&wc);
    window = CreateWindow("DiagramHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                          wc.hInstance, nullptr);
    context.InitGraphContext(window, list);
  }
  void TearDown() override {
    win::ReleaseAllKeysForTesting();
    context.m_SelectList.RemoveAll();
    context.m_MovingList.RemoveAll();
    delete list;
    DestroyWindow(window);
    FreeAllGDIObjects();
    EXPECT_EQ(win::LiveGdiObjects(), startObjects + keptObjects);
  }

  bool Contains(CBaseGraph* object) { return list->m_ObjectList.Find(object) != nullptr; }

  // The window's pixels, row by row.
  std::vector<COLORREF> Pixels() {
    HDC dc = GetDC(window);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    ReleaseDC(window, dc);
    return pixels;
  }
  void Clear() {
    HDC dc = GetDC(window);
    RECT all{0, 0, 400, 300};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);
  }

  size_t startObjects = 0;
  // Drawing objects a test leaves for the life of the process.
  size_t keptObjects = 0;
  HWND window = nullptr;
  CGraphContext context;
};

// A window DC of the fixture's window in the context's zoom mapping.
class WindowDC {
 public:
  WindowDC(HWND window, unsigned zoom) : window_(window) {
    dc.Attach(GetDC(window));
    InitMappingMode(&dc, zoom, 0);
  }
  ~WindowDC() {
    ResetDCA(&dc);
    ReleaseDC(window_, dc.Detach());
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  CDC dc;

 private:
  HWND window_;
};

}  // namespace diagkit_test
