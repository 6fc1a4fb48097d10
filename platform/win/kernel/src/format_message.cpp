// FormatMessage with the system's English message texts and the insert
// rules of Windows messages.
#include <win/error_codes.h>
#include <win/formatting.h>
#include <win/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "wsprintf_rules.h"

namespace {

// Builds a message in two stages: the text is taken from the caller's string or looked up by code
// in the table, then its inserts are expanded into a second string. Insert values are fetched by
// number through InsertValues, and each is passed singly through SingleValue to the wsprintf
// engine. The finished string goes either into the caller's buffer or into a new LocalAlloc block.
// Failures return 0 and leave the reason in the last error.
struct SystemMessage {
  DWORD code;
  const char* text;
};

constexpr SystemMessage kSystemMessages[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough storage is available to process this command."},
    {11, "An attempt was made to load a program with an incorrect format."},
    {13, "The data is invalid."},
    {14, "Not enough storage is available to complete this operation."},
    {17, "The system cannot move the file to a different disk drive."},
    {18, "There are no more files."},
    {19, "The media is write protected."},
    {29, "The system cannot write to the specified device."},
    {31, "A device attached to the system is not functioning."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of the file."},
    {38, "Reached the end of the file."},
    {50, "The request is not supported."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {112, "There is not enough space on the disk."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {126, "The specified module could not be found."},
    {127, "The specified procedure could not be found."},
    {131, "An attempt was made to move the file pointer before the beginning of the file."},
    {145, "The directory is not empty."},
    {158, "The segment is already unlocked."},
    {170, "The requested resource is in use."},
    {183, "Cannot create a file when that file already exists."},
    {206, "The filename or extension is too long."},
    {317, "The system cannot find message text for message number 0x%1 in the message file for %2."},
    {1117, "The request could not be performed because of an I/O device error."},
    {1200, "The specified device name is invalid."},
    {1801, "The printer name is invalid."},
    {1812, "The specified image file did not contain a resource section."},
    {1813, "The specified resource type cannot be found in the image file."},
    {1814, "The specified resource name cannot be found in the image file."},
    {1816, "Not enough quota is available to process this command."},
    {1921, "The name of the file cannot be resolved by the system."},
};

// Expansion stops once the output reaches this many characters; the text is then cut, not refused.
constexpr size_t kMaxMessage = 64 * 1024;
constexpr int kMaxInserts = 99;

const char* SystemText(DWORD code) {
  for (const SystemMessage& message : kSystemMessages)
    if (message.code == code) return message.text;
  return nullptr;
}

// Insert values: pointer-sized, from an array or read in order from a va_list.
class InsertValues {
 public:
  InsertValues(DWORD flags, va_list* arguments) : flags_(flags), arguments_(arguments) {}
  ~InsertValues() {
    if (copied_) va_end(copy_);
  }

  uintptr_t Value(int number) {
    // Numbers start at 1, so callers must not pass 0; insert 1 is element 0 of the array.
    if (!arguments_) return 0;
    if (flags_ & FORMAT_MESSAGE_ARGUMENT_ARRAY)
      return reinterpret_cast<const uintptr_t*>(arguments_)[number - 1];
    if (!copied_) {
      // Reading goes through a copy, so the caller's va_list does not advance. The copy is made on
      // first use and ended in the destructor.
      va_copy(copy_, *arguments_);
      copied_ = true;
    }
    while (static_cast<int>(read_.size()) < number) read_.push_back(va_arg(copy_, uintptr_t));
    // A va_list can only be read forwards, so values already read are kept. For "%2 %1" the first
    // insert reads two values and the second takes value 1 from the vector.
    return read_[number - 1];
  }

 private:
  DWORD flags_;
  va_list* arguments_;
  va_list copy_;
  bool copied_ = false;
  std::vector<uintptr_t> read_;
};

// One value handed to the wsprintf engine for a "!type!" insert.
class SingleValue : public win::detail::FormatArguments {
 public:
  explicit SingleValue(uintptr_t value) : value_(value) {}
  // Numeric inserts use the low 32 bits of the pointer-sized value.
  int32_t NextInt() override { return static_cast<int32_t>(value_); }
  const char* NextText() override { return reinterpret_cast<const char*>(value_); }

 private:
  uintptr_t value_;
};

// Expands inserts, "%n", "%0" and escapes; false when an insert has no value.
bool ExpandInserts(const char* text, DWORD flags, va_list* arguments, std::string& out) {
  InsertValues values(flags, arguments);
  // The width field counts only when all its bits are set; other widths have no effect on the
  // text. With all bits set, line breaks in the source become spaces, while "%n" still yields a
  // real one.
  const bool ignoreLineBreaks = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == FORMAT_MESSAGE_MAX_WIDTH_MASK;
  for (const char* p = text; *p && out.size() < kMaxMessage; ++p) {
    if (ignoreLineBreaks && (*p == '\r' || *p == '\n')) {
      // A "\r\n" pair counts as one break and gives one space, not two.
      if (*p == '\r' && p[1] == '\n') ++p;
      out += ' ';
      continue;
    }
    if (*p != '%') {
      out += *p;
      continue;
    }
    const char next = p[1];
    // A lone "%" at the end of the text is dropped.
    if (!next) break;
    ++p;
    // "%0" ends the message at once, which also drops the line break that follows system texts.
    if (next == '0') return true;
    if (next == 'n') {
      out += "\r\n";
      continue;
    }
    if (next < '1' || next > '9') {
      out += next;  // "%%", "%.", "%!" and the like give the character
      continue;
    }
    int number = next - '0';
    // At most two digits belong to the number: "%123" is insert 12 followed by the character "3".
    if (p[1] >= '0' && p[1] <= '9') number = number * 10 + (*++p - '0');
    if (number > kMaxInserts || !arguments) return false;
    // A bare "%1" is formatted as text, so its value must then be a pointer to a string.
    std::string format = "%s";
    if (p[1] == '!') {
      const char* close = strchr(p + 2, '!');
      if (!close) return false;
      // For "%1!d!" the part between the marks gives the format "%d". Moving p to the closing mark
      // lets the loop go on behind it.
      format = "%" + std::string(p + 2, close);
      p = close;
    }
    // A "*" width or precision would draw a further argument, but SingleValue holds just one.
    if (format.find('*') != std::string::npos) return false;
    SingleValue value(values.Value(number));
    win::detail::AppendWsprintf(out, format.c_str(), value, kMaxMessage);
  }
  return true;
}

}  // namespace

extern "C" DWORD FormatMessage(DWORD flags, LPCVOID source, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                               va_list* arguments) {
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string text;
  // The caller's string wins when both source flags are set.
  if (flags & FORMAT_MESSAGE_FROM_STRING) {
    if (!source) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    text = static_cast<const char*>(source);
  } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    const char* found = SystemText(messageId);
    if (!found) {
      SetLastError(ERROR_MR_MID_NOT_FOUND);
      return 0;
    }
    // System texts end in a line break, which the table leaves out.
    text = std::string(found) + "\r\n";
  } else {
    // Modules of this layer hold no message tables.
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  std::string out;
  if (flags & FORMAT_MESSAGE_IGNORE_INSERTS) {
    // The text is copied with its "%" sequences untouched, so no arguments are needed.
    out = text;
  } else if (!ExpandInserts(text.c_str(), flags, arguments, out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // Here size is a minimum for the block, not a limit. Code 5 with size 0 gives 17 characters
    // plus "\r\n", so 20 bytes with the terminator and a return value of 19.
    const size_t bytes = out.size() + 1 > size ? out.size() + 1 : size;
    auto* block = static_cast<char*>(LocalAlloc(LMEM_FIXED, bytes));
    if (!block) return 0;
    // In this mode buffer is really the address of a char pointer, which receives the block. The
    // caller owns the block and releases it with LocalFree.
    memcpy(block, out.c_str(), out.size() + 1);
    *reinterpret_cast<char**>(buffer) = block;
    return static_cast<DWORD>(out.size());
  }
  // The terminator must fit too: 19 characters need a size of 20. On failure the buffer is left
  // unwritten.
  if (out.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  memcpy(buffer, out.c_str(), out.size() + 1);
  // An empty message also returns 0, but without setting the last error.
  return static_cast<DWORD>(out.size());
}
