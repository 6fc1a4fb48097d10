// Menus and accelerator tables compiled into modules, and the translation
// of keys into the commands of an accelerator table.
#include <strings.h>
#include <win/kernel.h>

#include <cstdlib>
#include <map>

#include "menu_state.h"

namespace winuser {
namespace {

// Keeps menu templates and accelerator entries per module and turns key messages into commands.
// Registration fills two stores, and the load functions look a name up there under the lock, copy
// the result and build a live menu or table from the copy. Accelerator tables live in a map of
// their own, keyed by handle, which TranslateAccelerator searches before it sends the matching
// command to the window.
constexpr DWORD kErrorResourceNameNotFound = 1814;

// A resource name: a number, or a name compared without case ("#12" is 12).
struct ResourceName {
  UINT number = 0;
  std::string text;

  // Exactly one form is filled in, so the number 12 and "#12" find the same entry. Digits are read
  // up to the first other character: "#12a" gives 12 and "#x" gives 0.
  static ResourceName Of(LPCSTR name) {
    ResourceName made;
    if (IS_INTRESOURCE(name)) {
      made.number = static_cast<UINT>(reinterpret_cast<uintptr_t>(name));
    } else if (name && name[0] == '#') {
      made.number = static_cast<UINT>(std::strtoul(name + 1, nullptr, 10));
    } else if (name) {
      made.text = name;
    }
    return made;
  }
  bool operator==(const ResourceName& other) const {
    return number == other.number && strcasecmp(text.c_str(), other.text.c_str()) == 0;
  }
};

template <class T>
struct ModuleResources {
  std::map<HINSTANCE, std::vector<std::pair<ResourceName, T>>> byModule;

  // Erasing an equal name first keeps names unique within a module, so a later registration
  // replaces an earlier one.
  void Add(HINSTANCE module, LPCSTR name, T value) {
    auto& list = byModule[module];
    const ResourceName key = ResourceName::Of(name);
    std::erase_if(list, [&](const auto& entry) { return entry.first == key; });
    list.emplace_back(key, std::move(value));
  }
  // The pointer leads into the stored list, which a later Add may move or erase. Callers therefore
  // keep the lock until they have copied the value.
  const T* Get(HINSTANCE module, LPCSTR name) const {
    auto it = byModule.find(module);
    if (it == byModule.end()) return nullptr;
    const ResourceName key = ResourceName::Of(name);
    for (const auto& entry : it->second)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }
};

ModuleResources<std::vector<win::MenuItemTemplate>>& MenuResources() {
  // The object is never deleted, so it stays usable while other statics are destroyed at exit.
  static auto* resources = new ModuleResources<std::vector<win::MenuItemTemplate>>;
  return *resources;
}

ModuleResources<std::vector<ACCEL>>& AcceleratorResources() {
  static auto* resources = new ModuleResources<std::vector<ACCEL>>;
  return *resources;
}

struct AcceleratorTables {
  std::map<HACCEL, std::vector<ACCEL>> tables;
  // Handles rise by 0x10 per table (0x00C00010, then 0x00C00020) and are not reused after a table
  // is destroyed.
  uintptr_t next = 0x00C00010;
};

AcceleratorTables& Accelerators() {
  static auto* tables = new AcceleratorTables;
  return *tables;
}

void AddItems(HMENU menu, const std::vector<win::MenuItemTemplate>& items) {
  for (const win::MenuItemTemplate& item : items) {
    // Children alone make an item a pop-up, even without MF_POPUP; the flag without children gives
    // an empty pop-up.
    if (!item.items.empty() || (item.flags & MF_POPUP)) {
      HMENU popup = CreatePopupMenu();
      AddItems(popup, item.items);
      AppendMenu(menu, (item.flags | MF_POPUP) & ~MF_BYPOSITION, reinterpret_cast<UINT_PTR>(popup),
                 item.text.c_str());
    } else {
      AppendMenu(menu, item.flags & ~MF_BYPOSITION, item.id, item.text.c_str());
    }
  }
}

// The high bit of the state means "down" and makes the SHORT negative; the toggle bit does not
// affect the sign.
bool KeyDown(int key) { return GetKeyState(key) < 0; }

// Whether the key message is the entry's key with exactly its modifiers.
bool Matches(const ACCEL& entry, const MSG& msg) {
  const bool alt = KeyDown(VK_MENU);
  if (entry.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (msg.wParam != entry.key) return false;
    // An entry for Ctrl+S does not match Ctrl+Shift+S, because a modifier that is held but not
    // listed also fails.
    return KeyDown(VK_SHIFT) == ((entry.fVirt & FSHIFT) != 0) &&
           KeyDown(VK_CONTROL) == ((entry.fVirt & FCONTROL) != 0) && alt == ((entry.fVirt & FALT) != 0);
  }
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  // Shift and Control are not compared, as the character already reflects them: 'a' is 0x61 and
  // 'A' is 0x41.
  return msg.wParam == entry.key && alt == ((entry.fVirt & FALT) != 0);
}

}  // namespace
}  // namespace winuser

