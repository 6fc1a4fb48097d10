// FindText and ReplaceText: modeless dialogs that report each request to
// the owner that the FINDREPLACE names at that moment.
#include <algorithm>
#include <cstring>
#include <string>

#include "comdlg_support.h"

namespace wincomdlg {
namespace {

// Both entry points go through Create, which validates the caller's FINDREPLACE, allocates a
// FindDialog and passes it to FindProc as the creation parameter. FindProc keeps that pointer in
// DWLP_USER, fills the controls through Initialise and turns button commands into Report calls.
// The caller's structure is used in place, not copied, so it and its text buffers must outlive the
// dialog. The window owns the FindDialog once it exists and frees it in WM_NCDESTROY.
constexpr DWORD kRequestFlags = FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM;
constexpr DWORD kChoiceFlags = FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE;

struct FindDialog {
  FINDREPLACE* info = nullptr;
  // Also tells which controls exist: edt2, psh1 and psh2 belong to the replace template, rad1 and
  // rad2 to the find template.
  bool replace = false;
};

UINT FindMessage() {
  static const UINT message = RegisterWindowMessage(FINDMSGSTRING);
  return message;
}

// Copies a control's text into the caller's buffer of `size` characters.
void CopyText(HWND dialog, int id, LPSTR buffer, WORD size) {
  if (!buffer || size == 0) return;
  const std::string text = ControlText(dialog, id);
  // One place is kept for the terminator, so longer text is cut: with size 5, "hello" gives n = 4
  // and the buffer holds "hell".
  const size_t n = std::min<size_t>(text.size(), size - 1u);
  memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

void EnableFindButtons(HWND dialog, const FindDialog& state) {
  const bool hasText = GetWindowTextLength(GetDlgItem(dialog, edt1)) > 0;
  EnableWindow(GetDlgItem(dialog, IDOK), hasText);
  if (state.replace) {
    EnableWindow(GetDlgItem(dialog, psh1), hasText);
    EnableWindow(GetDlgItem(dialog, psh2), hasText);
  }
}

void Initialise(HWND dialog, FindDialog& state) {
  const FINDREPLACE& info = *state.info;
  SetDlgItemText(dialog, edt1, info.lpstrFindWhat);
  if (state.replace) SetDlgItemText(dialog, edt2, info.lpstrReplaceWith ? info.lpstrReplaceWith : "");
  CheckDlgButton(dialog, chx1, (info.Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, chx2, (info.Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
  if (!state.replace) CheckRadioButton(dialog, rad1, rad2, (info.Flags & FR_DOWN) ? rad2 : rad1);
  struct Option {
    int id;
    DWORD hide, disable;
  };
  const Option options[] = {{chx1, FR_HIDEWHOLEWORD, FR_NOWHOLEWORD},
                            {chx2, FR_HIDEMATCHCASE, FR_NOMATCHCASE},
                            {rad1, FR_HIDEUPDOWN, FR_NOUPDOWN},
                            {rad2, FR_HIDEUPDOWN, FR_NOUPDOWN}};
  for (const Option& option : options) {
    // Hiding wins when both flags of a pair are given.
    if (info.Flags & option.hide)
      ShowWindow(GetDlgItem(dialog, option.id), SW_HIDE);
    else if (info.Flags & option.disable)
      EnableWindow(GetDlgItem(dialog, option.id), FALSE);
  }
  EnableFindButtons(dialog, state);
}

// Writes the texts and choices into the FINDREPLACE and tells its owner.
void Report(HWND dialog, FindDialog& state, DWORD request) {
  FINDREPLACE& info = *state.info;
  CopyText(dialog, edt1, info.lpstrFindWhat, info.wFindWhatLen);
  if (state.replace) CopyText(dialog, edt2, info.lpstrReplaceWith, info.wReplaceWithLen);
  // Old request and choice bits are cleared first, so the owner sees one request and the present
  // choices, while bits such as FR_HIDEUPDOWN survive. If the last report was FR_FINDNEXT with
  // FR_MATCHCASE, unticking chx2 and pressing psh1 leaves neither of them, but FR_REPLACE and
  // FR_DOWN.
  DWORD flags = info.Flags & ~(kRequestFlags | kChoiceFlags);
  if (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED) flags |= FR_WHOLEWORD;
  if (IsDlgButtonChecked(dialog, chx2) == BST_CHECKED) flags |= FR_MATCHCASE;
  // The replace dialog has no direction buttons, so it reports a downward search.
  if (state.replace || IsDlgButtonChecked(dialog, rad2) == BST_CHECKED) flags |= FR_DOWN;
  info.Flags = flags | request;
  if (IsWindow(info.hwndOwner))
    SendMessage(info.hwndOwner, FindMessage(), 0, reinterpret_cast<LPARAM>(&info));
}

INT_PTR FindProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<FindDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      // Stored before the controls are filled, since setting edt1 can send EN_CHANGE back here and
      // that branch needs the state.
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      Initialise(dialog, *reinterpret_cast<FindDialog*>(lParam));
      return TRUE;
    case WM_CLOSE:  // ends the dialog at once, as Cancel does
      if (!state) return FALSE;
      // The report comes before DestroyWindow, which sends WM_NCDESTROY before it returns and so
      // frees the state.
      Report(dialog, *state, FR_DIALOGTERM);
      DestroyWindow(dialog);
      return TRUE;
    case WM_NCDESTROY:
      // With the slot cleared first, a later message finds null instead of the deleted state.
      SetWindowLongPtr(dialog, DWLP_USER, 0);
      delete state;
      return FALSE;
    case WM_COMMAND:
      break;
    default:
      return FALSE;
  }
  if (!state) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      Report(dialog, *state, FR_FINDNEXT);
      return TRUE;
    case psh1:
      if (state->replace) Report(dialog, *state, FR_REPLACE);
      return TRUE;
    case psh2:
      if (state->replace) Report(dialog, *state, FR_REPLACEALL);
      return TRUE;
    case IDCANCEL:
      return FindProc(dialog, WM_CLOSE, 0, 0);
    case edt1:
      if (HIWORD(wParam) == EN_CHANGE) EnableFindButtons(dialog, *state);
      return TRUE;
    default:
      return FALSE;
  }
}

HWND Create(LPFINDREPLACE info, bool replace) {
  SetExtendedError(0);
  if (!info || info->lStructSize < sizeof(FINDREPLACE)) {
    SetExtendedError(CDERR_STRUCTSIZE);
    return nullptr;
  }
  if (!IsWindow(info->hwndOwner) || !info->lpstrFindWhat || (replace && !info->lpstrReplaceWith)) {
    SetExtendedError(CDERR_INITIALIZATION);
    return nullptr;
  }
  // CopyText could not store even a terminator in a zero-length buffer.
  if (info->wFindWhatLen == 0 || (replace && info->wReplaceWithLen == 0)) {
    SetExtendedError(FRERR_BUFFERLENGTHZERO);
    return nullptr;
  }
  FindMessage();
  auto* state = new FindDialog{info, replace};
  HWND dialog = CreateDialogParam(Module(), MAKEINTRESOURCE(replace ? REPLACEDLGORD : FINDDLGORD),
                                  info->hwndOwner, FindProc, reinterpret_cast<LPARAM>(state));
  if (!dialog) {
    delete state;
    SetExtendedError(CDERR_INITIALIZATION);
  }
  return dialog;
}

}  // namespace
}  // namespace wincomdlg

extern "C" HWND FindText(LPFINDREPLACE info) { return wincomdlg::Create(info, false); }

extern "C" HWND ReplaceText(LPFINDREPLACE info) { return wincomdlg::Create(info, true); }
