// CGrBaseView's commands and the menu states its update handlers give.
#include <mfc/cmd_target.h>
#include <win/clipboard.h>

#include <string>
#include <utility>

#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {
namespace {

using ViewCommandTest = DiagramHostTest;

constexpr UINT kEditClear = 57632, kEditCopy = 57634, kEditCut = 57635, kEditPaste = 57637;
constexpr UINT kEditSelectAll = 57642, kEditUndo = 57643, kEditRedo = 57644;

// SendMessage returns after the handler has run, so the tests can check the effects of a command
// on the next line.
void Command(CWnd* view, UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

// Asks the update handler for the state without opening a menu. A command that no handler answers
// fails the test, so it can't pass for one that is merely disabled.
bool Enabled(CCmdTarget* view, UINT id) {
  const CCmdUIState state = AfxQueryCommandState(view, id);
  EXPECT_TRUE(state.handled) << id;
  return state.enabled;
}

// Fails when the handler sets no text, which keeps an empty result from being taken for a menu
// text.
std::string MenuText(CCmdTarget* view, UINT id) {
  const CCmdUIState state = AfxQueryCommandState(view, id);
  EXPECT_TRUE(state.textSet) << id;
  return state.text;
}

int Checked(CCmdTarget* view, UINT id) {
  const CCmdUIState state = AfxQueryCommandState(view, id);
  EXPECT_TRUE(state.handled) << id;
  return state.checked;
}

TEST_F(ViewCommandTest, WorkingModeCommandsAndTheirTicks) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  CGraphContext& context = view->m_GraphContext;
  EXPECT_EQ(Checked(view, kCmdSelect), 1);
  EXPECT_EQ(Checked(view, kCmdZoomMode), 0);
  Command(view, kCmdZoomMode);
  EXPECT_EQ(context.m_bZoomRect, 1);
  EXPECT_EQ(Checked(view, kCmdSelect), 0);
  EXPECT_EQ(Checked(view, kCmdZoomMode), 1);
  Command(view, kCmdSelect);
  EXPECT_EQ(context.m_bZoomRect, 0);
  EXPECT_EQ(Checked(view, kCmdSelect), 1);
  // A tool of the host unticks the selection mode.
  DiagramOf(view).SetWorkingMode(&context, kModeLink);
  // Neither command is ticked now: each tick follows the current mode, and is not simply the
  // opposite of the other one.
  EXPECT_EQ(Checked(view, kCmdSelect), 0);
  EXPECT_EQ(Checked(view, kCmdZoomMode), 0);
}

TEST_F(ViewCommandTest, DisplayTogglesTickAndRepaint) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  CGraphContext& context = view->m_GraphContext;
  struct Case {
    UINT id;
    // Points into the view's context, so the loop reads the live value before and after each
    // command.
    int* flag;
    bool repaints;
  };
  for (const Case& c :
       {Case{kCmdShowGrid, &context.m_bShowGrid, true}, Case{kCmdShowPages, &context.m_bShowPages, true},
        Case{kCmdShowRules, &context.m_bPageMap, false}}) {
    const int before = *c.flag;
    // Two rounds, so that the toggle is tried from both states and the flag ends as it began.
    for (int round = 0; round < 2; ++round) {
      // Drops whatever painting is still pending, so that the area found after the command was
      // invalidated by that command.
      view->ValidateRect(nullptr);
      EXPECT_EQ(Checked(view, c.id), *c.flag ? 1 : 0) << c.id;
      Command(view, c.id);
      EXPECT_EQ(*c.flag != 0, round == 0 ? !before : before != 0) << c.id;
      // The rules toggle changes its flag but is expected to leave nothing to paint; the other two
      // invalidate the whole client area.
      EXPECT_EQ(PendingPaint(view), c.repaints ? ClientRectOf(view) : (RECT{0, 0, 0, 0})) << c.id;
    }
  }
}

TEST_F(ViewCommandTest, HighScrollSpeedSwitchesBetweenOneAndThree) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  CGraphContext& context = view->m_GraphContext;
  // The rest of the test depends on starting at 1, from where the command goes up to 3.
  ASSERT_EQ(context.m_nMaxScrollStep, 1);
  EXPECT_EQ(Checked(view, kCmdHighScrollSpeed), 0);
  Command(view, kCmdHighScrollSpeed);
  EXPECT_EQ(context.m_nMaxScrollStep, 3);
  EXPECT_EQ(Checked(view, kCmdHighScrollSpeed), 1);
  Command(view, kCmdHighScrollSpeed);
  EXPECT_EQ(context.m_nMaxScrollStep, 1);
  // Any other speed goes back to 1.
  DiagramOf(view).SetScrollSpeed(&context, 5);
  // The tick is not tied to the value 3: a speed of 5 shows it as well.
  EXPECT_EQ(Checked(view, kCmdHighScrollSpeed), 1);
  Command(view, kCmdHighScrollSpeed);
  EXPECT_EQ(context.m_nMaxScrollStep, 1);
}

