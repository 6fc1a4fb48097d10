// A window class for tests that records every message its windows get and
// answers from a table.
#pragma once

#include <win/user.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace winuser_test {

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class RecordingWindows {
 public:
  // Registers the class `name` (style `classStyle`).
  explicit RecordingWindows(const char* name = "RECORDER", UINT classStyle = 0, int extra = 0);
  ~RecordingWindows();

  HWND Create(DWORD style, int x, int y, int w, int h, HWND parent = nullptr, int id = 0,
              void* param = nullptr, const char* text = "");
  // Messages received with this number, in order.
  std::vector<Received> Of(UINT message) const;
  // Message numbers received by `window`, in order.
  std::vector<UINT> Sequence(HWND window) const;
  void Clear() { received_.clear(); }

  // Replaces the default processing of one message.
  std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;
  const char* className() const { return name_.c_str(); }

 private:
  static LRESULT Proc(HWND, UINT, WPARAM, LPARAM);
  std::string name_;
  std::vector<Received> received_;
};

}  // namespace winuser_test
