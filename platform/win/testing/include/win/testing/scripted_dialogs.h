// Scripted answers to modal dialogs for tests. While an instance lives it
// receives every modal dialog: the next scripted action runs on the shown
// dialog (posting clicks, setting texts, ending it) and the caption is
// recorded; an unscripted dialog fails the running test and ends with -1.
#pragma once

#include <gtest/gtest.h>
#include <win/modal_dialogs.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace win::testing {

class ScriptedDialogs {
 public:
  using Action = std::function<void(HWND dialog)>;

  ScriptedDialogs() { previousHook_ = SetModalDialogHook(&Hook, this); }
  ~ScriptedDialogs() { SetModalDialogHook(previousHook_, nullptr); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  // The next modal dialog is answered by `action`.
  void Answer(Action action) { actions_.push_back(std::move(action)); }

  const std::vector<std::string>& captions() const { return captions_; }

 private:
  static bool Hook(void* context, HWND dialog, LPCSTR caption) {
    auto* self = static_cast<ScriptedDialogs*>(context);
    self->captions_.push_back(caption ? caption : "");
    if (self->actions_.empty()) {
      ADD_FAILURE() << "unscripted modal dialog [" << (caption ? caption : "") << "]";
      return false;
    }
    Action action = std::move(self->actions_.front());
    self->actions_.pop_front();
    action(dialog);
    return true;
  }

  std::deque<Action> actions_;
  std::vector<std::string> captions_;
  ModalDialogHook previousHook_ = nullptr;
};

}  // namespace win::testing
