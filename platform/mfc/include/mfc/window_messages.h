// The message-map entries of window messages: each unpacks wParam and
// lParam into the arguments its handler declares.
#pragma once

#include <mfc/message_map.h>

#include <tuple>
#include <type_traits>
#include <utility>

// Supplies the message-map entries for window messages and the small functions behind them. An
// ON_WM_ macro placed in a map pairs a message number with a thunk instantiated for one handler of
// the class. At dispatch the thunk receives the target and a MessageCall, splits wParam and lParam
// into the arguments the handler declares, turns handles into objects through FromHandle, and
// calls the handler. Thunks for handlers with an answer store it in the call's result; the others
// leave that field as they found it.
class CWnd;

namespace mfc_detail {

// Left undefined on purpose: a handler whose type does not match the specialization below stops
// the build instead of being called with wrong arguments. A const member function is one such
// case.
template <typename M>
struct MemberArgs;
template <typename C, typename R, typename... A>
struct MemberArgs<R (C::*)(A...)> {
  using type = std::tuple<A...>;
};
// The type of argument `I` of the member function `F`.
template <auto F, size_t I>
using ArgOf = std::tuple_element_t<I, typename MemberArgs<decltype(F)>::type>;

// The object of a handle, converted to the pointer type the handler takes.
template <typename P>
P Object(uintptr_t handle) {
  using T = std::remove_pointer_t<P>;
  // The handle type is taken from the class's own m_hWnd, so the template names no concrete class
  // and needs a complete T only where it is instantiated. The outer cast converts FromHandle's
  // result to the pointer type the handler declared.
  return static_cast<P>(T::FromHandle(reinterpret_cast<decltype(std::declval<T>().m_hWnd)>(handle)));
}
// Separate from Object because the handle member has another name here, m_hDC.
template <typename P>
P DeviceContext(uintptr_t handle) {
  using T = std::remove_pointer_t<P>;
  return static_cast<P>(T::FromHandle(reinterpret_cast<decltype(std::declval<T>().m_hDC)>(handle)));
}
template <typename P>
P Menu(uintptr_t handle) {
  using T = std::remove_pointer_t<P>;
  return static_cast<P>(T::FromHandle(reinterpret_cast<decltype(std::declval<T>().m_hMenu)>(handle)));
}

// The cast to SHORT keeps the sign, since coordinates may be negative: a low word of 0xFFF6 gives
// -10, not 65526.
inline int X(LPARAM l) { return static_cast<SHORT>(l & 0xFFFF); }
inline int Y(LPARAM l) { return static_cast<SHORT>((l >> 16) & 0xFFFF); }
// Unsigned halves, for counts, codes and sizes: 0xFFF6 stays 65526.
inline UINT Lo(uintptr_t v) { return static_cast<UINT>(v & 0xFFFF); }
inline UINT Hi(uintptr_t v) { return static_cast<UINT>((v >> 16) & 0xFFFF); }

// Leaves the result untouched, so whatever the dispatcher put there stands.
template <auto F>
void VoidThunk(CCmdTarget* t, MessageCall&) {
  (Self<F>(t)->*F)();
}
template <auto F>
void CreateThunk(CCmdTarget* t, MessageCall& c) {
  // The handler's int becomes the message's answer; for WM_CREATE, -1 makes Windows abandon the
  // window.
  c.result = (Self<F>(t)->*F)(reinterpret_cast<ArgOf<F, 0>>(c.lParam));
}
// Sizes use the unsigned halves, unlike positions: a width of 40000 would turn negative through X.
template <auto F>
void SizeThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(static_cast<UINT>(c.wParam), static_cast<int>(Lo(c.lParam)),
                   static_cast<int>(Hi(c.lParam)));
}
template <auto F>
void MoveThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(X(c.lParam), Y(c.lParam));
}
// Casts to the type the handler declares, so the id is as wide as that parameter.
template <auto F>
void TimerThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(static_cast<ArgOf<F, 0>>(c.wParam));
}
template <auto F>
void FocusThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(Object<ArgOf<F, 0>>(c.wParam));
}
template <auto F>
void SysCommandThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(static_cast<UINT>(c.wParam), c.lParam);
}
// The handler gets the pointer from lParam itself, so its changes to the structure reach the
// sender directly.
template <auto F>
void NcCalcSizeThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(static_cast<BOOL>(c.wParam), reinterpret_cast<ArgOf<F, 1>>(c.lParam));
}
template <auto F>
void PointResultThunk(CCmdTarget* t, MessageCall& c) {
  // The point is built as the handler's own parameter type, so this header needs no geometry
  // include.
  c.result = static_cast<LRESULT>((Self<F>(t)->*F)(ArgOf<F, 0>(X(c.lParam), Y(c.lParam))));
}
template <auto F>
void MouseThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(static_cast<UINT>(c.wParam), ArgOf<F, 1>(X(c.lParam), Y(c.lParam)));
}
template <auto F>
void MouseActivateThunk(CCmdTarget* t, MessageCall& c) {
  c.result = (Self<F>(t)->*F)(Object<ArgOf<F, 0>>(c.wParam), Lo(c.lParam), Hi(c.lParam));
}
template <auto F>
void SetCursorThunk(CCmdTarget* t, MessageCall& c) {
  c.result = (Self<F>(t)->*F)(Object<ArgOf<F, 0>>(c.wParam), Lo(c.lParam), Hi(c.lParam));
}
// For lParam 0x001E0001 the handler gets a repeat count of 1 and flags of 0x1E.
template <auto F>
void KeyThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(static_cast<UINT>(c.wParam), Lo(c.lParam), Hi(c.lParam));
}
// For wParam 0x00320005 the handler gets code 5 and position 50; the position carries only 16
// bits. A window's own scroll bar sends lParam 0, which arrives as a NULL object.
template <auto F>
void ScrollThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(Lo(c.wParam), Hi(c.wParam), Object<ArgOf<F, 2>>(static_cast<uintptr_t>(c.lParam)));
}
template <auto F>
void ResultThunk(CCmdTarget* t, MessageCall& c) {
  c.result = static_cast<LRESULT>((Self<F>(t)->*F)());
}
template <auto F>
void ShowWindowThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
}
template <auto F>
void DrawItemThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(static_cast<int>(c.wParam), reinterpret_cast<ArgOf<F, 1>>(c.lParam));
}
template <auto F>
void EraseThunk(CCmdTarget* t, MessageCall& c) {
  c.result = (Self<F>(t)->*F)(DeviceContext<ArgOf<F, 0>>(c.wParam));
}
// WM_CTLCOLOR*: the window procedure passes the control kind in `id`.
template <auto F>
void CtlColorThunk(CCmdTarget* t, MessageCall& c) {
  // The handler must return a handle or pointer, as reinterpret_cast to LRESULT requires here.
  c.result = reinterpret_cast<LRESULT>((Self<F>(t)->*F)(
      DeviceContext<ArgOf<F, 0>>(c.wParam), Object<ArgOf<F, 1>>(static_cast<uintptr_t>(c.lParam)), c.id));
}
template <auto F>
void InitMenuPopupThunk(CCmdTarget* t, MessageCall& c) {
  (Self<F>(t)->*F)(Menu<ArgOf<F, 0>>(c.wParam), Lo(c.lParam), static_cast<BOOL>(Hi(c.lParam)));
}
// Passes both parameters unaltered; the handler does its own unpacking.
template <auto F>
void MessageThunk(CCmdTarget* t, MessageCall& c) {
  c.result = (Self<F>(t)->*F)(c.wParam, c.lParam);
}

}  // namespace mfc_detail

