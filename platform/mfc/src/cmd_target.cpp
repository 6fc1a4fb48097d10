// CCmdTarget: command look-up in message maps, command dispatch, the wait
// cursor; CCmdUI's update protocol.
#include <mfc/cmd_target.h>
#include <win/user.h>

#include <atomic>

// Finds the handler for a command by walking message maps from the most derived class to the base,
// then calls it or merely reports that it exists. Update requests take the same path as commands
// but can ask for routing to go on. The wait cursor functions share one process-wide count, so
// nested waits restore the earlier cursor only when the last one ends.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
std::atomic<int> g_wait_cursor_count{0};
HCURSOR g_cursor_before_wait = nullptr;
}  // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The entry with a null handler ends the scan in OnCmdMsg, and the null base function ends the
  // chain of maps.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->nMessage != WM_COMMAND || e->nCode != static_cast<UINT>(nCode) || nID < e->nID ||
          nID > e->nLastID)
        continue;
      // With pHandlerInfo given this is only a query: the target is recorded and the handler is
      // not run.
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
      }
      return DispatchCommand(this, e, nID, nCode, pExtra);
    }
  }
  return FALSE;
}

BOOL CCmdTarget::DispatchCommand(CCmdTarget* target, const AFX_MSGMAP_ENTRY* entry, UINT nID, int nCode,
                                 void* pExtra) {
  mfc_detail::MessageCall call{WM_COMMAND, 0, 0, nID, pExtra, 0};
  if (nCode == CN_UPDATE_COMMAND_UI) {
    CCmdUI* cmdUI = static_cast<CCmdUI*>(pExtra);
    // Cleared before the call, so a handler that sets it makes this return FALSE and the command
    // counts as unhandled here.
    cmdUI->m_bContinueRouting = FALSE;
    entry->pfn(target, call);
    return !cmdUI->m_bContinueRouting;
  }
  entry->pfn(target, call);
  return TRUE;
}

void CCmdTarget::BeginWaitCursor() {
  // Only the step from 0 to 1 saves the cursor; a nested call would otherwise save the wait cursor
  // itself.
  if (g_wait_cursor_count.fetch_add(1) == 0) g_cursor_before_wait = GetCursor();
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor() {
  int count = g_wait_cursor_count.load();
  // The loop never takes the count below zero, so a surplus call does nothing. Afterwards count
  // holds the value before the decrement, and 1 means the last wait has ended.
  while (count > 0 && !g_wait_cursor_count.compare_exchange_weak(count, count - 1)) {
  }
  if (count == 1) SetCursor(g_cursor_before_wait ? g_cursor_before_wait : LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor() {
  if (g_wait_cursor_count.load() > 0) SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

CWaitCursor::CWaitCursor() { CCmdTarget().BeginWaitCursor(); }  // the count is the process's
CWaitCursor::~CWaitCursor() { CCmdTarget().EndWaitCursor(); }
void CWaitCursor::Restore() { CCmdTarget().RestoreWaitCursor(); }
