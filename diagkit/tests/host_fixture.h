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

}  // namespace diagkit_test
