// CEditorView's find and replace: the one find dialog of the process, which
// follows the focus from view to view, and the searches it asks for.
#include <codepad/editor_view.h>
#include <mfc/common_dialogs.h>
#include <win/commdlg.h>
#include <win/user.h>

#include "editor_find_state.h"

using namespace codepad;

namespace codepad {

// Holds the one find state of the process and runs the searches and replacements of the views on
// it. OnEditFindReplace opens the modeless dialog, which reports each button through
// kFindReplaceMessage; OnFindReplaceCmd passes the request to OnFindNext, OnReplaceSel or
// OnReplaceAll. These store the request in the state before searching, so OnEditRepeat can repeat
// it after the dialog has closed.
FindState& SharedFind() {
  static FindState state;
  return state;
}

// Registering the same name gives the same number throughout the system, so this matches the
// message of the common dialog.
const UINT kFindReplaceMessage = ::RegisterWindowMessage("commdlg_FindReplace");

}  // namespace codepad

CFindReplaceDialog* GetEditorFindReplaceDlg() { return SharedFind().dialog; }

void CEditorView::OnEditFind() { OnEditFindReplace(TRUE); }

void CEditorView::OnEditReplace() { OnEditFindReplace(FALSE); }

void CEditorView::OnEditRepeat() {
  FindState& state = SharedFind();
  if (state.find.IsEmpty()) return;
  CString find = state.find;
  if (!m_Zone->FindTextFromCurrentPos(find, state.down, state.matchCase)) OnTextNotFound(find);
}

void CEditorView::OnTextNotFound(LPCSTR) { ::MessageBeep(0); }

void CEditorView::OnEditFindReplace(BOOL findOnly) {
  FindState& state = SharedFind();
  if (CFindReplaceDialog* open = state.dialog) {
    // The open dialog is reused only if it is of the same kind and belongs to this view; otherwise
    // it is closed and a new one made.
    if (state.findOnly == findOnly && open->m_fr.hwndOwner == GetSafeHwnd()) {
      open->SetActiveWindow();
      open->ShowWindow(SW_SHOW);
      return;
    }
    // Cleared before the close, so that a message the dialog sends while closing finds no dialog
    // in OnFindReplaceCmd and is ignored.
    state.dialog = nullptr;
    open->SendMessage(WM_CLOSE);
  }
  CString seed;
  int32_t length = m_Zone->GetSelectedTextLength(0);
  // Selections of up to 1022 characters seed the dialog (1022 + 1 is below 1024). A longer one
  // leaves the seed empty, and the last search text is used.
  if (length + 1 < 1024) {
    m_Zone->GetSelectedText(seed.GetBuffer(length + 1), length + 1, 0);
    seed.ReleaseBuffer();
  }
  if (seed.IsEmpty()) seed = state.find;
  // Whole-word search is hidden because the searches take only a direction and a case option.
  DWORD flags = FR_HIDEWHOLEWORD | (state.down ? FR_DOWN : 0) | (state.matchCase ? FR_MATCHCASE : 0);
  auto* dialog = new CFindReplaceDialog;
  if (!dialog->Create(findOnly, seed, state.replace, flags, this)) {
    if (!dialog->GetSafeHwnd()) delete dialog;
    return;
  }
  state.dialog = dialog;
  state.findOnly = findOnly;
}

LRESULT CEditorView::OnFindReplaceCmd(WPARAM, LPARAM lParam) {
  FindState& state = SharedFind();
  CFindReplaceDialog* dialog = state.dialog;
  if (!dialog) return 0;
  if (dialog->IsTerminating()) {  // forgotten at once: the dialog deletes itself
    state.dialog = nullptr;
    return 0;
  }
  HWND owner = dialog->m_fr.hwndOwner;
  // The owner is read anew for each message, as the dialog may have passed to another view; the
  // request is then posted on to that view.
  if (owner != GetSafeHwnd()) {
    if (owner) ::PostMessage(owner, kFindReplaceMessage, 0, lParam);
    return 0;
  }
  if (dialog->FindNext()) {
    OnFindNext(dialog->GetFindString(), dialog->SearchDown(), dialog->MatchCase());
  } else if (dialog->ReplaceCurrent()) {
    OnReplaceSel(dialog->GetFindString(), dialog->SearchDown(), dialog->MatchCase(),
                 dialog->GetReplaceString());
  } else if (dialog->ReplaceAll()) {
    OnReplaceAll(dialog->GetFindString(), dialog->GetReplaceString(), dialog->MatchCase());
  }
  return 0;
}

void CEditorView::OnFindNext(LPCSTR find, BOOL next, BOOL matchCase) {
  FindState& state = SharedFind();
  state.find = find ? find : "";
  state.down = next;
  state.matchCase = matchCase;
  OnEditRepeat();
}

// On TRUE a match is selected, ready to be replaced: either the current selection already equals
// the text, or the search found the next one. On FALSE the user has been told.
BOOL CEditorView::InitializeReplace() {
  FindState& state = SharedFind();
  CString find = state.find;
  if (m_Zone->TestSelection() && m_Zone->SameAsSelected(find, state.matchCase)) return TRUE;
  if (m_Zone->FindTextFromCurrentPos(find, state.down, state.matchCase)) return TRUE;
  OnTextNotFound(find);
  return FALSE;
}

void CEditorView::OnReplaceSel(LPCSTR find, BOOL next, BOOL matchCase, LPCSTR replace) {
  FindState& state = SharedFind();
  state.find = find ? find : "";
  state.down = next;
  state.matchCase = matchCase;
  state.replace = replace ? replace : "";
  if (state.find.IsEmpty()) {  // an empty text matches everywhere
    ::MessageBeep(0);
    return;
  }
  if (!InitializeReplace()) return;
  // In a read-only text nothing is replaced, but the search below still moves on to the next
  // match.
  if (!m_Zone->GetReadOnly()) {
    CString with = state.replace;
    m_Zone->StartRegister(7);
    m_Zone->InsertText(with, 0, 1, 1);
    m_Zone->EndRegister();
    if (GetDocument()) GetDocument()->SetModifiedFlag(TRUE);
  }
  CString again = state.find;
  // The result is ignored, so replacing the last match gives no beep.
  m_Zone->FindTextFromCurrentPos(again, state.down, state.matchCase);
}

void CEditorView::OnReplaceAll(LPCSTR find, LPCSTR replace, BOOL matchCase) {
  FindState& state = SharedFind();
  state.find = find ? find : "";
  state.replace = replace ? replace : "";
  state.matchCase = matchCase;
  // Replacing runs downwards whatever the dialog says, and a later repeat takes over this
  // direction.
  state.down = TRUE;
  if (state.find.IsEmpty()) {  // an empty text matches everywhere: it would never end
    ::MessageBeep(0);
    return;
  }
  if (!InitializeReplace() || m_Zone->GetReadOnly()) return;
  CString with = state.replace, what = state.find;
  // One registration encloses all replacements. The cast is needed because 0x8008 (32776) exceeds
  // int16_t and becomes -32760.
  m_Zone->StartRegister(static_cast<int16_t>(0x8008));
  // The test comes last because InitializeReplace has already selected the first match.
  do {
    m_Zone->InsertText(with, 0, 1, 1);
  } while (m_Zone->FindTextFromCurrentPos(what, TRUE, matchCase));
  m_Zone->EndRegister();
  if (GetDocument()) GetDocument()->SetModifiedFlag(TRUE);
}
