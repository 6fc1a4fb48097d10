// The line object of a colouring zone: its flags travel as decimal text.
#include <codepad/text_zone_color.h>

#include <cstdio>
#include <cstdlib>

CStringExColor::~CStringExColor() = default;

char* CStringExColor::GetSpecificInfo() {
  char* info = new char[16];
  std::snprintf(info, 16, "%d", static_cast<int>(m_LineFlags));
  return info;
}

void CStringExColor::SetSpecificInfo(char* info) {
  m_LineFlags = info ? static_cast<uint32_t>(std::atoi(info)) : 0;
}
