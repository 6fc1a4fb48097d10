// Call markers.
#include <faultlog/fault_log.h>

#include "process_state.h"

CMarkerDescription::CMarkerDescription(int line, const char* file, const char* text, int push)
    : m_LineNo(line), m_RetLineNo(line), m_HostFile(RemovePath(file)), m_Pushed(push), m_Text(text) {
  if (push == 1) m_PopOnDestruction = faultlog::PushOnStack(this) == 1;
}

// Pops only what this marker pushed, so a failed push leaves the caller's
// marker in place.
CMarkerDescription::~CMarkerDescription() {
  if (m_PopOnDestruction) faultlog::PopOffStack();
}

const char* CMarkerDescription::RemovePath(const char* path) {
  if (path == nullptr) return nullptr;
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  return name;
}
