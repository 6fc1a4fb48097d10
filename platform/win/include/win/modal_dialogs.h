// The driver of modal dialogs: tests install a hook that answers every
// modal dialog instead of a user, so that none waits for input.
#pragma once

#include <win/types.h>
#include <winkernel/winkernel_export.h>

namespace win {

// Called with a modal dialog once it is initialised and shown; the hook acts
// on it (posting clicks, setting texts, ending it) and returns true, or
// returns false when it has no answer, which ends the dialog with -1.
using ModalDialogHook = bool (*)(void* context, HWND dialog, LPCSTR caption);

// Installs a hook (NULL removes it); returns the previous one.
WINKERNEL_EXPORT ModalDialogHook SetModalDialogHook(ModalDialogHook hook, void* context);
// The hook now installed (NULL: modal dialogs run their own message loop).
WINKERNEL_EXPORT ModalDialogHook GetModalDialogHook(void** context);

}  // namespace win
