// Finding the password arguments of login procedures in procedure calls
// and in batch texts: "sp_password 'old', 'new'", "exec master..sp_addlogin
// @loginame = 'u', @passwd = 'p'".
#include "secret_arguments.h"

#include <cstring>
#include <vector>

#include "trace_text.h"

namespace sqlshim {
namespace {

// The strings must be written in lower case, because SameWord lowers only the caller's text.
// Positions count from 1.
struct LoginProcedure {
  const char* name;
  std::vector<int> positions;      // of the password arguments
  std::vector<const char*> names;  // the same arguments passed by name
};

// Built on first use and never deleted, so the table stays usable even while other static objects
// are being destroyed.
const std::vector<LoginProcedure>& LoginProcedures() {
  static const auto* procedures = new std::vector<LoginProcedure>{
      {"sp_addlogin", {2}, {"@passwd"}},
      {"sp_password", {1, 2}, {"@old", "@new", "@caller_passwd", "@new_passwd"}},
      {"sp_addexternlogin", {4}, {"@externpasswd"}},
      {"sp_addlinkedsrvlogin", {5}, {"@rmtpassword"}},
      {"sp_addapprole", {2}, {"@password"}},
      {"sp_approlepassword", {2}, {"@newpwd"}},
      {"sp_setapprole", {2}, {"@password"}},
  };
  return *procedures;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares without regard to ASCII case, provided that b is already lower case. The text at a
// needs no terminator, so words can be compared in the middle of a batch.
bool SameWord(const char* a, size_t length, const char* b) {
  if (std::strlen(b) != length) return false;
  for (size_t i = 0; i < length; ++i)
    if (Lower(a[i]) != b[i]) return false;
  return true;
}

// Bytes from 0x80 up count as letters, so a multi-byte character doesn't split a word. The dot is
// left out; code that wants a qualified name accepts it separately.
bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '@' ||
         c == '#' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

// Where the literal quoted at `at` ends (past its closing quote; a doubled
// quote stands for one).
size_t EndOfQuoted(const char* text, size_t length, size_t at) {
  // In 'it''s' the pair of quotes at 3 and 4 is stepped over together, the quote at 6 closes the
  // literal and 7 is returned. An unclosed literal runs to the end of the text.
  const char quote = text[at++];
  while (at < length && !(text[at] == quote && (at + 1 >= length || text[at + 1] != quote)))
    at += text[at] == quote ? 2 : 1;
  return at < length ? at + 1 : length;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The login procedure that a (possibly qualified) name calls, or null.
const LoginProcedure* LoginProcedureOf(const char* name, size_t length) {
  // Walks back to the last dot: in "master..sp_password" the name starts at 8, so database and
  // owner don't affect the match.
  size_t start = length;
  while (start > 0 && name[start - 1] != '.') --start;
  for (const LoginProcedure& procedure : LoginProcedures())
    if (SameWord(name + start, length - start, procedure.name)) return &procedure;
  return nullptr;
}

// A named argument is judged by its name alone, since named arguments may come in any order; the
// position counts only when no name was given.
bool Holds(const LoginProcedure& procedure, const char* name, size_t nameLength, int position) {
  if (nameLength == 0) {
    for (int secret : procedure.positions)
      if (secret == position) return true;
    return false;
  }
  for (const char* secret : procedure.names)
    if (SameWord(name, nameLength, secret)) return true;
  return false;
}

// Scans the arguments of a call that start at `at`, appending the text to
// `out` with the secret values replaced; returns where the arguments end.
size_t MaskArguments(const LoginProcedure& procedure, const char* text, size_t at, std::string& out) {
  // For sp_password the arguments " 'old', 'new'" become " ..., ...": blanks, names and commas are
  // copied unchanged, and only the values are replaced.
  const size_t length = std::strlen(text);
  for (int position = 1;; ++position) {
    size_t start = at;
    while (at < length && IsBlank(text[at])) ++at;
    size_t nameStart = at, nameLength = 0;
    // A word with '@' is a parameter name only when '=' follows. Otherwise it is a variable passed
    // as the value, as in "sp_password @p"; `at` then stays on it and it is judged by position.
    if (at < length && text[at] == '@') {
      size_t end = at;
      while (end < length && IsNameCharacter(text[end])) ++end;
      size_t afterName = end;
      while (afterName < length && IsBlank(text[afterName])) ++afterName;
      if (afterName < length && text[afterName] == '=') {
        nameLength = end - nameStart;
        at = afterName + 1;
        while (at < length && IsBlank(text[at])) ++at;
      }
    }
    size_t valueStart = at;
    if (at < length && (text[at] == '\'' || text[at] == '"')) {
      at = EndOfQuoted(text, length, at);
    } else {
      while (at < length && !IsBlank(text[at]) && text[at] != ',' && text[at] != ';') ++at;
    }
    // Nothing stands where a value should begin, as at the end of the text or at a semicolon, so
    // the argument list is over.
    if (at == valueStart) {  // no further argument
      out.append(text + start, valueStart - start);
      return valueStart;
    }
    out.append(text + start, valueStart - start);
    if (Holds(procedure, text + nameStart, nameLength, position) ||
        IsSecretName(text + nameStart, nameLength))
      out.append("...");
    else
      out.append(text + valueStart, at - valueStart);
    // Only a comma continues the list. Without one the function returns the place right after the
    // value, and the blanks looked over are left for the caller to copy.
    size_t next = at;
    while (next < length && IsBlank(text[next])) ++next;
    if (next >= length || text[next] != ',') return at;
    out.append(text + at, next + 1 - at);
    at = next + 1;
  }
}

}  // namespace

bool IsSecretArgument(const char* procedure, size_t procedureLength, const char* name, size_t nameLength,
                      int position) {
  const LoginProcedure* login = LoginProcedureOf(procedure, procedureLength);
  return login && Holds(*login, name, nameLength, position);
}

bool MaskSecretArguments(const char* text, std::string& masked) {
  if (!text) return false;
  std::string out;
  bool found = false;
  // Everything before this index has already gone to `out`; scanning moves ahead of it without
  // copying until a login procedure is found.
  size_t copied = 0;
  const size_t length = std::strlen(text);
  for (size_t at = 0; at < length;) {
    // Names inside literals and comments call nothing.
    if (text[at] == '\'' || text[at] == '"') {
      at = EndOfQuoted(text, length, at);
      continue;
    }
    // Looking one character ahead stays within the string, because the terminator follows the last
    // character.
    if (text[at] == '-' && text[at + 1] == '-') {
      while (at < length && text[at] != '\n') ++at;
      continue;
    }
    if (text[at] == '/' && text[at + 1] == '*') {
      const char* close = std::strstr(text + at + 2, "*/");
      at = close ? static_cast<size_t>(close - text) + 2 : length;
      continue;
    }
    // Only the start of a word is examined, so "xsp_password" isn't taken for a call of
    // sp_password.
    if (!IsNameCharacter(text[at]) || (at > 0 && IsNameCharacter(text[at - 1]))) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < length && (IsNameCharacter(text[end]) || text[end] == '.')) ++end;
    const LoginProcedure* procedure = LoginProcedureOf(text + at, end - at);
    if (!procedure) {
      at = end;
      continue;
    }
    found = true;
    // Copies the text up to and including the procedure name; MaskArguments then appends the
    // arguments and returns the index from which both copying and scanning go on.
    out.append(text + copied, end - copied);
    copied = MaskArguments(*procedure, text, end, out);
    at = copied;
  }
  if (!found) return false;
  out.append(text + copied);
  // The result is handed over only here, so `masked` keeps its content when no call was found.
  masked = std::move(out);
  return true;
}

}  // namespace sqlshim
