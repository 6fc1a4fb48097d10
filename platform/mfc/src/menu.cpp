// CMenu, the window's menu wrappers and CCmdUI on menu items.
#include <mfc/cmd_target.h>
#include <mfc/menu.h>
#include <mfc/wnd.h>

#include "resource_module.h"
#include "temp_maps.h"

// Ties menu handles to CMenu objects through per-thread maps. Attach and LoadMenu record an owner
// in the permanent map, while FromHandle, and the window getters built on it, return that owner or
// make a temporary wrapper. Detach undoes the record, and the destructor goes through DestroyMenu,
// which does nothing once the handle is null.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

void ForgetMenu(CMenu& menu) { menu.m_hMenu = nullptr; }

using MenuMaps = mfc_detail::HandleMaps<HMENU, CMenu, &ForgetMenu>;

MenuMaps& Maps() {
  thread_local MenuMaps maps;
  return maps;
}

}  // namespace

namespace mfc_detail {
void DeleteMenuTempMap() { Maps().DeleteTemporaries(); }
}  // namespace mfc_detail

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) {
  return Maps().FromHandle(hMenu, [hMenu] {
    auto menu = std::make_unique<CMenu>();
    menu->m_hMenu = hMenu;
    return menu;
  });
}

BOOL CMenu::Attach(HMENU hMenu) {
  // The object's own handle is tested first, so a call on an attached object leaves the maps
  // unchanged.
  if (m_hMenu || !Maps().Attach(hMenu, this)) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() {
  const HMENU hMenu = m_hMenu;
  if (hMenu) Maps().Detach(hMenu, this);
  m_hMenu = nullptr;
  return hMenu;
}

BOOL CMenu::LoadMenu(LPCSTR name) { return Attach(::LoadMenu(mfc_detail::ResourceModule(), name)); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detach has to come first: it removes the map entry and clears m_hMenu, so no dead handle stays
  // behind.
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // Text past 255 characters is cut; the zeroed buffer gives "" when the call copies nothing.
  char buffer[256] = "";
  const int n = ::GetMenuString(m_hMenu, item, buffer, sizeof buffer, flags);
  text = buffer;
  return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
