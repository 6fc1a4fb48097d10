// The single-value readers: one formatted query whose one row gives an
// integer, a text or a small date-time.
#include <faultlog/call_markers.h>
#include <schemagen/schemagen.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "query_frame.h"
#include "schemagen_module.h"

// Runs a caller's formatted query and reads one value from its only row. The exported functions
// and ReadSingleString just pack their variable arguments and pass a ReaderKind to
// ReadSingleValue, which does all the work: check the arguments, format into the connection's
// buffer, execute, scan the rows and clean up. The result is 1 for one row, 0 for none, -1 for bad
// arguments or connection and -2 for a failed request or extra rows.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {

namespace {

constexpr size_t kCommandBufferSize = 65536;

}  // namespace

int32_t ReadSingleValue(ReaderKind kind, void* out, size_t outSize, void* connection, const char* format,
                        va_list arguments) {
  // Indexed by ReaderKind, so the order must stay Int, Text, DateTime4.
  static const char* const kMarkerTexts[] = {"CreateDB_ReadSingleDBINT()", "CreateDB_ReadSingleSTRING()",
                                             "CreateDB_ReadSingleDBDATETIM4()"};
  FAULTLOG_MARK_FUNCTION(kMarkerTexts[static_cast<int>(kind)]);
  auto* dbproc = static_cast<DBPROCESS*>(connection);
  if (!dbproc || dbisdead(dbproc)) {
    SCHEMAGEN_RECORD(kMsgBadConnection);
    FAULTLOG_RETURN(-1);
  }
  if (!out || !format || !*format || (kind == ReaderKind::Text && outSize == 0)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  char* buffer = dbgetbuf(connection);
  if (!buffer) {  // the buffer is held by another connection
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    FAULTLOG_RETURN(-2);
  }
  int length = vsnprintf(buffer, kCommandBufferSize, format, arguments);
  // vsnprintf returns the length it needed, so a query of 65536 characters or more was cut. It is
  // emptied and refused, because a cut query could mean something else.
  if (length < 0 || static_cast<size_t>(length) >= kCommandBufferSize) {
    buffer[0] = 0;
    DBP_CLEANUP(connection);
    SCHEMAGEN_RECORD(kMsgOverflow);
    FAULTLOG_RETURN(-2);
  }
  dbsynceos(connection);
  int32_t result;
  if (!dbsqlexec(connection)) {
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    result = -2;
  } else {
    int rows = 0;
    char scan[16] = "%d";
    // The size bounds the read: 256 gives the scan format "%s256".
    if (kind == ReaderKind::Text) snprintf(scan, sizeof scan, "%%s%zu", outSize);
    if (kind == ReaderKind::DateTime4) snprintf(scan, sizeof scan, "%%sdt");
    while (dbscanf(dbproc, nullptr, scan, out)) ++rows;
    // All rows are read before this test, so out may already have been written when the result is
    // -2.
    if (rows > 1) {
      SCHEMAGEN_RECORD(kMsgExtraRow);
      result = -2;
    } else if (rows == 0) {
      // Without a row the output is still set to zero or an empty text, and only the result 0
      // tells this from a real zero.
      if (kind == ReaderKind::Int) *static_cast<int32_t*>(out) = 0;
      if (kind == ReaderKind::Text) static_cast<char*>(out)[0] = 0;
      if (kind == ReaderKind::DateTime4) memset(out, 0, sizeof(DBDATETIM4));
      result = 0;
    } else {
      result = 1;
    }
  }
  DBP_CLEANUP(connection);
  FAULTLOG_RETURN(result);
}

int32_t ReadSingleString(char* out, size_t outSize, void* connection, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t result = ReadSingleValue(ReaderKind::Text, out, outSize, connection, format, arguments);
  va_end(arguments);
  return result;
}

}  // namespace schemagen

using namespace schemagen;

extern "C" int32_t CreateDB_ReadSingleDBINT(int32_t* out, void* connection, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t result = ReadSingleValue(ReaderKind::Int, out, sizeof(int32_t), connection, format, arguments);
  va_end(arguments);
  return result;
}

// The buffer must have room for kExportedStringReadSize bytes, since the caller cannot pass a
// smaller size.
extern "C" int32_t CreateDB_ReadSingleSTRING(char* out, void* connection, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t result =
      ReadSingleValue(ReaderKind::Text, out, kExportedStringReadSize, connection, format, arguments);
  va_end(arguments);
  return result;
}

extern "C" int32_t CreateDB_ReadSingleDBDATETIM4(DBDATETIM4* out, void* connection, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t result =
      ReadSingleValue(ReaderKind::DateTime4, out, sizeof(DBDATETIM4), connection, format, arguments);
  va_end(arguments);
  return result;
}
