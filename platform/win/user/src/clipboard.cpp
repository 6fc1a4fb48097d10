// The clipboard store: who has it open, who owns it, and the handles it
// holds per format, freed when it is emptied.
#include <strings.h>
#include <win/clipboard.h>
#include <win/gdi_print.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "user_state.h"

namespace winuser {
namespace {

// Holds one clipboard for the process behind a single lock. A caller opens it, empties it to
// become the owner, puts handles on it and closes it, and closing tells the display backend if
// anything changed. When another display client takes over, the store is emptied and marked
// foreign, and later reads fetch the data from the backend and keep a copy. Calls to the backend's
// clipboard methods and messages to windows are made after the lock is released, since they can
// lead back into these functions.
constexpr DWORD kErrorClipboardNotOpen = 1418;
constexpr DWORD kErrorInvalidParameter = 87;

struct Clipboard {
  // Kept apart from opener because the clipboard can be opened with a null window.
  bool open = false;
  HWND opener = nullptr;
  // Stays set after closing, until the clipboard is next emptied or taken by another client.
  HWND owner = nullptr;
  bool changed = false;  // new data since it was opened
  bool foreign = false;  // another display client has the text
  // The store owns these handles and frees them. EnumClipboardFormats relies on the map being
  // sorted by format number.
  std::map<UINT, HANDLE> data;
  std::map<UINT, std::string> names;
  // Indexed by the numeric value of ClipboardStep.
  bool failing[4] = {};
  std::set<UINT> refused;
};

Clipboard& Board() {
  // Created on first use and never freed, so it is still there while other static objects are
  // destroyed at exit.
  static auto* board = new Clipboard;
  return *board;
}

bool Failing(win::ClipboardStep step) { return Board().failing[static_cast<int>(step)]; }

// Whether another display client's selection may hold the clipboard's
// data: it took the clipboard from this process, or this process never put
// anything on it.
bool MayBeForeign(const Clipboard& board) { return board.foreign || board.data.empty(); }

bool IsGlobalBlock(HANDLE handle, size_t atLeast) {
  // GlobalSize returns 0 for a handle it can't size, so such handles are turned down along with
  // empty blocks.
  const size_t size = GlobalSize(static_cast<HGLOBAL>(handle));
  return size > 0 && size >= atLeast;
}

// Whether the handle is of the kind the format holds.
bool Acceptable(UINT format, HANDLE handle) {
  if (!handle) return false;
  switch (format) {
    case CF_BITMAP:
      return GetObjectType(static_cast<HGDIOBJ>(handle)) == OBJ_BITMAP;
    case CF_METAFILEPICT:
      // The block must be large enough for the whole structure, because Free later reads hMF from
      // it.
      return IsGlobalBlock(handle, sizeof(METAFILEPICT));
    default:
      return IsGlobalBlock(handle, 1);
  }
}

void Free(UINT format, HANDLE handle) {
  // A bitmap is a GDI object and not a memory block, so GlobalFree would be the wrong call for it.
  if (format == CF_BITMAP) {
    DeleteObject(static_cast<HGDIOBJ>(handle));
    return;
  }
  if (format == CF_METAFILEPICT) {
    // The metafile's handle is stored inside the block, so the metafile has to be deleted before
    // the block goes.
    if (auto* picture = static_cast<METAFILEPICT*>(GlobalLock(static_cast<HGLOBAL>(handle)))) {
      if (picture->hMF) DeleteMetaFile(picture->hMF);
      GlobalUnlock(static_cast<HGLOBAL>(handle));
    }
  }
  GlobalFree(static_cast<HGLOBAL>(handle));
}

// Frees what the store holds (lock held); returns the owner to tell.
HWND EmptyLocked() {
  // Leaves board.owner as it was. The callers set the new owner themselves and send
  // WM_DESTROYCLIPBOARD to the old one once they have let go of the lock.
  Clipboard& board = Board();
  for (auto& [format, handle] : board.data) Free(format, handle);
  board.data.clear();
  board.foreign = false;
  return board.owner;
}

// The name of a registered format, empty for others (lock held).
std::string NameOf(UINT format) {
  auto it = Board().names.find(format);
  return it == Board().names.end() ? std::string() : it->second;
}

// What another display client holds in the format, as a block the
// clipboard owns: text gets its NUL, a registered format its bytes.
HANDLE ForeignData(UINT format) {
  win::DisplayBackend* backend = Backend();
  std::string bytes;
  std::string name;
  {
    // The name is copied under the lock so that the backend can be asked without it.
    Guard guard(Lock());
    name = NameOf(format);
  }
  const bool got = format == CF_TEXT
                       ? backend && backend->foreignClipboardText(&bytes)
                       : backend && !name.empty() && backend->foreignClipboardData(name.c_str(), &bytes);
  if (!got) return nullptr;
  if (format == CF_TEXT) bytes += '\0';
  // At least one byte is requested, so an empty answer still gives a block that can be locked.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, std::max<size_t>(bytes.size(), 1));
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  Guard guard(Lock());
  // Keeping the block lets later reads find it in the store, and emptying frees it. The changed
  // flag stays as it is, because fetched data is no news for the display.
  Board().data[format] = block;
  return block;
}

}  // namespace
}  // namespace winuser

