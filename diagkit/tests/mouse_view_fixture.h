// A headless view for the mouse and keyboard tests: a window whose CWnd
// holds a view context over a document's diagram and hands its mouse and
// key messages to the diagram, a document whose CreateObjectProc records
// what it was asked and makes boxes, links and labels, and helpers that
// send scripted message sequences. The screen has 254 pixels per inch, so
// that at zoom 1000 one pixel is one logical unit.
#pragma once

#include <diagkit/base_doc.h>
#include <mfc/wnd.h>
#include <win/kernel.h>

#include <vector>

#include "diagram_fixture.h"

namespace diagkit_test {

// What the diagram asked the document to create.
struct CreateRequest {
  bool hasRect;
  RECT rect;
  CBaseGraph* first;
  CBaseGraph* second;
};

class MouseDocument : public CGrBaseDoc {
 public:
  int CreateObjectProc(CGraphContext* context, RECT* rect, unsigned, char*, int, CBaseGraph* first,
                       CBaseGraph* second, int) override {
    requests.push_back(CreateRequest{rect != nullptr, rect ? *rect : RECT{}, first, second});
    if (refuse) return 0;
    CBaseGraph* object = nullptr;
    if (first && second) {
      object = new TestLink(&m_GraphList);
      object->AttachToTwoObjects(first, second);
    } else if (first) {
      object = new TestLabel(&m_GraphList);
      object->AttachToOneObject(first);
    } else {
      object = new TestBox(&m_GraphList);
    }
    object->InitObject(context, rect);
    return 1;
  }
  std::vector<CreateRequest> requests;
  bool refuse = false;
};

// The view window: its messages go to the diagram with its context.
class MouseView : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const auto keys = static_cast<unsigned>(wParam);
    switch (message) {
      case WM_LBUTTONDOWN:
        return list->HandleLButtonDown(&context, keys, p);
      case WM_MOUSEMOVE:
        return list->HandleMouseMove(&context, keys, p);
      case WM_LBUTTONUP:
        return list->HandleLButtonUp(&context, keys, p);
      case WM_LBUTTONDBLCLK:
        return list->HandleLButtonDblClk(&context, keys, p);
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_RBUTTONDBLCLK:
        return list->HandleRButton(&context, message, keys, p);
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_CHAR:
        return list->HandleKeyboard(&context, message, keys, LOWORD(lParam), HIWORD(lParam));
      case WM_PAINT: {
        PAINTSTRUCT paint{};
        CDC dc;
        dc.Attach(BeginPaint(m_hWnd, &paint));
        paintDragStates.push_back(list->m_nDragState);
        list->HandlePaint(&context, &dc, &paint.rcPaint);
        dc.Detach();
        EndPaint(m_hWnd, &paint);
        return 0;
      }
      default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
  }
  CGraphList* list = nullptr;
  CGraphContext context;
  // The diagram's drag state at each painting.
  std::vector<int> paintDragStates;
};

class MouseTest : public ::testing::Test, protected DiagramObjects {
 protected:
  void SetUp() override {
    win::SetScreenFormat(0, 0, 0, 254);
    win::SetTickCountForTesting(100000);
    InitGraphics();
    list = &doc.m_GraphList;
    list->m_pDocument = &doc;
    view.list = list;
    ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "view", WS_POPUP | WS_VISIBLE, 0, 0, 400,
                              300, nullptr, nullptr));
    view.context.InitGraphContext(view.m_hWnd, list);
    context = &view.context;
  }
  void TearDown() override {
    win::ReleaseAllKeysForTesting();
    if (GetCapture()) ReleaseCapture();
    context->m_SelectList.RemoveAll();
    context->m_MovingList.RemoveAll();
    view.DestroyWindow();
    Drain();
  }
  static void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }

  // Messages as the window would get them (device points).
  LRESULT Send(UINT message, unsigned keys, POINT p) {
    return view.SendMessage(message, keys, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  }
  LRESULT Press(POINT p, unsigned keys = 0) { return Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, p); }
  LRESULT Drag(POINT p, unsigned keys = 0) { return Send(WM_MOUSEMOVE, MK_LBUTTON | keys, p); }
  LRESULT Hover(POINT p) { return Send(WM_MOUSEMOVE, 0, p); }
  LRESULT Release(POINT p, unsigned keys = 0) { return Send(WM_LBUTTONUP, keys, p); }
  // A press and a release at one point.
  LRESULT Click(POINT p, unsigned keys = 0) {
    Press(p, keys);
    return Release(p, keys);
  }
  // A press, moves through the points and a release at the last one.
  LRESULT DragPath(std::vector<POINT> path, unsigned keys = 0) {
    Press(path.front(), keys);
    for (size_t i = 1; i < path.size(); ++i) Drag(path[i], keys);
    return Release(path.back(), keys);
  }

  std::vector<CBaseGraph*> Selected() {
    std::vector<CBaseGraph*> objects;
    for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;)
      objects.push_back(static_cast<CBaseGraph*>(context->m_SelectList.GetNext(pos)));
    return objects;
  }
  void Select(std::vector<CBaseGraph*> objects) {
    WindowDC dc(view.m_hWnd, context->m_nZoom);
    for (CBaseGraph* object : objects) list->SelectGraphObject(context, &dc.dc, object, 1);
  }

  // The view's pixels, row by row.
  std::vector<COLORREF> Pixels() {
    RECT client{};
    GetClientRect(view.m_hWnd, &client);
    HDC dc = GetDC(view.m_hWnd);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(dc, x, y) & 0xFFFFFF);
    ReleaseDC(view.m_hWnd, dc);
    return pixels;
  }

  MouseDocument doc;
  MouseView view;
  CGraphContext* context = nullptr;
};

}  // namespace diagkit_test
