// Error records.
#include <faultlog/fault_log.h>
#include <win/kernel.h>

#include "heap.h"

// Raised before use, so the first record gets 1. A record that the store later refuses has still
// used up its number, which leaves a gap in the sequence.
uint32_t CErrorDescription::m_StampCounter = 0;

CErrorDescription::CErrorDescription(int line, const char* file, const char* function, int errorNo,
                                     const char* msg, int severity)
    : m_TicksCount(GetTickCount()),
      m_TimeStamp(++m_StampCounter),
      m_LineNo(line),
      m_HostFile(AllocCleanedFileName(file)),
      m_Process(GetCurrentProcessId()),
      m_Function(faultlog::HeapCopyText(function)),
      m_ErrorNo(errorNo),
      m_ErrorMsg(faultlog::HeapCopyText(msg)),
      m_Severity(severity) {}

CErrorDescription::~CErrorDescription() {
  faultlog::HeapFree(m_HostFile);
  faultlog::HeapFree(m_Function);
  faultlog::HeapFree(m_ErrorMsg);
}

void* CErrorDescription::operator new(size_t size) noexcept { return faultlog::HeapAlloc(size); }

void CErrorDescription::operator delete(void* block) noexcept { faultlog::HeapFree(block); }

// The stem ends at the first dot after the last separator, not the last dot: "src/Db.Core.CPP"
// gives "db". A path that ends in a separator gives an empty string, so null is left to mean a
// null path or a failed allocation. The caller must release the result with HeapFree.
char* CErrorDescription::AllocCleanedFileName(const char* path) {
  if (path == nullptr) return nullptr;
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  size_t length = 0;
  while (name[length] != '\0' && name[length] != '.') ++length;
  auto* cleaned = static_cast<char*>(faultlog::HeapAlloc(length + 1));
  if (cleaned == nullptr) return nullptr;
  for (size_t i = 0; i < length; ++i) {
    char c = name[i];
    // Folds ASCII letters only, so names compare the same under every locale.
    cleaned[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  cleaned[length] = '\0';
  return cleaned;
}
