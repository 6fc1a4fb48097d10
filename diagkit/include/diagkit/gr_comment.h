// CGrComment: the dialog that shows and edits an object's comment, and
// CGrGlobal: the dialog that chooses how many diagram pages share one sheet
// in a global print. The host supplies their templates.
#pragma once

// clang-format off
// The window types come first: the dialog header uses them.
#include <win/user.h>
// clang-format on

#include <diagkit/diagkit_export.h>
#include <mfc/dc.h>
#include <mfc/dialog.h>
#include <mfc/message_map.h>
#include <mfc/string.h>

class CGraphList;

// Dialog templates supplied by the host and their controls.
constexpr UINT kCommentTemplate = 28002;
constexpr UINT kGlobalPrintTemplate = 28003;
constexpr UINT kGlobalPreviewTemplate = 28004;
constexpr int kCommentLabelControl = 29032;
constexpr int kCommentEditControl = 29033;
// Radio buttons of one sheet, 2 x 2, 3 x 3 and 4 x 4 pages per sheet.
constexpr int kOnePagePerSheetButton = 29034;
constexpr int kFourPagesPerSheetButton = 29037;
// Longest comment the dialog takes.
constexpr int kCommentLimit = 4096;

class DIAGKIT_EXPORT CGrComment : public CDialog {
 public:
  // The dialog showing `text` (null for none) under `label`; read-only
  // when `readOnly` is not 0.
  CGrComment(CWnd* parent, char* text, int readOnly, const char* label);

  // The text shown when the dialog opens; after OK a new buffer (new[])
  // the caller owns, or null for an empty comment; null after Cancel.
  char* m_pText;
  int m_bReadOnly;
  CString m_strLabel;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  DECLARE_MESSAGE_MAP()
};

class DIAGKIT_EXPORT CGrGlobal : public CDialog {
 public:
  // The dialog for `diagram`: template 28003, or 28004 when `variant` is not 0.
  CGrGlobal(CWnd* parent, CGraphList* diagram, int variant);

  CGraphList* m_pGraphList;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
