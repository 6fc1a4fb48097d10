// CGrwStr: a zero-ended text in a heap buffer that grows by a fixed step.
#pragma once

#include <bigtext/bigtext_export.h>

#include <cstdarg>
#include <cstdint>

class BIGTEXT_EXPORT CGrwStr {
 public:
  // No buffer yet; the buffer grows by `step` bytes (2048 when 0).
  explicit CGrwStr(uint32_t step);
  // A copy owns a buffer of its own with the same text, size and step.
  CGrwStr(const CGrwStr& other);
  CGrwStr& operator=(const CGrwStr& other);
  virtual ~CGrwStr();

  // Frees the buffer; the step stays.
  void discard();
  // Empties the text without allocating; returns the buffer (may be NULL).
  char* empty();
  // Empties the text, making a buffer first when there is none.
  char* emptynonnull();
  // Replaces the text by `s`; NULL on exhausted memory.
  char* strcpy(const char* s);
  // Appends `s`; NULL on exhausted memory.
  char* strcat(const char* s);
  // Appends one character (0 changes nothing); NULL on exhausted memory.
  char* chrcat(char c);
  // Enlarges the buffer by `n` bytes; NULL on exhausted memory.
  char* grow(uint32_t n);
  // Replaces the text by the formatted output; NULL on exhausted memory.
  char* strcpyf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  char* vstrcpyf(const char* fmt, va_list args);
  // Appends the formatted output; NULL on exhausted memory.
  char* strcatf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  char* vstrcatf(const char* fmt, va_list args);
  // After a direct write into the buffer: takes the text's length again.
  void synceos();

  // The buffer (may be NULL).
  operator char*() const { return buffer_; }
  // The character at index `i`, unchecked: `i` must be below the size.
  char& operator[](uint32_t i) { return buffer_[i]; }
  // Length of the text.
  uint32_t strlen() const { return length_; }
  // Size of the buffer in bytes.
  uint32_t bufsize() const { return size_; }

 private:
  // Moves the text into a new buffer of `newSize` bytes; false (and the
  // buffer discarded) when it cannot be had.
  bool Reallocate(uint64_t newSize);

  uint32_t step_;
  char* buffer_ = nullptr;
  char* end_ = nullptr;
  uint32_t length_ = 0;
  uint32_t size_ = 0;
};