// Message numbers, so that maps need not include the windows header first.
#define MFC_ENTRY(msg, thunk, fn) {(msg), 0, 0, 0, &::mfc_detail::thunk<&ThisClass::fn>, nullptr},
// Entries work only between BEGIN_MESSAGE_MAP, which defines ThisClass, and END_MESSAGE_MAP. Each
// brings its own trailing comma, so maps list them without separators. The handler's name is fixed
// and must not be overloaded, or the thunk cannot be chosen.
#define ON_WM_CREATE() MFC_ENTRY(0x0001u, CreateThunk, OnCreate)
#define ON_WM_DESTROY() MFC_ENTRY(0x0002u, VoidThunk, OnDestroy)
#define ON_WM_MOVE() MFC_ENTRY(0x0003u, MoveThunk, OnMove)
#define ON_WM_SIZE() MFC_ENTRY(0x0005u, SizeThunk, OnSize)
#define ON_WM_SETFOCUS() MFC_ENTRY(0x0007u, FocusThunk, OnSetFocus)
#define ON_WM_KILLFOCUS() MFC_ENTRY(0x0008u, FocusThunk, OnKillFocus)
#define ON_WM_PAINT() MFC_ENTRY(0x000Fu, VoidThunk, OnPaint)
#define ON_WM_CLOSE() MFC_ENTRY(0x0010u, VoidThunk, OnClose)
#define ON_WM_ERASEBKGND() MFC_ENTRY(0x0014u, EraseThunk, OnEraseBkgnd)
#define ON_WM_SHOWWINDOW() MFC_ENTRY(0x0018u, ShowWindowThunk, OnShowWindow)
// One entry for every WM_CTLCOLOR* message.
#define ON_WM_CTLCOLOR() MFC_ENTRY(0x0019u, CtlColorThunk, OnCtlColor)
#define ON_WM_SETCURSOR() MFC_ENTRY(0x0020u, SetCursorThunk, OnSetCursor)
#define ON_WM_MOUSEACTIVATE() MFC_ENTRY(0x0021u, MouseActivateThunk, OnMouseActivate)
#define ON_WM_DRAWITEM() MFC_ENTRY(0x002Bu, DrawItemThunk, OnDrawItem)
#define ON_WM_NCDESTROY() MFC_ENTRY(0x0082u, VoidThunk, OnNcDestroy)
#define ON_WM_NCCALCSIZE() MFC_ENTRY(0x0083u, NcCalcSizeThunk, OnNcCalcSize)
// Unlike the mouse-button and move messages, this one carries screen coordinates.
#define ON_WM_NCHITTEST() MFC_ENTRY(0x0084u, PointResultThunk, OnNcHitTest)
#define ON_WM_GETDLGCODE() MFC_ENTRY(0x0087u, ResultThunk, OnGetDlgCode)
#define ON_WM_KEYDOWN() MFC_ENTRY(0x0100u, KeyThunk, OnKeyDown)
#define ON_WM_KEYUP() MFC_ENTRY(0x0101u, KeyThunk, OnKeyUp)
#define ON_WM_CHAR() MFC_ENTRY(0x0102u, KeyThunk, OnChar)
#define ON_WM_SYSKEYDOWN() MFC_ENTRY(0x0104u, KeyThunk, OnSysKeyDown)
#define ON_WM_SYSCOMMAND() MFC_ENTRY(0x0112u, SysCommandThunk, OnSysCommand)
#define ON_WM_TIMER() MFC_ENTRY(0x0113u, TimerThunk, OnTimer)
#define ON_WM_HSCROLL() MFC_ENTRY(0x0114u, ScrollThunk, OnHScroll)
#define ON_WM_VSCROLL() MFC_ENTRY(0x0115u, ScrollThunk, OnVScroll)
#define ON_WM_INITMENUPOPUP() MFC_ENTRY(0x0117u, InitMenuPopupThunk, OnInitMenuPopup)
#define ON_WM_MOUSEMOVE() MFC_ENTRY(0x0200u, MouseThunk, OnMouseMove)
#define ON_WM_LBUTTONDOWN() MFC_ENTRY(0x0201u, MouseThunk, OnLButtonDown)
#define ON_WM_LBUTTONUP() MFC_ENTRY(0x0202u, MouseThunk, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() MFC_ENTRY(0x0203u, MouseThunk, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() MFC_ENTRY(0x0204u, MouseThunk, OnRButtonDown)
#define ON_WM_RBUTTONUP() MFC_ENTRY(0x0205u, MouseThunk, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() MFC_ENTRY(0x0206u, MouseThunk, OnRButtonDblClk)
// For a message number known at compile time; the handler takes WPARAM and LPARAM and returns a
// value convertible to LRESULT.
#define ON_MESSAGE(message, memberFxn) MFC_ENTRY(message, MessageThunk, memberFxn)
// A message whose number RegisterWindowMessage gave at run time, read from `nMessageVariable`.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  {0xC000u, 0, 0, 0, &::mfc_detail::MessageThunk<&ThisClass::memberFxn>, &(nMessageVariable)},
