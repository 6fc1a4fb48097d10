// CEditorView in an MDI application: the edit commands and their states,
// find and replace through the shared dialog, and CEditFrm.
#include <codepad/editor_view.h>
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <mfc/common_dialogs.h>
#include <mfc/document.h>
#include <mfc/frame.h>
#include <mfc/module_state.h>
#include <win/commdlg.h>
#include <win/kernel.h>
#include <win/resources.h>
#include <win/user.h>

#include <string>

#include "zone_fixture.h"

using namespace codepad_test;
using namespace codepad;

namespace {

constexpr UINT kDocResource = 300;
constexpr UINT kMainResource = 301;

// Looks up the module by the address of this very function, so the strings are registered and
// searched for in the module that contains the tests.
HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

// The document template creates its objects through their runtime classes, which is why the
// document, view and main frame here are all declared DYNCREATE.
class CTextDoc : public CDocument {
  DECLARE_DYNCREATE(CTextDoc)
};
IMPLEMENT_DYNCREATE(CTextDoc, CDocument)

// A view with a zone of its own, counting the searches that found nothing.
class CTestEditorView : public CEditorView {
  DECLARE_DYNCREATE(CTestEditorView)
 public:
  // Members are constructed before the constructor body runs, so the zone already exists when its
  // address is handed over.
  CTestEditorView() { SetTextZone(&zone); }
  // The zone member is destroyed before the base class destructor runs. Both links are cut here,
  // since otherwise the base would be left with a pointer to a dead zone.
  ~CTestEditorView() override {
    zone.SetWindow(nullptr);
    SetTextZone(nullptr);
  }
  // Counts first and then calls the base class, so the beep that the tests also count still
  // happens.
  void OnTextNotFound(LPCSTR find) override {
    ++notFound;
    CEditorView::OnTextNotFound(find);
  }
  CTextZone zone;
  int notFound = 0;
};
IMPLEMENT_DYNCREATE(CTestEditorView, CEditorView)

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
};
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

class EditorView : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before LoadFrame, which looks up its title string through the resource handle.
    AfxSetResourceHandle(TestModule());
    // The parts between the line feeds are the template's fields in order: an empty window title,
    // the document name, the name for new files, an empty filter name and the extension.
    static const win::StringEntry strings[] = {{kDocResource, "\nText\nText\n\n.txt"},
                                               {kMainResource, "Texts"}};
    win::RegisterStrings(TestModule(), strings);
    // Allocated with new and not deleted by the fixture, because an MFC frame window deletes
    // itself once its window is destroyed.
    main_ = new CMainFrame;
    ASSERT_TRUE(main_->LoadFrame(kMainResource));
    app_.m_pMainWnd = main_;
    tmpl_ = new CMultiDocTemplate(kDocResource, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CEditFrm),
                                  RUNTIME_CLASS(CTestEditorView));
    // From here on the application owns the template, so the fixture keeps only a plain pointer
    // for opening documents.
    app_.AddDocTemplate(tmpl_);
  }
  // Documents close first, while their frames still have a parent. The main window is checked
  // because it may already be gone. The last check makes sure that the shared dialog did not
  // outlive its views and leak into the next test.
  void TearDown() override {
    app_.CloseAllDocuments(FALSE);
    if (app_.m_pMainWnd) app_.m_pMainWnd->DestroyWindow();
    Drain();
    EXPECT_EQ(GetEditorFindReplaceDlg(), nullptr);
  }
  void Drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // A null file name makes a new, untitled document with its own frame and view. The cast holds
  // because the template names CTestEditorView as its view class. The text goes straight into the
  // zone, bypassing the commands, and the view gets the focus last so that the dialog and the
  // commands start from it.
  CTestEditorView* Open(const char* text) {
    CDocument* doc = tmpl_->OpenDocumentFile(nullptr);
    EXPECT_NE(doc, nullptr);
    POSITION p = doc->GetFirstViewPosition();
    auto* view = static_cast<CTestEditorView*>(doc->GetNextView(p));
    view->zone.SetText(text);
    view->SetFocus();
    Drain();
    return view;
  }
  // A zero high word and a zero lParam make this look like a menu choice. It is sent to the view
  // itself and has been handled when the call returns.
  void Command(CWnd* view, UINT id) { view->SendMessage(WM_COMMAND, id, 0); }
  BOOL Enabled(CWnd* view, UINT id) { return AfxQueryCommandState(view, id).enabled; }
  // Types into the shared dialog and presses one of its buttons.
  void PressInDialog(const char* find, const char* replace, int button) {
    // A null replace leaves that field alone, as the Find dialog needs. The tests press IDOK to
    // find, psh1 to replace and psh2 to replace all. A failed ASSERT leaves only this helper, so
    // the calling test carries on.
    CFindReplaceDialog* dialog = GetEditorFindReplaceDlg();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemText(dialog->GetSafeHwnd(), edt1, find);
    if (replace) SetDlgItemText(dialog->GetSafeHwnd(), edt2, replace);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    Drain();
  }
  void CloseDialog() {
    // Does nothing when no dialog is open.
    if (CFindReplaceDialog* dialog = GetEditorFindReplaceDlg()) dialog->SendMessage(WM_CLOSE);
    Drain();
  }
  // Dereferences the dialog without a check, so one must be open.
  std::string FindTextOfDialog() { return GetEditorFindReplaceDlg()->m_fr.lpstrFindWhat; }

  // Declared first among the members, so it is the last of them to be destroyed.
  CWinApp app_{"Texts"};
  CMainFrame* main_ = nullptr;
  CMultiDocTemplate* tmpl_ = nullptr;
};

