// CCmdTarget, the base of every class that receives commands, and CCmdUI,
// which asks a command's update handler for the state of its menu item.
#pragma once

#include <mfc/message_map.h>
#include <mfc/object.h>

class CCmdUI;
class CMenu;
class CWnd;

// Given to OnCmdMsg to ask only whether a handler exists: it receives the
// object that has one, and nothing runs.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

class WINMFC_EXPORT CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;

  // Looks the command up in this object's message map and runs its handler:
  // nCode CN_COMMAND runs the command, CN_UPDATE_COMMAND_UI (pExtra a
  // CCmdUI) its update handler, other codes a control notification.
  // TRUE when a handler ran (or, with pHandlerInfo, exists).
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The wait cursor, counted: shown while the count is above zero.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // Runs the handler of `entry` for a command.
  static BOOL DispatchCommand(CCmdTarget* target, const AFX_MSGMAP_ENTRY* entry, UINT nID, int nCode,
                              void* pExtra);
};

// Shows the wait cursor for its lifetime.
class WINMFC_EXPORT CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};

class WINMFC_EXPORT CCmdUI {
 public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  // 0 unchecked, 1 checked, 2 indeterminate.
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCSTR lpszText);
  // Asks `target` for the state; with no handler the item is disabled when
  // `disableIfNoHandler` is set and no command handler exists either.
  void DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
  UINT m_nIndexMax = 0;
};

// The state an update handler gave one command, for tests and for hosts
// that show command states without a menu.
struct CCmdUIState {
  BOOL handled = FALSE;
  BOOL enabled = TRUE;
  int checked = 0;
  BOOL textSet = FALSE;
  char text[256] = {};
};

// Runs the update handlers `target` routes for command `nID` and reports
// the state they set.
WINMFC_EXPORT CCmdUIState AfxQueryCommandState(CCmdTarget* target, UINT nID);

namespace mfc_detail {

template <auto F>
void CommandThunk(CCmdTarget* t, MessageCall&) {
  (Self<F>(t)->*F)();
}
template <auto F>
void CommandRangeThunk(CCmdTarget* t, MessageCall& call) {
  (Self<F>(t)->*F)(call.id);
}
template <auto F>
void UpdateThunk(CCmdTarget* t, MessageCall& call) {
  (Self<F>(t)->*F)(static_cast<CCmdUI*>(call.extra));
}
template <auto F>
void UpdateRangeThunk(CCmdTarget* t, MessageCall& call) {
  (Self<F>(t)->*F)(static_cast<CCmdUI*>(call.extra));
}

}  // namespace mfc_detail

#define MFC_WM_COMMAND 0x0111u
#define ON_COMMAND(id, memberFxn) \
  {MFC_WM_COMMAND, CN_COMMAND, (id), (id), &::mfc_detail::CommandThunk<&ThisClass::memberFxn>, nullptr},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                         \
  {MFC_WM_COMMAND, CN_COMMAND, (id), (idLast), &::mfc_detail::CommandRangeThunk<&ThisClass::memberFxn>, \
   nullptr},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                 \
  {MFC_WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI),           (id), \
   (id),           &::mfc_detail::UpdateThunk<&ThisClass::memberFxn>, nullptr},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)  \
  {MFC_WM_COMMAND,                                         \
   static_cast<UINT>(CN_UPDATE_COMMAND_UI),                \
   (id),                                                   \
   (idLast),                                               \
   &::mfc_detail::UpdateRangeThunk<&ThisClass::memberFxn>, \
   nullptr},
// A control's notification: WM_COMMAND with the control's id and code.
#define ON_CONTROL(code, id, memberFxn)                                                                     \
  {MFC_WM_COMMAND, static_cast<UINT>(code), (id), (id), &::mfc_detail::CommandThunk<&ThisClass::memberFxn>, \
   nullptr},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(0x0100, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(0x0200, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(0x0400, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(2, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(1, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(2, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(5, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(7, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(9, id, memberFxn)
