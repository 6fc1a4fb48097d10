// The clipboard of the windows part: one store per process that owns the
// handles handed to it, with standard and registered formats; on X11 the
// text is also the CLIPBOARD selection that other X clients read.
#pragma once

#include <win/user.h>

#include <string>
#include <vector>

using HMETAFILE = struct HMETAFILE__*;

extern "C" {

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;

constexpr UINT WM_DESTROYCLIPBOARD = 0x0307;

// The block a CF_METAFILEPICT handle holds.
struct METAFILEPICT {
  LONG mm;
  LONG xExt;
  LONG yExt;
  HMETAFILE hMF;
};
using LPMETAFILEPICT = METAFILEPICT*;

// Opens the clipboard for `window` (may be NULL); FALSE while another
// window has it open.
WINUSER_EXPORT BOOL OpenClipboard(HWND window);
WINUSER_EXPORT BOOL CloseClipboard(void);
// Frees every handle the clipboard holds and makes the opening window its
// owner (the previous owner gets WM_DESTROYCLIPBOARD).
WINUSER_EXPORT BOOL EmptyClipboard(void);
// Hands the handle over: a global block for CF_TEXT, CF_METAFILEPICT (a
// METAFILEPICT whose metafile goes along) and registered formats, a bitmap
// for CF_BITMAP. Returns the handle, now the clipboard's, or NULL when it is
// refused (clipboard not open by an owner, or a handle of the wrong kind),
// in which case it stays the caller's.
WINUSER_EXPORT HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's handle of the format (still the clipboard's); NULL when
// the clipboard is not open or has no such data.
WINUSER_EXPORT HANDLE GetClipboardData(UINT format);
WINUSER_EXPORT BOOL IsClipboardFormatAvailable(UINT format);
WINUSER_EXPORT int CountClipboardFormats(void);
// The format after `format` (0: the first); 0 after the last.
WINUSER_EXPORT UINT EnumClipboardFormats(UINT format);
// The same number from 0xC000 up for the same name (without regard to case).
WINUSER_EXPORT UINT RegisterClipboardFormat(LPCSTR name);
// The name of a registered format; its length, 0 for other formats.
WINUSER_EXPORT int GetClipboardFormatName(UINT format, LPSTR buffer, int size);
WINUSER_EXPORT HWND GetClipboardOwner(void);
WINUSER_EXPORT HWND GetOpenClipboardWindow(void);

}  // extern "C"

namespace win {

// Steps of the clipboard that tests make fail.
enum class ClipboardStep { Open, Empty, Set, Close };
// While set, the step fails as if the system refused it.
WINUSER_EXPORT void FailClipboardStepForTesting(ClipboardStep step, bool fail);
// While set, SetClipboardData refuses data of the format.
WINUSER_EXPORT void RefuseClipboardFormatForTesting(UINT format, bool refuse);

// For display back ends: the CF_TEXT bytes up to their NUL; false when the
// clipboard holds no text of this process.
WINUSER_EXPORT bool ClipboardTextForDisplay(std::string* text);
// For display back ends: the names of the registered formats the clipboard
// holds, and the bytes of the block of one of them (false when it holds
// none of this process).
WINUSER_EXPORT std::vector<std::string> ClipboardFormatNamesForDisplay();
WINUSER_EXPORT bool ClipboardBytesForDisplay(LPCSTR formatName, std::string* bytes);
// For display back ends: another client took the clipboard; the store is
// emptied and CF_TEXT is read from that client when asked for.
WINUSER_EXPORT void ClipboardTakenByDisplay();

}  // namespace win