TEST_F(EditorView, CreationSetsUpTheZone) {
  CTestEditorView* view = Open("abc");
  EXPECT_EQ(view->zone.GetWindow(), view);
  EXPECT_EQ(view->zone.GetStyle(), 0x11u);
  EXPECT_EQ(view->zone.GetTabWidth(), -4);
  // No font is given to the view, so the zone falls back to the stock fixed font. WM_GETFONT still
  // answers 0, so it does not tell which font the zone draws with.
  EXPECT_EQ(view->zone.GetFont(), GetStockObject(SYSTEM_FIXED_FONT));
  EXPECT_EQ(view->SendMessage(WM_GETFONT), 0);
  LONG style = GetWindowLong(view->GetSafeHwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_TRUE(style & WS_HSCROLL);
  EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CEditorView)));
  EXPECT_TRUE(view->GetParentFrame()->IsKindOf(RUNTIME_CLASS(CEditFrm)));
}

TEST_F(EditorView, CommandStatesFollowTheZone) {
  CTestEditorView* view = Open("");
  // With no text there is nothing to find or select either, so even Find and Select All are off.
  for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR, ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_FIND,
                  ID_EDIT_SELECT_ALL, ID_EDIT_REPLACE})
    EXPECT_FALSE(Enabled(view, id)) << std::hex << id;
  view->SendMessage(WM_CHAR, 'a', 1);
  view->SendMessage(WM_CHAR, 'b', 1);
  EXPECT_TRUE(view->GetDocument()->IsModified());
  EXPECT_TRUE(Enabled(view, ID_EDIT_UNDO));
  EXPECT_TRUE(Enabled(view, ID_EDIT_FIND));
  EXPECT_TRUE(Enabled(view, ID_EDIT_REPLACE));
  EXPECT_FALSE(Enabled(view, ID_EDIT_CUT));
  view->zone.SetSelection(0, 0, 0, 1, 0, 0);
  EXPECT_TRUE(Enabled(view, ID_EDIT_CUT));
  EXPECT_TRUE(Enabled(view, ID_EDIT_CLEAR));
  // Read-only turns Replace off even though there is text to search.
  view->zone.SetReadOnly(1);
  EXPECT_FALSE(Enabled(view, ID_EDIT_REPLACE));
  view->zone.SetReadOnly(0);
  // A disabled view turns the commands off although the zone still has a selection and an undo
  // step.
  view->EnableWindow(FALSE);
  EXPECT_FALSE(Enabled(view, ID_EDIT_CUT));
  EXPECT_FALSE(Enabled(view, ID_EDIT_UNDO));
  view->EnableWindow(TRUE);
}

