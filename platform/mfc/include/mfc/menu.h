// CMenu: a menu of the windows layer, destroyed with the object unless
// detached.
#pragma once

#include <mfc/object.h>
#include <mfc/string.h>
#include <win/menus.h>
#include <win/user.h>

// Keeps one menu handle and forwards the item calls to the Windows functions of the same names.
// CreateMenu and CreatePopupMenu put their new handle in place through Attach, which has to happen
// before items can be added or changed.
class CWnd;

class WINMFC_EXPORT CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
 public:
  CMenu() = default;
  ~CMenu() override;
  // Two objects with one handle would both destroy the menu, so copying is ruled out.
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  // The object of a handle: its own, or a temporary one until idle time.
  static CMenu* FromHandle(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }

  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  // A menu of the resource module.
  BOOL LoadMenu(LPCSTR name);
  // Carries the number in the pointer value itself, so the name overload serves both; such a
  // pointer must never be read as text.
  BOOL LoadMenu(UINT id) { return LoadMenu(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id))); }
  BOOL DestroyMenu();

  // The defaults suit a separator, which needs only its flag. With MF_POPUP, `id` is the submenu's
  // handle.
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return ::AppendMenu(m_hMenu, flags, id, text);
  }
  // The flags decide whether `position` is a command id or, with MF_BYPOSITION, an index from 0.
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return ::InsertMenu(m_hMenu, position, flags, id, text);
  }
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return ::ModifyMenu(m_hMenu, position, flags, id, text);
  }
  BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
  // Unlike DeleteMenu, leaves the item's submenu alive, so the caller still has to destroy or
  // reuse it.
  BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
  // Returns the earlier state; the -1 for an item that does not exist turns into 0xFFFFFFFF.
  UINT EnableMenuItem(UINT item, UINT enable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, enable));
  }
  UINT CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  int GetMenuString(UINT item, LPSTR buffer, int size, UINT flags) const {
    return ::GetMenuString(m_hMenu, item, buffer, size, flags);
  }
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  // The object may be a temporary one, so it should be used at once and not stored.
  CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);

  HMENU m_hMenu = nullptr;
};
