// AfxRegisterWndClass: one window class per distinct style, cursor, brush
// and icon, its procedure the default one (the creation hook subclasses
// each window to the object's).
#include <mfc/module_state.h>
#include <mfc/wnd.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  static std::mutex lock;
  static std::set<std::string> names;  // registered names live as long as the process
  const HINSTANCE instance = AfxGetInstanceHandle();
  char name[128];
  std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(instance), nClassStyle,
                static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
  std::lock_guard<std::mutex> guard(lock);
  auto [it, added] = names.insert(name);
  if (added) {
    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &::DefWindowProc;
    wc.hInstance = instance;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = it->c_str();
    WNDCLASS existing{};
    if (!GetClassInfo(instance, wc.lpszClassName, &existing) && !RegisterClass(&wc)) {
      names.erase(it);
      return nullptr;
    }
  }
  return it->c_str();
}
