/*
 * Turns requests, parameter types and parameter values into bounded text for trace lines.
 * CopyForTrace passes what it copies through MaskSecretArguments, while AppendValue relies on its
 * caller to say that a value is secret, which IsSecretName can answer from the parameter's name.
 * Names of types come from a table and values from a separate switch, so a type can have a name
 * and still print no value. Nothing here changes shared state.
 */
#include "trace_text.h"

#include <win/kernel.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "secret_arguments.h"

namespace sqlshim {
namespace {

constexpr int kLongestPrintedText = 255;

struct TypeEntry {
  int code;
  const char* name;
};

// A code listed here without a case in AppendValue, such as 61, prints its name followed by " =
// ...".
constexpr TypeEntry kTypeNames[] = {
    {34, "image"},    {35, "text"},          {37, "varbinary(N)"}, {38, "intn"},      {39, "varchar(N)"},
    {45, "binary"},   {47, "char(N)"},       {48, "tinyint"},      {50, "bit"},       {52, "smallint"},
    {56, "int"},      {58, "smalldatetime"}, {59, "float(4)"},     {60, "money"},     {61, "datetime"},
    {62, "float(8)"}, {109, "floatn"},       {110, "moneyn"},      {111, "datetimn"}, {122, "smallmoney"},
};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is lowered, so `word` must be given in lower case. `text` needs no terminator, and
// adding to `start` instead of subtracting from `length` keeps a text shorter than the word from
// wrapping around.
bool ContainsWord(const char* text, size_t length, const char* word) {
  size_t wordLength = std::strlen(word);
  for (size_t start = 0; start + wordLength <= length; ++start) {
    size_t i = 0;
    while (i < wordLength && LowerAscii(text[start + i]) == word[i]) ++i;
    if (i == wordLength) return true;
  }
  return false;
}

}  // namespace

bool IsStringNumber(const char* textOrId) {
  auto value = reinterpret_cast<uintptr_t>(textOrId);
  return value != 0 && value <= 0xFFFF;
}

void CopyForTrace(char* copy, const char* textOrId) {
  // Declared outside the branches because textOrId may point into it until the memcpy.
  std::string masked;
  if (IsStringNumber(textOrId)) {
    auto id = static_cast<UINT>(reinterpret_cast<uintptr_t>(textOrId));
    if (LoadString(GetModuleHandle(nullptr), id, copy, kCopySize) == 0) {
      std::snprintf(copy, kCopySize, "<Bad resource ID=%d>", static_cast<int>(id));
    } else if (MaskSecretArguments(copy, masked)) {
      std::snprintf(copy, kCopySize, "%s", masked.c_str());
    }
  } else {
    // Passwords given to login procedures never reach the trace.
    if (MaskSecretArguments(textOrId, masked)) textOrId = masked.c_str();
    // Stops at 4095 bytes, which leaves room for the terminator and avoids scanning a huge text to
    // its end.
    size_t length = strnlen(textOrId, kCopySize - 1);
    std::memcpy(copy, textOrId, length);
    copy[length] = '\0';
  }
  // Overwrites bytes 4092 to 4094 and leaves the terminator at 4095. A text of exactly 4095
  // characters gets the dots too.
  if (std::strlen(copy) == kCopySize - 1) std::memcpy(copy + kCopySize - 4, "...", 3);
}

const char* TypeName(int type) {
  for (const TypeEntry& entry : kTypeNames) {
    if (entry.code == type) return entry.name;
  }
  return "???";
}

bool IsSecretName(const char* name, size_t length) {
  return ContainsWord(name, length, "passw") || ContainsWord(name, length, "pwd");
}

void AppendValue(CGrwStr& line, int type, const void* value, bool secret) {
  // Tested before `secret`, so a null password shows as <<NULL>>.
  if (value == nullptr) {
    line.strcat(" = <<NULL>>");
    return;
  }
  if (secret) {
    line.strcat(" = ...");
    return;
  }
  switch (type) {
    case 39:
    case 47:
      // The precision also bounds the read, so a value without a terminator is read for at most
      // 255 bytes.
      line.strcatf(" = '%.*s'", kLongestPrintedText, static_cast<const char*>(value));
      break;
    case 48:
    case 50:
      line.strcatf(" = %d", *static_cast<const uint8_t*>(value));
      break;
    case 52:
      line.strcatf(" = %d", *static_cast<const int16_t*>(value));
      break;
    case 56:
      line.strcatf(" = %d", *static_cast<const int32_t*>(value));
      break;
    case 59:
      line.strcatf(" = %f", static_cast<double>(*static_cast<const float*>(value)));
      break;
    case 62:
      line.strcatf(" = %f", *static_cast<const double*>(value));
      break;
    default:
      line.strcat(" = ...");
      break;
  }
}

}  // namespace sqlshim
