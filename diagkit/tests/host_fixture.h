// A small diagram-editor host for the shell tests: an MDI application on
// CGrBaseApp with a document template of the model document, CGrFrm frames
// and a plain view, and the resources a host supplies (the tool box,
// comment and global print templates, the title bitmap and frame icons).
#pragma once

// clang-format off
#include <win/menus.h>
#include <win/user.h>
// clang-format on

#include <diagkit/base_app.h>
#include <diagkit/gr_comment.h>
#include <diagkit/gr_frame.h>
#include <diagkit/gr_tool.h>
#include <diagkit/gr_view.h>
#include <diagkit/text_objects.h>
#include <gdikit/mapping.h>
#include <gtest/gtest.h>
#include <mfc/document.h>
#include <mfc/frame.h>
#include <mfc/module_state.h>
#include <mfc/view.h>
#include <unistd.h>
#include <win/bitmap_resources.h>
#include <win/controls.h>
#include <win/dialogs.h>
#include <win/icons.h>
#include <win/kernel.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model_document.h"

namespace diagkit_test {

constexpr UINT kHostDocResource = 400;
constexpr UINT kHostMainResource = 401;
// A second frame icon of the host.
constexpr UINT kOtherFrameIcon = 4;
// The title bitmap's size and colour.
constexpr int kTitleWidth = 40, kTitleHeight = 10;
constexpr COLORREF kTitleColor = RGB(200, 20, 40);

// The printer a test may set up in the profile.
constexpr const char* kHostPrinter = "Office PDF";

inline HINSTANCE HostModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&HostModule)); }

class HostDocument : public ModelDocument {
  DECLARE_DYNCREATE(HostDocument)
};

// A document whose pastes keep the identifiers of their records, as
// between documents of one model.
class SameModelDocument : public HostDocument {
  DECLARE_DYNCREATE(SameModelDocument)
 public:
  int AcceptPaste(CGraphContext*, char*, char*, int* duplicates, int* keep) override {
    *duplicates = 0;
    *keep = 1;
    return 1;
  }
};

// A view that counts its updates and paintings.
class HostView : public CView {
  DECLARE_DYNCREATE(HostView)
 public:
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
    ++updates;
    CView::OnUpdate(sender, hint, object);
  }
  void OnDraw(CDC*) override { ++paintings; }
  BOOL OnPreparePrinting(CPrintInfo* info) override { return DoPreparePrinting(info); }
  int updates = 0, paintings = 0;
};

// A diagram view that notes its updates with their hint rectangles, its
// paintings, the sheets it prints and the zooms the host's tool bar shows.
class HostDiagramView : public CGrBaseView {
  DECLARE_DYNCREATE(HostDiagramView)
 public:
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
    hints.push_back(hint ? std::optional<RECT>(*reinterpret_cast<const RECT*>(hint)) : std::nullopt);
    CGrBaseView::OnUpdate(sender, hint, object);
  }
  void OnDraw(CDC* dc) override {
    ++paintings;
    CGrBaseView::OnDraw(dc);
  }
  void OnPrint(CDC* dc, CPrintInfo* info) override {
    printed.push_back(info->m_nCurPage);
    CGrBaseView::OnPrint(dc, info);
  }
  void UpdateZoomInToolBar() override { toolBarZooms.push_back(m_GraphContext.m_nZoom); }
  using CGrBaseView::DoEditCopy;

  std::vector<std::optional<RECT>> hints;
  std::vector<UINT> printed;
  std::vector<unsigned> toolBarZooms;
  int paintings = 0;
};

class HostMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(HostMainFrame)
};

