// Per-thread hook chains: the newest hook is called first and passes the
// call on with CallNextHookEx.
#include <win/hooks.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// Keeps the CBT hooks of each thread in a thread-local vector, so no lock is needed and a hook can
// be found or removed only by the thread that set it. CreationRefusedByHooks calls just the newest
// hook; older ones run only if that hook passes the call on through CallNextHookEx with its own
// handle.
struct Hook {
  HHOOK handle;
  int kind;
  HOOKPROC proc;
};

thread_local std::vector<Hook> t_hooks;  // oldest first
std::atomic<uintptr_t> g_next_hook{1};

}  // namespace

extern "C" HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (kind != WH_CBT || !proc || (threadId != 0 && threadId != GetCurrentThreadId())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HHOOK handle = reinterpret_cast<HHOOK>(g_next_hook.fetch_add(1));
  t_hooks.push_back(Hook{handle, kind, proc});
  return handle;
}

extern "C" BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto it = std::find_if(t_hooks.begin(), t_hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == t_hooks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_hooks.erase(it);
  return TRUE;
}

extern "C" LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto it = std::find_if(t_hooks.begin(), t_hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  // With hooks 1, 2 and 3, a call from 2 reaches 1 and a call from 1 returns 0.
  while (it != t_hooks.begin()) {
    --it;
    if (it->kind == WH_CBT) return it->proc(code, wParam, lParam);
  }
  return 0;
}

namespace winuser {

bool CreationRefusedByHooks(HWND window, CREATESTRUCT* cs) {
  if (t_hooks.empty()) return false;
  CBT_CREATEWND create{cs, nullptr};
  // Copied, as the procedure may set or remove hooks and so move or erase the vector's elements.
  const Hook newest = t_hooks.back();
  return newest.proc(HCBT_CREATEWND, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&create)) !=
         0;
}

}  // namespace winuser
