// The compatibility page (dialog 123): shows the client library in use and
// goes on only once the administrator confirms that it is compatible.
#pragma once

#include <mfc/dialog.h>

namespace srvsetup {

inline constexpr int kLibCheckDialog = 123;
inline constexpr int kLibCheckNotice = 1055;
inline constexpr int kLibCheckModule = 1062;
inline constexpr int kLibCheckVersion = 1053;
inline constexpr int kLibCheckConfirm = 1064;
inline constexpr int kLibCheckExit = 1013;
inline constexpr int kLibCheckPicture = 10550;
inline constexpr int kLibCheckPictureX = 10, kLibCheckPictureY = 10;

// The notice's text, each line ended by CR LF.
extern const char* const kLibCheckNoticeText;

// Registers template 123 and the page's picture, bitmap 10550 (once).
void RegisterLibCheckResources();

class CDbLibCheckDlg : public CDialog {
 public:
  explicit CDbLibCheckDlg(CWnd* parent);
  ~CDbLibCheckDlg() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint();

  HBITMAP picture_ = nullptr;
};

}  // namespace srvsetup
