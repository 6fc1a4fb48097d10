// Documents, views and frames: the command route, menu states, views told
// of changes, the save question, and an MDI frame with two documents.
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/archive.h>
#include <mfc/document.h>
#include <mfc/frame.h>
#include <mfc/module_state.h>
#include <mfc/view.h>
#include <win/kernel.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds a small notes application from a template, documents, views and an MDI main frame, and
// checks how they cooperate. Command handlers append a name to the shared g_route, so the order in
// which objects answer can be compared as a list. The fixture registers the resource strings
// before the frame and the template that use them, and closes the documents before it destroys the
// frame. Questions to the user are answered by a message box hook that holds a prepared reply.
std::vector<std::string> g_route;
constexpr UINT kDocResource = 200;
constexpr UINT kMainResource = 201;
// ID_TEST_NOBODY appears in none of the message maps below, so it stands for a command that falls
// through the whole route.
constexpr UINT ID_TEST_VIEW = 40001, ID_TEST_DOC = 40002, ID_TEST_FRAME = 40003, ID_TEST_APP = 40004,
               ID_TEST_NOBODY = 40005;

HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

class CNoteDoc : public CDocument {
  // The template makes documents and views from their run-time classes, which requires dynamic
  // creation and a default constructor.
  DECLARE_DYNCREATE(CNoteDoc)
 public:
  CString text;
  // One method serves both directions, chosen by the archive's mode; fields added later must be
  // stored and loaded in the same order.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << text;
    else
      ar >> text;
  }

 protected:
  void OnDocCommand() { g_route.push_back("document"); }
  // Shares its id with the view's handler, so "document-too" would enter the log only if routing
  // went on past the view.
  void OnViewCommandInDoc() { g_route.push_back("document-too"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)
BEGIN_MESSAGE_MAP(CNoteDoc, CDocument)
ON_COMMAND(ID_TEST_DOC, OnDocCommand)
ON_COMMAND(ID_TEST_VIEW, OnViewCommandInDoc)
END_MESSAGE_MAP()

class CNoteView : public CView {
  DECLARE_DYNCREATE(CNoteView)
 public:
  int updates = 0;
  // Borrowed and only compared by address, so it does not keep the hint object alive.
  CObject* last_hint = nullptr;
  void OnDraw(CDC*) override {}
  void OnUpdate(CView*, LPARAM, CObject* hint) override {
    ++updates;
    last_hint = hint;
  }

 protected:
  void OnViewCommand() { g_route.push_back("view"); }
  void OnUpdateViewCommand(CCmdUI* ui) { ui->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CNoteView, CView)
BEGIN_MESSAGE_MAP(CNoteView, CView)
ON_COMMAND(ID_TEST_VIEW, OnViewCommand)
ON_UPDATE_COMMAND_UI(ID_TEST_VIEW, OnUpdateViewCommand)
END_MESSAGE_MAP()

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 protected:
  void OnFrameCommand() { g_route.push_back("frame"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_COMMAND(ID_TEST_FRAME, OnFrameCommand)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("Notes") {}

 protected:
  void OnAppCommand() { g_route.push_back("app"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_TEST_APP, OnAppCommand)
END_MESSAGE_MAP()

class DocViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is global and would otherwise carry entries over from the test before.
    g_route.clear();
    AfxSetResourceHandle(TestModule());
    // The parts between newlines are read by position: "Note" is the base name that gives Note1
    // and Note2, and ".note" is the file extension.
    static const win::StringEntry strings[] = {{kDocResource, "\nNote\nNote\n\n.note"},
                                               {kMainResource, "Notes"}};
    win::RegisterStrings(TestModule(), strings);
    // Never deleted here: a frame window object deletes itself once its window has been destroyed,
    // which TearDown brings about.
    main_ = new CMainFrame;
    ASSERT_TRUE(main_->LoadFrame(kMainResource));
    app_.m_pMainWnd = main_;
    tmpl_ = new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CMDIChildWnd),
                                  RUNTIME_CLASS(CNoteView));
    // The application takes over the template and frees it, so the fixture keeps only a borrowed
    // pointer.
    app_.AddDocTemplate(tmpl_);
  }
  void TearDown() override {
    // Closes without the save question, so the document that the save test leaves modified raises
    // no box.
    app_.CloseAllDocuments(FALSE);
    // The pointer is still null if LoadFrame failed, because SetUp then stops early while TearDown
    // runs all the same.
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    MSG msg;
    // Discards messages still queued, without dispatching them, so that none reaches the next
    // test.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // Gives the first view, or null for a document without views. The static_cast holds because the
  // template creates its views as CNoteView.
  CNoteView* ViewOf(CDocument* doc) {
    POSITION p = doc->GetFirstViewPosition();
    return p ? static_cast<CNoteView*>(doc->GetNextView(p)) : nullptr;
  }

  CTestApp app_;
  CMainFrame* main_ = nullptr;
  CMultiDocTemplate* tmpl_ = nullptr;
};

TEST_F(DocViewTest, TwoDocumentsGetTheirOwnChildFramesAndTitles) {
  CDocument* first = tmpl_->OpenDocumentFile(nullptr);
  CDocument* second = tmpl_->OpenDocumentFile(nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetTitle(), "Note1");
  EXPECT_EQ(second->GetTitle(), "Note2");
  CMDIChildWnd* active = main_->MDIGetActive();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetActiveDocument(), second);  // the newest child is active
  CString title;
  active->GetWindowText(title);
  EXPECT_EQ(title, "Note2");
  // GetParentFrame returns the general frame type; the checked cast confirms an MDI child before
  // it is activated.
  CMDIChildWnd* other = dynamic_cast<CMDIChildWnd*>(ViewOf(first)->GetParentFrame());
  ASSERT_NE(other, nullptr);
  other->MDIActivate();
  EXPECT_EQ(main_->MDIGetActive(), other);
  // The main frame's active document follows the active child, so it moves from second back to
  // first.
  EXPECT_EQ(main_->GetActiveDocument(), first);
  other->MDIMaximize();
  BOOL maximized = FALSE;
  EXPECT_EQ(main_->MDIGetActive(&maximized), other);
  EXPECT_TRUE(maximized);
}

TEST_F(DocViewTest, CommandsGoViewDocumentFrameApplication) {
  CDocument* doc = tmpl_->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  // Commands enter at the main frame, yet the active view is asked first. Five are sent and four
  // names are expected, since nothing answers the last one.
  for (UINT id : {ID_TEST_VIEW, ID_TEST_DOC, ID_TEST_FRAME, ID_TEST_APP, ID_TEST_NOBODY})
    main_->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
  const std::vector<std::string> expected = {"view", "document", "frame", "app"};
  EXPECT_EQ(g_route, expected);  // the view answers first and the document's
                                 // handler of the same id is not reached
  const CCmdUIState viewState = AfxQueryCommandState(main_, ID_TEST_VIEW);
  EXPECT_TRUE(viewState.handled);
  EXPECT_EQ(viewState.checked, 1);
}

TEST_F(DocViewTest, MenuItemsAreUpdatedBeforeThePopupOpens) {
  ASSERT_NE(tmpl_->OpenDocumentFile(nullptr), nullptr);
  CMenu popup;
  popup.CreatePopupMenu();
  popup.AppendMenu(MF_STRING, ID_TEST_VIEW, "View");
  popup.AppendMenu(MF_STRING, ID_TEST_APP, "App");
  popup.AppendMenu(MF_SEPARATOR);
  popup.AppendMenu(MF_STRING, ID_TEST_NOBODY, "Nobody");
  // No menu is shown. Sending the message with the popup's handle is enough to make the frame
  // update the items.
  main_->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), MAKELPARAM(0, FALSE));
  EXPECT_TRUE(popup.GetMenuState(ID_TEST_VIEW, MF_BYCOMMAND) & MF_CHECKED);
  // This id has a command handler but no update handler, and that alone keeps the item enabled.
  EXPECT_FALSE(popup.GetMenuState(ID_TEST_APP, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(popup.GetMenuState(ID_TEST_NOBODY, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(DocViewTest, UpdateAllViewsSkipsTheSender) {
  CDocument* doc = tmpl_->OpenDocumentFile(nullptr);
  CNoteView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  // Opening the document may already have updated the view, so the test counts from here and not
  // from zero.
  const int before = view->updates;
  CCmdTarget hint_marker_holder;
  doc->UpdateAllViews(nullptr, 1, &hint_marker_holder);
  EXPECT_EQ(view->updates, before + 1);
  EXPECT_EQ(view->last_hint, &hint_marker_holder);
  // The view is named as the sender and left out, so the count stays at before + 1.
  doc->UpdateAllViews(view);
  EXPECT_EQ(view->updates, before + 1);
}

// Passed through the hook's context pointer: answer goes in, and the text of the question comes
// back.
struct BoxAnswer {
  int answer;
  std::string text;
};

int AnswerBox(void* context, HWND, LPCSTR text, LPCSTR, UINT) {
  auto* a = static_cast<BoxAnswer*>(context);
  // A std::string must not be assigned a null pointer, so a missing text becomes an empty string.
  a->text = text ? text : "";
  return a->answer;
}

TEST_F(DocViewTest, SaveModifiedAsksAndFollowsTheAnswer) {
  CDocument* doc = tmpl_->OpenDocumentFile(nullptr);
  EXPECT_TRUE(doc->SaveModified());  // unmodified: no question
  doc->SetModifiedFlag();
  BoxAnswer answer{IDCANCEL, ""};
  const win::MessageBoxHook old = win::SetMessageBoxHook(&AnswerBox, &answer);
  EXPECT_FALSE(doc->SaveModified());
  EXPECT_EQ(answer.text, "Save changes to Note1?");
  // The hook reads the structure at each call, so changing the field is enough and the hook need
  // not be installed again.
  answer.answer = IDNO;
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(doc->IsModified());  // "no" keeps the document as it is
  // The hook points at the local answer and must be gone before that variable is.
  win::SetMessageBoxHook(old, nullptr);
}

TEST_F(DocViewTest, ADocumentRoundTripsThroughItsFile) {
  const std::string path = ::testing::TempDir() + "winmfc-note.note";
  CNoteDoc* doc = static_cast<CNoteDoc*>(tmpl_->OpenDocumentFile(nullptr));
  doc->text = "remember the milk";
  ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
  EXPECT_FALSE(doc->IsModified());
  CNoteDoc* reread = static_cast<CNoteDoc*>(app_.OpenDocumentFile(path.c_str()));
  ASSERT_NE(reread, nullptr);
  // OnSaveDocument wrote the file without tying doc to its path; otherwise the open would have
  // found doc itself and made no second object.
  EXPECT_NE(reread, doc);
  EXPECT_EQ(reread->text, "remember the milk");
  EXPECT_EQ(reread->GetTitle(), "winmfc-note.note");
  EXPECT_EQ(app_.OpenDocumentFile(path.c_str()),
            reread);  // an open document is brought forward
  std::remove(path.c_str());
}

TEST_F(DocViewTest, ClosingTheLastViewClosesTheDocument) {
  CDocument* doc = tmpl_->OpenDocumentFile(nullptr);
  CFrameWnd* frame = ViewOf(doc)->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  // The view is destroyed along with its frame. The document, left without a view, closes itself
  // and drops out of the template's list, so doc must not be used afterwards.
  frame->DestroyWindow();
  EXPECT_EQ(tmpl_->GetFirstDocPosition(), nullptr);
}

}  // namespace