TEST_F(ViewCommandTest, ToolBoxCommandShowsAndHidesTheApplicationsToolBox) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  // Without a tool box nothing happens.
  Command(view, kCmdShowToolBox);
  EXPECT_EQ(app_.m_hToolBox, nullptr);
  EXPECT_EQ(Checked(view, kCmdShowToolBox), 0);
  CGrBaseTool tool;
  app_.m_pToolBox = &tool;
  Command(view, kCmdShowToolBox);
  // The application clears its handle when the tool box is hidden, so a copy is kept to ask later
  // whether the window still exists.
  const HWND shown = app_.m_hToolBox;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(tool.GetSafeHwnd(), shown);
  EXPECT_EQ(Checked(view, kCmdShowToolBox), 1);
  Command(view, kCmdShowToolBox);
  EXPECT_EQ(app_.m_hToolBox, nullptr);
  // Hiding destroys the window instead of making it invisible; the tool object itself stays and
  // belongs to the test.
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(Checked(view, kCmdShowToolBox), 0);
  // The application outlives this local tool, so its pointer must be cleared before the tool goes
  // out of scope.
  app_.m_pToolBox = nullptr;
}

TEST_F(ViewCommandTest, SelectAllSelectsEveryBoxButNotLinksOrLabels) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  CGraphList& diagram = DiagramOf(view);
  auto* a = new TestBox(&diagram);
  a->AddToGraphList();
  auto* b = new TestBox(&diagram);
  b->AddToGraphList();
  b->SetPosition(POINT{1000, 0});
  auto* link = new TestLink(&diagram);
  link->AddToGraphList();
  link->AttachToTwoObjects(a, b);
  Command(view, kEditSelectAll);
  CPtrList& selection = view->m_GraphContext.m_SelectList;
  EXPECT_EQ(selection.GetCount(), 2);
  EXPECT_NE(selection.Find(a), nullptr);
  EXPECT_NE(selection.Find(b), nullptr);
  // The link is not selected, yet it is in the moving list because both of its ends are selected.
  // The command therefore has to build that list as well as the selection.
  EXPECT_NE(view->m_GraphContext.m_MovingList.Find(link), nullptr);
}

TEST_F(ViewCommandTest, ZoomCommandsKeepTheZoomWithinItsLimitsAndTellTheToolBar) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  CGraphContext& context = view->m_GraphContext;
  struct Case {
    unsigned from;
    UINT id;
    unsigned to;
  };
  // The results fit a step of 10/9 in and 9/10 out, held between 20 and 5000: 1000 gives 1111 or
  // 900, 4800 would give 5333 and stops at 5000, and 21 would give 18 and stops at 20.
  for (const Case& c : {Case{1000, kCmdZoomIn, 1111}, Case{1000, kCmdZoomOut, 900}, Case{20, kCmdZoomOut, 20},
                        Case{4800, kCmdZoomIn, 5000}, Case{5000, kCmdZoomIn, 5000}, Case{21, kCmdZoomOut, 20},
                        Case{500, kCmdZoomFirst, 20}, Case{500, kCmdZoomFirst + 2, 100},
                        Case{500, kCmdZoomFirst + 6, 1000}, Case{500, kCmdZoomLast, 2000}}) {
    DiagramOf(view).SetZoomFactor(&context, c.from);
    // Cleared after the starting zoom is set, so that the list holds what the command itself
    // reports.
    view->toolBarZooms.clear();
    Command(view, c.id);
    EXPECT_EQ(context.m_nZoom, c.to) << c.from << " " << c.id;
    // One report is expected for each command, even where the limit leaves the zoom unchanged, as
    // from 20 to 20.
    EXPECT_EQ(view->toolBarZooms, (std::vector<unsigned>{c.to})) << c.from << " " << c.id;
  }
  // The whole diagram: a box wider than the window at 1000.
  auto* box = new TestBox(&DiagramOf(view));
  box->AddToGraphList();
  // At zoom 1000 and 96 dpi, 127 units are 48 pixels, so 20000 units take about 7559 pixels.
  box->SetSize(POINT{20000, 2000});
  DiagramOf(view).SetZoomFactor(&context, 1000);
  Command(view, kCmdZoomFirst + 1);
  // The exact zoom depends on the size of the window, so the test asks for a smaller one and for
  // the tool bar to be told the same value.
  EXPECT_LT(context.m_nZoom, 1000u);
  EXPECT_EQ(view->toolBarZooms.back(), context.m_nZoom);
}

