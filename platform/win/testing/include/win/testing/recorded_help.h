// Records help requests for tests: while an instance lives every WinHelp
// call is kept (window, file, command, data) and answered with TRUE.
#pragma once

#include <win/help.h>

#include <string>
#include <vector>

namespace win::testing {

struct HelpRequest {
  HWND window = nullptr;
  std::string file;
  UINT command = 0;
  ULONG_PTR data = 0;
};

class RecordedHelp {
 public:
  RecordedHelp() { previous_ = SetWinHelpHook(&Hook, this); }
  ~RecordedHelp() { SetWinHelpHook(previous_, nullptr); }
  RecordedHelp(const RecordedHelp&) = delete;
  RecordedHelp& operator=(const RecordedHelp&) = delete;

  const std::vector<HelpRequest>& requests() const { return requests_; }

 private:
  static BOOL Hook(void* context, HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
    static_cast<RecordedHelp*>(context)->requests_.push_back({window, file ? file : "", command, data});
    return TRUE;
  }
  std::vector<HelpRequest> requests_;
  WinHelpHook previous_ = nullptr;
};

}  // namespace win::testing
