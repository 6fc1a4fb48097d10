// The progress dialog of the install and uninstall runs: the current step,
// a percentage bar and, outside safe mode, the rotating cube that the
// program steps itself while server requests run.
#pragma once

#include <mfc/dialog.h>
#include <win/gdi.h>

#include <cstdint>

namespace srvsetup {

inline constexpr int kProgressDialog = 114;
inline constexpr int kSafeProgressDialog = 121;
inline constexpr int kProgressLabel = 1033;
inline constexpr int kProgressBar = 1010;
inline constexpr int kProgressCube = 1037;
// The cube turns at most once per this many milliseconds.
inline constexpr DWORD kCubeStepInterval = 80;

// The percentage shown and the right edge of the filled part of `area`
// after `done` of `range` steps; 100 % and the full width once done reaches
// the range (a range of 0 included).
struct ProgressFill {
  int percent;
  int right;
};
ProgressFill MeasureProgress(int32_t done, int32_t range, const RECT& area);
// Draws the bar into `area` of `dc`: white, the percentage in blue, the
// filled part blue (its text turning white) and a black frame.
void DrawProgressBar(HDC dc, const RECT& area, int32_t done, int32_t range);

class CProgressDlg : public CDialog {
 public:
  explicit CProgressDlg(bool safeMode);
  ~CProgressDlg() override;

  // Opens the process's progress dialog (modeless, owned by the background
  // window, centred on the main frame) unless one is open; returns it.
  static CProgressDlg* Open();
  // Destroys the open progress dialog.
  static void Close();

  // Starts a range of `count` steps, with a new label when one is given.
  void SetRange(int32_t count, const char* label = nullptr);
  // Shows `text` as the label; null changes nothing.
  void SetLabel(const char* text);
  // Counts one step, redraws the bar and steps the cube.
  void Step();
  // Steps the cube when 80 ms have passed since its last step.
  void Animate();
  // Draws the bar into its control.
  void DrawBar();

  int32_t range() const { return range_; }
  int32_t done() const { return done_; }
  bool safeMode() const { return safeMode_; }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override {}
  void OnOK() override {}

 private:
  // The bar control's procedure: it paints the bar instead of its face.
  static LRESULT BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);

  bool safeMode_;
  WNDPROC barProc_ = nullptr;
  DWORD lastCubeStep_ = 0;
  HWND bar_ = nullptr;
  RECT barArea_{};
  int32_t range_ = 0;
  int32_t done_ = 0;
};

// The open progress dialog, null when none.
CProgressDlg* TheProgressDialog();
// Step and Animate of the open progress dialog (nothing without one).
void StepProgress();
void AnimateProgress();
// Registers templates 114 and 121 (once).
void RegisterProgressTemplates();

}  // namespace srvsetup
