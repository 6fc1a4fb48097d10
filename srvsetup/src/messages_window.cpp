// The messages log window: records, the edit control that shows them, the
// system menu's print and save commands.
#include "messages_window.h"

#include <mfc/app.h>
#include <mfc/common_dialogs.h>
#include <win/controls.h>
#include <win/menus.h>

#include <cstdio>

#include "program_strings.h"

namespace srvsetup {
namespace {

// Keeps a list of message records beside a read-only edit control that displays the ones marked as
// shown. AddMessage feeds both; LogText rebuilds the log from the records, so a saved file also
// holds the hidden lines, while WindowText reads back only what the edit holds. CreateLogWindow
// has to run before messages can appear: until edit_ exists they are recorded but not displayed,
// and they are not added to the edit later. The window is reached through a plain global pointer,
// which the destructor clears.
CMessagesWnd* g_messagesWindow = nullptr;

}  // namespace

CMessagesWnd* MessagesWindow() { return g_messagesWindow; }
void SetMessagesWindow(CMessagesWnd* window) { g_messagesWindow = window; }

CMessagesWnd::CMessagesWnd() = default;

CMessagesWnd::~CMessagesWnd() {
  // The list holds bare pointers, so the records must be deleted here. GetNext moves p on before
  // the record it returns is deleted.
  for (POSITION p = records_.GetHeadPosition(); p;) delete static_cast<CMessageRecord*>(records_.GetNext(p));
  records_.RemoveAll();
  // Clears the global only while it still points here, so destroying an older window does not lose
  // a newer one.
  if (g_messagesWindow == this) g_messagesWindow = nullptr;
}

BOOL CMessagesWnd::CreateLogWindow(HWND owner) {
  static LPCSTR className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                                                GetSysColorBrush(COLOR_WINDOW),
                                                LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(2)));
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  // On a 1024 x 768 screen this gives left 10, top 598, width 994 and height 130, which leaves 40
  // pixels free below the window.
  if (!CreateEx(0, className, "Corvant messages", WS_POPUP | WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU, 10,
                height - 170, width - 20 - 10, 130, owner, nullptr))
    return FALSE;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  edit_ = ::CreateWindowEx(0, "EDIT", "",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                           0, 0, client.right, client.bottom, m_hWnd,
                           reinterpret_cast<HMENU>(kMessagesEditId), GetModuleHandle(nullptr), nullptr);
  // The window keeps every line.
  if (edit_) ::SendMessage(edit_, EM_LIMITTEXT, 0x7FFFFFFE, 0);
  AdaptSystemMenu();
  return edit_ != nullptr;
}

// Keeps the first five items of the system menu and puts the log commands after them. Deleting at
// position 5 repeatedly works because later items move up: with seven items, two passes remove
// both extra ones.
void CMessagesWnd::AdaptSystemMenu() {
  HMENU menu = ::GetSystemMenu(m_hWnd, FALSE);
  if (!menu) return;
  while (::GetMenuItemCount(menu) > 5) ::DeleteMenu(menu, 5, MF_BYPOSITION);
  ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenu(menu, MF_STRING, kPrintCommand, "Print...");
  ::AppendMenu(menu, MF_STRING, kPrintSetupCommand, "Printer setup...");
  ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  ::AppendMenu(menu, MF_STRING, kSaveLogCommand, "Save log...");
}

// The record is stored even when the line is hidden, so LogText still returns it. The message
// number is ignored, and the connection pointer is only kept, never freed by the record.
void CMessagesWnd::AddMessage(LPCSTR text, long severity, int, DBPROCESS* connection, BOOL shown) {
  records_.AddTail(new CMessageRecord(text, severity, connection, shown));
  if (shown) AppendToEdit(text);
}

void CMessagesWnd::AddLine(LPCSTR text) { AddMessage(text, 0, 0, nullptr, TRUE); }

void CMessagesWnd::AppendToEdit(LPCSTR text) {
  if (!edit_) return;
  // An empty selection at the end makes EM_REPLACESEL append instead of overwrite; ES_READONLY
  // blocks typing, not this message. The line break goes before the text, so the edit starts with
  // an empty line, unlike LogText, which ends each line with it.
  const int end = static_cast<int>(::SendMessage(edit_, WM_GETTEXTLENGTH, 0, 0));
  ::SendMessage(edit_, EM_SETSEL, end, end);
  ::SendMessage(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r\n"));
  ::SendMessage(edit_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
  ::SendMessage(edit_, EM_SCROLLCARET, 0, 0);
}

CString CMessagesWnd::WindowText() const {
  if (!edit_) return CString();
  const int length = static_cast<int>(::SendMessage(edit_, WM_GETTEXTLENGTH, 0, 0));
  // GetWindowText counts the terminating null in its limit, hence one character more than the
  // length.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowText(edit_, text.data(), length + 1);
  return CString(text.c_str());
}

std::string CMessagesWnd::LogText() const {
  std::string text;
  auto& records = const_cast<CObList&>(records_);
  for (POSITION p = records.GetHeadPosition(); p;) {
    const auto* record = static_cast<const CMessageRecord*>(records.GetNext(p));
    text += static_cast<LPCSTR>(record->text());
    text += "\r\n";
  }
  return text;
}

bool CMessagesWnd::WriteLog(const char* path) const {
  // Binary mode keeps the CR LF pairs of LogText as they are.
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const std::string text = LogText();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose comes first in the expression so that the file is closed even after a short write; a
  // failure to flush at closing also counts as an error.
  return std::fclose(file) == 0 && written;
}

void CMessagesWnd::SaveMessages() {
  CFileDialog dialog(FALSE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
  if (dialog.DoModal() != IDOK) return;
  if (WriteLog(dialog.GetPathName()))
    ::MessageBox(m_hWnd, "File saved.", kBoxCaption, MB_OK | MB_ICONINFORMATION);
  else
    ::MessageBox(m_hWnd, "ERROR while saving the file !", kBoxCaption, MB_OK | MB_ICONERROR);
}

// The window deletes itself after its last message, so it must be created with new and not be used
// after DestroyWindow.
void CMessagesWnd::PostNcDestroy() { delete this; }

LRESULT CMessagesWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // WM_SIZE already arrives while CreateEx runs, before the edit exists.
      if (edit_) ::MoveWindow(edit_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      break;
    // Dropped here, as SC_CLOSE is below, so the user cannot close the log; it stays until the
    // program destroys it.
    case WM_CLOSE:
      return 0;
    case WM_SYSCOMMAND:
      // All sixteen low bits are compared because the window's own ids use the lowest four, for
      // example 32782, which is 0x800E.
      switch (wParam & 0xFFFF) {
        case kPrintCommand:
          PrintMessages();
          return 0;
        case kPrintSetupCommand:
          if (AfxGetApp()) AfxGetApp()->OnFilePrintSetup();
          return 0;
        case kSaveLogCommand:
          SaveMessages();
          return 0;
        case SC_CLOSE:
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace srvsetup
