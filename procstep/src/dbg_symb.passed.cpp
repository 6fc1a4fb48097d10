// The variables of a DECLARE statement that control passes over: each one
// without a value gets NULL, as the server gives a declared variable.
#include <parsecore/labels.h>

#include "dbg_declare.h"
#include "dbg_misc.h"
#include "dbg_tree.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr uint32_t kVariableLabels[] = {parsecore::label::kVariable, TSQL_LABEL_END};

}  // namespace

int32_t QVdbg_Exec_VarDeclaration(sQVDBG* record, TSQL_ELT* declaration) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Exec_VarDeclaration()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!declaration) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  const SearchPattern pattern{"QVdbg_LocVarDeclaration_Callback", kVariableLabels, SearchSuccess::kCompleted};
  FAULTLOG_RETURN(RunRecordSearch(pattern, declaration, record));
}

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_LocVarDeclaration_Callback(TSQL_ELT* element, signed char code) {
  FAULTLOG_MARK_FUNCTION("QVdbg_LocVarDeclaration_Callback()");
  if (!element) FAULTLOG_RETURN(AnswerWithoutElement(code));
  sQVDBG* record = Search().SearchRecord;
  if (!IsNode(element) || element->value.label != parsecore::label::kVariable || !record)
    PROCSTEP_RETURN_ERROR(kMsgUnexpectedLabel, -1);
  const char* name = IdentifierOf(SonOf(element, 0));
  if (!name) FAULTLOG_RETURN(-1);
  // A variable that is no symbol of the object is left alone.
  if (QVdbg_GetSymbolValue(record, name) == nullptr) {
    char null[] = "NULL";
    if (QVdbg_SetSymbolValue(record, name, null) != 1) FAULTLOG_RETURN(-1);
  }
  FAULTLOG_RETURN(1);
}
