// CCmdUI: the update protocol for a command's menu item or control, and
// the state query for hosts and tests.
#include <mfc/cmd_target.h>
#include <mfc/menu.h>
#include <mfc/wnd.h>

#include <cstdio>

void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    // A popup's own entry is left alone: its items decide.
    if (!m_pSubMenu)
      m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    // A control losing the focus to its own disabling passes it on first.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) ::SetFocus(::GetParent(m_pOther->m_hWnd));
    m_pOther->EnableWindow(bOn);
  }
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    if (!m_pSubMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther)
    m_pOther->SendMessage(0x00F1 /* BM_SETCHECK */, static_cast<WPARAM>(nCheck), 0);
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCSTR lpszText) {
  if (m_pMenu) {
    if (m_pSubMenu) return;
    // The item keeps its enabled and checked state under the new text.
    const UINT state =
        m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
  } else if (m_pOther)
    m_pOther->SetWindowText(lpszText);
}

void CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  m_bEnableChanged = FALSE;
  const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr};
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
}

namespace {

class StateCmdUI : public CCmdUI {
 public:
  explicit StateCmdUI(CCmdUIState& state) : state_(state) {}
  void Enable(BOOL bOn) override {
    state_.enabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int nCheck) override { state_.checked = nCheck; }
  void SetRadio(BOOL bOn) override { state_.checked = bOn ? 1 : 0; }
  void SetText(LPCSTR text) override {
    state_.textSet = TRUE;
    std::snprintf(state_.text, sizeof state_.text, "%s", text ? text : "");
  }

 private:
  CCmdUIState& state_;
};

}  // namespace

CCmdUIState AfxQueryCommandState(CCmdTarget* target, UINT nID) {
  CCmdUIState state;
  if (!target) return state;
  StateCmdUI ui(state);
  ui.m_nID = nID;
  state.handled = target->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  return state;
}
