// The X11 back end: every top-level window is an X window showing its
// surface; X input becomes the messages of the windows part.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <unistd.h>
#include <win/clipboard.h>
#include <win/display.h>
#include <windisplay/windisplay.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "display_choice.h"

namespace windisplay {
namespace {

// Virtual key of a key symbol, 0 for none.
int VirtualKeyOf(KeySym sym) {
  // A virtual key names the key and not the character, so both cases fold to the capital: XK_c is
  // XK_a + 2 and gives 'A' + 2 = 'C', as XK_C does. The character itself travels separately in
  // Handle.
  if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<int>('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return static_cast<int>('0' + (sym - XK_0));
  if (sym >= XK_F1 && sym <= XK_F12) return static_cast<int>(VK_F1 + (sym - XK_F1));
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<int>(VK_NUMPAD0 + (sym - XK_KP_0));
  switch (sym) {
    case XK_BackSpace:
      return VK_BACK;
    // X commonly reports Shift+Tab as XK_ISO_Left_Tab, so both symbols have to give the same key.
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return VK_TAB;
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_Escape:
      return VK_ESCAPE;
    case XK_space:
      return VK_SPACE;
    case XK_Prior:
      return VK_PRIOR;
    case XK_Next:
      return VK_NEXT;
    case XK_End:
      return VK_END;
    case XK_Home:
      return VK_HOME;
    case XK_Left:
      return VK_LEFT;
    case XK_Up:
      return VK_UP;
    case XK_Right:
      return VK_RIGHT;
    case XK_Down:
      return VK_DOWN;
    case XK_Insert:
      return VK_INSERT;
    case XK_Delete:
      return VK_DELETE;
    case XK_Shift_L:
      return VK_LSHIFT;
    case XK_Shift_R:
      return VK_RSHIFT;
    case XK_Control_L:
      return VK_LCONTROL;
    case XK_Control_R:
      return VK_RCONTROL;
    case XK_Alt_L:
      return VK_LMENU;
    case XK_Alt_R:
      return VK_RMENU;
    case XK_KP_Multiply:
      return VK_MULTIPLY;
    case XK_KP_Add:
      return VK_ADD;
    case XK_KP_Subtract:
      return VK_SUBTRACT;
    case XK_KP_Decimal:
      return VK_DECIMAL;
    case XK_KP_Divide:
      return VK_DIVIDE;
    // The symbol looked up already reflects Shift. Both symbols of a punctuation key therefore
    // share one code; otherwise pressing it with Shift and releasing it without would look like
    // two keys.
    case XK_semicolon:
    case XK_colon:
      return 0xBA;
    case XK_equal:
    case XK_plus:
      return 0xBB;
    case XK_comma:
    case XK_less:
      return 0xBC;
    case XK_minus:
    case XK_underscore:
      return 0xBD;
    case XK_period:
    case XK_greater:
      return 0xBE;
    case XK_slash:
    case XK_question:
      return 0xBF;
    case XK_grave:
    case XK_asciitilde:
      return 0xC0;
    case XK_bracketleft:
    case XK_braceleft:
      return 0xDB;
    case XK_backslash:
    case XK_bar:
      return 0xDC;
    case XK_bracketright:
    case XK_braceright:
      return 0xDD;
    case XK_apostrophe:
    case XK_quotedbl:
      return 0xDE;
    default:
      // Zero makes Handle drop the key event.
      return 0;
  }
}

// Finds the stock cursor by loading each id again and comparing handles, which relies on
// LoadCursor giving the same handle for the same id. A handle that matches no pair becomes the
// plain arrow.
unsigned int CursorShapeOf(HCURSOR cursor) {
  struct Pair {
    LPCSTR id;
    unsigned int shape;
  };
  const Pair pairs[] = {{IDC_IBEAM, XC_xterm},
                        {IDC_WAIT, XC_watch},
                        {IDC_CROSS, XC_crosshair},
                        {IDC_UPARROW, XC_sb_up_arrow},
                        {IDC_SIZENS, XC_sb_v_double_arrow},
                        {IDC_SIZEWE, XC_sb_h_double_arrow},
                        {IDC_SIZENWSE, XC_bottom_right_corner},
                        {IDC_SIZENESW, XC_bottom_left_corner},
                        {IDC_SIZEALL, XC_fleur},
                        {IDC_NO, XC_X_cursor}};
  for (const Pair& p : pairs)
    if (LoadCursor(nullptr, p.id) == cursor) return p.shape;
  return XC_left_ptr;
}

// Where a top-level window's X window lies on the screen. A window with a
// caption shows only its menu bar and client area, the window manager
// framing it; any other window shows whole.
struct Geometry {
  RECT screen;   // of the X window
  POINT offset;  // of the X window's origin inside the top-level window
  bool framed;
};

// Works from the window's present state on each call and keeps nothing, so callers get an offset
// that follows style, size and menu changes.
Geometry GeometryOf(HWND window) {
  Geometry g{};
  RECT whole;
  GetWindowRect(window, &whole);
  const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  // WS_CAPTION consists of two bits, one of them WS_BORDER. A test for nonzero would take a window
  // with just a border for a captioned one.
  g.framed = (style & WS_CAPTION) == WS_CAPTION;
  if (!g.framed) {
    // The offset stays 0,0 from the initializer: surface and X window have the same origin.
    g.screen = whole;
    return g;
  }
  RECT client;
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const int bar = win::MenuBarHeight(window);
  // The client rectangle starts at 0,0, so its right and bottom are sizes. For a window at 50,60
  // with its client origin at 54,100, a bar of 20 and a client area of 292 by 160, the X window
  // covers 54,80 to 346,260 and the offset becomes 4,20.
  g.screen = RECT{origin.x, origin.y - bar, origin.x + client.right, origin.y + client.bottom};
  // Moved up after the rectangle is built, because its bottom edge counts from the client origin
  // and not from the menu bar.
  origin.y -= bar;
  g.offset = POINT{origin.x - whole.left, origin.y - whole.top};
  return g;
}

// Latin-1 bytes as UTF-8, for the clients that ask for UTF8_STRING.
std::string Utf8OfLatin1(const std::string& bytes) {
  std::string out;
  // Unsigned, since a signed byte above 0x7F would be negative, pass the test below and be copied
  // unconverted.
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Latin-1 ends at 0xFF, so two bytes are enough. 0xE9 gives 0xC0 | 3 = 0xC3 and then 0x80 |
      // 0x29 = 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// X refuses a window of zero width or height, and a negative difference would turn into a huge
// unsigned number. Extent(10, 10) and Extent(30, 10) both give 1.
unsigned Extent(LONG from, LONG to) {
  return static_cast<unsigned>(std::max(1L, static_cast<long>(to - from)));
}

// Calls from the windows part go out as X requests, and processEvents brings X events back through
// the win::Deliver functions. windows_ and handles_ mirror each other and must change together, as
// they do in windowCreated and windowDestroyed.
class X11Display : public win::DisplayBackend {
 public:
  // Takes over the open connection, which the destructor closes. The atoms are fetched once here
  // because a lookup can cost a round trip to the server; False creates those that do not exist
  // yet.
  explicit X11Display(Display* display) : display_(display) {
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    text_ = XInternAtom(display_, "TEXT", False);
    transfer_ = XInternAtom(display_, "CORVANT_SELECTION", False);
    // An input-only window that is not mapped. It owns the selection and receives converted data,
    // so the clipboard does not depend on the life of a top-level window. Selection events reach
    // it without an event mask.
    selectionWindow_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, CopyFromParent,
                                     InputOnly, CopyFromParent, 0, nullptr);
  }
  const char* name() const override { return "x11"; }

  // Creates the X window unmapped; it appears when windowShown maps it.
  void windowCreated(HWND window) override {
    const Geometry g = GeometryOf(window);
    const RECT& r = g.screen;
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display_, screen);
    // Handle depends on these masks. Without StructureNotifyMask no MapNotify would set the mapped
    // flag, and Present would draw nothing.
    attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    // Frameless windows (pop-ups without a caption) are placed as they ask.
    const DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    attributes.override_redirect = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
    const Window x = XCreateWindow(display_, RootWindow(display_, screen), r.left, r.top,
                                   static_cast<unsigned>(std::max(1L, static_cast<long>(r.right - r.left))),
                                   static_cast<unsigned>(std::max(1L, static_cast<long>(r.bottom - r.top))),
                                   0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    // With this protocol the window manager asks for a close by a ClientMessage, which Handle
    // turns into DeliverClose. Without it, closing the window would typically cut the whole
    // connection.
    XSetWMProtocols(display_, x, &deleteWindow_, 1);
    char text[256];
    GetWindowText(window, text, sizeof text);
    XStoreName(display_, x, text);
    // Recording the requested rectangle lets Handle recognise a ConfigureNotify that merely
    // confirms it.
    windows_[window] = Entry{x, false, g.screen};
    handles_[x] = window;
    XFlush(display_);
  }

  // Events still queued for the window find no handle afterwards and are dropped by Handle. The
  // windows_ entry goes last because the iterator supplies the X id for the two steps before it.
  void windowDestroyed(HWND window) override {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    handles_.erase(it->second.x);
    XDestroyWindow(display_, it->second.x);
    windows_.erase(it);
    XFlush(display_);
  }

  void windowShown(HWND window, bool shown) override {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    if (shown) {
      XMapRaised(display_, it->second.x);
    } else {
      XUnmapWindow(display_, it->second.x);
      // Cleared at once so that Present stops drawing without waiting for UnmapNotify. The
      // opposite change waits for MapNotify, since a map request may take effect later.
      it->second.mapped = false;
    }
    XFlush(display_);
  }

  // The passed rectangle is ignored: it describes the whole window, while the X window may cover
  // just the menu bar and client area, so GeometryOf works out the part to place.
  void windowPlaced(HWND window, const RECT&) override {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    const RECT r = GeometryOf(window).screen;
    // Stored before the request goes out, so that the server's ConfigureNotify for this same
    // rectangle is not delivered back as a move by the user.
    it->second.placed = r;
    XMoveResizeWindow(display_, it->second.x, r.left, r.top, Extent(r.left, r.right),
                      Extent(r.top, r.bottom));
    XFlush(display_);
  }

  void windowTextChanged(HWND window, const char* text) override {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    // XStoreName needs a string, so a null text becomes an empty title.
    XStoreName(display_, it->second.x, text ? text : "");
    XFlush(display_);
  }

  void windowDrawn(HWND window, const RECT& rect) override { Present(window, rect); }

  void cursorChanged(HCURSOR cursor) override {
    const unsigned int shape = CursorShapeOf(cursor);
    // Each shape is created once and kept until the destructor frees it, so switching back and
    // forth makes no new server resources.
    if (!cursors_.count(shape)) cursors_[shape] = XCreateFontCursor(display_, shape);
    for (auto& [window, entry] : windows_) XDefineCursor(display_, entry.x, cursors_[shape]);
    XFlush(display_);
  }

  // Lets the caller's wait wake up when the server sends something; processEvents then reads it.
  int eventFd() override { return ConnectionNumber(display_); }

  // The clipboard's text becomes the CLIPBOARD selection; an emptied
  // clipboard gives the selection up.
  void clipboardChanged() override {
    std::string text;
    if (win::ClipboardTextForDisplay(&text) || !win::ClipboardFormatNamesForDisplay().empty()) {
      // XSetSelectionOwner does not report whether it succeeded, so the owner is read back.
      // Registered formats without text are reason enough to own the selection.
      XSetSelectionOwner(display_, clipboard_, selectionWindow_, CurrentTime);
      ownSelection_ = XGetSelectionOwner(display_, clipboard_) == selectionWindow_;
    } else if (ownSelection_) {
      // Lowered before the selection is released, so that the SelectionClear this causes is not
      // mistaken for another client taking over.
      ownSelection_ = false;
      XSetSelectionOwner(display_, clipboard_, None, CurrentTime);
    }
    XFlush(display_);
  }

  // Asks for STRING, whose bytes need no conversion. An answer of another type than STRING or TEXT
  // counts as no text, although the output string may have been filled by then.
  bool foreignClipboardText(std::string* text) override {
    Atom type = None;
    return Convert(XA_STRING, &type, text) && (type == XA_STRING || type == text_);
  }

  // Each call asks the owner for its TARGETS list and can wait as long as Convert does.
  bool foreignClipboardHas(const char* formatName) override {
    Atom type = None;
    std::string atoms;
    if (!Convert(targets_, &type, &atoms) || type != XA_ATOM) return false;
    const Atom wanted = XInternAtom(display_, formatName, False);
    // The list holds whole Atom values, copied out because the string's bytes promise no
    // alignment. With 8-byte atoms, 24 bytes are read at 0, 8 and 16; an incomplete rest is
    // ignored.
    for (size_t at = 0; at + sizeof(Atom) <= atoms.size(); at += sizeof(Atom)) {
      Atom offered;
      std::memcpy(&offered, atoms.data() + at, sizeof offered);
      if (offered == wanted) return true;
    }
    return false;
  }

  // The format's name is the target, matching the way AnswerSelectionRequest offers it. The type
  // of the answer is not checked.
  bool foreignClipboardData(const char* formatName, std::string* bytes) override {
    Atom type = None;
    return Convert(XInternAtom(display_, formatName, False), &type, bytes);
  }

  // Returns when no event is pending, so it does not block. Events that arrive during handling are
  // taken in the same loop.
  void processEvents() override {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      Handle(event);
    }
  }

  // Mapped alone does not mean visible contents: the server must also have sent an Expose event.
  bool shown(HWND window) const {
    auto it = windows_.find(window);
    return it != windows_.end() && it->second.mapped && it->second.exposed;
  }
  unsigned long xWindowOf(HWND window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? 0 : it->second.x;
  }
  Display* display() const { return display_; }

  // Goes from client point to screen point to X window point, then lets the server say where that
  // lies, which includes a window manager's frame. With the window at 50,60, client origin 54,100
  // and offset 4,20, client point 25,35 is screen point 79,135 and X window point 25,55. False for
  // a window without an X window.
  bool rootPointOf(HWND window, POINT at, POINT* root) const {
    HWND top = win::TopLevelOf(window);
    auto it = windows_.find(top);
    if (it == windows_.end()) return false;
    RECT whole;
    GetWindowRect(top, &whole);
    ClientToScreen(window, &at);
    const POINT offset = GeometryOf(top).offset;
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, it->second.x, DefaultRootWindow(display_), at.x - whole.left - offset.x,
                          at.y - whole.top - offset.y, &x, &y, &child);
    *root = POINT{x, y};
    return true;
  }

