// Writing helpers shared by the table steps.
#pragma once

#include <schemagen/script_params.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sql_text.h"

namespace schemagen {

// Batches are cut before the gap since the last "go" passes this size.
constexpr uint32_t kBatchLimit = 5120;
// Above this gap a continuation says "OVERFLOW:".
constexpr uint32_t kOverflowGap = 15360;
// Reserves kept before a further block: the repository blocks, the loops.
constexpr uint32_t kBlockReserve = 1024;
constexpr uint32_t kLoopReserve = 2048;

// Formats a line into the script line buffer and writes it with CR LF.
void Line(int32_t file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats a piece into the script line buffer and writes it as it is.
void Piece(int32_t file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats a confirmation message and writes its PRINT line.
void PrintLine(int32_t file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// True when the gap since the last "go" plus `reserve` passes the limit.
bool ContinuationDue(uint32_t reserve);
// Writes `format` as a line with "OVERFLOW:" or "" and the gap.
void ContinuationLine(int32_t file, const char* format);

// The database prefix of qualified names: the database when UseDatabase
// is exactly 1, else the empty text.
const char* DatabasePrefix(const ScriptParams* params);
// Progress text to the host's output function (kind 0).
void Progress(const char* text);

// The records of a ';'-ended record text, without their ';'.
std::vector<std::string> Records(const char* text);
// Records joined by ',' with a leading "M=" or "N=" removed.
std::string JoinColumns(const char* text);
// The names of a ','-joined list.
std::vector<std::string> SplitColumns(const std::string& list);
// True when the two ','-joined lists hold the same names (order free),
// compared under the sort map.
bool SameColumnSet(void* sortMap, const std::string& a, const std::string& b);

}  // namespace schemagen

// Records message `number` and returns `value` from the marked function.
#define SCHEMAGEN_FAIL(number, value) \
  do {                                \
    SCHEMAGEN_RECORD(number);         \
    FAULTLOG_RETURN(value);           \
  } while (0)

namespace schemagen {

// Tells the host why the catalogue lacks a constraint of `table` in
// `database`.
void ExplainMissingConstraint(const char* table, const char* database, const char* constraint);

// The seven parts of a constraint-list entry ("@" read as empty).
struct ConstraintEntry {
  char sign;
  std::string constraint, fkDatabase, fkOwner, fkTable, pkDatabase, pkOwner, pkTable;
};
// Reads the entry that starts at `entry`; false when a part is missing.
bool ReadConstraintEntry(const char* entry, ConstraintEntry* out);
// Reads the entry's constraint from the target catalogue: its couple count,
// or, when the server lacks it, -2 (or the query's negative result) after
// telling the host why.
int32_t ReadConstraintOnServer(const ScriptParams* params, const ConstraintEntry& entry, const char** info);

}  // namespace schemagen
