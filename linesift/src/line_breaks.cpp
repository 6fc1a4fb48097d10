// Line-break conversion and line count.
#include <linesift/line_breaks.h>

#include <cstring>

namespace linesift {
namespace {

// The output of a conversion, failing once it reaches its limit.
class BoundedOutput {
 public:
  BoundedOutput(char* destination, size_t limit) : destination_(destination), limit_(limit) {}
  // Appends one character; false once the output has reached the limit.
  bool Put(char c) {
    destination_[count_++] = c;
    return count_ < limit_;
  }
  // Terminates the output, giving up its last character when it is full.
  void Terminate() { destination_[count_ < limit_ ? count_ : limit_ - 1] = '\0'; }

 private:
  char* destination_;
  size_t limit_;
  size_t count_ = 0;
};

int Convert(const char* source, char* destination, size_t length, size_t limit) {
  if (source == nullptr || destination == nullptr || limit == 0) return 0;
  BoundedOutput output(destination, limit);
  bool ok = true;
  for (size_t i = 0; i < length && ok; ++i) {
    char c = source[i];
    bool afterCr = i > 0 && source[i - 1] == '\r';
    if (i > 0 && c == '\n' && !afterCr) {
      ok = output.Put('\r') && output.Put('\n');
    } else if (i > 0 && c != '\n' && afterCr) {
      ok = output.Put('\n') && output.Put(c);
    } else {
      ok = output.Put(c);
    }
  }
  output.Terminate();
  return ok ? 1 : 0;
}

}  // namespace
}  // namespace linesift

extern "C" {

int ChangeWithCRLF(HWND, const char* source, char* destination) {
  if (source == nullptr) return 0;
  return linesift::Convert(source, destination, std::strlen(source), 65534);
}

int hChangeWithCRLF(HWND, const char* source, char* destination, uint32_t length, uint32_t limit) {
  return linesift::Convert(source, destination, length, limit);
}

uint32_t GetNbLine(const char* text, uint32_t length) {
  if (text == nullptr || length == 0) return 0;
  uint32_t lines = 1;
  for (uint32_t i = 1; i < length; ++i) {
    if (text[i] == '\n' && text[i - 1] != '\r') ++lines;
    if (text[i] == '\r' && (i + 1 >= length || text[i + 1] != '\n')) ++lines;
  }
  return lines;
}

}  // extern "C"
