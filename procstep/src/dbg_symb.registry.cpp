// The registry of the connections the debugged objects run on, each with
// its connection-level symbol table, and the letter-case variants of names.
#include "dbg_symb.h"

#include <cctype>
#include <cstring>

#include "procstep_module.h"

// Keeps a use count and a symbol table for each connection in a fixed array, and produces the
// letter-case variants of a name one call at a time. Registering finds the connection's entry or
// takes a free one, and creates the table when the count is 0. The variants come from one shared
// generator, so only one name can be worked through at a time.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr int kMaxCaseLetters = 32;
constexpr size_t kVariantSize = 256;

struct CaseGenerator {
  bool start = true;
  int letters = 0;
  // Both the number of variants still to come and, once lowered, the bit pattern of the next one.
  uint32_t remaining = 0;
  char variant[kVariantSize] = {};
};

// Both live on the heap, so that the closing forced at unload finds them.
sDBPentry* Registry() {
  static auto* entries = new sDBPentry[kRegistrySize]();
  return entries;
}

CaseGenerator& Cases() {
  static auto* generator = new CaseGenerator;
  return *generator;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

sDBPentry& RegistryEntry(int index) { return Registry()[index]; }

void ClearRegistry() {
  for (int i = 0; i < kRegistrySize; ++i) Registry()[i] = sDBPentry{};
}

int32_t QVdbg_DBPgetIndex(DBPROCESS* connection) {
  FAULTLOG_MARK_FUNCTION("QVdbg_DBPgetIndex()");
  // Index 0 stands for the null connection, which is why searches for real connections and for
  // free entries start at 1.
  if (!connection) FAULTLOG_RETURN(0);
  for (int i = 1; i < kRegistrySize; ++i)
    if (Registry()[i].DbpConnection == connection) FAULTLOG_RETURN(i);
  FAULTLOG_RETURN(-1);
}

int32_t QVdbg_DBPregister(DBPROCESS* connection) {
  FAULTLOG_MARK_FUNCTION("QVdbg_DBPregister()");
  int32_t index = QVdbg_DBPgetIndex(connection);
  if (index < 0) {
    for (int i = 1; i < kRegistrySize && index < 0; ++i) {
      if (Registry()[i].DbpConnection) continue;
      index = i;
      Registry()[i].DbpConnection = connection;
      Registry()[i].DbpUseCount = 0;
    }
    if (index < 0) FAULTLOG_RETURN(0);
  }
  sDBPentry& entry = Registry()[index];
  // Only the first use creates the table; later registrations of the same connection share it and
  // raise the count.
  if (entry.DbpUseCount == 0) {
    entry.DbpSymbolTable = SymStoreDLL_Create(kConnectionTableSize, 1, Library().SymbolsRamHandler);
    if (!entry.DbpSymbolTable) PROCSTEP_RETURN_ERROR(kMsgNoSymbolTable, 0);
  }
  ++entry.DbpUseCount;
  FAULTLOG_RETURN(1);
}

char* QVdbg_EnumerateCases(const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_EnumerateCases()");
  CaseGenerator& cases = Cases();
  // A null name restarts the generator. This is needed before another name, because the letters
  // are counted only on the first call after a restart.
  if (!name) {
    cases.start = true;
    FAULTLOG_RETURN(nullptr);
  }
  if (cases.start) {
    cases.start = false;
    cases.letters = 0;
    for (const char* c = name; *c; ++c)
      if (IsAsciiLetter(*c)) ++cases.letters;
    // The limit keeps the count of variants within 32 bits: 31 letters give 1 shifted by 31, the
    // largest that fits.
    if (cases.letters >= kMaxCaseLetters) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, nullptr);
    cases.remaining = cases.letters == 0 ? 0 : uint32_t{1} << cases.letters;
  }
  if (cases.remaining == 0) FAULTLOG_RETURN(nullptr);
  size_t length = strnlen(name, kVariantSize - 1);
  memcpy(cases.variant, name, length);
  cases.variant[length] = 0;
  --cases.remaining;
  int letter = 0;
  for (char* c = cases.variant; *c; ++c) {
    if (!IsAsciiLetter(*c)) continue;
    // A set bit means lower case, with bit 0 for the first letter. For "ab" the patterns 3, 2, 1
    // and 0 give "ab", "Ab", "aB" and "AB"; the call after that returns null.
    const bool lower = letter < 32 && ((cases.remaining >> letter) & 1u) != 0;
    *c = static_cast<char>(lower ? tolower(static_cast<unsigned char>(*c))
                                 : toupper(static_cast<unsigned char>(*c)));
    ++letter;
  }
  FAULTLOG_RETURN(cases.variant);
}

}  // namespace procstep