TEST_F(EditorView, CutUndoAndRedoMarkTheDocumentWhenTheyChangeTheText) {
  CTestEditorView* view = Open("hello");
  CDocument* doc = view->GetDocument();
  view->zone.SetSelection(0, 0, 0, 2, 0, 0);
  Command(view, ID_EDIT_CUT);
  EXPECT_EQ(TextOf(view->zone, 0x20), "llo");
  EXPECT_TRUE(doc->IsModified());
  // The flag is cleared before each command so that the next check shows what that one command
  // did, not a mark left by an earlier one.
  doc->SetModifiedFlag(FALSE);
  Command(view, ID_EDIT_UNDO);
  EXPECT_EQ(TextOf(view->zone, 0x20), "hello");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(Enabled(view, ID_EDIT_REDO));
  doc->SetModifiedFlag(FALSE);
  Command(view, ID_EDIT_REDO);
  EXPECT_EQ(TextOf(view->zone, 0x20), "llo");
  EXPECT_TRUE(doc->IsModified());
  doc->SetModifiedFlag(FALSE);
  Command(view, ID_EDIT_REDO);  // nothing to redo: no change
  EXPECT_FALSE(doc->IsModified());
  // The clipboard still holds "he" from the cut, and it goes back in front of "llo".
  Command(view, ID_EDIT_PASTE);
  EXPECT_EQ(TextOf(view->zone, 0x20), "hello");
  EXPECT_TRUE(doc->IsModified());
  // Empties the whole text. The paste put in only "he", so more than a selection is removed.
  view->OnEditClear();
  EXPECT_EQ(TextOf(view->zone, 0x20), "");
}

TEST_F(EditorView, TheFindDialogIsSeededWithAShortSelectionOrTheLastFindText) {
  // The second line is longer than the 1,023 characters selected further down, so that selection
  // lies within a single line.
  std::string text = "alpha beta\r\n" + std::string(1100, 'x') + "\r\n";
  CTestEditorView* view = Open(text.c_str());
  view->zone.SetSelection(0, 0, 6, 10, 0, 0);  // "beta"
  Command(view, ID_EDIT_FIND);
  ASSERT_NE(GetEditorFindReplaceDlg(), nullptr);
  EXPECT_EQ(FindTextOfDialog(), "beta");
  // A search from the dialog stores its text, and that text seeds the dialog the next time when no
  // usable selection exists.
  PressInDialog("alpha", nullptr, IDOK);  // remembered as the last find text
  CloseDialog();
  EXPECT_EQ(GetEditorFindReplaceDlg(), nullptr);

  view->zone.SetSelection(1, 1, 0, 0, 0, 0);  // nothing selected
  Command(view, ID_EDIT_FIND);
  EXPECT_EQ(FindTextOfDialog(), "alpha");
  CloseDialog();
  view->zone.SetSelection(1, 1, 0, 1023, 0, 0);  // 1,023 characters: too long
  Command(view, ID_EDIT_FIND);
  EXPECT_EQ(FindTextOfDialog(), "alpha");
  // The same command again only brings the dialog up; the other kind replaces it.
  CFindReplaceDialog* first = GetEditorFindReplaceDlg();
  Command(view, ID_EDIT_FIND);
  EXPECT_EQ(GetEditorFindReplaceDlg(), first);
  Command(view, ID_EDIT_REPLACE);
  EXPECT_NE(GetEditorFindReplaceDlg(), nullptr);
  // A replace field that is not null shows that this is the Replace dialog. Comparing addresses
  // would prove less, because a new dialog may be placed where the old one was.
  EXPECT_TRUE(GetEditorFindReplaceDlg()->m_fr.lpstrReplaceWith != nullptr);
  CloseDialog();
}

