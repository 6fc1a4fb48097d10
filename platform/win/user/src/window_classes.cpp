// Window classes: registration, look-up and class values.
#include <strings.h>
#include <win/kernel.h>

#include <cstring>
#include <map>

#include "user_state.h"

namespace winuser {
namespace {

// Keeps the process's window classes in one list and answers registration, look-up, removal and
// value queries from it. RegisterClass copies a WNDCLASS into a shared WindowClass, gives it an
// atom and appends it; the look-ups then search the list by name or atom. Windows hold the same
// shared object, so a class value changed through one window is seen through the others of that
// class. The list and the registration counts are used under Lock(), which is recursive, so these
// functions can call one another while holding it.
struct ClassEntry {
  std::shared_ptr<WindowClass> cls;
  ATOM atom;
};

std::vector<ClassEntry>& Classes() {
  static auto* classes = new std::vector<ClassEntry>;
  return *classes;
}

// Keyed by the folded name. Unregistering does not lower a count, so it tells how often a name was
// registered over the life of the process.
std::map<std::string, int>& RegistrationCounts() {
  static auto* counts = new std::map<std::string, int>;
  return *counts;
}

// Lowers ASCII letters only, whatever the locale, so "Button" and "BUTTON" share one key.
std::string Folded(const char* name) {
  std::string text = name ? name : "";
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The name a class-name argument stands for: text or an atom.
std::string NameOf(LPCSTR name) {
  // An atom travels as a small integer in the pointer itself, so it must be told apart before the
  // pointer is read as text.
  if (!IS_INTRESOURCE(name)) return name;
  const auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
  for (const auto& entry : Classes())
    if (entry.atom == atom) return entry.cls->name;
  // An atom that no class holds gives an empty name. Registered names are not empty, so this
  // matches nothing.
  return {};
}

}  // namespace

// A class of the given instance ends the search at once; next comes a CS_GLOBALCLASS one of
// another instance. Failing both, a null instance accepts the last registered class of that name,
// and other instances get null.
std::shared_ptr<WindowClass> FindClass(const char* name, HINSTANCE instance) {
  Guard guard(Lock());
  const std::string wanted = NameOf(name);
  if (wanted.empty()) return nullptr;
  std::shared_ptr<WindowClass> global, any;
  for (const auto& entry : Classes()) {
    if (strcasecmp(entry.cls->name.c_str(), wanted.c_str()) != 0) continue;
    if (entry.cls->instance == instance) return entry.cls;
    if (entry.cls->style & CS_GLOBALCLASS) global = entry.cls;
    any = entry.cls;
  }
  if (global) return global;
  return instance == nullptr ? any : nullptr;
}

}  // namespace winuser

using namespace winuser;

extern "C" ATOM RegisterClass(const WNDCLASS* wc) {
  // Each extra size may be 0 to 40960 bytes inclusive.
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0 ||
      wc->cbClsExtra > 40 * 1024 || wc->cbWndExtra > 40 * 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Guard guard(Lock());
  // A class is registered by text, so an atom here becomes an empty name and is refused below.
  const std::string name = IS_INTRESOURCE(wc->lpszClassName) ? std::string() : wc->lpszClassName;
  if (name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const auto& entry : Classes()) {
    // Different instances may register the same name, but two global classes may not share one,
    // since both would answer look-ups from other instances.
    if (strcasecmp(entry.cls->name.c_str(), name.c_str()) == 0 &&
        (entry.cls->instance == wc->hInstance ||
         (entry.cls->style & CS_GLOBALCLASS && wc->style & CS_GLOBALCLASS))) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->clsExtra = wc->cbClsExtra;
  cls->wndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) cls->menuName = wc->lpszMenuName;
  // A menu given by number is kept as text, so resource 101 becomes "#101" and one string field
  // serves both forms.
  if (wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName))
    cls->menuName = "#" + std::to_string(reinterpret_cast<uintptr_t>(wc->lpszMenuName));
  cls->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  static ATOM nextAtom = 0xC000;
  const ATOM atom = nextAtom++;
  Classes().push_back({cls, atom});
  ++RegistrationCounts()[Folded(name.c_str())];
  return atom;
}

