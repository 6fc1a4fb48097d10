// The link between the windows part of the Windows layer and a display
// back end. Every top-level window keeps its pixels in a Cairo image
// surface; a back end shows those surfaces and turns its input into
// messages through the Deliver* entries. Without a back end windows stay
// off-screen (headless).
#pragma once

#include <win/user.h>

#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace win {

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // "headless" or "x11".
  virtual const char* name() const = 0;
  // A top-level window was created or destroyed.
  virtual void windowCreated(HWND) {}
  virtual void windowDestroyed(HWND) {}
  // A top-level window was shown or hidden.
  virtual void windowShown(HWND, bool) {}
  // A top-level window moved or changed size (screen coordinates).
  virtual void windowPlaced(HWND, const RECT&) {}
  virtual void windowTextChanged(HWND, const char*) {}
  // Pixels of a top-level window changed inside `rect` (window coordinates).
  virtual void windowDrawn(HWND, const RECT&) {}
  // The cursor shape changed.
  virtual void cursorChanged(HCURSOR) {}
  // File descriptor that becomes readable when input waits, -1 for none.
  virtual int eventFd() { return -1; }
  // Turns waiting display events into messages.
  virtual void processEvents() {}
  // The clipboard has new contents of this process (at CloseClipboard).
  virtual void clipboardChanged() {}
  // Text of the clipboard that another display client holds; false when
  // there is none.
  virtual bool foreignClipboardText(std::string*) { return false; }
  // Whether that client offers the registered format of the name, and its
  // bytes.
  virtual bool foreignClipboardHas(const char* /*formatName*/) { return false; }
  virtual bool foreignClipboardData(const char* /*formatName*/, std::string*) { return false; }
};

// Installs the back end (not owned; NULL goes back to headless).
WINUSER_EXPORT void SetDisplayBackend(DisplayBackend* backend);
WINUSER_EXPORT DisplayBackend* CurrentDisplayBackend();
// A factory asked once, when the first window is created, unless a back end
// was installed before.
using DisplayFactory = DisplayBackend* (*)();
WINUSER_EXPORT void SetDisplayFactory(DisplayFactory factory);

// The image surface holding the whole top-level window, NULL for others.
WINUSER_EXPORT cairo_surface_t* WindowSurface(HWND topLevel);
// The top-level window that holds `window`.
WINUSER_EXPORT HWND TopLevelOf(HWND window);

// Input from a back end, in window coordinates of the top-level window.
// Mouse: WM_MOUSEMOVE, WM_LBUTTONDOWN ... WM_MBUTTONUP.
WINUSER_EXPORT void DeliverMouse(HWND topLevel, UINT message, int x, int y);
// Key press or release of a virtual key; `character` is what it types (0
// for none), given to TranslateMessage.
WINUSER_EXPORT void DeliverKey(HWND topLevel, int key, bool down, char character);
WINUSER_EXPORT void DeliverActivation(HWND topLevel, bool active);
// The window manager moved or sized the window (screen coordinates).
WINUSER_EXPORT void DeliverPlacement(HWND topLevel, const RECT& rect);
// The user asked to close the window.
WINUSER_EXPORT void DeliverClose(HWND topLevel);

}  // namespace win
