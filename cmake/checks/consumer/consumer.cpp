// Calls one function of each of three installed libraries and fails when
// an answer is not the expected one.
#include <pageout/pageout.h>
#include <parseforest/parseforest.h>
#include <schemagen/schemagen.h>

#include <cstdio>

int main() {
  int32_t length = 0;
  int32_t value =
      ParseForestDLL_CheckTextSyntax(PARSEFOREST_ELEMENT_VALUE, "42", 1, nullptr, nullptr, nullptr, &length);
  HINSTANCE module = CreateDB_GetDLLinstance();
  LONG width = prn_GetPageWidth();
  std::printf("value %d (length %d), schemagen module %p, page width %ld\n", value, length,
              static_cast<void*>(module), static_cast<long>(width));
  return value == 1 && module != nullptr ? 0 : 1;
}