TEST_F(EditorView, CtrlF3SearchesTheSelectionAndRepeatFindsTheNext) {
  CTestEditorView* view = Open("one two one two one\r\n");
  // The two occurrences of "two" lie at columns 4 to 7 and 12 to 15. The search starts from the
  // selected one, so it lands on 12.
  view->zone.SetSelection(0, 0, 4, 7, 0, 0);  // "two"
  win::SetKeyDownForTesting(VK_CONTROL, true);
  view->SendMessage(WM_KEYDOWN, VK_F3, 1);
  win::SetKeyDownForTesting(VK_CONTROL, false);
  EXPECT_EQ(SelectionOf(view->zone), (Selection{0, 12, 0, 15}));
  EXPECT_TRUE(Enabled(view, ID_EDIT_REPEAT));
  // The beep counter is global, so the checks compare with its value at this point and not with
  // zero.
  int beeps = win::MessageBeepsForTesting();
  // The selection is already on the last "two", and the search does not wrap round to the first.
  Command(view, ID_EDIT_REPEAT);
  EXPECT_EQ(view->notFound, 1);  // a failed search beeps
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 1);
  // With the caret back at the start, the same remembered text is found at column 4.
  view->zone.SetSelection(0, 0, 0, 0, 0, 0);
  Command(view, ID_EDIT_REPEAT);
  EXPECT_EQ(SelectionOf(view->zone), (Selection{0, 4, 0, 7}));
  // Ctrl+F3 without a selection only beeps.
  view->zone.SetSelection(0, 0, 0, 0, 0, 0);
  win::SetKeyDownForTesting(VK_CONTROL, true);
  view->SendMessage(WM_KEYDOWN, VK_F3, 1);
  win::SetKeyDownForTesting(VK_CONTROL, false);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 2);
  EXPECT_EQ(SelectionOf(view->zone), (Selection{0, 0, 0, 0}));
}

TEST_F(EditorView, ReplaceAllIsOneUndoStep) {
  CTestEditorView* view = Open("cat a cat\r\ncat cat\r\nno\r\ncat\r\n");
  // The caret goes to the start so that all five occurrences lie below it. One Undo then has to
  // restore all of them.
  view->zone.SetSelection(0, 0, 0, 0, 0, 0);  // replacing runs from the caret down
  Command(view, ID_EDIT_REPLACE);
  PressInDialog("cat", "dog", psh2);
  EXPECT_EQ(TextOf(view->zone, 2 | 0x20), "dog a dog\r\ndog dog\r\nno\r\ndog\r\n");
  EXPECT_TRUE(view->GetDocument()->IsModified());
  Command(view, ID_EDIT_UNDO);
  EXPECT_EQ(TextOf(view->zone, 2 | 0x20), "cat a cat\r\ncat cat\r\nno\r\ncat\r\n");
  // Replace: the found occurrence is replaced and the next one selected.
  view->zone.SetSelection(0, 0, 0, 0, 0, 0);
  // Nothing is selected at first, so this one press finds the "cat" at column 0, replaces it and
  // moves on to the one at column 6. The dialog has stayed open since the Replace command.
  PressInDialog("cat", "cow", psh1);  // the first occurrence found, replaced
  EXPECT_EQ(TextOf(view->zone, 2 | 0x20).substr(0, 9), "cow a cat");
  EXPECT_EQ(SelectionOf(view->zone), (Selection{0, 6, 0, 9}));
  PressInDialog("cat", "cow", psh1);  // the selected one replaced
  EXPECT_EQ(TextOf(view->zone, 2 | 0x20).substr(0, 9), "cow a cow");
  EXPECT_EQ(SelectionOf(view->zone), (Selection{1, 0, 1, 3}));
  CloseDialog();
}

TEST_F(EditorView, AnEmptyFindTextReplacesNothing) {
  CTestEditorView* view = Open("abc\r\n");
  // The handlers are called directly, without the dialog. An empty text would match at any
  // position, so both have to return without touching the text or adding an undo step.
  view->OnReplaceAll("", "x", FALSE);
  view->OnReplaceSel("", TRUE, FALSE, "x");
  EXPECT_EQ(TextOf(view->zone, 2 | 0x20), "abc\r\n");
  EXPECT_EQ(view->zone.GetUndoType(), 0);
}