// Registers the host's resources once for the test program.
inline void RegisterHostResources() {
  static bool done = false;
  if (done) return;
  done = true;
  const HINSTANCE module = HostModule();
  static const win::StringEntry strings[] = {{kHostDocResource, "\nDiagram\nDiagram\n\n.dgm"},
                                             {kHostMainResource, "Diagrams"}};
  win::RegisterStrings(module, strings);
  win::DialogTemplate tool;
  tool.name = MAKEINTRESOURCE(kToolBoxTemplate);
  tool.style = WS_POPUP;
  tool.cx = 60;
  tool.cy = 80;
  win::DialogTemplate comment;
  comment.name = MAKEINTRESOURCE(kCommentTemplate);
  comment.caption = "Comment";
  comment.cx = 200;
  comment.cy = 120;
  comment.controls = {{"Static", kCommentLabelControl, "", 5, 5, 190, 10},
                      {"Edit", kCommentEditControl, "", 5, 20, 190, 60, WS_VISIBLE | ES_MULTILINE},
                      {"Button", IDOK, "OK", 5, 95, 50, 14},
                      {"Button", IDCANCEL, "Cancel", 60, 95, 50, 14},
                      {"Button", 9, "Help", 115, 95, 50, 14}};
  std::vector<win::DialogTemplate> templates{tool, comment};
  for (UINT number : {kGlobalPrintTemplate, kGlobalPreviewTemplate}) {
    win::DialogTemplate global;
    global.name = MAKEINTRESOURCE(number);
    global.caption = number == kGlobalPrintTemplate ? "Global print" : "Global preview";
    global.cx = 150;
    global.cy = 100;
    int y = 5;
    for (const char* text : {"One sheet", "2 x 2", "3 x 3", "4 x 4"}) {
      const int id = kOnePagePerSheetButton + (y - 5) / 15;
      global.controls.push_back({"Button", id, text, 5, y, 100, 12, WS_VISIBLE | BS_RADIOBUTTON});
      y += 15;
    }
    global.controls.push_back({"Button", IDOK, "OK", 5, 80, 40, 14});
    global.controls.push_back({"Button", IDCANCEL, "Cancel", 50, 80, 40, 14});
    templates.push_back(global);
  }
  win::RegisterDialogTemplates(module, templates);
  static const std::vector<COLORREF> title(kTitleWidth * kTitleHeight, kTitleColor);
  static const BitmapResource bitmaps[] = {{0, kToolBoxTitleBitmap, kTitleWidth, kTitleHeight, title.data()}};
  win::RegisterBitmaps(module, bitmaps, 1);
  static const std::vector<COLORREF> red(16 * 16, RGB(255, 0, 0)), blue(16 * 16, RGB(0, 0, 255));
  static const IconResource icons[] = {{kDefaultFrameIcon, nullptr, 16, 16, red.data(), nullptr},
                                       {kOtherFrameIcon, nullptr, 16, 16, blue.data(), nullptr}};
  win::RegisterIcons(module, icons, 2);
}

// The host application with its main frame, a printer folder of its own
// and helpers to open diagrams.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::temp_directory_path() /
            ("diagkit-host-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(home_);
    // The profile's folder is fixed at its first use; other tests may have
    // removed it since.
    setenv("CORVANT_HOME", home_.c_str(), 0);
    char windows[MAX_PATH] = "";
    GetWindowsDirectory(windows, sizeof windows);
    std::filesystem::create_directories(windows);
    RegisterHostResources();
    AfxSetResourceHandle(HostModule());
    app_.InitInstance();
    main_ = new HostMainFrame;
    ASSERT_TRUE(main_->LoadFrame(kHostMainResource));
    main_->SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    main_->ShowWindow(SW_SHOW);
    app_.m_pMainWnd = main_;
    template_ = new CMultiDocTemplate(kHostDocResource, RUNTIME_CLASS(HostDocument), RUNTIME_CLASS(CGrFrm),
                                      RUNTIME_CLASS(HostView));
    app_.AddDocTemplate(template_);
  }
  void TearDown() override {
    app_.CloseAllDocuments(FALSE);
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    Drain();
    app_.ExitInstance();
    AfxSetResourceHandle(nullptr);
    WriteProfileString("devices", nullptr, nullptr);
    WriteProfileString("windows", "device", nullptr);
    WriteProfileString(kHostPrinter, nullptr, nullptr);
    std::filesystem::remove_all(home_);
  }
  static void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // A new diagram's view.
  HostView* Open() {
    CDocument* document = template_->OpenDocumentFile(nullptr);
    EXPECT_NE(document, nullptr);
    if (!document) return nullptr;
    POSITION p = document->GetFirstViewPosition();
    auto* view = static_cast<HostView*>(document->GetNextView(p));
    Drain();
    return view;
  }

  std::filesystem::path home_;
  CGrBaseApp app_{"Diagrams"};
  HostMainFrame* main_ = nullptr;
  CMultiDocTemplate* template_ = nullptr;
};

// The diagram of a view's document.
inline CGraphList& DiagramOf(CGrBaseView* view) { return view->GetDocument()->m_GraphList; }
// The client rectangle of a window.
inline RECT ClientRectOf(CWnd* window) {
  RECT r{};
  ::GetClientRect(window->GetSafeHwnd(), &r);
  return r;
}
// The rectangle of a window waiting to be painted; empty when none.
inline RECT PendingPaint(CWnd* window) {
  RECT r{};
  if (!::GetUpdateRect(window->GetSafeHwnd(), &r, FALSE)) return RECT{0, 0, 0, 0};
  return r;
}

// Sets the view to zoom 1000 at the diagram origin and gives the diagram
// point at which a paste there puts the copied group's top-left corner:
// 8 pixels inside the window.
inline POINT PasteCorner(CGrBaseView* view) {
  view->m_GraphContext.m_nZoom = 1000;
  view->m_GraphContext.m_nXOrigin = view->m_GraphContext.m_nYOrigin = 0;
  const HWND window = view->GetSafeHwnd();
  CDC dc;
  dc.Attach(::GetDC(window));
  POINT p{8, 8};
  DPtoLPEx(&dc, &p, 1, 1000, 0, 0, 0);
  ::ReleaseDC(window, dc.Detach());
  return p;
}

