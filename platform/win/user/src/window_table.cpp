// The table of this process's windows and their 32-bit handles.
#include <win/kernel.h>

#include <unordered_map>

#include "process_channel.h"
#include "user_state.h"

namespace winuser {
namespace {

// Maps the 32-bit handles of this process to its Window objects. AllocateHandle joins the process
// tag and a running number into a handle and enters the window; Find looks it up, and
// ReleaseHandle takes it out of the map, the creation order and the top-level list. The table is
// shared between threads under one recursive lock, which users of TopLevels() take themselves.
struct Table {
  std::unordered_map<uint32_t, WindowPtr> windows;
  std::vector<WindowPtr> order;
  std::vector<HWND> topLevels;
  uint32_t nextNumber = 1;
};

Table& TheTable() {
  static Table* table = new Table;  // lives until exit, used by the channel thread
  return *table;
}

}  // namespace

Window::~Window() {
  if (update) cairo_region_destroy(update);
  if (surface) cairo_surface_destroy(surface);
}

std::recursive_mutex& Lock() {
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

DWORD ProcessTag() {
  // Claimed on the first call and then unchanged, since handles already given out carry it.
  static DWORD tag = ClaimProcessTag();
  return tag;
}

DWORD TagOfHandle(HWND handle) {
  // The tag sits in bits 16 to 30: 0x00120005 gives 0x12.
  return (static_cast<DWORD>(reinterpret_cast<uintptr_t>(handle)) >> 16) & 0x7FFF;
}

WindowPtr Find(HWND handle) {
  Guard guard(Lock());
  auto& table = TheTable();
  auto it = table.windows.find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
  return it == table.windows.end() ? nullptr : it->second;
}

HWND AllocateHandle(const WindowPtr& window) {
  Guard guard(Lock());
  auto& table = TheTable();
  const DWORD tag = ProcessTag();
  // A window that other processes could not reach, or that another user's
  // process could stand in for, is not made.
  if (DWORD error = ChannelError()) {
    SetLastError(error);
    return nullptr;
  }
  for (int tries = 0; tries < 0xFFFF; ++tries) {
    const uint32_t number = table.nextNumber;
    // Numbers run from 1 to 0xFFFF and start again at 1, so the low word is never 0. Values still
    // in use are passed over.
    table.nextNumber = number == 0xFFFF ? 1 : number + 1;
    const uint32_t value = (tag << 16) | number;
    if (!table.windows.count(value)) {
      const HWND handle = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
      window->handle = handle;
      table.windows[value] = window;
      table.order.push_back(window);
      return handle;
    }
  }
  return nullptr;
}

void ReleaseHandle(HWND handle) {
  Guard guard(Lock());
  auto& table = TheTable();
  const auto value = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  auto it = table.windows.find(value);
  if (it == table.windows.end()) return;
  // Must come before the map entry goes, because it reads the window through that entry.
  std::erase(table.order, it->second);
  table.windows.erase(it);
  std::erase(table.topLevels, handle);
}

std::vector<WindowPtr> AllWindows() {
  Guard guard(Lock());
  // Returns a copy, so callers can destroy windows while walking it.
  return TheTable().order;
}

// This is the live list, topmost window first; hold Lock() for as long as the reference is used.
std::vector<HWND>& TopLevels() { return TheTable().topLevels; }

}  // namespace winuser