using namespace winuser;

void win::RegisterMenus(HINSTANCE module, const std::vector<MenuTemplate>& menus) {
  Guard guard(Lock());
  for (const MenuTemplate& menu : menus) {
    MenuResources().Add(module, menu.name, menu.items);
    win::NoteResource(module, RT_MENU, menu.name);
  }
}

void win::RegisterAccelerators(HINSTANCE module, const std::vector<AcceleratorTemplate>& tables) {
  Guard guard(Lock());
  for (const AcceleratorTemplate& table : tables) {
    AcceleratorResources().Add(module, table.name, table.entries);
    win::NoteResource(module, RT_ACCELERATOR, table.name);
  }
}

extern "C" HMENU LoadMenu(HINSTANCE module, LPCSTR name) {
  std::vector<win::MenuItemTemplate> items;
  {
    Guard guard(Lock());
    const auto* found = MenuResources().Get(module, name);
    if (!found) {
      SetLastError(kErrorResourceNameNotFound);
      return nullptr;
    }
    items = *found;
  }
  HMENU menu = CreateMenu();
  AddItems(menu, items);
  return menu;
}

extern "C" HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  Guard guard(Lock());
  HACCEL handle = reinterpret_cast<HACCEL>(Accelerators().next);
  Accelerators().next += 0x10;
  Accelerators().tables[handle].assign(entries, entries + count);
  return handle;
}

extern "C" HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name) {
  std::vector<ACCEL> entries;
  {
    Guard guard(Lock());
    const auto* found = AcceleratorResources().Get(module, name);
    // An empty table counts as not found, so the count passed on below is above zero.
    if (!found || found->empty()) {
      SetLastError(kErrorResourceNameNotFound);
      return nullptr;
    }
    entries = *found;
  }
  return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

extern "C" BOOL DestroyAcceleratorTable(HACCEL table) {
  Guard guard(Lock());
  return Accelerators().tables.erase(table) ? TRUE : FALSE;
}

extern "C" int TranslateAccelerator(HWND window, HACCEL table, LPMSG msg) {
  if (!msg || !IsWindow(window)) return 0;
  // The entry is copied so that the messages below are sent without the lock, and a handler may
  // even destroy the table.
  ACCEL hit{};
  {
    Guard guard(Lock());
    auto it = Accelerators().tables.find(table);
    if (it == Accelerators().tables.end()) return 0;
    bool found = false;
    // The first matching entry wins, so order matters when two entries share a key.
    for (const ACCEL& entry : it->second)
      if (Matches(entry, *msg)) {
        hit = entry;
        found = true;
        break;
      }
    if (!found) return 0;
  }
  // The system menu comes first: a command found in both menus goes out as WM_SYSCOMMAND.
  HMENU system = ExistingSystemMenu(window);
  if (system && MenuHoldsCommand(system, hit.cmd)) {
    UpdateSystemMenu(window, system);
    // A greyed command still returns 1, so the key counts as used although no command is sent.
    if (GetMenuState(system, hit.cmd, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) return 1;
    SendMessage(window, WM_SYSCOMMAND, hit.cmd, 0);
    return 1;
  }
  HMENU menu = GetMenu(window);
  if (menu && MenuHoldsCommand(menu, hit.cmd)) {
    // The window gets its usual chance to enable or grey items before the state is read below.
    // Only pop-ups that hold the command are announced, each with its position.
    SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
      if (HMENU popup = GetSubMenu(menu, i); popup && MenuHoldsCommand(popup, hit.cmd))
        SendMessage(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                    MAKELPARAM(static_cast<WORD>(i), FALSE));
    if (GetMenuState(menu, hit.cmd, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) return 1;
  }
  // Also reached when no menu holds the command. The high word 1 marks an accelerator: command 100
  // gives 0x00010064.
  SendMessage(window, WM_COMMAND, MAKEWPARAM(hit.cmd, 1), 0);
  return 1;
}
