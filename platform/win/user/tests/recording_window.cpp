/*
 * Registers a window class whose procedure logs incoming messages and then answers from a handler
 * table or the default processing. A window procedure gets no object pointer, so the constructor
 * publishes the instance in g_current and Proc finds it there; the instance constructed last does
 * the recording. Of and Sequence filter that log afterwards.
 */
#include "recording_window.h"

namespace winuser_test {
namespace {
RecordingWindows* g_current = nullptr;
}

RecordingWindows::RecordingWindows(const char* name, UINT classStyle, int extra) : name_(name) {
  g_current = this;
  WNDCLASS wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = &RecordingWindows::Proc;
  wc.cbWndExtra = extra;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name_.c_str();
  RegisterClass(&wc);
}

RecordingWindows::~RecordingWindows() { g_current = nullptr; }

HWND RecordingWindows::Create(DWORD style, int x, int y, int w, int h, HWND parent, int id, void* param,
                              const char* text) {
  return CreateWindowEx(0, name_.c_str(), text, style, x, y, w, h, parent,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, param);
}

std::vector<Received> RecordingWindows::Of(UINT message) const {
  std::vector<Received> out;
  for (const auto& r : received_)
    if (r.message == message) out.push_back(r);
  return out;
}

std::vector<UINT> RecordingWindows::Sequence(HWND window) const {
  std::vector<UINT> out;
  for (const auto& r : received_)
    if (r.window == window) out.push_back(r.message);
  return out;
}

LRESULT RecordingWindows::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows may still get messages after their recorder has gone; these take the default path.
  if (!g_current) return DefWindowProc(window, message, wParam, lParam);
  // Logged before the handler runs, so messages it sends in turn appear after this one.
  g_current->received_.push_back({window, message, wParam, lParam});
  auto it = g_current->handlers.find(message);
  if (it != g_current->handlers.end()) return it->second(window, wParam, lParam);
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace winuser_test
