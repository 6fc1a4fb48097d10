/*
 * Loops over write, moving on by however many bytes each call took, until none are left; an empty
 * text therefore succeeds without a single call.
 */
#include <diskio/diskio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" int32_t DiskIO_Write(int32_t handle, const char* text) {
  if (!text || handle == 0 || handle == -1) return 0;
  size_t left = strlen(text);
  const char* next = text;
  while (left > 0) {
    ssize_t written = write(handle, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (written == 0) return 0;
    next += written;
    left -= static_cast<size_t>(written);
  }
  return 1;
}
