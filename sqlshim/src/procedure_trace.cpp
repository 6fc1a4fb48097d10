/*
 * Turns stored-procedure calls and their ends into readable trace lines. The call line walks the
 * comma-separated names of the procedure text in step with the (value, type) pairs and marks each
 * OUTPUT name that starts with '@' by a '*' in the stored copy. The end line later looks for those
 * marks, pairs them with the values now returned and restores the '@'. Both work on one
 * ProcedureTrace, so an end line describes the last call traced, and the call line has to be built
 * first. Values of password parameters are flagged before they are appended.
 */
#include "procedure_trace.h"

#include <win/kernel.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "secret_arguments.h"

namespace sqlshim {
namespace {

constexpr int kStatusTypeInt = 56;

// One (value pointer, type code) pair after another.
class PairReader {
 public:
  // Reading from a copy leaves the caller's list at its first pair, so the same list can still be
  // passed to the real call after tracing.
  explicit PairReader(va_list pairs) { va_copy(pairs_, pairs); }
  ~PairReader() { va_end(pairs_); }
  PairReader(const PairReader&) = delete;
  PairReader& operator=(const PairReader&) = delete;

  void Next(const void** value, int* type) {
    *value = va_arg(pairs_, const void*);
    *type = va_arg(pairs_, int);
  }

 private:
  va_list pairs_;
};

// Works in place: the write position never overtakes the read position, since characters are only
// dropped.
void RemoveBlanks(char* text) {
  char* out = text;
  for (const char* in = text; *in != '\0'; ++in) {
    if (*in != ' ' && *in != '\t' && *in != '\r' && *in != '\n') *out++ = *in;
  }
  *out = '\0';
}

size_t NameLength(const char* name) {
  const char* comma = std::strchr(name, ',');
  return comma != nullptr ? static_cast<size_t>(comma - name) : std::strlen(name);
}

// True when the parameter `name` (at `position`, 0 when unknown) of the
// call in `copy` holds a password.
bool IsSecret(const char* copy, const char* name, size_t length, int position) {
  // A parameter is secret by its name alone, by its name within this procedure, or by its place.
  // In "sp_password,@a,@b" the name @a isn't listed for the procedure, but position 1 is. The
  // place is asked for with an empty name, because a given name makes the lookup ignore positions.
  return IsSecretName(name, length) || IsSecretArgument(copy, NameLength(copy), name, length, 0) ||
         (position > 0 && IsSecretArgument(copy, NameLength(copy), "", 0, position));
}

void AppendHead(CGrwStr& line, const char* copy) {
  line.strcpyf("%.*s", static_cast<int>(NameLength(copy)), copy);
}

void WarnOutputWithoutAt(const char* name, size_t length) {
  char text[kCopySize + 64];
  std::snprintf(text, sizeof text, "OUTPUT-parameter %.*s doesn't start with '@' !", static_cast<int>(length),
                name);
  MessageBox(nullptr, text, "dbprocexec()", MB_ICONWARNING);
}

}  // namespace

const char* BuildCallLine(ProcedureTrace& last, CGrwStr& line, void* conn, const char* textOrId,
                          va_list pairs, bool withValues) {
  last.conn = conn;
  if (textOrId == nullptr) return nullptr;
  CopyForTrace(last.copy, textOrId);
  // A text starting with '<' is a placeholder, not a parameter list: it is traced as it stands and
  // no pair is read.
  if (last.copy[0] == '<') return last.copy;
  RemoveBlanks(last.copy);
  last.outputCount = 0;
  AppendHead(line, last.copy);
  PairReader reader(pairs);
  bool first = true;
  int position = 0;
  // A trailing comma names no parameter, so the loop stops there without reading a pair for it.
  for (char* comma = std::strchr(last.copy, ','); comma != nullptr && comma[1] != '\0';
       comma = std::strchr(comma + 1, ',')) {
    line.strcat(first ? " " : ", ");
    first = false;
    const void* value = nullptr;
    int type = 0;
    reader.Next(&value, &type);
    bool output = type < 0;
    if (output) {
      ++last.outputCount;
      type = -type;
    }
    char* name = comma + 1;
    size_t length = NameLength(name);
    // The name goes into the line before its '@' is overwritten below, so the trace shows the real
    // name.
    line.strcatf("%.*s", static_cast<int>(length), name);
    if (output) {
      if (name[0] == '@') {
        name[0] = '*';
      } else {
        WarnOutputWithoutAt(name, length);
      }
    }
    // A name containing a dot ends the line: neither its type nor any later parameter is reported.
    if (std::memchr(name, '.', length) != nullptr) break;
    line.strcatf(" %s%s", TypeName(type), output ? " OUT" : "");
    ++position;
    if (withValues) AppendValue(line, type, value, IsSecret(last.copy, name, length, position));
  }
  return line;
}

const char* BuildEndLine(ProcedureTrace& last, CGrwStr& line, void* conn, const void* status, int statusType,
                         va_list pairs) {
  if (last.copy[0] == '<') return nullptr;
  AppendHead(line, last.copy);
  // The status is read through the pointer only for this type code and a non-null pointer;
  // otherwise the line shows a question mark.
  if (statusType == kStatusTypeInt && status != nullptr) {
    line.strcatf(" (ret-code=%d)", *static_cast<const int32_t*>(status));
  } else {
    line.strcat(" (ret-code=?)");
  }
  if (last.outputCount > 0 && conn != last.conn) {
    // The pairs belong to another call than the names: report neither.
    line.strcat(" (cannot report OUTPUT parameters because of a connection clash, sorry).");
    return line;
  }
  PairReader reader(pairs);
  bool first = true;
  char* mark = last.copy;
  // The search stops when no OUTPUT parameter is left to report or no mark remains.
  while (last.outputCount > 0 && (mark = std::strstr(mark, ",*")) != nullptr) {
    line.strcat(first ? " " : ", ");
    first = false;
    const void* value = nullptr;
    int type = 0;
    reader.Next(&value, &type);
    --last.outputCount;
    char* name = mark + 1;
    // Restoring the '@' keeps a later end line from finding this mark again, and it must precede
    // IsSecret, whose listed names start with '@'.
    name[0] = '@';
    size_t length = NameLength(name);
    line.strcatf("%.*s", static_cast<int>(length), name);
    if (std::memchr(name, '.', length) != nullptr) break;
    if (type < 0) type = -type;
    line.strcatf(" %s OUT", TypeName(type));
    // Position 0 means unknown: this loop visits OUTPUT parameters only and doesn't count the ones
    // between them.
    AppendValue(line, type, value, IsSecret(last.copy, name, length, 0));
    mark = name;
  }
  return line;
}

}  // namespace sqlshim
