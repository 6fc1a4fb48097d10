// The hook that answers modal dialogs in tests.
#include <win/modal_dialogs.h>

namespace win {
namespace {

ModalDialogHook hook = nullptr;
void* hookContext = nullptr;

}  // namespace

ModalDialogHook SetModalDialogHook(ModalDialogHook newHook, void* context) {
  ModalDialogHook previous = hook;
  hook = newHook;
  hookContext = context;
  return previous;
}

ModalDialogHook GetModalDialogHook(void** context) {
  if (context) *context = hookContext;
  return hook;
}

}  // namespace win
