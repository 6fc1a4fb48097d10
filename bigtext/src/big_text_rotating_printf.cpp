// _hstrprintf: formatted results in one process-wide area, reused in
// rotation so that several recent results stay valid at once.
#include <bigtext/rotating_printf.h>
#include <win/kernel.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kAreaSize = 327680;    // 320 KB
constexpr size_t kWrapOffset = 262144;  // results start at or before 256 KB
constexpr size_t kGuardBytes = 2;

char g_area[kAreaSize];
char* g_current = nullptr;
char g_warning[64];

char* const kAreaStart = g_area;
char* const kWrapMark = g_area + kWrapOffset;
char* const kGuard = g_area + kAreaSize - kGuardBytes;

// Where the next result starts: after the current one, or at the area's
// start on the first call and past the wrap mark.
char* NextStart() {
  if (!g_current) return kAreaStart;
  kGuard[0] = 0;
  char* start = g_current + strlen(g_current) + 1;
  return start > kWrapMark ? kAreaStart : start;
}

// Formats into [start, guard); true when the whole result fit.
bool FormatAt(char* start, const char* fmt, va_list args) {
  kGuard[0] = kGuard[1] = 0;
  const size_t space = static_cast<size_t>(kGuard - start);
  if (strcmp(fmt, "%s") == 0) {
    va_list copy;
    va_copy(copy, args);
    const char* text = va_arg(copy, const char*);
    va_end(copy);
    if (text) {
      const size_t length = strnlen(text, space);
      if (length >= space) {
        memcpy(start, text, space - 1);
        start[space - 1] = 0;
        return false;
      }
      memcpy(start, text, length + 1);
      return true;
    }
  }
  const int written = vsnprintf(start, space, fmt, args);
  return written >= 0 && static_cast<size_t>(written) < space;
}

}  // namespace

extern "C" {

char* _hstrprintf(const char* fmt, ...) {
  char* start = NextStart();
  g_current = start;
  *start = 0;
  if (!fmt || !*fmt) return start;
  va_list args;
  va_start(args, fmt);
  bool fits = FormatAt(start, fmt, args);
  va_end(args);
  if (!fits && start != kAreaStart) {
    start = kAreaStart;
    g_current = start;
    va_start(args, fmt);
    fits = FormatAt(start, fmt, args);
    va_end(args);
  }
  if (!fits) {
    snprintf(g_warning, sizeof g_warning, "Result string truncated to %dKo.",
             static_cast<int>((kAreaSize - kGuardBytes) / 1024));
    MessageBox(nullptr, g_warning, "WARNING: _hstrprintf()", MB_SYSTEMMODAL | MB_ICONWARNING);
    kGuard[0] = kGuard[1] = 0;
  }
  return start;
}

char* _hstrmin(char* a, char* b) { return (a && (!b || a < b)) ? a : b; }

char* _hstrmax(char* a, char* b) { return (a && (!b || b < a)) ? a : b; }

}  // extern "C"