TEST_F(EditorView, TheDialogFollowsTheFocusToTheSecondView) {
  CTestEditorView* first = Open("word here\r\n");
  CTestEditorView* second = Open("here word\r\n");
  first->SetFocus();
  Drain();
  Command(first, ID_EDIT_FIND);
  second->SetFocus();
  Drain();
  // The dialog was opened from the first view. Moving the focus makes the second view its owner,
  // and the owner is the view that gets searched.
  EXPECT_EQ(GetEditorFindReplaceDlg()->m_fr.hwndOwner, second->GetSafeHwnd());
  // Both carets go to the start, so a hit shows which view was searched: "word" is at column 5 in
  // the second and at column 0 in the first.
  first->zone.SetSelection(0, 0, 0, 0, 0, 0);
  second->zone.SetSelection(0, 0, 0, 0, 0, 0);
  PressInDialog("word", nullptr, IDOK);
  EXPECT_EQ(SelectionOf(second->zone), (Selection{0, 5, 0, 9}));
  EXPECT_EQ(SelectionOf(first->zone), (Selection{0, 0, 0, 0}));
  // Closing the owning view closes the dialog.
  second->GetParentFrame()->DestroyWindow();
  Drain();
  EXPECT_EQ(GetEditorFindReplaceDlg(), nullptr);
}

TEST_F(EditorView, TheFrameRegistersItsClassOnceAndKeepsTheTextOnResize) {
  CTestEditorView* view = Open("abc\r\n");
  auto* frame = static_cast<CEditFrm*>(view->GetParentFrame());
  char name[64] = {};
  GetClassName(frame->GetSafeHwnd(), name, sizeof name);
  // The count is taken for the name the frame really got, and opening a second frame must not
  // raise it.
  EXPECT_EQ(win::ClassRegistrationsForTesting(name), 1);
  Open("second");
  EXPECT_EQ(win::ClassRegistrationsForTesting(name), 1);
  // With wParam TRUE, the answer WVR_VALIDRECTS tells the system that rgrc[1] and rgrc[2] are the
  // target and source of the pixels to keep. Both are trimmed to the zone's text area.
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = RECT{0, 0, 300, 200};
  params.rgrc[1] = RECT{0, 0, 300, 200};
  params.rgrc[2] = RECT{0, 0, 300, 200};
  LRESULT answer = view->SendMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  EXPECT_EQ(answer, WVR_VALIDRECTS);
  int lh = view->zone.m_LineHeight;
  EXPECT_EQ(params.rgrc[1].left, 3);
  EXPECT_EQ(params.rgrc[1].top, 3);
  EXPECT_EQ(params.rgrc[1].right, 300 - GetSystemMetrics(SM_CXHSCROLL) - 3);
  // Only whole lines are kept, so no half-drawn line is copied on a resize.
  EXPECT_EQ((params.rgrc[1].bottom - params.rgrc[1].top) % lh, 0);
  // With wParam FALSE, lParam points to a single RECT and not to the structure, and the answer is
  // 0.
  EXPECT_EQ(view->SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0])), 0);
  // The frame trims with its view's zone the same way.
  NCCALCSIZE_PARAMS frameParams{};
  for (RECT& r : frameParams.rgrc) r = RECT{0, 0, 300, 200};
  EXPECT_EQ(frame->SendMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&frameParams)), WVR_VALIDRECTS);
  EXPECT_EQ(frameParams.rgrc[2].left, 3);
  EXPECT_EQ((frameParams.rgrc[2].bottom - frameParams.rgrc[2].top) % lh, 0);
  // Resized, the frame puts its view over its client area.
  frame->MoveWindow(0, 0, 360, 260);
  RECT client, viewRect;
  frame->GetClientRect(&client);
  view->GetWindowRect(&viewRect);
  // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
  // compared with the client area. The checks allow the view to reach past the edges, as its
  // border may lie outside.
  frame->ScreenToClient(&viewRect);
  EXPECT_LE(viewRect.left, 0);
  EXPECT_LE(viewRect.top, 0);
  EXPECT_GE(viewRect.right, client.right);
  EXPECT_GE(viewRect.bottom, client.bottom);
}

}  // namespace
