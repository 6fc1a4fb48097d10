// Attaching an object to the next window its thread creates: the
// creation hook gives the window to the object before its first message.
#pragma once

class CWnd;

namespace mfc_detail {

// While it lives, the next window created on this thread belongs to `wnd`.
class CreatingScope {
 public:
  explicit CreatingScope(CWnd* wnd);
  ~CreatingScope();
  CreatingScope(const CreatingScope&) = delete;
  CreatingScope& operator=(const CreatingScope&) = delete;
};

}  // namespace mfc_detail
