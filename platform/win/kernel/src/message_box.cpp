// Message boxes go to one hook; without one they are shown by the windows
// part when windows show on a display, else written to standard error and
// answered with the default button.
#include <win/kernel.h>

#include <atomic>
#include <cstdio>

namespace {
win::MessageBoxHook hook = nullptr;
void* hookContext = nullptr;
win::MessageBoxPresenter presenter = nullptr;
std::atomic<int> beeps{0};
}  // namespace

namespace win {

MessageBoxHook SetMessageBoxHook(MessageBoxHook newHook, void* context) {
  MessageBoxHook previous = hook;
  hook = newHook;
  hookContext = context;
  return previous;
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter newPresenter) {
  MessageBoxPresenter previous = presenter;
  presenter = newPresenter;
  return previous;
}

int DefaultMessageBoxButton(UINT flags) {
  int defaultIndex = static_cast<int>((flags & MB_DEFMASK) >> 8);
  static const int buttons[][3] = {
      {IDOK, IDOK, IDOK},             // MB_OK
      {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
      {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
      {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
      {IDYES, IDNO, IDNO},            // MB_YESNO
      {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
  };
  UINT type = flags & MB_TYPEMASK;
  if (type > MB_RETRYCANCEL) type = MB_OK;
  if (defaultIndex > 2) defaultIndex = 0;
  return buttons[type][defaultIndex];
}

}  // namespace win

extern "C" int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  if (hook) return hook(hookContext, owner, text ? text : "", caption ? caption : "Error", flags);
  if (presenter)
    if (const int button = presenter(owner, text ? text : "", caption ? caption : "Error", flags))
      return button;
  fprintf(stderr, "[%s] %s\n", caption ? caption : "Error", text ? text : "");
  return win::DefaultMessageBoxButton(flags);
}

extern "C" BOOL MessageBeep(UINT) {
  beeps.fetch_add(1, std::memory_order_relaxed);
  return TRUE;
}

int win::MessageBeepsForTesting() { return beeps.load(std::memory_order_relaxed); }
