// Scripted answers to message boxes for tests. While an instance lives it
// receives every box: a scripted answer is consumed in order and the box is
// recorded; an unscripted box fails the running test and is answered with
// the default button.
#pragma once

#include <win/kernel.h>

#include <deque>
#include <string>
#include <vector>

namespace win::testing {

struct RecordedBox {
  std::string text;
  std::string caption;
  UINT flags = 0;
};

class ScriptedMessageBoxes {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  // The next box is answered with `button`.
  void Answer(int button);
  // Every box is accepted with its default button, without failing.
  void AcceptAll(bool accept = true) { acceptAll_ = accept; }

  const std::vector<RecordedBox>& boxes() const { return boxes_; }
  size_t count() const { return boxes_.size(); }
  void clear() { boxes_.clear(); }

 private:
  static int Hook(void* self, HWND owner, LPCSTR text, LPCSTR caption, UINT flags);

  std::deque<int> answers_;
  std::vector<RecordedBox> boxes_;
  bool acceptAll_ = false;
  MessageBoxHook previousHook_ = nullptr;
};

}  // namespace win::testing
