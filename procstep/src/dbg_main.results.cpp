// The special result columns of a step's batch that the host hands back:
// the "Test" of a condition, the "Return" status and a fake trigger's
// "U(key)" flags of the columns its statement updated.
#include <bigtext/bigtext.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "dbg_misc.h"
#include "dbg_symb.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kNameLimit = 30;

enum : int { kMsgNoParent = 88, kMsgNullReturnStatus = 96 };

bool IsNull(const char* value) { return !value || strcasecmp(value, "NULL") == 0; }

// 0 or 1 for the texts "0" and "1", else -1.
int32_t FlagOf(const char* value) {
  if (strcmp(value, "0") == 0) return 0;
  if (strcmp(value, "1") == 0) return 1;
  return -1;
}

int32_t SetTest(sQVDBG* record, const char* value) {
  FAULTLOG_MARK_FUNCTION("SetTest()");
  record->TestReceived = 0;
  if (IsNull(value)) FAULTLOG_RETURN(1);
  const int32_t flag = FlagOf(value);
  if (flag < 0) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  record->TestResult = flag;
  record->TestReceived = 1;
  FAULTLOG_RETURN(1);
}

// The flag of the column whose key the parent's fake trigger gave.
int32_t SetColumnUpdated(sQVDBG* record, const char* column, const char* value) {
  FAULTLOG_MARK_FUNCTION("SetColumnUpdated()");
  if (IsNull(value)) FAULTLOG_RETURN(1);
  if (!record->Parent) PROCSTEP_RETURN_ERROR(kMsgNoParent, 0);
  const char* close = strchr(column, ')');
  if (!close) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  const std::string key(column + 2, std::min<size_t>(close - column - 2, kNameLimit));
  const symbol_elt* keyEntry = record->Parent->UpdatedColumns
                                   ? SymStoreDLL_Symbol_Exists(key.c_str(), record->Parent->UpdatedColumns)
                                   : nullptr;
  if (!keyEntry || !keyEntry->data) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  const int32_t flag = FlagOf(value);
  if (flag < 0) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  const std::string name = std::string(static_cast<const char*>(keyEntry->data)).substr(0, kNameLimit);
  symbol_elt* entry = nullptr;
  if (record->UpdatedColumns) {
    entry = SymStoreDLL_Symbol_Exists(name.c_str(), record->UpdatedColumns);
    if (!entry) entry = SymStoreDLL_Symbol_Inserts(name.c_str(), record->UpdatedColumns);
  }
  if (!entry) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  // The flag is the data pointer itself: null for 0.
  entry->data = flag ? reinterpret_cast<void*>(1) : nullptr;
  FAULTLOG_RETURN(1);
}

int32_t SetReturn(sQVDBG* record, const char* value) {
  FAULTLOG_MARK_FUNCTION("SetReturn()");
  record->ReturnReceived = 0;
  if (!value) FAULTLOG_RETURN(0);
  if (strcasecmp(value, "NULL") == 0) {
    if (!SendRemark(
            RemarkPrefix::kWarning,
            {FormatLine("Procedure '%s' attempted to return a status of NULL, which is not allowed.\r\n",
                        record->ObjectName),
             "As SQL Server behaves, return status value will be returned instead (0 if procedure "
             "executed without error, otherwise -6).\r\n"}))
      PROCSTEP_RECORD(kMsgNullReturnStatus);
    FAULTLOG_RETURN(1);
  }
  // A text that holds no number counts as a status of 0.
  record->ReturnStatus = static_cast<int32_t>(strtol(value, nullptr, 10));
  record->ReturnReceived = 1;
  FAULTLOG_RETURN(1);
}

}  // namespace

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_SetResultValue(sQVDBG* record, const char* column, const char* value) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetResultValue()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (column && strcasecmp(column, "Test") == 0) FAULTLOG_RETURN(SetTest(record, value));
  if (column && strncasecmp(column, "U(", 2) == 0) FAULTLOG_RETURN(SetColumnUpdated(record, column, value));
  if (column && strcasecmp(column, "Return") == 0) FAULTLOG_RETURN(SetReturn(record, value));
  PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
}