TEST_F(ViewCommandTest, EditCommandsAreEnabledByWhatThereIsToEdit) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  for (UINT id : {kEditClear, kEditCut, kEditCopy}) EXPECT_FALSE(Enabled(view, id)) << id;
  auto* box = new TestBox(&DiagramOf(view));
  box->AddToGraphList();
  // Copy needs just an object in the diagram, selected or not, while clear and cut need a
  // selection.
  EXPECT_TRUE(Enabled(view, kEditCopy));
  EXPECT_FALSE(Enabled(view, kEditClear));
  EXPECT_FALSE(Enabled(view, kEditCut));
  view->m_GraphContext.m_SelectList.AddTail(box);
  EXPECT_TRUE(Enabled(view, kEditClear));
  EXPECT_TRUE(Enabled(view, kEditCut));
  // Paste follows the private format on the clipboard.
  EXPECT_FALSE(Enabled(view, kEditPaste));
  // The contents don't matter here: the paste state is expected to follow from the presence of the
  // format, so a zeroed block will do.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 16);
  ASSERT_TRUE(OpenClipboard(main_->GetSafeHwnd()));
  // Emptying makes the window that opened the clipboard its owner, which has to happen before data
  // is set.
  EmptyClipboard();
  // Once this succeeds the block belongs to the system, so the test must not free it; the next
  // EmptyClipboard does.
  ASSERT_EQ(SetClipboardData(app_.m_nClipboardFormat, block), block);
  CloseClipboard();
  EXPECT_TRUE(Enabled(view, kEditPaste));
  ASSERT_TRUE(OpenClipboard(main_->GetSafeHwnd()));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(Enabled(view, kEditPaste));
}

TEST_F(ViewCommandTest, GridCommandsSetTheirStepsNegatedForAPositionGrid) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  HostDiagramView* other = OpenSecondView(view);
  ASSERT_NE(other, nullptr);
  CGraphList& diagram = DiagramOf(view);
  // Indexed by the command's distance from kCmdGridFirst, so the order must match the order of the
  // command numbers. The steps are in tenths of a millimetre.
  const int steps[] = {0, 20, 100, 200, 300, 500};
  for (int positionGrid : {0, 1}) {
    app_.m_bPositionGrid = positionGrid;
    for (UINT id = kCmdGridFirst; id <= kCmdGridLast; ++id) {
      view->hints.clear();
      other->hints.clear();
      Command(view, id);
      const int step = steps[id - kCmdGridFirst];
      // The sign carries the kind of grid and the size its step: 200 becomes -200 for a position
      // grid, while 0 is the same for both.
      EXPECT_EQ(diagram.m_nGridStep, positionGrid ? -step : step) << id;
      EXPECT_TRUE(view->hints.empty()) << id;
      // The other view of the document is told once and without an area, whereas the view that got
      // the command receives no hint.
      ASSERT_EQ(other->hints.size(), 1u) << id;
      EXPECT_FALSE(other->hints[0].has_value()) << id;
    }
  }
  // The 10 mm grid snaps positions only.
  Command(view, kCmdGridFirst + 2);
  // m_bPositionGrid is still 1 from the last round of the loop, which is why the step of 100 comes
  // out negative.
  EXPECT_EQ(diagram.m_nGridStep, -100);
  app_.m_bPositionGrid = 0;
}

TEST_F(ViewCommandTest, UndoAndRedoTextsCarryTheirAccelerators) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(MenuText(view, kEditUndo), "Undo\tCtrl+Z");
  EXPECT_FALSE(Enabled(view, kEditUndo));
  EXPECT_EQ(MenuText(view, kEditRedo), "Redo\tCtrl+Y");
  EXPECT_FALSE(Enabled(view, kEditRedo));
  auto* box = new TestBox(&DiagramOf(view));
  box->AddToGraphList();
  view->m_GraphContext.m_SelectList.AddTail(box);
  // RegisterOperation is called after the moving list has been built from the selection. The box
  // was added to the selection directly, so the list has to be built by hand.
  DiagramOf(view).BuildListOfObjectsToMove(&view->m_GraphContext);
  DiagramOf(view).RegisterOperation(&view->m_GraphContext, 3);
  EXPECT_EQ(MenuText(view, kEditUndo), "Undo move objects\tCtrl+Z");
  EXPECT_TRUE(Enabled(view, kEditUndo));
  // Recording an operation gives something to undo; redo stays disabled until an undo has taken
  // place.
  EXPECT_FALSE(Enabled(view, kEditRedo));
}

