// wsprintf and wvsprintf: the Windows formatting rules, without floating
// point, "l" meaning 32 bits, and at most 1024 characters written.
#include <win/formatting.h>

#include <cstring>

#include "wsprintf_rules.h"

namespace win::detail {
namespace {

constexpr size_t kWsprintfLimit = 1024;

// A precision of -1 means that none was given, which differs from 0; a width of 0 asks for no
// padding.
struct Spec {
  bool left = false, zero = false, alternate = false;
  int width = 0;
  int precision = -1;
  bool shortSize = false;
};

void Pad(std::string& out, size_t count, char fill) { out.append(count, fill); }

// The sign or prefix comes apart from the body so that zeros can go between them: -42 in a
// zero-filled width of 6 gives "-00042". Left alignment wins over zero fill, text is filled with
// spaces, and a field longer than its width is not cut.
void AppendField(std::string& out, const std::string& sign, const std::string& body, const Spec& spec,
                 bool numeric) {
  const size_t length = sign.size() + body.size();
  const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
  if (length >= width) {
    out += sign;
    out += body;
  } else if (spec.left) {
    out += sign;
    out += body;
    Pad(out, width - length, ' ');
  } else if (spec.zero && numeric) {
    out += sign;
    Pad(out, width - length, '0');
    out += body;
  } else {
    Pad(out, width - length, ' ');
    out += sign;
    out += body;
  }
}

std::string Digits(uint32_t value, unsigned base, bool upper, int precision) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  while (value) {
    text.insert(text.begin(), digits[value % base]);
    value /= base;
  }
  // Zero leaves the loop with no digits, so the minimum supplies them: "0" without a precision,
  // nothing with precision 0.
  const size_t minimum = precision < 0 ? 1 : static_cast<size_t>(precision);
  if (text.size() < minimum) text.insert(0, minimum - text.size(), '0');
  return text;
}

// Parses the conversion after '%'; returns the type character's position.
const char* ParseSpec(const char* p, Spec& spec) {
  // Flags may come in any order and repeat. A leading 0 is taken as a flag here, so the width
  // starts at a nonzero digit.
  for (;; ++p) {
    if (*p == '-')
      spec.left = true;
    else if (*p == '0')
      spec.zero = true;
    else if (*p == '#')
      spec.alternate = true;
    else
      break;
  }
  while (*p >= '0' && *p <= '9' && spec.width < 100000) spec.width = spec.width * 10 + (*p++ - '0');
  while (*p >= '0' && *p <= '9') ++p;
  // A dot without digits means precision 0. The value stops growing once it reaches 100000, so it
  // stays below a million and cannot overflow, while further digits are still skipped.
  if (*p == '.') {
    spec.precision = 0;
    for (++p; *p >= '0' && *p <= '9'; ++p)
      if (spec.precision < 100000) spec.precision = spec.precision * 10 + (*p - '0');
  }
  // "l" is skipped without effect because values are read as 32 bits anyway.
  if (*p == 'h') {
    spec.shortSize = true;
    ++p;
  } else if (*p == 'l') {
    ++p;
  }
  return p;
}

}  // namespace

void AppendWsprintf(std::string& out, const char* format, FormatArguments& arguments, size_t limit) {
  // The limit counts from here, so text already in `out` is kept and not counted.
  const size_t start = out.size();
  auto full = [&] { return out.size() - start >= limit; };
  for (const char* p = format; *p && !full(); ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    Spec spec;
    const char* type = ParseSpec(p + 1, spec);
    // A format that ends inside a conversion stops here; going on would step the loop past the
    // terminator.
    if (!*type) break;
    p = type;
    switch (*type) {
      case 'c': {
        const char c = static_cast<char>(arguments.NextInt());
        AppendField(out, "", std::string(1, c), spec, false);
        break;
      }
      case 'd':
      case 'i': {
        int32_t value = arguments.NextInt();
        // Keeps the low 16 bits: 65535 prints as -1 here but as 65535 with "%hu".
        if (spec.shortSize) value = static_cast<int16_t>(value);
        // Negating as unsigned gives the lowest value, -2147483648, its magnitude 2147483648,
        // which int32_t cannot hold.
        const uint32_t magnitude =
            value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        AppendField(out, value < 0 ? "-" : "", Digits(magnitude, 10, false, spec.precision), spec, true);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t value = static_cast<uint32_t>(arguments.NextInt());
        if (spec.shortSize) value = static_cast<uint16_t>(value);
        const bool hex = *type != 'u';
        // Passed in place of a sign, so zero fill follows it: "%#06x" with 255 gives "0x00ff".
        // Zero gets no prefix.
        std::string prefix = hex && spec.alternate && value ? (*type == 'x' ? "0x" : "0X") : "";
        AppendField(out, prefix, Digits(value, hex ? 16 : 10, *type == 'X', spec.precision), spec, true);
        break;
      }
      case 's': {
        const char* text = arguments.NextText();
        if (!text) text = "(null)";
        // The text must end in a null even when a precision shortens it, as its whole length is
        // measured first.
        size_t length = strlen(text);
        if (spec.precision >= 0 && length > static_cast<size_t>(spec.precision))
          length = static_cast<size_t>(spec.precision);
        AppendField(out, "", std::string(text, length), spec, false);
        break;
      }
      default:
        out += *type;  // "%%" and unknown types give the character itself
        break;
    }
  }
  // The loop checks the limit between conversions, so one wide field can run past it and is
  // trimmed here.
  if (out.size() - start > limit) out.resize(start + limit);
}

}  // namespace win::detail

namespace {

// Reads from its own copy of the list, which the destructor must end to match va_copy.
class VaArguments : public win::detail::FormatArguments {
 public:
  explicit VaArguments(va_list arguments) { va_copy(arguments_, arguments); }
  ~VaArguments() override { va_end(arguments_); }
  int32_t NextInt() override { return va_arg(arguments_, int32_t); }
  const char* NextText() override { return va_arg(arguments_, const char*); }

 private:
  va_list arguments_;
};

}  // namespace

extern "C" int wvsprintf(LPSTR buffer, LPCSTR format, va_list arguments) {
  if (!buffer || !format) return 0;
  std::string out;
  VaArguments reader(arguments);
  // One character is held back for the terminator: at most 1023 characters and the null.
  win::detail::AppendWsprintf(out, format, reader, win::detail::kWsprintfLimit - 1);
  // Copied by size because "%c" with 0 puts a null inside the text, where a string copy would
  // stop.
  memcpy(buffer, out.c_str(), out.size() + 1);
  return static_cast<int>(out.size());
}

extern "C" int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int written = wvsprintf(buffer, format, arguments);
  va_end(arguments);
  return written;
}
