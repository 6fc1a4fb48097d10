// The reverse-engineering calls and the connection helpers that the
// cursor and #table code relies on.
#include "dbg_curs.h"

#include <retrofit/retrofit.h>

#include <cstring>

#include "procstep_module.h"

// Holds the table of retrofit functions in use, which can be exchanged as a whole, and turns the
// results of a table reversal into message numbers. It also copies the name of a connection's
// current database for callers that need to return to it.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kNameLength = 30;

const RetrofitCalls kRetrofitLibrary = {&RETROFIT_InitLib, &RETROFIT_ResetLib, &RETROFIT_IsVersionSupported,
                                        &RETROFIT_ReverseTable};
const RetrofitCalls* retrofitCalls = &kRetrofitLibrary;

}  // namespace

const RetrofitCalls& Retrofit() { return *retrofitCalls; }

// Only the pointer is kept, so the caller's table must outlive its use; null brings back the
// library's own functions.
void UseRetrofitCalls(const RetrofitCalls* calls) { retrofitCalls = calls ? calls : &kRetrofitLibrary; }

// A result of 0 gives -1, meaning no message.
int ReverseTableMessage(int32_t result) {
  switch (result) {
    case 0:
      return -1;
    case -1:
      return kMsgRetrofitNotInitialised;
    case -2:
      return kMsgRetrofitClientLibrary;
    case -3:
      return kMsgRetrofitNoMemory;
    case -4:
      return kMsgRetrofitMiscellaneous;
    default:
      return kMsgRetrofitUnknown;
  }
}

// The buffer needs 31 bytes: at most 30 characters and the terminator.
bool CopyCurrentDatabase(DBPROCESS* connection, char* name) {
  FAULTLOG_MARK_FUNCTION("CopyCurrentDatabase()");
  name[0] = 0;
  if (!connection || dbisdead(connection)) FAULTLOG_RETURN(false);
  const char* current = dbnamedb(connection);
  if (!current) FAULTLOG_RETURN(false);
  size_t length = strnlen(current, kNameLength);
  memcpy(name, current, length);
  name[length] = 0;
  FAULTLOG_RETURN(true);
}

}  // namespace procstep