// Two boxes of a view's diagram, selected.
std::pair<TestBox*, TestBox*> TwoSelectedBoxes(HostDiagramView* view) {
  CGraphList& diagram = DiagramOf(view);
  auto* a = new TestBox(&diagram);
  a->AddToGraphList();
  a->SetPosition(POINT{100, 100});
  a->SetSize(POINT{200, 100});
  auto* b = new TestBox(&diagram);
  b->AddToGraphList();
  b->SetPosition(POINT{600, 400});
  b->SetSize(POINT{300, 100});
  // The boxes go straight into the selection list, so the moving list must be built afterwards for
  // commands that work on it.
  view->m_GraphContext.m_SelectList.AddTail(a);
  view->m_GraphContext.m_SelectList.AddTail(b);
  diagram.BuildListOfObjectsToMove(&view->m_GraphContext);
  return {a, b};
}

TEST_F(ViewCommandTest, UndoAndRedoReplayAChangeAndRepaintEveryView) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  HostDiagramView* other = OpenSecondView(view);
  ASSERT_NE(other, nullptr);
  auto* box = new TestBox(&DiagramOf(view));
  box->AddToGraphList();
  box->SetPosition(POINT{100, 100});
  view->m_GraphContext.m_SelectList.AddTail(box);
  DiagramOf(view).BuildListOfObjectsToMove(&view->m_GraphContext);
  // The operation is registered before the box moves, so that the record holds the old position
  // (100, 100). Registered after the move, it would have nothing different to bring back.
  DiagramOf(view).RegisterOperation(&view->m_GraphContext, 3);
  box->SetPosition(POINT{500, 700});
  view->hints.clear();
  other->hints.clear();
  Command(view, kEditUndo);
  EXPECT_EQ(box->GetPosition(), (POINT{100, 100}));
  EXPECT_TRUE(view->GetDocument()->IsModified());
  // Unlike the grid commands, undo also sends its hint to the view that issued it, again without
  // an area.
  for (HostDiagramView* v : {view, other}) {
    ASSERT_EQ(v->hints.size(), 1u);
    EXPECT_FALSE(v->hints[0].has_value());
  }
  // The single record has passed from undo to redo, so the two commands swap their states.
  EXPECT_FALSE(Enabled(view, kEditUndo));
  EXPECT_EQ(MenuText(view, kEditRedo), "Redo move objects\tCtrl+Y");
  EXPECT_TRUE(Enabled(view, kEditRedo));
  Command(view, kEditRedo);
  EXPECT_EQ(box->GetPosition(), (POINT{500, 700}));
  EXPECT_EQ(MenuText(view, kEditUndo), "Undo move objects\tCtrl+Z");
  // The hints were not cleared between the commands: one comes from the undo and one from the
  // redo.
  EXPECT_EQ(other->hints.size(), 2u);
}

TEST_F(ViewCommandTest, AlignmentIsRecordedAndRepaintsEveryViewInItsArea) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  HostDiagramView* other = OpenSecondView(view);
  ASSERT_NE(other, nullptr);
  // Nothing to align yet.
  for (UINT id = kCmdAlignFirst; id <= kCmdAlignLast; ++id) EXPECT_FALSE(Enabled(view, id)) << id;
  auto [a, b] = TwoSelectedBoxes(view);
  EXPECT_TRUE(Enabled(view, kCmdAlignFirst));
  // Spreading needs three objects.
  EXPECT_FALSE(Enabled(view, kCmdAlignFirst + 7));
  view->hints.clear();
  other->hints.clear();
  Command(view, kCmdAlignFirst);  // left edges
  EXPECT_EQ(a->GetPosition().x, 100);
  // The left edge of b moves from 600 to that of a at 100, while its vertical position stays 400.
  EXPECT_EQ(b->GetPosition().x, 100);
  EXPECT_EQ(b->GetPosition().y, 400);
  EXPECT_TRUE(view->GetDocument()->IsModified());
  EXPECT_EQ(MenuText(view, kEditUndo), "Undo align objects\tCtrl+Z");
  // Read after the command, which sets the area; both views must be given this same rectangle so
  // that each repaints what changed.
  const RECT area = view->m_GraphContext.m_RefreshRect;
  for (HostDiagramView* v : {view, other}) {
    ASSERT_EQ(v->hints.size(), 1u);
    ASSERT_TRUE(v->hints[0].has_value());
    EXPECT_EQ(*v->hints[0], area);
  }
}