  // The connection closes last because freeing cursors and windows still needs it.
  ~X11Display() override {
    for (auto& [shape, cursor] : cursors_) XFreeCursor(display_, cursor);
    for (auto& [window, entry] : windows_) XDestroyWindow(display_, entry.x);
    XDestroyWindow(display_, selectionWindow_);
    XCloseDisplay(display_);
  }

 private:
  struct Entry {
    Window x;
    // Follows MapNotify and UnmapNotify, and is also cleared by windowShown.
    bool mapped;
    // Last known screen rectangle of the X window, requested or reported; Handle compares new
    // reports with it.
    RECT placed;
    bool exposed = false;
  };

  // The rectangle is in the coordinates of the whole top-level window, like the surface. Drawing
  // before the window is mapped is skipped here; the Expose event that follows mapping shows it
  // from the surface.
  void Present(HWND window, const RECT& rect) {
    auto it = windows_.find(window);
    cairo_surface_t* surface = win::WindowSurface(window);
    if (it == windows_.end() || !it->second.mapped || !surface) return;
    // Cairo may still hold drawing back, and the pixels are read directly below.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const Geometry g = GeometryOf(window);
    // The part of the surface that the X window shows.
    const int left = std::max<int>(g.offset.x, rect.left);
    const int top = std::max<int>(g.offset.y, rect.top);
    // Clips to the surface, the changed area and the visible part. For a 300 by 200 surface drawn
    // whole, offset 4,20 and an X window of 292 by 180, the part is 4,20 to 296,200 and lands at
    // 0,0.
    const int right = std::min<int>(
        {width, static_cast<int>(rect.right), static_cast<int>(g.offset.x + g.screen.right - g.screen.left)});
    const int bottom = std::min<int>({height, static_cast<int>(rect.bottom),
                                      static_cast<int>(g.offset.y + g.screen.bottom - g.screen.top)});
    if (right <= left || bottom <= top) return;
    const int screen = DefaultScreen(display_);
    // Wraps the surface's own memory without copying, using cairo's stride. Pixels are not
    // converted, so their layout has to match the default visual.
    XImage* image = XCreateImage(display_, DefaultVisual(display_, screen),
                                 static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, 0,
                                 reinterpret_cast<char*>(cairo_image_surface_get_data(surface)),
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                                 cairo_image_surface_get_stride(surface));
    if (!image) return;
    XPutImage(display_, it->second.x, DefaultGC(display_, screen), image, left, top, left - g.offset.x,
              top - g.offset.y, static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top));
    // XDestroyImage would free the data along with the image, and cairo still owns it.
    image->data = nullptr;  // the surface's
    XDestroyImage(image);
    XFlush(display_);
  }

