// The messages log: one record per line, and the popup window that shows
// the shown records in a read-only edit control.
#pragma once

#include <mfc/collections.h>
#include <mfc/object.h>
#include <mfc/string.h>
#include <mfc/wnd.h>
#include <sqlport/sqlport.h>

#include <string>

namespace srvsetup {

// One line of the log.
class CMessageRecord : public CObject {
 public:
  CMessageRecord(LPCSTR text, long severity, DBPROCESS* connection, BOOL shown)
      : text_(text), severity_(severity), connection_(connection), shown_(shown) {}

  const CString& text() const { return text_; }
  long severity() const { return severity_; }
  DBPROCESS* connection() const { return connection_; }
  BOOL shown() const { return shown_; }

 private:
  CString text_;
  long severity_;
  DBPROCESS* connection_;
  BOOL shown_;
};

// System commands of the window's system menu.
inline constexpr UINT kPrintCommand = 100;
inline constexpr UINT kPrintSetupCommand = 101;
inline constexpr UINT kSaveLogCommand = 32782;
inline constexpr UINT kMessagesEditId = 1001;

class CMessagesWnd : public CWnd {
 public:
  CMessagesWnd();
  ~CMessagesWnd() override;

  // Creates the window at the bottom of the screen, owned by `owner`.
  BOOL CreateLogWindow(HWND owner);
  // Appends a record; a shown one is written at the end of the edit.
  void AddMessage(LPCSTR text, long severity, int messageNumber, DBPROCESS* connection, BOOL shown);
  // Appends a shown record without severity or connection.
  void AddLine(LPCSTR text);

  // Every record's text, each followed by CR LF, hidden ones included.
  std::string LogText() const;
  // Writes LogText to `path` (created or truncated); false when it cannot.
  bool WriteLog(const char* path) const;
  // Asks for a file and saves the log there, telling the outcome.
  void SaveMessages();
  // Prints every record on the default printer; false when nothing printed.
  bool PrintMessages();

  CObList& records() { return records_; }
  // The edit control's text.
  CString WindowText() const;

 protected:
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void AppendToEdit(LPCSTR text);
  void AdaptSystemMenu();

  CObList records_{10};
  HWND edit_ = nullptr;
};

// The application's messages window (null before the wizard made it).
CMessagesWnd* MessagesWindow();
void SetMessagesWindow(CMessagesWnd* window);

}  // namespace srvsetup
