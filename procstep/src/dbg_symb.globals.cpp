// The @@-globals of the debugged object: each @@-name the parser met (or one
// name given) becomes a symbol with the datatype of the global-variable
// list, a case variant sharing the value of the first one.
#include "dbg_symb.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "dbg_globlist.h"
#include "dbg_misc.h"
#include "dbg_objsymb.h"
#include "procstep_module.h"

// Enters @@-names into the object's symbol table, either the one name passed in or those found in
// the parser's table. Each new name is inserted with a data record, given its datatype, and then
// either mapped onto a case variant that owns its value or given a null value. The variant search
// runs through the enumeration in dbg_symb.enum.cpp and must come before the insertion, or the new
// symbol would find itself.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

bool IsComputedGlobal(const char* name) {
  return strcasecmp(name, "@@procid") == 0 || strcasecmp(name, "@@nestlevel") == 0;
}

// A case variant of the name among the object's globals, and the first of
// them that owns its value.
struct Variant {
  // Can be true while owner stays empty: variants exist, but none of those seen owns its value.
  bool found = false;
  std::string owner;
};

// Returns false when the enumeration could not be closed, which includes the case where GET_1ST
// found no free entry. Finding no variant is still a success.
bool FindVariant(sQVDBG* record, const char* name, Variant& variant) {
  int32_t entry = 0;
  for (char* other = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, SYMB_GLBVAR); other;
       other = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, SYMB_GLBVAR)) {
    if (strcasecmp(other, name) != 0) continue;
    variant.found = true;
    if (QVdbg_SymbolOwnsItsValue(record, other) == 1) {
      variant.owner = other;
      break;
    }
  }
  if (!QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, SYMB_GLBVAR)) return true;
  PROCSTEP_RECORD(kMsgCalleeFailed);
  return false;
}

void RemarkUnlisted(const char* name) {
  if (!SendRemark(
          RemarkPrefix::kError,
          {FormatLine("T-SQL datatype of global variable '%s' cannot be retrieved by debugger from its "
                      "internal global variables list.\r\n",
                      name),
           (std::string("Refer to documentation to see how you can easily update this list (it's a file "
                        "named '") +
            kGlobVarListName + "' on your hard disk).\r\n")
               .c_str(),
           "Please contact Tavrel Software so that next release of debugger will include this missing "
           "T-SQL datatype.\r\n"}))
    PROCSTEP_RECORD(kMsgGlobVarUnlisted);
}

// Enters one @@-name: false on failure.
bool EnterGlobal(sQVDBG* record, const char* name) {
  // Names without the @@ prefix count as success, which lets the walk over the parser's table pass
  // its other names through here.
  if (strncmp(name, "@@", 2) != 0 || QVdbg_SymbolExists(record, name, SCOPE_ALL)) return true;
  Variant variant;
  if (!IsComputedGlobal(name) && !FindVariant(record, name, variant)) return false;
  if (QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_ALLOC, name, SYMB_GLBVAR, nullptr) !=
      1)
    return false;
  if (QVdbg_SetSymbolPersistencty(record, name, 0) != 1) return false;
  std::string datatype = QVdbg_GetGlobVarDatatype(record, name);
  // A leading question mark is the list's answer for a name it has no datatype for; the remark
  // tells the user, and the name counts as failed.
  if (datatype[0] == '?') {
    RemarkUnlisted(name);
    return false;
  }
  if (QVdbg_SetSymbolDatatype(record, name, datatype.data()) != 1) return false;
  if (IsTextOrImage(datatype.c_str()) &&
      !SendRemark(
          RemarkPrefix::kWarning,
          {FormatLine("T-SQL datatype '%s' for global variable '%s' of object '%s' is not handled in this "
                      "version of the debugger...\r\n",
                      datatype.c_str(), name, record->ObjectName)}))
    PROCSTEP_RECORD(kMsgTextOrImage);
  // If @@ERROR owns its value and @@error is entered next, @@error is mapped onto @@ERROR. With
  // variants but no owner, the symbol is left without a map or an initial value.
  if (variant.found)
    return variant.owner.empty() || QVdbg_MakeSymbolValueBeMapped(record, name, variant.owner.c_str()) == 1;
  // @@procid and @@nestlevel, in any letter case, skipped the variant search and get no initial
  // null value here.
  return IsComputedGlobal(name) || QVdbg_SetSymbolValue(record, name, nullptr) == 1;
}

}  // namespace

int32_t QVdbg_SQL_x_GlobalVariables(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SQL_x_GlobalVariables()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (name && !*name) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (name) FAULTLOG_RETURN(EnterGlobal(record, name) ? 1 : 0);
  tbl_symb* names = record->ParseInfo.ParseSymbols;
  if (!names) FAULTLOG_RETURN(1);
  bool ok = true;
  int32_t slot = -1;
  // The first name that fails ends the walk, but the stop below still runs so that symstore can
  // close it.
  for (char* used = SymStoreDLL_Enumerate_Symbols(&slot, names, SYMSTORE_FIRST); used && ok;
       used = SymStoreDLL_Enumerate_Symbols(&slot, names, SYMSTORE_NEXT))
    ok = EnterGlobal(record, used);
  if (SymStoreDLL_Enumerate_Symbols(&slot, names, SYMSTORE_STOP)) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    ok = false;
  }
  FAULTLOG_RETURN(ok ? 1 : 0);
}

}  // namespace procstep
