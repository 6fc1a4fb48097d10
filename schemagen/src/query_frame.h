// The query frame shared by the repository queries and the target-catalogue
// queries: the result text of a query function, the steps of a query that
// record nothing themselves (the caller records the failure they report),
// the single-value readers, and the texts that several queries build.
#pragma once

#include <bigtext/grwstr.h>
#include <schemagen/schemagen.h>

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

namespace schemagen {

constexpr uint32_t kResultGrowthStep = 16384;
// Row buffer of a text column: dbscanf's "%s" writes at most this many bytes.
constexpr size_t kColumnTextSize = 256;
// Datatype buffer: a name and its size suffix.
constexpr size_t kDatatypeTextSize = kColumnTextSize + 16;
// Longest valid T-SQL identifier.
constexpr size_t kIdentifierMaxLength = 30;

// The result text of one query function, built at the function's first
// call. A query whose release call the module's last detach makes keeps
// it as `static QueryResult& result = *new QueryResult;`, since static
// objects are destroyed before the detach runs.
class QueryResult {
 public:
  QueryResult() : text_(kResultGrowthStep) {}
  // The release call: gives the storage back.
  void Release() { text_.discard(); }
  // Empties the text before the rows are read.
  void Empty() { text_.empty(); }
  // Appends a text or a formatted text; false when memory ran out.
  bool Append(const char* text) { return text_.strcat(text) != nullptr; }
  bool AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The text handed to the caller: the buffer's, or a static empty text
  // when the buffer has no storage.
  char* Text();
  // Bytes of storage held (0 after the release call).
  uint32_t Storage() const { return text_.bufsize(); }

 private:
  CGrwStr text_;
};

// How a query's batch is run.
enum class RunKind {
  kWithIdleCallback,  // DBSQLEXEC: the host's idle function stays alive
  kPlain,             // sqlshim's dbsqlexec
};

// True when the query echo is on and there is an output function (the echo
// and the row trace lines are sent only then).
bool QueryEchoOn();
// Query echo: "Now executing the query in database: ", the connection's
// current database and "\r\n", each with kind 0.
void EchoQuery(void* connection);
// Expands template `firstId` of schemagen's string table with `pairs` and
// runs the batch; false when the expansion failed or the run did not give 1
// (the caller records message 13, cleans the connection and gives -2).
bool ExpandAndRun(void* connection, int32_t firstId, const sCMDparam* pairs, RunKind run);
// Result echo: "\r\n<top marker text>: Result is <<text>>\r\n" with kind 0
// ("<unknown>()" without marker, "<NULL>" for a null text).
void EchoResult(const char* text);
// Row trace line: the formatted text sent with `kind` when the query echo
// is on; the format begins "\r\n%s @%4d: SQL |" (module, reading point).
void TraceRow(int32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The single-value readers.
enum class ReaderKind { Int = 0, Text = 1, DateTime4 = 2 };

// The exported text reader takes no size: it reads at most this many
// bytes, terminator included.
constexpr size_t kExportedStringReadSize = 256;

// The single-value reader behind the three exported ones; `outSize` bounds
// a text read.
int32_t ReadSingleValue(ReaderKind kind, void* out, size_t outSize, void* connection, const char* format,
                        va_list arguments);
// Bounded text reader for schemagen's own callers.
int32_t ReadSingleString(char* out, size_t outSize, void* connection, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// What the status-level filter filters on.
enum class FilterOn { kColumn, kIndex };
// The "[<FROM_Dynamic>]" and "[<WHERE_Dynamic>]" replacements of a
// status level.
struct StatusFilter {
  const char* from;
  const char* where;
};
// The filter of `level` (1, 2 or 3); null for another level.
const StatusFilter* StatusFilterOf(int32_t level, FilterOn on);

// Nullable-type folding: replaces the server's nullable variant of a type
// name ("intn", "datetimn"...) by its base name in place; true when folded.
bool FoldNullableType(char* name);
// Appends to `name` (a buffer of `size` bytes) the size suffix of its
// datatype: "(length)", "(precision,scale)" or nothing.
void AppendSizeSuffix(char* name, size_t size, uint8_t length, uint8_t precision, uint8_t scale);

// The set of the characters of a T-SQL identifier (a set definition).
extern const char kIdentifierSet[];
// True when `name` is a valid T-SQL identifier: only characters of the set
// and at most 30 of them. An empty name passes.
bool IsValidIdentifier(const char* name);
// Sends, when there is an output function, the kind 1 warning about a name
// read from the repository that is not a valid identifier; false, with no
// warning, for an unsafe name, which the caller refuses (message 35).
bool CheckIdentifier(const char* function, const char* name);

// An id rendered in decimal for a substitution pair.
struct DecimalText {
  explicit DecimalText(int32_t value);
  char text[12];
};

}  // namespace schemagen