  // Null for an X window that is not in the map, for instance one destroyed while its events were
  // queued.
  HWND HandleOf(Window x) const {
    auto it = handles_.find(x);
    return it == handles_.end() ? nullptr : it->second;
  }

  // Asks the owner of CLIPBOARD for the target, waiting at most a second;
  // 32-bit items come back as the longs Xlib gives.
  bool Convert(Atom target, Atom* type, std::string* bytes) {
    // A request to this process itself could not be answered, since the wait below does not run
    // AnswerSelectionRequest; it would just use up the second.
    if (ownSelection_ || XGetSelectionOwner(display_, clipboard_) == None) return false;
    // Removes what an earlier, late answer may have left, so that old data is not read as the new.
    XDeleteProperty(display_, selectionWindow_, transfer_);
    XConvertSelection(display_, clipboard_, target, transfer_, selectionWindow_, CurrentTime);
    XFlush(display_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    XEvent event;
    // Takes just the SelectionNotify of this window out of the queue; input and other events stay
    // for processEvents.
    while (!XCheckTypedWindowEvent(display_, selectionWindow_, SelectionNotify, &event)) {
      if (std::chrono::steady_clock::now() > end) return false;
      usleep(1000);
    }
    // The owner signals by None that it cannot supply this target.
    if (event.xselection.property == None) return false;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // The length, counted in 32-bit units, is large enough for one read of the whole property, and
    // True deletes the property after that.
    if (XGetWindowProperty(display_, selectionWindow_, transfer_, 0, LONG_MAX / 4, True, AnyPropertyType,
                           type, &format, &count, &after, &data) != Success)
      return false;
    // The count is in items, and Xlib stores 32-bit items as longs: three atoms take 24 bytes
    // where a long has 8, not 12.
    const size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    // Format 0 means that the property does not exist. An existing but empty property succeeds
    // with no bytes.
    const bool ok = data && format != 0;
    if (ok) bytes->assign(reinterpret_cast<const char*>(data), count * unit);
    if (data) XFree(data);
    return ok;
  }

  // Another client asks for the selection this process owns.
  void AnswerSelectionRequest(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // The reply starts as a refusal. A branch sets the property after storing data, and the reply
    // goes out either way, so the requestor is not left waiting.
    reply.property = None;
    // Older clients may leave the property out; by convention the target's atom then serves as its
    // name.
    const Atom property = request.property == None ? request.target : request.property;
    std::string text;
    const bool hasText = win::ClipboardTextForDisplay(&text);
    const std::vector<std::string> names = win::ClipboardFormatNamesForDisplay();
    if (request.selection != clipboard_) {
      // not ours to answer
    } else if (request.target == targets_) {
      // Text targets are listed just when there is text, so a clipboard holding one registered
      // format offers TARGETS and that name.
      std::vector<Atom> offered{targets_};
      if (hasText) offered.insert(offered.end(), {XA_STRING, utf8_, text_});
      for (const std::string& name : names) offered.push_back(XInternAtom(display_, name.c_str(), False));
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()),
                      static_cast<int>(offered.size()));
      reply.property = property;
    } else if (hasText &&
               (request.target == XA_STRING || request.target == text_ || request.target == utf8_)) {
      // STRING carries the bytes as they are; UTF8_STRING their UTF-8.
      const bool utf8 = request.target == utf8_;
      const std::string bytes = utf8 ? Utf8OfLatin1(text) : text;
      XChangeProperty(display_, request.requestor, property, utf8 ? utf8_ : XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      reply.property = property;
    } else if (char* name = XGetAtomName(display_, request.target)) {
      // A registered format travels as the target of its name.
      std::string bytes;
      // Without a format of this name on the clipboard the property stays None, which refuses the
      // request.
      if (win::ClipboardBytesForDisplay(name, &bytes)) {
        XChangeProperty(display_, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        reply.property = property;
      }
      XFree(name);
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
  }

  void HandleSelection(XEvent& event) {
    if (event.type == SelectionRequest) {
      AnswerSelectionRequest(event.xselectionrequest);
    } else if (event.type == SelectionClear && event.xselectionclear.selection == clipboard_ &&
               ownSelection_) {
      // Lowered first, because Convert refuses to ask other clients while it is set and the new
      // owner's data must be reachable from here on.
      ownSelection_ = false;
      win::ClipboardTakenByDisplay();
    }
  }

  void Handle(XEvent& event) {
    // This window is not in handles_, so the lookup below would drop its events.
    if (event.xany.window == selectionWindow_) {
      HandleSelection(event);
      return;
    }
    HWND window = HandleOf(event.xany.window);
    if (!window) return;
    // The map keeps this reference valid while other windows come and go. The win::Deliver calls
    // may run window procedures that destroy this window, so each case makes its call last and
    // does not use the entry afterwards.
    Entry& entry = windows_[window];
    switch (event.type) {
      case MapNotify:
        entry.mapped = true;
        break;
      case UnmapNotify:
        entry.mapped = false;
        break;
      case Expose: {
        entry.exposed = true;
        const POINT at = GeometryOf(window).offset;
        const XExposeEvent& e = event.xexpose;
        // Event coordinates count from the X window, the surface from the whole window. With
        // offset 4,20 an exposed 292 by 180 area at 0,0 becomes 4,20 to 296,200.
        Present(window, RECT{at.x + e.x, at.y + e.y, at.x + e.x + e.width, at.y + e.y + e.height});
        break;
      }
      case ConfigureNotify: {
        const XConfigureEvent& c = event.xconfigure;
        int x = c.x, y = c.y;
        // Events sent by a window manager already carry screen coordinates; the server's own count
        // from the parent window.
        if (!c.send_event) {
          // Relative to a frame of the window manager: ask for the screen.
          Window child;
          XTranslateCoordinates(display_, entry.x, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        }
        const RECT r{x, y, x + c.width, y + c.height};
        // A report of the known place is the echo of this side's own request, and delivering it
        // would start a needless round of placement.
        if (EqualRect(&r, &entry.placed)) break;
        entry.placed = r;
        // Back from the X window to the whole top-level window.
        const Geometry g = GeometryOf(window);
        RECT whole;
        GetWindowRect(window, &whole);
        // The frame parts outside the X window keep their size. With a whole window of 300 by 200,
        // an X window of 292 by 180 and offset 4,20, the extras are 8 and 20; a report of 392 by
        // 280 at 104,130 then delivers 100,110 to 500,410.
        const LONG extraWidth = (whole.right - whole.left) - (g.screen.right - g.screen.left);
        const LONG extraHeight = (whole.bottom - whole.top) - (g.screen.bottom - g.screen.top);
        win::DeliverPlacement(window,
                              RECT{x - g.offset.x, y - g.offset.y, x - g.offset.x + c.width + extraWidth,
                                   y - g.offset.y + c.height + extraHeight});
        break;
      }
      case ButtonPress:
      case ButtonRelease: {
        const bool down = event.type == ButtonPress;
        // Stays 0 for buttons beyond the third, which X also uses for wheel steps, and then no
        // mouse message is delivered.
        UINT message = 0;
        switch (event.xbutton.button) {
          case Button1:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            break;
          case Button2:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            break;
          case Button3:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            break;
          default:
            break;
        }
        const POINT at = GeometryOf(window).offset;
        if (message) win::DeliverMouse(window, message, at.x + event.xbutton.x, at.y + event.xbutton.y);
        break;
      }
      case MotionNotify: {
        const POINT at = GeometryOf(window).offset;
        win::DeliverMouse(window, WM_MOUSEMOVE, at.x + event.xmotion.x, at.y + event.xmotion.y);
        break;
      }
      case KeyPress:
      case KeyRelease: {
        char text[8] = {};
        KeySym sym = NoSymbol;
        // Gives both the symbol and the characters with Shift applied: Shift+B yields XK_B and
        // "B". A key without exactly one character, such as F1, is delivered with a zero
        // character.
        const int length = XLookupString(&event.xkey, text, sizeof text, &sym, nullptr);
        const int key = VirtualKeyOf(sym);
        if (key) win::DeliverKey(window, key, event.type == KeyPress, length == 1 ? text[0] : '\0');
        break;
      }
      case FocusIn:
        win::DeliverActivation(window, true);
        break;
      case FocusOut:
        win::DeliverActivation(window, false);
        break;
      case ClientMessage:
        // Other client messages carry a different first item and are ignored.
        if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) win::DeliverClose(window);
        break;
      default:
        break;
    }
  }

  Display* display_;
  Atom deleteWindow_;
  Atom clipboard_, targets_, utf8_, text_, transfer_;
  Window selectionWindow_;
  // True while this process holds CLIPBOARD. It keeps Convert from asking itself and tells a loss
  // to another client from a release made here.
  bool ownSelection_ = false;
  std::map<HWND, Entry> windows_;
  // The inverse of windows_, used to find the window an event belongs to.
  std::map<Window, HWND> handles_;
  std::map<unsigned int, Cursor> cursors_;
};

// The one instance, created by OpenX11Backend and deleted by CloseX11Display; null in between,
// which the win functions below test.
X11Display* g_x11 = nullptr;

}  // namespace

// While a display is open, further calls return it and ignore the name. A null name makes Xlib use
// the DISPLAY variable. After a failure nothing is kept, so a later call can try again.
win::DisplayBackend* OpenX11Backend(const char* displayName) {
  if (g_x11) return g_x11;
  Display* display = XOpenDisplay(displayName);
  if (!display) return nullptr;
  g_x11 = new X11Display(display);
  return g_x11;
}

}  // namespace windisplay

// When the display cannot be opened, the back end in use stays in place.
bool win::UseX11Display(const char* displayName) {
  win::DisplayBackend* backend = windisplay::OpenX11Backend(displayName);
  if (!backend) return false;
  win::SetDisplayBackend(backend);
  return true;
}

// Zero without an open X display or without an X window for this handle.
unsigned long win::X11WindowOf(HWND topLevel) {
  return windisplay::g_x11 ? windisplay::g_x11->xWindowOf(topLevel) : 0;
}

bool win::X11WindowShown(HWND topLevel) { return windisplay::g_x11 && windisplay::g_x11->shown(topLevel); }

bool win::X11RootPointOf(HWND window, POINT at, POINT* root) {
  return windisplay::g_x11 && root && windisplay::g_x11->rootPointOf(window, at, root);
}

void win::CloseX11Display() {
  if (!windisplay::g_x11) return;
  // The windows part must stop using this back end before it is deleted. Another back end chosen
  // in the meantime is left alone.
  if (win::CurrentDisplayBackend() == windisplay::g_x11) win::UseHeadlessDisplay();
  delete windisplay::g_x11;
  // Lets a later UseX11Display open a new connection instead of returning the deleted object.
  windisplay::g_x11 = nullptr;
}
