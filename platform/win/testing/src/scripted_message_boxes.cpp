/*
 * Routes message boxes to the living instance through a hook set in the constructor, recording a
 * box before its answer is chosen.
 */
#include <win/testing/scripted_message_boxes.h>

#include <gtest/gtest.h>

namespace win::testing {

ScriptedMessageBoxes::ScriptedMessageBoxes() { previousHook_ = SetMessageBoxHook(&Hook, this); }

ScriptedMessageBoxes::~ScriptedMessageBoxes() { SetMessageBoxHook(previousHook_, nullptr); }

void ScriptedMessageBoxes::Answer(int button) { answers_.push_back(button); }

int ScriptedMessageBoxes::Hook(void* context, HWND, LPCSTR text, LPCSTR caption, UINT flags) {
  auto* self = static_cast<ScriptedMessageBoxes*>(context);
  self->boxes_.push_back({text, caption, flags});
  if (!self->answers_.empty()) {
    int answer = self->answers_.front();
    self->answers_.pop_front();
    return answer;
  }
  // Scripted answers come first even under AcceptAll. A reported failure does not stop the caller,
  // which still gets the default button.
  if (!self->acceptAll_)
    ADD_FAILURE() << "unscripted message box [" << caption << "] " << text;
  return DefaultMessageBoxButton(flags);
}

}  // namespace win::testing