// Two boxes, a link between them and a text, the group's top-left corner at `corner`.
inline void AddModelObjects(CGrBaseView* view, POINT corner) {
  CGraphList& diagram = DiagramOf(view);
  auto* a = new CSimpleRect(&diagram, nullptr);
  a->AddToGraphList();
  a->SetPosition(corner);
  a->SetSize(POINT{400, 300});
  auto* b = new CSimpleRect(&diagram, nullptr);
  b->AddToGraphList();
  b->SetPosition(POINT{corner.x + 1000, corner.y + 500});
  b->SetSize(POINT{300, 200});
  auto* link = new ModelLink(&diagram);
  link->AddToGraphList();
  link->AttachToTwoObjects(a, b);
  char text[] = "pasted text";
  auto* label = new CSimpleText(&diagram, text);
  label->AddToGraphList();
  label->SetPosition(POINT{corner.x + 100, corner.y + 900});
  label->SetSize(POINT{800, 150});
}

// Checks that a window answers WM_NCCALCSIZE with the valid rectangles
// shrunk by the scroll-arrow sizes + 1, and the default answer without them.
inline void ExpectPictureKeptAwayFromScrollBars(CWnd* window) {
  const int arrowX = GetSystemMetrics(SM_CXHSCROLL) + 1, arrowY = GetSystemMetrics(SM_CYVSCROLL) + 1;
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = RECT{10, 20, 330, 260};
  params.rgrc[1] = RECT{10, 20, 300, 240};
  params.rgrc[2] = RECT{12, 40, 290, 230};
  EXPECT_EQ(window->SendMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params)), WVR_VALIDRECTS);
  const RECT client = params.rgrc[0];
  const RECT destination = params.rgrc[1], source = params.rgrc[2];
  EXPECT_TRUE(destination.left == client.left && destination.top == client.top &&
              destination.right == client.right - arrowX && destination.bottom == client.bottom - arrowY);
  EXPECT_TRUE(source.left == 12 && source.top == 40 && source.right == 290 - arrowX &&
              source.bottom == 230 - arrowY);
  RECT alone{10, 20, 330, 260};
  EXPECT_EQ(window->SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&alone)), 0);
}

// The host with a second template whose frames hold the library's view.
class DiagramHostTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    diagramTemplate_ = new CMultiDocTemplate(kHostDocResource, DocumentClass(), RUNTIME_CLASS(CGrFrm),
                                             RUNTIME_CLASS(HostDiagramView));
    app_.AddDocTemplate(diagramTemplate_);
  }
  // The document class of the diagram template.
  virtual CRuntimeClass* DocumentClass() { return RUNTIME_CLASS(HostDocument); }
  static HostDiagramView* ViewOf(CFrameWnd* frame) {
    return frame ? dynamic_cast<HostDiagramView*>(frame->GetActiveView()) : nullptr;
  }
  // A new diagram's view.
  HostDiagramView* OpenDiagram() {
    CDocument* document = diagramTemplate_->OpenDocumentFile(nullptr);
    EXPECT_NE(document, nullptr);
    if (!document) return nullptr;
    POSITION p = document->GetFirstViewPosition();
    auto* view = dynamic_cast<HostDiagramView*>(document->GetNextView(p));
    Drain();
    return view;
  }
  // A second view of the same diagram in a frame of its own.
  HostDiagramView* OpenSecondView(HostDiagramView* first) {
    CDocument* document = first->GetDocument();
    CFrameWnd* frame = diagramTemplate_->CreateNewFrame(document, nullptr);
    EXPECT_NE(frame, nullptr);
    if (!frame) return nullptr;
    diagramTemplate_->InitialUpdateFrame(frame, document);
    Drain();
    HostDiagramView* second = nullptr;
    for (POSITION p = document->GetFirstViewPosition(); p;)
      if (auto* view = dynamic_cast<HostDiagramView*>(document->GetNextView(p)); view != first) second = view;
    return second;
  }
  // Sets up the profile's PDF printer writing to `file` in the test's folder.
  std::string UsePdfPrinter(const std::string& file) {
    const std::string out = (home_ / file).string();
    WriteProfileString("devices", kHostPrinter, ("pdf," + out).c_str());
    WriteProfileString("windows", "device", (std::string(kHostPrinter) + ",pdf," + out).c_str());
    return out;
  }

  CMultiDocTemplate* diagramTemplate_ = nullptr;
};

}  // namespace diagkit_test
