// CGrwStr: the growable string.
#include <bigtext/grwstr.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Also stands in for a step of 0, which vstrcatf could not divide by.
constexpr uint32_t kDefaultStep = 2048;
constexpr uint64_t kMaxSize = 0xFFFFFFFFu;
}  // namespace

CGrwStr::CGrwStr(uint32_t step) : step_(step ? step : kDefaultStep) {}

CGrwStr::CGrwStr(const CGrwStr& other) : step_(other.step_) { *this = other; }

// Copies the step and the capacity along with the text. When memory runs out, the target is left
// without a buffer.
CGrwStr& CGrwStr::operator=(const CGrwStr& other) {
  if (this == &other) return *this;
  discard();
  step_ = other.step_;
  if (other.buffer_ && Reallocate(other.size_)) {
    memcpy(buffer_, other.buffer_, other.length_ + 1);
    length_ = other.length_;
    end_ = buffer_ + length_;
  }
  return *this;
}

CGrwStr::~CGrwStr() { discard(); }

void CGrwStr::discard() {
  free(buffer_);
  buffer_ = end_ = nullptr;
  length_ = size_ = 0;
}

char* CGrwStr::empty() {
  length_ = 0;
  end_ = buffer_;
  if (buffer_) buffer_[0] = 0;
  return buffer_;
}

// Appending one character forces an allocation, which empty() then keeps while clearing the text;
// NULL means that memory ran out.
char* CGrwStr::emptynonnull() {
  if (!buffer_ && !strcat("*")) return nullptr;
  return empty();
}

char* CGrwStr::strcpy(const char* s) {
  empty();
  return strcat(s);
}

char* CGrwStr::strcat(const char* s) {
  if (!s || !*s) return buffer_;
  const uint64_t newLength = uint64_t{length_} + ::strlen(s);
  if (newLength >= size_) {
    // One step is added, or exactly what is needed if that is more. From size 0 with step 2048, 10
    // characters give 2048 bytes and 5000 give 5001, terminator included.
    uint64_t newSize = uint64_t{size_} + step_;
    if (newLength >= newSize) newSize = newLength + 1;
    if (!Reallocate(newSize)) return nullptr;
  }
  memcpy(end_, s, newLength - length_ + 1);
  length_ = static_cast<uint32_t>(newLength);
  end_ = buffer_ + length_;
  return buffer_;
}

char* CGrwStr::chrcat(char c) {
  const char text[2] = {c, 0};
  return strcat(text);
}

// `n` is added to the present size, not a new total. On failure the old text is lost too.
char* CGrwStr::grow(uint32_t n) {
  if (n == 0) return buffer_;
  return Reallocate(uint64_t{size_} + n) ? buffer_ : nullptr;
}

char* CGrwStr::strcpyf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  char* result = vstrcpyf(fmt, args);
  va_end(args);
  return result;
}

char* CGrwStr::vstrcpyf(const char* fmt, va_list args) {
  empty();
  return vstrcatf(fmt, args);
}

char* CGrwStr::strcatf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  char* result = vstrcatf(fmt, args);
  va_end(args);
  return result;
}

char* CGrwStr::vstrcatf(const char* fmt, va_list args) {
  if (!fmt || !*fmt) return buffer_;
  // Measuring uses up an argument list, so it works on a copy and leaves `args` for the real
  // output.
  va_list measure;
  va_copy(measure, args);
  const int needed = vsnprintf(nullptr, 0, fmt, measure);
  va_end(measure);
  if (needed < 0) return buffer_;
  // The output must fit in size - length - 1 characters; the size grows by
  // whole steps until it does.
  uint64_t newSize = size_;
  if (!buffer_ || uint64_t{length_} + needed + 1 > newSize) {
    const uint64_t required = uint64_t{length_} + needed + 1;
    // Rounds the shortfall up to whole steps: size 2048, length 2000 and 100 new characters
    // require 2101, so one step of 2048 gives 4096.
    if (newSize < required) newSize += (required - newSize + step_ - 1) / step_ * step_;
    if (!Reallocate(newSize)) return nullptr;
  }
  vsnprintf(end_, size_ - length_, fmt, args);
  length_ += static_cast<uint32_t>(needed);
  end_ = buffer_ + length_;
  return buffer_;
}

// Needed after the buffer was written to directly; the first zero byte becomes the end.
void CGrwStr::synceos() {
  length_ = buffer_ ? static_cast<uint32_t>(::strlen(buffer_)) : 0;
  end_ = buffer_ ? buffer_ + length_ : nullptr;
}

// `newSize` must exceed length_, as the terminator is written at that index. Failure discards the
// old text and leaves an empty string that can be filled again.
bool CGrwStr::Reallocate(uint64_t newSize) {
  char* fresh = newSize <= kMaxSize ? static_cast<char*>(malloc(newSize)) : nullptr;
  if (!fresh) {
    discard();
    return false;
  }
  if (buffer_) {
    memcpy(fresh, buffer_, length_);
  }
  fresh[length_] = 0;
  free(buffer_);
  buffer_ = fresh;
  size_ = static_cast<uint32_t>(newSize);
  end_ = buffer_ + length_;
  return true;
}
