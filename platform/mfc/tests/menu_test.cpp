// CMenu and the update handlers on menu items.
#include <gtest/gtest.h>
#include <mfc/menu.h>
#include <mfc/wnd.h>

namespace {

// Lets a command target's message map decide how each item of a popup looks, and checks who owns a
// menu handle. The target has update handlers for two ids, a plain command handler for a third and
// nothing for a fourth, so one pass over the menu shows items that are changed, left enabled and
// greyed.
class CTarget : public CCmdTarget {
 protected:
  void OnUpdateCut(CCmdUI* ui) {
    ui->Enable(FALSE);
    ui->SetText("Cut &Now");
  }
  void OnUpdatePaste(CCmdUI* ui) { ui->SetCheck(1); }
  void OnCopy() {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTarget, CCmdTarget)
ON_UPDATE_COMMAND_UI(10, OnUpdateCut)
ON_UPDATE_COMMAND_UI(12, OnUpdatePaste)
ON_COMMAND(11, OnCopy)
END_MESSAGE_MAP()

TEST(CCmdUI, UpdatesMenuItemsAndDisablesThoseWithoutHandlers) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 10, "Cu&t");
  menu.AppendMenu(MF_STRING, 11, "&Copy");
  menu.AppendMenu(MF_STRING, 12, "&Paste");
  menu.AppendMenu(MF_STRING, 13, "&Delete");
  CTarget target;
  CCmdUI ui;
  ui.m_pMenu = &menu;
  ui.m_nIndexMax = menu.GetMenuItemCount();
  for (ui.m_nIndex = 0; ui.m_nIndex < ui.m_nIndexMax; ++ui.m_nIndex) {
    // DoUpdate works on the item that m_nIndex and m_nID describe, so both must be set before each
    // call.
    ui.m_nID = menu.GetMenuItemID(static_cast<int>(ui.m_nIndex));
    // TRUE disables items that nothing handles: 13 turns grey, while 11 stays enabled.
    ui.DoUpdate(&target, TRUE);
  }
  EXPECT_TRUE(menu.GetMenuState(10, MF_BYCOMMAND) & MF_GRAYED);
  CString text;
  menu.GetMenuString(10, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Cut &Now");
  EXPECT_TRUE(menu.GetMenuState(10, MF_BYCOMMAND) & MF_GRAYED);   // kept under the new text
  EXPECT_FALSE(menu.GetMenuState(11, MF_BYCOMMAND) & MF_GRAYED);  // a command handler exists
  EXPECT_TRUE(menu.GetMenuState(12, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu.GetMenuState(13, MF_BYCOMMAND) & MF_GRAYED);  // nothing handles it
}

TEST(CMenu, TemporaryObjectsStandForForeignHandles) {
  const HMENU raw = CreateMenu();
  CMenu* temp = CMenu::FromHandle(raw);
  EXPECT_EQ(temp->m_hMenu, raw);
  AfxDeleteTempMaps();  // the handle lives on: temporaries own nothing
  EXPECT_TRUE(IsMenu(raw));
  CMenu own;
  // Attach makes own responsible for the handle, so destroying the menu through it ends raw as
  // well.
  own.Attach(raw);
  EXPECT_TRUE(own.DestroyMenu());
  EXPECT_FALSE(IsMenu(raw));
}

}  // namespace