using namespace winuser;

extern "C" BOOL OpenClipboard(HWND window) {
  Guard guard(Lock());
  Clipboard& board = Board();
  if (Failing(win::ClipboardStep::Open)) return FALSE;
  if (window && !Find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (board.open) {
    // Opening again with the same window succeeds and keeps the changed flag, so data set earlier
    // is still announced on closing.
    if (board.opener == window) return TRUE;
    SetLastError(5);  // access denied
    return FALSE;
  }
  board.open = true;
  board.opener = window;
  board.changed = false;
  return TRUE;
}

extern "C" BOOL CloseClipboard(void) {
  bool changed;
  {
    Guard guard(Lock());
    Clipboard& board = Board();
    if (!board.open) {
      SetLastError(kErrorClipboardNotOpen);
      return FALSE;
    }
    if (Failing(win::ClipboardStep::Close)) return FALSE;
    board.open = false;
    board.opener = nullptr;
    // The flag is copied before it is reset, because the backend is told only after the lock is
    // released. The functions that hand it the data take the same lock.
    changed = board.changed;
    board.changed = false;
  }
  if (changed)
    if (win::DisplayBackend* backend = Backend()) backend->clipboardChanged();
  return TRUE;
}

extern "C" BOOL EmptyClipboard(void) {
  HWND previous;
  HWND opener;
  {
    Guard guard(Lock());
    Clipboard& board = Board();
    if (!board.open) {
      SetLastError(kErrorClipboardNotOpen);
      return FALSE;
    }
    if (Failing(win::ClipboardStep::Empty)) return FALSE;
    previous = EmptyLocked();
    opener = board.opener;
    // Ownership passes to the window that opened the clipboard. If it was opened with a null
    // window there is no owner, and SetClipboardData then refuses data.
    board.owner = opener;
    board.changed = true;
  }
  // The old owner may have been destroyed in the meantime. Its handler may call clipboard
  // functions, so the lock must not be held here.
  if (previous && IsWindow(previous)) SendMessage(previous, WM_DESTROYCLIPBOARD, 0, 0);
  return TRUE;
}

extern "C" HANDLE SetClipboardData(UINT format, HANDLE data) {
  Guard guard(Lock());
  Clipboard& board = Board();
  if (!board.open) {
    SetLastError(kErrorClipboardNotOpen);
    return nullptr;
  }
  // Only the owning window (made so by EmptyClipboard) may put data.
  if (!board.opener || board.owner != board.opener || format == 0 || Failing(win::ClipboardStep::Set) ||
      board.refused.count(format))
    return nullptr;
  if (!Acceptable(format, data)) {
    SetLastError(kErrorInvalidParameter);
    return nullptr;
  }
  auto it = board.data.find(format);
  // Setting the same handle again must not free it, as it is about to be stored once more. From
  // here on the store owns the handle; on the failing paths above it is left with the caller.
  if (it != board.data.end() && it->second != data) Free(format, it->second);
  board.data[format] = data;
  board.changed = true;
  return data;
}

extern "C" HANDLE GetClipboardData(UINT format) {
  {
    Guard guard(Lock());
    Clipboard& board = Board();
    if (!board.open) {
      SetLastError(kErrorClipboardNotOpen);
      return nullptr;
    }
    auto it = board.data.find(format);
    // The handle still belongs to the store and is good only until the format is replaced or the
    // clipboard emptied.
    if (it != board.data.end()) return it->second;
    // Only text and registered formats can be fetched from another client.
    if (!MayBeForeign(board) || (format != CF_TEXT && NameOf(format).empty())) return nullptr;
  }
  return ForeignData(format);
}

extern "C" BOOL IsClipboardFormatAvailable(UINT format) {
  std::string name;
  {
    Guard guard(Lock());
    const Clipboard& board = Board();
    if (board.data.count(format)) return TRUE;
    if (!MayBeForeign(board)) return FALSE;
    if (format == CF_TEXT) return board.foreign;
    name = NameOf(format);
  }
  win::DisplayBackend* backend = Backend();
  return !name.empty() && backend && backend->foreignClipboardHas(name.c_str());
}

extern "C" int CountClipboardFormats(void) {
  Guard guard(Lock());
  const Clipboard& board = Board();
  // Foreign text counts as one format before it has been fetched. Once it is in the map it is
  // counted there, so the total stays 1 and does not become 2.
  return static_cast<int>(board.data.size() + (board.foreign && !board.data.count(CF_TEXT) ? 1 : 0));
}

extern "C" UINT EnumClipboardFormats(UINT format) {
  Guard guard(Lock());
  const Clipboard& board = Board();
  if (!board.open) {
    SetLastError(kErrorClipboardNotOpen);
    return 0;
  }
  // Finds the first format above the given one, so 0 starts the walk. With formats 1 and 8 stored,
  // the calls give 1, 8 and then 0.
  auto it = board.data.upper_bound(format);
  return it == board.data.end() ? 0 : it->first;
}

extern "C" UINT RegisterClipboardFormat(LPCSTR name) {
  const UINT number = RegisterWindowMessage(name);
  if (!number) return 0;
  Guard guard(Lock());
  // The number comes from the window message registry, so the same name gives the same number
  // again. A repeated registration keeps the name stored first.
  Board().names.emplace(number, name);
  return number;
}

extern "C" int GetClipboardFormatName(UINT format, LPSTR buffer, int size) {
  Guard guard(Lock());
  auto it = Board().names.find(format);
  if (it == Board().names.end() || !buffer || size <= 0) return 0;
  // One byte is kept for the NUL. A buffer of 5 receives 4 characters of a longer name, and the
  // result is 4.
  const size_t length = std::min(it->second.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, it->second.data(), length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

extern "C" HWND GetClipboardOwner(void) {
  Guard guard(Lock());
  return Board().owner && IsWindow(Board().owner) ? Board().owner : nullptr;
}

extern "C" HWND GetOpenClipboardWindow(void) {
  Guard guard(Lock());
  // Null can also mean that the clipboard is open without a window.
  return Board().open ? Board().opener : nullptr;
}

void win::FailClipboardStepForTesting(ClipboardStep step, bool fail) {
  Guard guard(Lock());
  // The step goes on failing until this is called again with false.
  Board().failing[static_cast<int>(step)] = fail;
}

void win::RefuseClipboardFormatForTesting(UINT format, bool refuse) {
  Guard guard(Lock());
  if (refuse)
    Board().refused.insert(format);
  else
    Board().refused.erase(format);
}

bool win::ClipboardTextForDisplay(std::string* text) {
  Guard guard(Lock());
  auto it = Board().data.find(CF_TEXT);
  if (it == Board().data.end() || !text) return false;
  HGLOBAL block = static_cast<HGLOBAL>(it->second);
  // The block's size limits the search for the NUL, so text without one is not read past its end.
  const size_t size = GlobalSize(block);
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (!bytes) return false;
  *text = std::string(bytes, strnlen(bytes, size));
  GlobalUnlock(block);
  return true;
}

std::vector<std::string> win::ClipboardFormatNamesForDisplay() {
  Guard guard(Lock());
  std::vector<std::string> names;
  for (const auto& [format, handle] : Board().data)
    if (std::string name = NameOf(format); !name.empty()) names.push_back(name);
  return names;
}

bool win::ClipboardBytesForDisplay(LPCSTR formatName, std::string* bytes) {
  if (!formatName || !bytes) return false;
  Guard guard(Lock());
  for (const auto& [format, handle] : Board().data) {
    // Case is ignored, so the caller's spelling may differ from the registered one.
    if (strcasecmp(NameOf(format).c_str(), formatName) != 0) continue;
    HGLOBAL block = static_cast<HGLOBAL>(handle);
    const auto* data = static_cast<const char*>(GlobalLock(block));
    if (!data) return false;
    // The whole block is copied, zero bytes included, because a registered format need not be
    // text.
    bytes->assign(data, GlobalSize(block));
    GlobalUnlock(block);
    return true;
  }
  return false;
}

void win::ClipboardTakenByDisplay() {
  HWND previous;
  {
    Guard guard(Lock());
    previous = EmptyLocked();
    Board().owner = nullptr;
    // Must follow EmptyLocked, which clears the flag. The open state is left alone, but with no
    // owner SetClipboardData refuses data until EmptyClipboard is called again.
    Board().foreign = true;
  }
  if (previous && IsWindow(previous)) SendMessage(previous, WM_DESTROYCLIPBOARD, 0, 0);
}
