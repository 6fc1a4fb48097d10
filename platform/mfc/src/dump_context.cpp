// CDumpContext.
#include <mfc/dump_context.h>
#include <mfc/file.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

// Writes diagnostic text to a CFile, or to stderr when there is none. The operators turn their
// value into text and pass it to Output, and objects write themselves through Dump.
CDumpContext::CDumpContext(CFile* file) : file_(file) {}

void CDumpContext::Output(LPCSTR text) {
  // Keeps strlen and fputs from being given a null pointer.
  if (!text) text = "(null)";
  if (file_)
    file_->Write(text, static_cast<UINT>(std::strlen(text)));
  else
    std::fputs(text, stderr);
}

CDumpContext& CDumpContext::operator<<(LPCSTR text) {
  Output(text);
  return *this;
}
CDumpContext& CDumpContext::operator<<(const CObject* object) {
  if (!object) return *this << "NULL";
  object->Dump(*this);
  return *this;
}
CDumpContext& CDumpContext::operator<<(const CObject& object) { return *this << &object; }
CDumpContext& CDumpContext::operator<<(const void* pointer) {
  char text[32];
  // Upper-case hex without padding: address 255 prints as "$FF".
  std::snprintf(text, sizeof text, "$%" PRIXPTR, reinterpret_cast<uintptr_t>(pointer));
  Output(text);
  return *this;
}
// The cast selects the DWORD overload, so a byte prints as a number, 65 rather than "A".
CDumpContext& CDumpContext::operator<<(BYTE value) { return *this << static_cast<DWORD>(value); }
CDumpContext& CDumpContext::operator<<(WORD value) { return *this << static_cast<DWORD>(value); }
CDumpContext& CDumpContext::operator<<(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "%" PRIu32, value);
  Output(text);
  return *this;
}
CDumpContext& CDumpContext::operator<<(int value) {
  // Room for the longest value, "-2147483648", and its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  Output(text);
  return *this;
}

void CDumpContext::Flush() {
  if (file_)
    file_->Flush();
  else
    std::fflush(stderr);
}