// Only the exact instance matches, so a global class has to be removed with the instance that
// registered it.
extern "C" BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  Guard guard(Lock());
  const std::string name = NameOf(className);
  auto& classes = Classes();
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (strcasecmp(it->cls->name.c_str(), name.c_str()) != 0 || it->cls->instance != instance) continue;
    // The object decides, not the name: windows of a class of the same name from another instance
    // do not block the removal.
    for (const auto& window : AllWindows()) {
      if (window->cls == it->cls) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
      }
    }
    classes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

extern "C" BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  auto cls = FindClass(className, instance);
  if (!cls || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  wc->style = cls->style;
  wc->lpfnWndProc = cls->proc;
  wc->cbClsExtra = cls->clsExtra;
  wc->cbWndExtra = cls->wndExtra;
  wc->hInstance = cls->instance;
  wc->hIcon = cls->icon;
  wc->hCursor = cls->cursor;
  wc->hbrBackground = cls->background;
  // Both strings point into the class object and are not copies, so they can be used only as long
  // as that object lives.
  wc->lpszMenuName = cls->menuName.empty() ? nullptr : cls->menuName.c_str();
  wc->lpszClassName = cls->name.c_str();
  return TRUE;
}

extern "C" int GetClassName(HWND window, LPSTR buffer, int size) {
  auto w = Find(window);
  if (!w || !buffer || size <= 0) return 0;
  // Leaves room for the terminator: "Button" with a size of 4 stores "But" and returns 3.
  const int length = std::min<int>(static_cast<int>(w->cls->name.size()), size - 1);
  std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

extern "C" ULONG_PTR GetClassLongPtr(HWND window, int index) {
  auto w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  Guard guard(Lock());
  WindowClass& c = *w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(c.background);
    case GCL_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCL_HICON:
      return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCL_HMODULE:
      return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
      return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA:
      return static_cast<ULONG_PTR>(c.clsExtra);
    case GCL_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
      return c.style;
    default:
      break;
  }
  ULONG_PTR value = 0;
  if (!ReadExtra(c.extra, index, value)) SetLastError(ERROR_INVALID_PARAMETER);
  return value;
}

extern "C" ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
  auto w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  Guard guard(Lock());
  // Read through the getter before the change; the guard held here makes the read and the write
  // one step for other threads.
  const ULONG_PTR old = GetClassLongPtr(window, index);
  WindowClass& c = *w->cls;
  switch (index) {
    case GCL_HBRBACKGROUND:
      c.background = reinterpret_cast<HBRUSH>(value);
      return old;
    case GCL_HCURSOR:
      c.cursor = reinterpret_cast<HCURSOR>(value);
      return old;
    case GCL_HICON:
      c.icon = reinterpret_cast<HICON>(value);
      return old;
    case GCL_WNDPROC:
      // CreateWindowEx copies the procedure into each new window, so this change reaches windows
      // made later, while open ones keep their own.
      c.proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GCL_STYLE:
      c.style = static_cast<UINT>(value);
      return old;
    default:
      break;
  }
  ULONG_PTR previous = 0;
  if (!SwapExtra(c.extra, index, static_cast<ULONG_PTR>(value), previous))
    SetLastError(ERROR_INVALID_PARAMETER);
  return previous;
}

extern "C" DWORD GetClassLong(HWND window, int index) {
  // Negative indexes name class fields and take the pointer-sized path; other indexes read a DWORD
  // from the extra bytes.
  if (index < 0) return static_cast<DWORD>(GetClassLongPtr(window, index));
  auto w = Find(window);
  Guard guard(Lock());
  DWORD value = 0;
  if (!w || !ReadExtra(w->cls->extra, index, value)) SetLastError(ERROR_INVALID_PARAMETER);
  return value;
}

extern "C" DWORD SetClassLong(HWND window, int index, LONG value) {
  if (index < 0) return static_cast<DWORD>(SetClassLongPtr(window, index, value));
  auto w = Find(window);
  Guard guard(Lock());
  DWORD old = 0;
  if (!w || !SwapExtra(w->cls->extra, index, static_cast<DWORD>(value), old))
    SetLastError(ERROR_INVALID_PARAMETER);
  return old;
}

int win::ClassRegistrationsForTesting(LPCSTR className) {
  Guard guard(Lock());
  // Uses find and not operator[], so asking about an unregistered name adds no entry.
  auto it = RegistrationCounts().find(Folded(className));
  return it == RegistrationCounts().end() ? 0 : it->second;
}
