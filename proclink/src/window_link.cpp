/*
 * Turns the registry's 32-bit window values into handles for the window layer.
 */
#include "window_link.h"

#include <win/user.h>

namespace proclink {
namespace {

HWND AsWindow(uint32_t handle) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)); }

}  // namespace

bool PostToWindow(uint32_t window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Zero must stop here, because PostMessage with a null window posts to the calling thread's own
  // queue.
  return window && PostMessage(AsWindow(window), message, wParam, lParam);
}

bool WindowExists(uint32_t window) { return window && IsWindow(AsWindow(window)); }

}  // namespace proclink
