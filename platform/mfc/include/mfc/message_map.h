// Message maps: each class that handles messages or commands lists its
// handlers in a table that chains to its base class's table. An entry
// holds a small function that unpacks the message's arguments and calls
// the handler with the types the handler declares.
#pragma once

#include <win/types.h>
#include <winmfc/winmfc_export.h>

class CCmdTarget;

namespace mfc_detail {

// One message or command being dispatched.
struct MessageCall {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT id;      // command id, for command entries
  void* extra;  // the CCmdUI of an update entry
  LRESULT result;
};

using Handler = void (*)(CCmdTarget* target, MessageCall& call);

template <typename M>
struct MemberClass;
template <typename C, typename R, typename... A>
struct MemberClass<R (C::*)(A...)> {
  using type = C;
};
// The class that declares the member function `F`.
template <auto F>
using ClassOf = typename MemberClass<decltype(F)>::type;

template <auto F>
ClassOf<F>* Self(CCmdTarget* target) {
  return static_cast<ClassOf<F>*>(target);
}

}  // namespace mfc_detail

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // message, or WM_COMMAND for commands and notifications
  UINT nCode;                // control notification or command code
  UINT nID;                  // first command or control id
  UINT nLastID;              // last id of a range
  mfc_detail::Handler pfn;   // NULL ends the table
  const UINT* pnRegistered;  // a registered message's number, read at dispatch
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Command codes of OnCmdMsg besides the control notifications.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass = theClass;                                                     \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                                        \
  { 0, 0, 0, 0, nullptr, nullptr }                                               \
  }                                                                              \
  ;                                                                              \
  static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
  return &map;                                                                   \
  }