TEST_F(ViewCommandTest, ClearAndCutDeleteTheSelectionAndRepaintTheOtherView) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  HostDiagramView* other = OpenSecondView(view);
  ASSERT_NE(other, nullptr);
  // Clear has to come before cut: a cut leaves the private format on the clipboard, and the check
  // at the end of the loop expects it to be absent after a clear.
  for (UINT command : {kEditClear, kEditCut}) {
    auto* box = new CSimpleRect(&DiagramOf(view), nullptr);
    box->AddToGraphList();
    box->SetSize(POINT{300, 200});
    view->m_GraphContext.m_SelectList.AddTail(box);
    DiagramOf(view).BuildListOfObjectsToMove(&view->m_GraphContext);
    // While the left button is down the command only beeps.
    const int beeps = win::MessageBeepsForTesting();
    win::SetKeyDownForTesting(VK_LBUTTON, true);
    view->SendMessage(WM_COMMAND, command, 0);
    // Released at once, since a button still down would make the second sending of the command
    // beep too.
    win::ReleaseAllKeysForTesting();
    EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 1) << command;
    // The refused command must leave the box in place; the second sending below then deletes this
    // same box.
    EXPECT_EQ(DiagramOf(view).m_ObjectList.GetCount(), 1) << command;
    // Reset so that the modified flag found afterwards comes from the deletion.
    view->GetDocument()->SetModifiedFlag(FALSE);
    other->hints.clear();
    view->SendMessage(WM_COMMAND, command, 0);
    EXPECT_TRUE(DiagramOf(view).m_ObjectList.IsEmpty()) << command;
    EXPECT_TRUE(view->GetDocument()->IsModified()) << command;
    ASSERT_EQ(other->hints.size(), 1u) << command;
    EXPECT_FALSE(other->hints[0].has_value()) << command;
    // A cut is recorded as a deletion.
    char text[256] = "";
    DiagramOf(view).GetUndoString(&view->m_GraphContext, text);
    EXPECT_STREQ(text, "Undo delete objects") << command;
    EXPECT_EQ(IsClipboardFormatAvailable(app_.m_nClipboardFormat), command == kEditCut) << command;
  }
}

TEST_F(ViewCommandTest, DistributingLinksMovesThemToTheNearestInstance) {
  HostDiagramView* view = OpenDiagram();
  ASSERT_NE(view, nullptr);
  CGraphList& diagram = DiagramOf(view);
  auto [a, b] = TwoSelectedBoxes(view);
  // Two boxes are selected, but there is neither a link nor a second instance yet, so there is
  // nothing to distribute.
  EXPECT_FALSE(Enabled(view, kCmdDistributeLinks));
  // b is a second instance of a; c is nearer to b.
  b->SetObjectID(a->GetObjectID());
  a->SetObjectOrder(1);
  b->SetObjectOrder(2);
  auto* c = new TestBox(&diagram);
  c->AddToGraphList();
  // The centre of c is (750, 750), that of b (750, 450) and that of a (200, 150). So c is 300 from
  // b but about 814 from a.
  c->SetPosition(POINT{700, 700});
  c->SetSize(POINT{100, 100});
  auto* link = new TestLink(&diagram);
  link->AddToGraphList();
  link->AttachToTwoObjects(a, c);
  // The helper selected both boxes; from here a alone is selected, which shows that the link can
  // move to an instance outside the selection.
  view->m_GraphContext.m_SelectList.RemoveAll();
  view->m_GraphContext.m_SelectList.AddTail(a);
  diagram.BuildListOfObjectsToMove(&view->m_GraphContext);
  EXPECT_TRUE(Enabled(view, kCmdDistributeLinks));
  view->hints.clear();
  Command(view, kCmdDistributeLinks);
  // The end that was attached to a now belongs to b.
  EXPECT_EQ(link->m_pFirstObject, b);
  EXPECT_TRUE(view->GetDocument()->IsModified());
  EXPECT_EQ(MenuText(view, kEditUndo), "Undo distribute links\tCtrl+Z");
  ASSERT_EQ(view->hints.size(), 1u);
  ASSERT_TRUE(view->hints[0].has_value());
  // The hint carries the refresh area of the context, so the view repaints that part and not the
  // whole window.
  EXPECT_EQ(*view->hints[0], view->m_GraphContext.m_RefreshRect);
  // Nothing selected: nothing happens.
  view->m_GraphContext.m_SelectList.RemoveAll();
  view->hints.clear();
  Command(view, kCmdDistributeLinks);
  // The command was sent although the selection is empty, so the handler itself has to cope with
  // that and send no hint.
  EXPECT_TRUE(view->hints.empty());
}

}  // namespace
}  // namespace diagkit_test
