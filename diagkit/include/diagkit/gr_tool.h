// CGrBaseTool: the modeless tool box of a diagram editor, with a small drawn
// title bar whose left corner closes it. The host derives its tool box from
// it and supplies the dialog template and the title bitmap.
#pragma once

// clang-format off
// The window types come first: the dialog header uses them.
#include <win/user.h>
// clang-format on

#include <diagkit/diagkit_export.h>
#include <mfc/dialog.h>
#include <mfc/message_map.h>

// Dialog template of the tool box, supplied by the host.
constexpr UINT kToolBoxTemplate = 28001;
// Bitmap resource of the host drawn as the tool box's title.
constexpr const char* kToolBoxTitleBitmap = "TOOL_TITLEU";
// Height of the title strip and width of its close box, in pixels.
constexpr int kToolBoxTitleHeight = 10;
constexpr int kToolBoxCloseWidth = 13;

class DIAGKIT_EXPORT CGrBaseTool : public CDialog {
  DECLARE_DYNCREATE(CGrBaseTool)

 public:
  CGrBaseTool();
  // Destroys the tool box window when it is shown.
  ~CGrBaseTool() override;

  // Shows the tool box (no parent) unless the application already has one.
  virtual void CreateToolBox();
  // Destroys the application's tool box window when there is one.
  virtual void DestroyToolBox();

  UINT m_nIDTemplate;

 protected:
  void OnCancel() override;
  void OnClose();
  void OnDestroy();
  void OnPaint();
  UINT OnNcHitTest(CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
